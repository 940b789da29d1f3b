// The skinned frame's geometry for one window size: corner points and rectangles moved with
// the size, caption-button layout, hit testing, size rules, the four composed frame pieces
// and the window shape from the mask. Portable: no platform headers; the Win32 frame
// (win32/TbsSkinForm.h) draws and shapes the window from what this computes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PixelImage.h"
#include "SkinTypes.h"

namespace corvelle {

class TbsSkinData;
class TbsDataSkinObject;

// "FORMINFO" values moved to a frame of Width x Height (dw, dh: the growth over the picture).
struct TbsFrameGeometry {
    int Width = 0, Height = 0, DW = 0, DH = 0;
    int PictureWidth = 0, PictureHeight = 0;
    TSkinPoint LTPoint, RTPoint, LBPoint, RBPoint;
    TSkinPoint HitTestLTPoint, HitTestRTPoint, HitTestLBPoint, HitTestRBPoint;
    TSkinRect ClRect, CaptionRect, ButtonsRect, MaskRectArea;
    bool ButtonsInLeft = false;
    int ButtonsOffset = 0;
};
TbsFrameGeometry CalcFrameGeometry(const TbsSkinData& skin, int width, int height);

// Where a rectangle of the frame picture lands in the window (corner regions keep their
// distance to their corner; rectangles spanning regions stretch).
TSkinRect MapFrameRect(const TbsSkinData& skin, const TbsFrameGeometry& g, const TSkinRect& r);

// Border icons of the frame (the system-menu button, minimize, maximize, roll-up, tray).
enum TbsBorderIcon : unsigned { biSkinSystemMenu = 1, biSkinMinimize = 2, biSkinMaximize = 4, biSkinRollUp = 8, biSkinMinimizeToTray = 16 };

// One frame object as the layout sees it.
struct TbsFrameItem {
    enum class TKind { Caption, StdButton, Button, Animate, User };
    TKind Kind = TKind::User;
    std::string Name;
    TbsStdCommand Command = TbsStdCommand::cmDefault;
    TSkinRect NormalRect;            // in the frame picture or in its state picture
    bool InFramePicture = false;     // images lie in the frame picture itself
    bool Visible = true, Enabled = true;
    TSkinRect Rect;                  // in window coordinates
    bool IsButton() const { return Kind == TKind::StdButton || Kind == TKind::Button || Kind == TKind::Animate; }
};

// The run-time object list of a skin, in the skin's order (menu items and the main menu
// bar's objects are left to the menus).
std::vector<TbsFrameItem> FrameItemsOf(const TbsSkinData& skin);

// Hides (or, drawn in the frame picture, only disables) the buttons whose border icon is
// missing; close always stays. customVisible answers for buttons with the default command.
void ApplyButtonVisibility(std::vector<TbsFrameItem>& items, unsigned borderIcons, bool hideCaptionButtons,
                           const std::function<bool(const std::string&)>& customVisible);

// Window rectangles: frame-picture objects mapped, the other buttons laid out in the buttons
// rect (or the caption rect) and the caption shortened to the room they leave.
// sysMenuSize, when positive, replaces the system-menu button's size (the form's icon).
void LayoutFrameItems(const TbsSkinData& skin, const TbsFrameGeometry& g, std::vector<TbsFrameItem>& items,
                      int sysMenuWidth = 0, int sysMenuHeight = 0);

// The frame of a form without skin: 3-pixel border, 19-pixel caption, 17-pixel buttons.
struct TbsDefaultFrame {
    static constexpr int Border = 3, CaptionHeight = 19, ButtonSize = 17;
    static constexpr int ToolCaptionHeight = 15, ToolButtonSize = 13;
};
TSkinRect DefaultCaptionRect(int width, bool toolWindow);
// Close, maximize, minimize, roll-up, tray from the right, the system-menu button at the left.
std::vector<TbsFrameItem> DefaultFrameItems();
void LayoutDefaultFrameItems(std::vector<TbsFrameItem>& items, int width, bool toolWindow);

enum class TbsFrameHit { Client, Caption, Object, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// Where a sizable frame sizes, whatever its skin's border and shape: a band along each edge
// and, at each corner, a zone reaching along both edges (a rounded shape cuts the corner
// itself away, and the rest of the zone must still size both ways).
constexpr int kSizingBand = 6, kSizingCorner = 16;
// The sizing code of a point of a width x height window, or Client when it is in no band.
TbsFrameHit SizingBandHit(int width, int height, int x, int y);

struct TbsHitTestState {
    bool Sizable = true, Maximized = false, Minimized = false, RolledUp = false, MovingOrSizing = false;
    TSkinRect CaptionObject;      // window rectangle of the caption object, empty when none
    bool ObjectUnderMouse = false;  // an enabled visible object (not the caption) holds the point
    // With a mask: whether a window point lies inside the window shape; empty without one.
    std::function<bool(int x, int y)> InShape;
};
// x, y relative to the window's top-left corner.
TbsFrameHit FrameHitTest(const TbsSkinData& skin, const TbsFrameGeometry& g, const TbsHitTestState& s, int x, int y);
TbsFrameHit DefaultFrameHitTest(int width, int height, bool toolWindow, bool sizable, bool maximized, int x, int y);

struct TbsSizeLimits {
    int MinWidth = 0, MinHeight = 0;  // 0: none
    int MaxWidth = 0, MaxHeight = 0;
};
struct TbsTrackSize {
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};
// skin null or empty: the default frame's rules. workWidth/Height: the work area (or the
// whole monitor when maximizing over it).
TbsTrackSize FrameTrackSize(const TbsSkinData* skin, const TbsSizeLimits& limits, bool minimized, bool rolledUp,
                            int workWidth, int workHeight);

// A picture cut by four corner points around a client rect, with its edges stretched or tiled
// as it grows: the form's frame ("FORMINFO"), the popup-menu window ("POPUPWINDOW") and the
// hint window ("HINTWINDOW").
struct TbsFrameParts {
    TSkinPoint LTPoint, RTPoint, LBPoint, RBPoint;
    TSkinRect ClRect;
    bool TopStretch = false, LeftStretch = false, RightStretch = false, BottomStretch = false;
};
TbsFrameParts FormFrameParts(const TbsSkinData& skin);
TbsFrameParts PopupFrameParts(const TbsSkinData& skin);
TbsFrameParts HintFrameParts(const TbsSkinData& skin);

// The four frame pieces composed for one frame size (top W x client top, bottom, left and
// right between them), from the frame picture, its inactive picture or the mask.
struct TbsFramePieces {
    TPixelImage Top, Bottom, Left, Right;
};
TbsFramePieces ComposeFramePieces(const TbsFrameParts& parts, const TPixelImage& source, int width, int height);
// The whole picture for one size: the four pieces around the client part of the source
// stretched over the grown client rect.
TPixelImage ComposeFramePicture(const TbsFrameParts& parts, const TPixelImage& source, int width, int height);

// Runs of black pixels (one-pixel-high rectangles) of a mask piece, offset by (dx, dy).
// A piece of more than maxRuns runs gives its whole rectangle instead: a mask that detailed
// is no shape any more, and the window stays usable.
constexpr int kMaxMaskRuns = 10000;
std::vector<TSkinRect> MaskRuns(const TPixelImage& piece, int dx, int dy, int maxRuns = kMaxMaskRuns);
// The window shape: the mask rect area plus the runs of the four mask pieces where the
// frame pieces go; empty when the skin has no mask.
std::vector<TSkinRect> FrameShapeRuns(const TbsSkinData& skin, const TbsFrameGeometry& g);

// While moving: an edge of r closer than size pixels to the same edge of work moves onto it.
void SnapToWorkArea(TSkinRect& r, const TSkinRect& work, int size);

// text shortened from its end with "..." until measure() says it fits in maxWidth.
std::string FitCaptionText(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& measure);

// Draws from over to, keeping leftOffset columns on the left and rightOffset on the right and
// stretching the middle (items and dividers of menus, caption frames).
void StretchThreeSlice(const TPixelImage& src, const TSkinRect& from, int leftOffset, int rightOffset, TPixelImage& dst,
                       const TSkinRect& to);

// Pixel blits on portable pictures, clipped to both pictures.
void CopyPixels(const TPixelImage& src, const TSkinRect& from, TPixelImage& dst, int x, int y);
void StretchPixels(const TPixelImage& src, const TSkinRect& from, TPixelImage& dst, const TSkinRect& to);

}  // namespace corvelle
