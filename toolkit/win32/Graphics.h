// Drawing over GDI: colours, fonts, pens, brushes, a canvas bound to a device context, DIB-section
// bitmaps and regions. Every GDI handle is owned by exactly one object and freed with it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Classes.h"
#include "ControlTypes.h"
#include "PixelImage.h"
#include "SysUtils.h"

namespace corvelle {

// Owns one GDI object (HFONT, HPEN, HBRUSH, HBITMAP, HRGN) and deletes it.
template <typename H>
class TGdiHandle {
public:
    TGdiHandle() = default;
    explicit TGdiHandle(H handle) : FHandle(handle) {}
    ~TGdiHandle() { Reset(); }
    TGdiHandle(const TGdiHandle&) = delete;
    TGdiHandle& operator=(const TGdiHandle&) = delete;
    TGdiHandle(TGdiHandle&& other) noexcept : FHandle(other.Release()) {}
    TGdiHandle& operator=(TGdiHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    H Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }
    H Release() {
        H h = FHandle;
        FHandle = nullptr;
        return h;
    }
    void Reset(H handle = nullptr) {
        if (FHandle) ::DeleteObject(FHandle);
        FHandle = handle;
    }

private:
    H FHandle = nullptr;
};

// Saves a device context's state (clip, viewport origin, selected objects) and restores it
// when it goes out of scope, also when a paint throws: a buffer's DC outlives one paint, and
// a clip or origin left behind would misplace every later paint into it.
class TSavedDCState {
public:
    explicit TSavedDCState(HDC dc) : FDC(dc), FSaved(::SaveDC(dc)) {}
    ~TSavedDCState() {
        if (FSaved) ::RestoreDC(FDC, FSaved);
    }
    TSavedDCState(const TSavedDCState&) = delete;
    TSavedDCState& operator=(const TSavedDCState&) = delete;

private:
    HDC FDC;
    int FSaved;
};

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | COLOR_SCROLLBAR;
constexpr TColor clBackground = clSystemColor | COLOR_BACKGROUND;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clWindowFrame = clSystemColor | COLOR_WINDOWFRAME;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor cl3DDkShadow = clSystemColor | COLOR_3DDKSHADOW;
constexpr TColor cl3DLight = clSystemColor | COLOR_3DLIGHT;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;

// Resolves system colours to RGB; clNone and clDefault give black.
COLORREF ColorToRGB(TColor color);
inline TColor RGBColor(int r, int g, int b) { return static_cast<TColor>(RGB(r, g, b)); }
inline bool IsSystemColor(TColor c) { return (static_cast<uint32_t>(c) & 0xFF000000u) == 0xFF000000u; }

// Base of the canvas tools: notifies its owner when an attribute changes.
class TGraphicsObject : public TObject {
public:
    std::function<void(TObject*)> OnChange;

protected:
    void Changed();
};

// A logical font. Height follows the platform: negative = character height, positive = cell
// height, in pixels. The HFONT is made on demand and rebuilt after any change.
class TFont : public TGraphicsObject {
public:
    TFont();
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    int Height() const { return FHeight; }
    void SetHeight(int height);
    // Point size at the screen's 96 dpi (Height = -Size * 96 / 72).
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    BYTE Charset() const { return FCharset; }
    void SetCharset(BYTE charset);
    void Assign(const TFont& other);
    bool Equals(const TFont& other) const;
    HFONT Handle();

private:
    std::string FName = "Tahoma";
    int FHeight = -11;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    BYTE FCharset = DEFAULT_CHARSET;
    TGdiHandle<HFONT> FHandle;
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle style);
    void Assign(const TPen& other);
    HPEN Handle();

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = TPenStyle::psSolid;
    TGdiHandle<HPEN> FHandle;
};

enum class TBrushStyle { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);
    void Assign(const TBrush& other);
    HBRUSH Handle();  // null for bsClear

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
    TGdiHandle<HBRUSH> FHandle;
};

class TBitmap;

// Drawing surface over an HDC. The canvas selects its font, pen and brush into the DC before
// each operation and restores the DC's originals when the handle is released.
class TCanvas : public TObject {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() const { return FHandle; }
    // Binds the canvas to dc (not owned); nullptr unbinds and restores the DC's objects.
    void SetHandle(HDC dc);
    bool HandleAllocated() const { return FHandle != nullptr; }

    TFont& Font() { return FFont; }
    TPen& Pen() { return FPen; }
    TBrush& Brush() { return FBrush; }

    void FillRect(const RECT& r);           // with Brush
    void FrameRect(const RECT& r);          // 1-pixel frame in Brush colour
    void Rectangle(int l, int t, int r, int b);  // Pen outline, Brush fill
    void Rectangle(const RECT& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polygon(const POINT* points, int count);
    void Polyline(const POINT* points, int count);
    void Ellipse(int l, int t, int r, int b);
    void DrawFocusRect(const RECT& r);
    // Top and left in topLeft, bottom and right in bottomRight; shrinks r by width.
    void Frame3D(RECT& r, TColor topLeft, TColor bottomRight, int width);

    void TextOut(int x, int y, const std::string& text);  // background per Brush style
    void TextRect(const RECT& r, int x, int y, const std::string& text);  // clipped to r
    // DrawTextA with the given DT_ flags; returns the height of the text.
    int DrawText(const std::string& text, RECT& r, UINT flags);
    // DrawTextW: any character, whatever the code page.
    int DrawText(const std::wstring& text, RECT& r, UINT flags);
    SIZE TextExtent(const std::string& text);
    int TextWidth(const std::string& text) { return TextExtent(text).cx; }
    int TextHeight(const std::string& text) { return TextExtent(text).cy; }

    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

    void Draw(int x, int y, TBitmap& bitmap);  // honours the bitmap's Transparent flag
    void StretchDraw(const RECT& dest, TBitmap& bitmap);
    void CopyRect(const RECT& dest, TCanvas& source, const RECT& src);  // SRCCOPY, stretched if sizes differ

    // Selects the current font, pen and brush into the DC (done by every operation above).
    void RequireState();

private:
    HDC FHandle = nullptr;
    HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
    TFont FFont;
    TPen FPen;
    TBrush FBrush;
};

// Device-independent bitmap: a 32-bit top-down DIB section with its own memory DC. Its pixels
// have the layout of a TPixelImage (0x00RRGGBB, row 0 first).
class TBitmap : public TObject {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
    // Reallocates; content is cleared to black. Throws EOutOfResources when GDI refuses.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, FHeight); }
    void SetHeight(int height) { SetSize(FWidth, height); }

    TCanvas& Canvas();  // drawing on it; GdiFlush is done before direct pixel access
    HBITMAP Handle() const { return FBitmap.Get(); }
    uint32_t* ScanLine(int y);  // row y, Width pixels of 0x00RRGGBB
    uint32_t* Bits();

    // Transparent drawing: pixels of TransparentColor are left out by TCanvas::Draw.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }
    // clDefault means the colour of the bottom-left pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color) { FTransparentColor = color; }

    void Assign(const TBitmap& other);
    void Assign(const TPixelImage& image);
    TPixelImage ToPixelImage() const;

    // Windows BMP files (any bit depth GDI can read); EInvalidGraphic when the data is not one.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    void SaveToStream(TStream& stream) const;  // 32-bit BMP
    void SaveToFile(const std::string& fileName) const;

    std::function<void(TObject*)> OnChange;

private:
    void FreeImage();
    int FWidth = 0, FHeight = 0;
    TGdiHandle<HBITMAP> FBitmap;
    uint32_t* FBits = nullptr;
    HDC FDC = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
    std::unique_ptr<TCanvas> FCanvas;
    bool FTransparent = false;
    TColor FTransparentColor = clDefault;
};

// A window or clipping region. The owner of a region given to SetWindowRgn must Release() it:
// the system owns it from then on.
class TRegion {
public:
    TRegion() = default;
    explicit TRegion(HRGN region) : FRegion(region) {}
    static TRegion FromRect(const RECT& r);
    // Union of the pixels of mask that are not maskColor (runs per row).
    static TRegion FromMask(TBitmap& mask, TColor maskColor, int offsetX = 0, int offsetY = 0);
    HRGN Handle() const { return FRegion.Get(); }
    HRGN Release() { return FRegion.Release(); }
    bool Empty() const { return !FRegion; }
    void Combine(const TRegion& other, int mode);  // RGN_OR, RGN_AND, RGN_DIFF ...
    bool Contains(int x, int y) const;

private:
    TGdiHandle<HRGN> FRegion;
};

inline RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }
inline RECT Bounds(int l, int t, int w, int h) { return RECT{l, t, l + w, t + h}; }
inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }
inline bool IsRectEmptyR(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool PtInRectR(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace corvelle
