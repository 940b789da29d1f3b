/*
 * Keeps thread entries in creation order behind unique pointers, so entry addresses survive the
 * vector growing; every look-up is a linear scan.
 */
#include "TTalvicThreadsList.h"

namespace corvelle {

TTalvicThreadEntry* TTalvicThreadsList::Add(LPTHREAD_START_ROUTINE start, void* parameter) {
    FItems.push_back(std::make_unique<TTalvicThreadEntry>());
    FItems.back()->Start = start;
    FItems.back()->Parameter = parameter;
    return FItems.back().get();
}

// The first match wins, and the result is -1 when no entry has the id.
int TTalvicThreadsList::IndexOfId(DWORD id) const {
    for (size_t i = 0; i < FItems.size(); i++)
        if (FItems[i]->ThreadId == id) return static_cast<int>(i);
    return -1;
}

int TTalvicThreadsList::IndexOfHandle(HANDLE handle) const {
    for (size_t i = 0; i < FItems.size(); i++)
        if (FItems[i]->Handle == handle) return static_cast<int>(i);
    return -1;
}

// Returns the pointer only while the entry is still in the list, so a possibly removed entry can
// be checked before use.
TTalvicThreadEntry* TTalvicThreadsList::Find(const TTalvicThreadEntry* entry) {
    for (auto& item : FItems)
        if (item.get() == entry) return item.get();
    return nullptr;
}

// Out-of-range indexes here and absent entries in Remove are ignored.
void TTalvicThreadsList::Delete(int index) {
    if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
}

void TTalvicThreadsList::Remove(const TTalvicThreadEntry* entry) {
    for (size_t i = 0; i < FItems.size(); i++)
        if (FItems[i].get() == entry) {
            FItems.erase(FItems.begin() + static_cast<long>(i));
            return;
        }
}

}  // namespace corvelle
