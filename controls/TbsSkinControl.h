// Base of the skinned controls: the skin section lookup, off-screen painting that chooses
// between the skin look and the default look, and the skin-change messages.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "Controls.h"
#include "Graphics.h"
#include "SkinBitmap.h"
#include "SkinControls.h"
#include "SkinImage.h"

namespace corvelle {

class TbsSkinData;  // skin/SkinData.h

// The section of a control look in skin data (exact, case-sensitive name); -1 when there is
// no data or no such section.
int bsFindControlIndex(TbsSkinData* data, const std::string& name);
// The section at index, or null.
const TbsDataSkinControl* bsSkinSection(TbsSkinData* data, int index);
// A copy of the section at index when it is of class T (controls keep copies, never the
// skin data's own objects); empty otherwise.
template <class T>
std::optional<T> bsCopySection(TbsSkinData* data, int index) {
    if (auto* section = dynamic_cast<const T*>(bsSkinSection(data, index))) return *section;
    return std::nullopt;
}
// The further picture of an index, or null.
const TbsBitmap* bsSkinPicture(TbsSkinData* data, int index);
// The character set of the skin's string table, or fallback without one.
BYTE bsSkinCharset(TbsSkinData* data, BYTE fallback);

// The font of a skin section: face, height and style from the section when useSkinFont (else
// from defaultFont), the colour always from the section, the character set from the string table.
void bsAssignSkinFont(TFont& font, const TbsSkinFont& skin, bool useSkinFont, const TFont& defaultFont,
                      TbsSkinData* data);

// The picture part of a section as the control copied it: the picture, the mask and the
// geometry. The pictures belong to the skin data; LoadSkinItem refreshes them before every
// use and ForgetSkinItem drops them.
struct TbsSkinPicture {
    const TbsBitmap* Picture = nullptr;
    const TbsBitmap* Mask = nullptr;
    TbsSkinGeometry Geometry;
    int ResizeMode = -1;

    void Load(TbsSkinData* data, const TbsDataSkinControl& section);
    void Clear() { *this = TbsSkinPicture(); }
    // A picture with a non-empty part to draw.
    bool Ready() const { return Picture && !Picture->Empty() && ResizeMode >= 0; }
    // The part at source (the section's own SkinRect, or a state picture of it) built at
    // width x height by the resize mode.
    TPixelImage Image(const TSkinRect& source, int width, int height) const;
    TPixelImage Image(int width, int height) const { return Image(Geometry.SkinRect, width, height); }
    // A sub-rectangle of the section moved for the size; the client rectangle.
    TSkinRect Move(const TSkinRect& r, int width, int height) const { return bsMoveSkinRect(r, Geometry, width, height); }
    RECT ClientRect(int width, int height) const;
    // The picture's colour in the middle of the client part (what text is drawn on), or fallback.
    TColor ClientColor(TColor fallback) const;
    // The window region of the mask at the size: every pixel that is not white. Empty (no
    // region) without a mask.
    TRegion Region(int width, int height) const;
};

// Copies img to the canvas at (x, y), unscaled.
void bsDrawPixels(TCanvas& canvas, int x, int y, const TPixelImage& img);
// A part of a picture (a button state, a glyph) at its own size, optionally only inside clip.
void bsDrawPicturePart(TCanvas& canvas, int x, int y, const TbsBitmap& picture, const TSkinRect& source,
                       const RECT* clip = nullptr);
inline RECT bsRect(const TSkinRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
// Clears every skinned control's reference to data (call before data is destroyed).
void bsForgetSkinData(TbsSkinData* data);

// The font keys of a label section ("stdlabel" and the like).
struct TbsLabelSkinFont {
    std::string Name;
    int Height = 0;
    TFontStyles Style = 0;
    TColor FontColor = 0;
    TColor ActiveFontColor = 0;
};
// Reads the font of the label section at index; false when that section is no label look.
bool bsReadLabelSkinFont(TbsSkinData* data, int index, TbsLabelSkinFont& font);

// The skin data reference of a control or component, cleared by bsForgetSkinData.
class TbsSkinDataLink {
public:
    explicit TbsSkinDataLink(std::function<void()> forgotten);
    ~TbsSkinDataLink();
    TbsSkinDataLink(const TbsSkinDataLink&) = delete;
    TbsSkinDataLink& operator=(const TbsSkinDataLink&) = delete;
    TbsSkinData* Get() const { return FData; }
    void Set(TbsSkinData* data) { FData = data; }
    void Forget(TbsSkinData* data);

private:
    TbsSkinData* FData = nullptr;
    std::function<void()> FForgotten;
};

// A windowed skinned control. Every paint re-reads its section and draws off-screen with
// DrawSkinned (section found) or DrawDefault (no section), then copies to the screen.
class TbsSkinControl : public TCustomControl {
public:
    explicit TbsSkinControl(TComponent* owner);
    ~TbsSkinControl() override;

    TbsSkinData* SkinData() const { return FSkinData.Get(); }
    // Stores the reference and, unless it is empty or the control is designed, applies it.
    virtual void SetSkinData(TbsSkinData* data);
    const std::string& SkinDataName() const { return FSkinDataName; }
    void SetSkinDataName(const std::string& name);
    // Index of the section found by the last LoadSkinItem, -1 for none.
    int SkinIndex() const { return FIndex; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // Skin operations, in their slot order.
    virtual void LoadSkinItem();
    virtual void DrawDefault(TCanvas& canvas);
    virtual void DrawSkinned(TCanvas& canvas);
    virtual void ApplySkin();
    virtual void ForgetSkinItem();
    virtual void SkinHook() {}

    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void MouseEnter() override;
    void MouseLeave() override;

    std::string FSkinDataName;
    int FIndex = -1;
    TRegion FRegion;

private:
    TbsSkinDataLink FSkinData;
};

// Adds the default size and font used without a skin, and the skin geometry operations.
class TbsSkinCustomControl : public TbsSkinControl {
public:
    explicit TbsSkinCustomControl(TComponent* owner);

    int DefaultWidth() const { return FDefaultWidth; }
    void SetDefaultWidth(int value);
    int DefaultHeight() const { return FDefaultHeight; }
    void SetDefaultHeight(int value);
    TFont& DefaultFont() { return FDefaultFont; }
    bool UseSkinFont() const { return FUseSkinFont; }
    void SetUseSkinFont(bool value);

    void LoadSkinItem() override;
    // The section's picture at the control's size.
    void DrawSkinned(TCanvas& canvas) override;
    void ApplySkin() override;
    void ForgetSkinItem() override;
    virtual void DefaultFontChanged() { Invalidate(); }
    // The size the control takes for its skin section (width, height in and out).
    virtual void SizeForSkin(int& width, int& height);
    // Window region from the section's mask picture; none without one.
    virtual void ApplyRegion();

    const TbsSkinPicture& SkinPicture() const { return FSkinPicture; }
    // The client rectangle of the section at the control's size; the whole control without one.
    RECT SkinClientRect() const;

protected:
    // The section's font (or DefaultFont without UseSkinFont) with its colour.
    void AssignSkinFont(TFont& font, const TbsSkinFont& skin) const;
    void Resize() override;

    int FDefaultWidth = 0, FDefaultHeight = 0;
    TFont FDefaultFont;
    bool FUseSkinFont = true;
    TbsSkinPicture FSkinPicture;
};

// Shared default-look pieces of the skinned controls.
namespace bsDraw {
// Navy frame with the hot fill RGB(182,189,210) or the pressed fill RGB(133,146,181), or a
// button-shadow frame on button face when neither.
void StateButton(TCanvas& canvas, const RECT& r, bool hot, bool pressed);
// A small solid triangle pointing up, down, left or right, centred in r.
enum class TArrow { Up, Down, Left, Right };
void Arrow(TCanvas& canvas, const RECT& r, TArrow direction, TColor color);
}  // namespace bsDraw

constexpr TColor bsHotFill = 0xD2BDB6;      // RGB(182,189,210)
constexpr TColor bsPressedFill = 0xB59285;  // RGB(133,146,181)

}  // namespace corvelle
