// A windowless control that shows a picture over its parent's own picture: it paints the
// parent (and the controls below it) behind transparent pixels, and guards the state a timer
// tick and property changes share with a lock.
#pragma once

#include <windows.h>

#include "Controls.h"
#include "Graphics.h"

namespace corvelle {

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

class TImageControl : public TGraphicControl {
public:
    explicit TImageControl(TComponent* owner);
    ~TImageControl() override;

    void Lock() { FLock.Enter(); }
    void Unlock() { FLock.Leave(); }
    bool Drawing() const { return FDrawing; }
    // Set while the parent is painted into this control's background.
    bool PaintingCopy() const { return FPaintCopy; }

protected:
    void Paint() override;
    // Draws the picture into Canvas(); the base draws nothing.
    virtual void PaintImage() {}
    // Adjusts the size and repaints after the picture or a display property changed.
    virtual void AdjustSize() {}
    void PictureChanged();
    // Repaints now: on the GUI thread through the parent's window, on another thread straight
    // into a device context of the parent's window.
    void PaintImageNow();
    // Paints the parent's picture and the controls below this one into Canvas().
    void PaintParentPicture();
    bool Destroying() const { return FDestroying; }
    void SetDestroying() { FDestroying = true; }

    TCriticalSection FLock;

private:
    bool FDrawing = false;
    bool FPaintCopy = false;
    bool FDestroying = false;
    DWORD FGuiThreadId;
};

}  // namespace corvelle
