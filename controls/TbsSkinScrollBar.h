// The skinned scroll bar: thumb, two step buttons and a track, with auto-repeat and dragging.
#pragma once

#include "SkinScrollRange.h"
#include "TbsSkinControl.h"

namespace corvelle {

enum class TScrollBarKind { sbHorizontal, sbVertical };

class TbsSkinScrollBar : public TbsSkinCustomControl {
public:
    explicit TbsSkinScrollBar(TComponent* owner);
    ~TbsSkinScrollBar() override;

    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind kind);
    int Min() const { return FRange.Min; }
    void SetMin(int value);
    int Max() const { return FRange.Max; }
    void SetMax(int value);
    int Position() const { return FRange.Position; }
    // Clamped; OnChange when the position moved.
    void SetPosition(int value);
    int PageSize() const { return FRange.PageSize; }
    void SetPageSize(int value);
    // The whole range at once: repaints, no OnChange.
    void SetRange(int min, int max, int pageSize, int position);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int value) { FSmallChange = value; }
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int value) { FLargeChange = value; }
    bool CanFocused() const { return FCanFocused; }
    void SetCanFocused(bool value);
    bool Both() const { return FBoth; }
    void SetBoth(bool value);
    int BothMarkerWidth() const { return FBothMarkerWidth; }
    void SetBothMarkerWidth(int value);
    const std::string& BothSkinDataName() const { return FBothSkinDataName; }
    void SetBothSkinDataName(const std::string& name);

    TNotifyEvent OnChange;
    TNotifyEvent OnLastChange;
    TNotifyEvent OnUpButtonClick;
    TNotifyEvent OnDownButtonClick;
    TNotifyEvent OnPageUp;
    TNotifyEvent OnPageDown;

    // Part rectangles: 0 thumb, 1 up button (right or bottom end), 2 down button; and the track.
    RECT PartRect(int part) const;
    RECT TrackRect() const;
    // The square a horizontal bar with Both leaves at its right end for the corner beside a
    // vertical bar; empty otherwise. It takes no clicks.
    RECT MarkerRect() const;
    bool PartHot(int part) const { return FParts[part].Hot; }
    bool PartPressed(int part) const { return FParts[part].Pressed; }
    int RepeatState() const { return FRepeat; }  // 0 none, 1 down, 2 up, 3 page up, 4 page down
    bool Dragging() const { return FDragging; }

    // Lengths along the bar: the step buttons' and the shortest thumb (the skin's pictures,
    // 17 pixels without a skin).
    int ButtonLength(int part) const;
    int StandardThumbLength() const;

    void LoadSkinItem() override;
    void ForgetSkinItem() override;
    void DrawDefault(TCanvas& canvas) override;
    void DrawSkinned(TCanvas& canvas) override;
    void WndProc(TMessage& message) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    bool KeyDown(WORD& key, TShiftState shift) override;
    void BoundsChanged() override { Invalidate(); }

private:
    struct Part {
        bool Hot = false;
        bool Pressed = false;
    };
    int TrackLength() const;
    int ThumbLength() const;
    int PartAt(int x, int y) const;
    void UpAction();
    void DownAction();
    void PageUpAction();
    void PageDownAction();
    void RepeatAction();
    void StartTimer(UINT ms);
    void StopTimer();
    bool PointerBeforeThumb() const;
    bool PointerAfterThumb() const;

    TScrollBarKind FKind = TScrollBarKind::sbHorizontal;
    TbsScrollRange FRange;
    int FSmallChange = 1, FLargeChange = 1;
    bool FCanFocused = false;
    bool FBoth = false;
    int FBothMarkerWidth = 19;
    std::string FBothSkinDataName = "bothhscrollbar";
    Part FParts[3];
    int FRepeat = 0;
    bool FFirstTick = false;
    bool FTimerActive = false;
    bool FDragging = false;
    int FDragStartPointer = 0, FDragStartThumb = 0;
    POINT FPointer{0, 0};
    std::optional<TbsDataSkinScrollBarControl> FSkin;
};

}  // namespace corvelle
