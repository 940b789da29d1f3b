// The hint window: a small top-most window with a text, drawn from the skin's "HINTWINDOW"
// picture (or as a plain tooltip without one). Controls report the pointer to the shared
// window; after the pointer has rested RestTime ms on a control it shows that control's hint
// under the pointer, and hides it when the pointer leaves or the control is clicked.
//
//     void TMyControl::MouseMove(...) { TbsSkinHintWindow::Shared().MouseMoved(this, Hint(), SkinData()); }
//     void TMyControl::MouseLeave()  { TbsSkinHintWindow::Shared().MouseLeft(this); }
//     void TMyControl::MouseDown(...) { TbsSkinHintWindow::Shared().Cancel(this); }
#pragma once

#include "TbsSkinControl.h"

namespace corvelle {

class TbsSkinHintWindow : public TCustomControl {
public:
    explicit TbsSkinHintWindow(TComponent* owner = nullptr);
    ~TbsSkinHintWindow() override;

    // The application's hint window (made on first use, freed with the application).
    static TbsSkinHintWindow& Shared();
    // The shared window when it exists (controls going away must not make one).
    static TbsSkinHintWindow* Current();

    // The look of the next hint (null or empty: the plain look).
    TbsSkinData* SkinData() const { return FSkinData.Get(); }
    void SetSkinData(TbsSkinData* data);

    // Shows text with its top-left corner near the screen point: below it, or above it and
    // moved left when the work area has no room there.
    void ActivateHint(POINT screen, const std::string& text);
    void HideHint();
    bool Shown() const { return FShown; }
    const std::string& HintText() const { return FHintText; }
    // Width and height the window takes for text in the current look.
    SIZE CalcHintSize(const std::string& text);

    // The pointer moved over control (screen position from the cursor): restarts the rest
    // wait unless this control's hint is up or was cancelled. An empty hint hides.
    void MouseMoved(TControl* control, const std::string& hint, TbsSkinData* data);
    // Same with an explicit screen point (tests; controls that know the point).
    void MouseMovedAt(TControl* control, const std::string& hint, TbsSkinData* data, POINT screen);
    void MouseLeft(TControl* control);
    // A click on control: hide, and stay hidden until the pointer leaves it.
    void Cancel(TControl* control);
    TControl* HintControl() const { return FControl; }
    bool Waiting() const { return FWaiting; }

    static constexpr UINT_PTR kRestTimer = 1;
    int RestTime = 500;
    // Distance of the hint below the pointer's hot spot.
    static constexpr int kCursorOffset = 20;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool Skinned() const;
    const TPixelImage* Picture() const;
    void PrepareFont(TFont& font) const;
    void StopWait();
    void ForgetControl();

    TbsSkinDataLink FSkinData;
    std::string FHintText;
    bool FShown = false;
    TControl* FControl = nullptr;
    std::string FControlHint;
    POINT FPoint{};
    bool FWaiting = false;
    bool FCancelled = false;
};

}  // namespace corvelle
