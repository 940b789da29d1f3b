// The threads the program started through the thread-creation function: their start
// routine and parameter, and a copy of the creating thread's stack taken when the thread
// was resumed, which a report shows below the thread's own calls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvelle {

struct TTalvicThreadEntry {
    DWORD ThreadId = 0;
    HANDLE Handle = nullptr;  // the creator's handle; not owned
    LPTHREAD_START_ROUTINE Start = nullptr;
    void* Parameter = nullptr;
    std::string CreatorStack;   // copy of the creator's stack, lowest address first
    bool ReporterThread = false;  // runs a report: its exceptions show no creator part
};

// Guarded by the caller (the reporter's registry lock). Entries are kept by id.
class TTalvicThreadsList {
public:
    // A new entry, owned by the list; its address stays valid until Delete.
    TTalvicThreadEntry* Add(LPTHREAD_START_ROUTINE start, void* parameter);
    int IndexOfId(DWORD id) const;
    int IndexOfHandle(HANDLE handle) const;
    TTalvicThreadEntry* Find(const TTalvicThreadEntry* entry);
    TTalvicThreadEntry& operator[](int index) { return *FItems[index]; }
    void Delete(int index);
    void Remove(const TTalvicThreadEntry* entry);
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<std::unique_ptr<TTalvicThreadEntry>> FItems;
};

}  // namespace corvelle
