// A windowless control that shows a picture over its parent's own picture: it paints the
// parent (and the controls below it) behind transparent pixels, and guards the state a timer
// tick and property changes share with a lock.
#pragma once

#include <windows.h>

#include "Controls.h"
#include "Graphics.h"
#include "SyncObjects.h"

namespace corvelle {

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
