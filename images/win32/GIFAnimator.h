// The animated banner: owns a GIF image, composes its frames on the logical screen and steps
// through them with an interval timer whose interval follows each frame's delay.
#pragma once

#include <cstdint>
#include <string>

#include "GIFComposer.h"
#include "GIFImage.h"
#include "Graphics.h"
#include "ImageControl.h"
#include "IntervalTimer.h"

namespace corvelle {

class TGIFAnimator : public TImageControl {
public:
    explicit TGIFAnimator(TComponent* owner);
    ~TGIFAnimator() override;

    bool Animate() const { return FAnimate; }
    void SetAnimate(bool value);
    TGIFImage& Image() { return *FImage; }
    // Copies source into the owned image (nullptr empties it).
    void SetImage(const TGIFImage* source);
    int FrameIndex() const { return FFrameIndex; }
    void SetFrameIndex(int value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool Loop() const { return FLoop; }
    void SetLoop(bool value) { FLoop = value; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool AsyncDrawing() const { return FAsyncDrawing; }
    void SetAsyncDrawing(bool value);

    // The file the image came from, named in the message of a frame that fails to show.
    const std::string& SourceName() const { return FSourceName; }
    void SetSourceName(std::string value) { FSourceName = std::move(value); }
    // True once a frame failed while animating: the animation stopped on the last good frame.
    bool StoppedByFault() const { return FStoppedByFault; }

    TIntervalTimer& Timer() { return *FTimer; }
    // Delay of the frame shown, clamped into 50..10000 ms; 0 without a second frame.
    uint32_t FrameDelay() const;
    // The timer's tick: steps to the next frame and paints it (public so tests drive it).
    void TimerTick(TObject* sender);

    TNotifyEvent OnStart;
    TNotifyEvent OnStop;
    TNotifyEvent OnChange;
    TNotifyEvent OnFrameChanged;

protected:
    void PaintImage() override;
    void AdjustSize() override;

private:
    void ImageChanged();
    void FireFrameChanged();
    void StopAfterFault(Exception* failure);
    // Draws a composition of the logical screen; t: its transparent colour or clNone.
    void DrawScreen(const TPixelImage& screen, uint32_t t);

    bool FAnimate = false;
    std::unique_ptr<TGIFImage> FImage;
    TIntervalTimer* FTimer;  // owned as a component
    int FFrameIndex = 0;
    bool FStretch = false;
    bool FLoop = true;
    bool FCenter = false;
    bool FTransparent = true;
    bool FAutoSize = true;
    bool FAsyncDrawing = false;
    bool FStoppedByFault = false;
    int FLastGoodFrame = 0;  // the last frame composed without a failure
    std::string FSourceName;
    TGIFComposer FComposer;
    TBitmap FScreen;  // the composition as a bitmap
    uint64_t FScreenVersion = 0;
};

}  // namespace corvelle
