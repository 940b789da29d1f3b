// Owned Win32 synchronisation objects: kernel handles, critical sections and their guard.
#pragma once

#include <windows.h>

namespace corvelle {

// Owns a kernel handle (thread, event) and closes it.
class TKernelHandle {
public:
    TKernelHandle() = default;
    explicit TKernelHandle(HANDLE handle) : FHandle(handle) {}
    ~TKernelHandle() {
        if (FHandle) ::CloseHandle(FHandle);
    }
    TKernelHandle(const TKernelHandle&) = delete;
    TKernelHandle& operator=(const TKernelHandle&) = delete;
    HANDLE Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }
    void Reset(HANDLE handle) {
        if (FHandle) ::CloseHandle(FHandle);
        FHandle = handle;
    }

private:
    HANDLE FHandle = nullptr;
};

// A critical section owned for the object's life.
class TCriticalSection {
public:
    TCriticalSection() { ::InitializeCriticalSection(&FSection); }
    ~TCriticalSection() { ::DeleteCriticalSection(&FSection); }
    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;
    void Enter() { ::EnterCriticalSection(&FSection); }
    void Leave() { ::LeaveCriticalSection(&FSection); }

private:
    CRITICAL_SECTION FSection;
};

class TLockGuard {
public:
    explicit TLockGuard(TCriticalSection& lock) : FLock(lock) { FLock.Enter(); }
    ~TLockGuard() { FLock.Leave(); }
    TLockGuard(const TLockGuard&) = delete;
    TLockGuard& operator=(const TLockGuard&) = delete;

private:
    TCriticalSection& FLock;
};

}  // namespace corvelle
