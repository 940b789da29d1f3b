#include "GIFAnimator.h"

#include <algorithm>

#include "FailureContext.h"

namespace corvelle {

TGIFAnimator::TGIFAnimator(TComponent* owner) : TImageControl(owner), FTimer(new TIntervalTimer(this)) {
    FImage = std::make_unique<TGIFImage>();
    FImage->OnChange = [this](TGIFImage&) { ImageChanged(); };
}

TGIFAnimator::~TGIFAnimator() {
    SetDestroying();
    OnStart = OnStop = OnChange = OnFrameChanged = nullptr;
    SetAnimate(false);
    FImage->OnChange = nullptr;
    FImage.reset();
}

uint32_t TGIFAnimator::FrameDelay() const {
    if (!FImage || FFrameIndex < 0 || FFrameIndex >= FImage->FrameCount() || FImage->FrameCount() < 2) return 0;
    return std::clamp<uint32_t>(FImage->Frame(FFrameIndex).Delay(), 50, 10000);
}

void TGIFAnimator::SetAnimate(bool value) {
    if (value == FAnimate) return;
    if (value) {
        FStoppedByFault = false;
        FTimer->SetOnTimer([this](TObject* sender) { TimerTick(sender); });
        FTimer->SetEnabled(true);
        FAnimate = FTimer->Enabled();
        if (OnStart) OnStart(this);
    } else {
        FTimer->SetEnabled(false);
        FTimer->SetOnTimer(nullptr);
        FAnimate = false;
        if (OnStop) OnStop(this);
        PictureChanged();
    }
}

void TGIFAnimator::SetImage(const TGIFImage* source) {
    TLockGuard guard(FLock);
    FImage->Assign(source);
}

void TGIFAnimator::SetFrameIndex(int value) {
    if (value == FFrameIndex || value < 0 || value >= FImage->FrameCount()) return;
    {
        TLockGuard guard(FLock);
        FFrameIndex = value;
        FTimer->SetInterval(FrameDelay());
    }
    if (OnFrameChanged) OnFrameChanged(this);
    PictureChanged();
}

void TGIFAnimator::SetStretch(bool value) {
    if (value == FStretch) return;
    {
        TLockGuard guard(FLock);
        FStretch = value;
    }
    PictureChanged();
    if (FAnimate) Repaint();
}

void TGIFAnimator::SetCenter(bool value) {
    if (value == FCenter) return;
    {
        TLockGuard guard(FLock);
        FCenter = value;
    }
    PictureChanged();
    if (FAnimate) Repaint();
}

void TGIFAnimator::SetTransparent(bool value) {
    if (value == FTransparent) return;
    {
        TLockGuard guard(FLock);
        FTransparent = value;
        FComposer.Reset();
    }
    PictureChanged();
    if (FAnimate) Repaint();
}

void TGIFAnimator::SetAutoSize(bool value) {
    if (value == FAutoSize) return;
    FAutoSize = value;
    PictureChanged();
}

void TGIFAnimator::SetAsyncDrawing(bool value) {
    if (value == FAsyncDrawing) return;
    TLockGuard guard(FLock);
    // Bitmaps here are DIB sections drawn under this control's lock; no global drawing guard is needed.
    FTimer->SetSyncEvent(!value);
    FAsyncDrawing = value;
}

void TGIFAnimator::ImageChanged() {
    {
        TLockGuard guard(FLock);
        FComposer.Reset();
        FStoppedByFault = false;
        FFrameIndex = FImage->CurrentFrameIndex();
        FLastGoodFrame = std::max(FFrameIndex, 0);
        if (FFrameIndex >= 0 && FImage->FrameCount() > 0) FTimer->SetInterval(FrameDelay());
    }
    PictureChanged();
    if (OnChange) OnChange(this);
}

void TGIFAnimator::AdjustSize() {
    if (FAutoSize && !FImage->Empty() && !IsLoading())
        SetBounds(Left(), Top(), FImage->LogicalWidth(), FImage->LogicalHeight());
}

void TGIFAnimator::FireFrameChanged() {
    if (OnFrameChanged) OnFrameChanged(this);
}

void TGIFAnimator::TimerTick(TObject*) {
    if (FStoppedByFault) {
        // Outside the paint that failed: repaints the last good frame, and the timer ends.
        if (FAsyncDrawing) FTimer->RunOnGUIThread([this] { SetAnimate(false); });
        else SetAnimate(false);
        return;
    }
    if (PaintingCopy() || !Visible() || FImage->FrameCount() < 2 || !Parent() ||
        !Parent()->HandleAllocated())
        return;
    TLockGuard guard(FLock);
    FFrameIndex = FFrameIndex < FImage->FrameCount() - 1 ? FFrameIndex + 1 : 0;
    try {
        if (FAsyncDrawing && OnFrameChanged) FTimer->RunOnGUIThread([this] { FireFrameChanged(); });
        else FireFrameChanged();
        PaintImageNow();
    } catch (Exception& e) {
        StopAfterFault(&e);
        throw;
    } catch (...) {
        StopAfterFault(nullptr);
        throw;
    }
    if (FFrameIndex >= 0 && FFrameIndex < FImage->FrameCount()) FTimer->SetInterval(FrameDelay());
    // One pass shown without looping: stop on the first frame.
    if (!FLoop && FFrameIndex == 0) {
        if (FAsyncDrawing) FTimer->RunOnGUIThread([this] { SetAnimate(false); });
        else SetAnimate(false);
    }
}

// A frame that cannot be shown fails the same way on every pass (and its failure may surface
// in a paint, where the tick never sees it): the animation goes back to the last frame that was
// shown and the failure is reported once, with the file and the frame named. The next tick,
// made to come soon, stops the animation: an invalidation made inside the failed paint is lost.
void TGIFAnimator::StopAfterFault(Exception* e) {
    if (FStoppedByFault) return;
    FStoppedByFault = true;
    if (e && !FSourceName.empty())
        PrependContext(*e, Format("Cannot show frame %d of the banner %s", FFrameIndex + 1, FSourceName.c_str()));
    FFrameIndex = FLastGoodFrame;
    FComposer.Reset();
    if (FAnimate) FTimer->SetInterval(50);
}

void TGIFAnimator::PaintImage() {
    const bool transparentImage = FImage->Transparent();
    if (transparentImage || FImage->Empty()) PaintParentPicture();
    if (FImage->Empty() || FImage->LogicalWidth() < 1 || FImage->LogicalHeight() < 1) return;

    uint32_t t = TGIFImage::clNone;
    const TPixelImage* composed = nullptr;
    try {
        composed = &FComposer.Compose(*FImage, FFrameIndex, FTransparent, ColorToRGB(clWindow), t);
        FLastGoodFrame = FFrameIndex;
    } catch (Exception& e) {
        // Reported once; after that the strip shows what lies behind it.
        if (FStoppedByFault) return;
        StopAfterFault(&e);
        throw;
    }
    DrawScreen(*composed, t);
}

void TGIFAnimator::DrawScreen(const TPixelImage& screen, uint32_t t) {
    if (FComposer.Version() != FScreenVersion || FScreen.Width() != screen.Width || FScreen.Height() != screen.Height) {
        FScreen.Assign(screen);
        FScreenVersion = FComposer.Version();
    }
    const RECT client = ClientRect();
    RECT dest;
    if (FStretch) {
        dest = client;
    } else if (FCenter) {
        dest = Bounds((RectWidth(client) - screen.Width) / 2, (RectHeight(client) - screen.Height) / 2, screen.Width,
                      screen.Height);
    } else {
        dest = Bounds(0, 0, screen.Width, screen.Height);
    }
    const bool leaveOut = t != TGIFImage::clNone && FTransparent;
    FScreen.SetTransparent(leaveOut);
    if (leaveOut) FScreen.SetTransparentColor(t);
    Canvas().StretchDraw(dest, FScreen);
}

}  // namespace corvelle
