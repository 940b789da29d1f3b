/*
 * Wraps GDI fonts, pens, brushes, a drawing canvas, 32-bit DIB-section bitmaps and regions. Each
 * font, pen or brush builds its GDI handle only when Handle() is first called. A setter drops that
 * handle and fires OnChange, so the next use rebuilds it. Before touching the DC, each TCanvas
 * drawing method runs RequireState, which selects the current objects and records the ones it
 * replaced. SetHandle selects those back before the DC is released. A TBitmap owns its section and
 * a memory DC that Canvas() creates on demand; FreeImage detaches the canvas before deleting
 * either.
 */
#include "Graphics.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace corvelle {

// clNone and clDefault both become black. A system colour uses its low byte as the GetSysColor
// index. Any other value keeps only its low 24 bits.
COLORREF ColorToRGB(TColor color) {
    if (color == clNone || color == clDefault) return 0;
    if (IsSystemColor(color)) return ::GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color) & 0xFFFFFF;
}

// Setters return early on an unchanged value, so OnChange fires only for a real change, with the
// object itself as sender.
void TGraphicsObject::Changed() {
    if (OnChange) OnChange(this);
}

// ---- TFont

TFont::TFont() = default;

// Resetting the handle frees the cached HFONT; Handle() then builds a new one from the current
// fields.
void TFont::SetName(const std::string& name) {
    if (name == FName) return;
    FName = name;
    FHandle.Reset();
    Changed();
}

void TFont::SetHeight(int height) {
    if (height == FHeight) return;
    FHeight = height;
    FHandle.Reset();
    Changed();
}

// FHeight is a LOGFONT height in pixels at 96 dpi, negative for character height. SetSize(10)
// stores -MulDiv(10,96,72) = -13. Size() then gives -MulDiv(-13,72,96) = 10, because MulDiv rounds
// -9.75 to -10.
int TFont::Size() const { return -MulDiv(FHeight, 72, 96); }
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, 96, 72)); }

void TFont::SetStyle(TFontStyles style) {
    if (style == FStyle) return;
    FStyle = style;
    FHandle.Reset();
    Changed();
}

// Colour is not part of the LOGFONT, so the handle stays; RequireState applies it through
// SetTextColor on each draw.
void TFont::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TFont::SetCharset(BYTE charset) {
    if (charset == FCharset) return;
    FCharset = charset;
    FHandle.Reset();
    Changed();
}

// Self-assignment and equal fonts change nothing and fire no OnChange. Otherwise all five fields
// are copied and the handle is dropped once.
void TFont::Assign(const TFont& other) {
    if (&other == this || Equals(other)) return;
    FName = other.FName;
    FHeight = other.FHeight;
    FStyle = other.FStyle;
    FColor = other.FColor;
    FCharset = other.FCharset;
    FHandle.Reset();
    Changed();
}

bool TFont::Equals(const TFont& o) const {
    return FName == o.FName && FHeight == o.FHeight && FStyle == o.FStyle && FColor == o.FColor &&
           FCharset == o.FCharset;
}

// The style bits map to weight, italic, underline and strike-out. lstrcpynA cuts a long face name
// to LF_FACESIZE-1 characters plus the terminator. If creation fails, FHandle stays empty, so a
// later call tries again.
HFONT TFont::Handle() {
    if (!FHandle) {
        LOGFONTA lf{};
        lf.lfHeight = FHeight;
        lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (FStyle & fsItalic) ? 1 : 0;
        lf.lfUnderline = (FStyle & fsUnderline) ? 1 : 0;
        lf.lfStrikeOut = (FStyle & fsStrikeOut) ? 1 : 0;
        lf.lfCharSet = FCharset;
        lf.lfQuality = DEFAULT_QUALITY;
        lstrcpynA(lf.lfFaceName, FName.c_str(), LF_FACESIZE);
        FHandle.Reset(::CreateFontIndirectA(&lf));
        if (!FHandle) throw EOutOfResources("Out of system resources");
    }
    return FHandle.Get();
}

// ---- TPen, TBrush

void TPen::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    FHandle.Reset();
    Changed();
}
void TPen::SetWidth(int width) {
    if (width == FWidth) return;
    FWidth = width;
    FHandle.Reset();
    Changed();
}
void TPen::SetStyle(TPenStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    FHandle.Reset();
    Changed();
}
// Unlike TFont::Assign, this always drops the handle and fires Changed, even when the pens are
// equal.
void TPen::Assign(const TPen& o) {
    FColor = o.FColor;
    FWidth = o.FWidth;
    FStyle = o.FStyle;
    FHandle.Reset();
    Changed();
}
HPEN TPen::Handle() {
    if (!FHandle) {
        // The table is indexed by the TPenStyle ordinal, so its order must follow the enum's.
        static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        FHandle.Reset(::CreatePen(styles[static_cast<int>(FStyle)], FWidth, ColorToRGB(FColor)));
        if (!FHandle) throw EOutOfResources("Out of system resources");
    }
    return FHandle.Get();
}

// Setting a colour also makes the brush solid. The same colour on a bsClear brush still changes
// the style and fires Changed.
void TBrush::SetColor(TColor color) {
    if (color == FColor && FStyle == TBrushStyle::bsSolid) return;
    FColor = color;
    FStyle = TBrushStyle::bsSolid;
    FHandle.Reset();
    Changed();
}
void TBrush::SetStyle(TBrushStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    FHandle.Reset();
    Changed();
}
void TBrush::Assign(const TBrush& o) {
    FColor = o.FColor;
    FStyle = o.FStyle;
    FHandle.Reset();
    Changed();
}
HBRUSH TBrush::Handle() {
    // bsClear gives no GDI brush at all; callers treat null as "do not fill".
    if (FStyle == TBrushStyle::bsClear) return nullptr;
    if (!FHandle) {
        FHandle.Reset(::CreateSolidBrush(ColorToRGB(FColor)));
        if (!FHandle) throw EOutOfResources("Out of system resources");
    }
    return FHandle.Get();
}

// ---- TCanvas

TCanvas::TCanvas() = default;
// Giving back the DC's original objects keeps it from holding a font, pen or brush that this
// canvas's members will delete.
TCanvas::~TCanvas() { SetHandle(nullptr); }

// The saved originals are selected back before the switch, so the old DC is left as it was found.
// Passing the same DC is a no-op and keeps the saved objects.
void TCanvas::SetHandle(HDC dc) {
    if (dc == FHandle) return;
    if (FHandle) {
        if (FOldFont) ::SelectObject(FHandle, FOldFont);
        if (FOldPen) ::SelectObject(FHandle, FOldPen);
        if (FOldBrush) ::SelectObject(FHandle, FOldBrush);
        FOldFont = FOldPen = FOldBrush = nullptr;
    }
    FHandle = dc;
}

// Only the first selection of each kind is recorded. Later selections return this canvas's own
// earlier handle, which must not be restored. A null brush selects the stock NULL_BRUSH, so shapes
// are outlined but not filled. The background mode is chosen from the brush: transparent for
// bsClear, otherwise opaque in the brush colour, which affects text backgrounds.
void TCanvas::RequireState() {
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    HGDIOBJ old = ::SelectObject(FHandle, FFont.Handle());
    if (!FOldFont) FOldFont = old;
    old = ::SelectObject(FHandle, FPen.Handle());
    if (!FOldPen) FOldPen = old;
    HBRUSH brush = FBrush.Handle();
    old = ::SelectObject(FHandle, brush ? static_cast<HGDIOBJ>(brush) : ::GetStockObject(NULL_BRUSH));
    if (!FOldBrush) FOldBrush = old;
    ::SetTextColor(FHandle, ColorToRGB(FFont.Color()));
    if (FBrush.Style() == TBrushStyle::bsClear) {
        ::SetBkMode(FHandle, TRANSPARENT);
    } else {
        ::SetBkMode(FHandle, OPAQUE);
        ::SetBkColor(FHandle, ColorToRGB(FBrush.Color()));
    }
}

void TCanvas::FillRect(const RECT& r) {
    RequireState();
    // With a clear brush nothing is filled.
    if (HBRUSH b = FBrush.Handle()) ::FillRect(FHandle, &r, b);
}

void TCanvas::FrameRect(const RECT& r) {
    RequireState();
    if (HBRUSH b = FBrush.Handle()) ::FrameRect(FHandle, &r, b);
}

void TCanvas::Rectangle(int l, int t, int r, int b) {
    RequireState();
    ::Rectangle(FHandle, l, t, r, b);
}

void TCanvas::MoveTo(int x, int y) {
    RequireState();
    ::MoveToEx(FHandle, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
    RequireState();
    ::LineTo(FHandle, x, y);
}

void TCanvas::Polygon(const POINT* points, int count) {
    RequireState();
    ::Polygon(FHandle, points, count);
}

void TCanvas::Polyline(const POINT* points, int count) {
    RequireState();
    ::Polyline(FHandle, points, count);
}

void TCanvas::Ellipse(int l, int t, int r, int b) {
    RequireState();
    ::Ellipse(FHandle, l, t, r, b);
}

// Fixed black and white make the focus pattern independent of the font and brush colours. They
// stay set until the next RequireState.
void TCanvas::DrawFocusRect(const RECT& r) {
    RequireState();
    ::SetTextColor(FHandle, RGB(0, 0, 0));
    ::SetBkColor(FHandle, RGB(255, 255, 255));
    ::DrawFocusRect(FHandle, &r);
}

// Draws width nested one-pixel bevels, shrinking the rectangle after each pass. r is left as the
// area inside the frame: {0,0,10,10} with width 2 becomes {2,2,9,9}.
void TCanvas::Frame3D(RECT& r, TColor topLeft, TColor bottomRight, int width) {
    RequireState();
    for (int i = 0; i < width; ++i) {
        --r.bottom;
        --r.right;
        // Both pens are deleted when the pass ends. The old object is selected back before that,
        // so neither is still selected when it goes.
        TGdiHandle<HPEN> tl(::CreatePen(PS_SOLID, 1, ColorToRGB(topLeft)));
        TGdiHandle<HPEN> br(::CreatePen(PS_SOLID, 1, ColorToRGB(bottomRight)));
        HGDIOBJ old = ::SelectObject(FHandle, tl.Get());
        POINT p1[3] = {{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}};
        ::Polyline(FHandle, p1, 3);
        ::SelectObject(FHandle, br.Get());
        // The last point is one left of r.left because Polyline does not draw its final point, so
        // the bottom edge still reaches r.left.
        POINT p2[3] = {{r.right, r.top}, {r.right, r.bottom}, {r.left - 1, r.bottom}};
        ::Polyline(FHandle, p2, 3);
        ::SelectObject(FHandle, old);
        ++r.top;
        ++r.left;
    }
    ++r.bottom;
    ++r.right;
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    RequireState();
    ::TextOutA(FHandle, x, y, text.data(), static_cast<int>(text.size()));
}

// Output is clipped to r. Unless the brush is clear, r is first filled with the background colour
// that RequireState set.
void TCanvas::TextRect(const RECT& r, int x, int y, const std::string& text) {
    RequireState();
    UINT opts = ETO_CLIPPED;
    if (FBrush.Style() != TBrushStyle::bsClear) opts |= ETO_OPAQUE;
    ::ExtTextOutA(FHandle, x, y, opts, &r, text.data(), static_cast<UINT>(text.size()), nullptr);
}

// r is passed by reference because flags such as DT_CALCRECT write the measured rectangle back.
// The result is DrawTextA's text height.
int TCanvas::DrawText(const std::string& text, RECT& r, UINT flags) {
    RequireState();
    return ::DrawTextA(FHandle, text.data(), static_cast<int>(text.size()), &r, flags);
}

// The UTF-16 overload draws text such as that from DisplayText whatever the system code page.
int TCanvas::DrawText(const std::wstring& text, RECT& r, UINT flags) {
    RequireState();
    return ::DrawTextW(FHandle, text.data(), static_cast<int>(text.size()), &r, flags);
}

SIZE TCanvas::TextExtent(const std::string& text) {
    RequireState();
    SIZE s{0, 0};
    ::GetTextExtentPoint32A(FHandle, text.data(), static_cast<int>(text.size()), &s);
    return s;
}

// The raw COLORREF from GetPixel is returned as a TColor, with no mapping back to system colours.
TColor TCanvas::Pixel(int x, int y) {
    RequireState();
    return static_cast<TColor>(::GetPixel(FHandle, x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    RequireState();
    ::SetPixel(FHandle, x, y, ColorToRGB(color));
}

// An empty bitmap returns before RequireState, so drawing nothing needs no DC. A transparent
// bitmap skips pixels equal to its TransparentColor; either way it is drawn at its own size.
void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    RequireState();
    HDC src = bitmap.Canvas().Handle();
    if (bitmap.Transparent()) {
        ::TransparentBlt(FHandle, x, y, bitmap.Width(), bitmap.Height(), src, 0, 0, bitmap.Width(), bitmap.Height(),
                         ColorToRGB(bitmap.TransparentColor()));
    } else {
        ::BitBlt(FHandle, x, y, bitmap.Width(), bitmap.Height(), src, 0, 0, SRCCOPY);
    }
}

void TCanvas::StretchDraw(const RECT& dest, TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    RequireState();
    HDC src = bitmap.Canvas().Handle();
    if (bitmap.Transparent()) {
        ::TransparentBlt(FHandle, dest.left, dest.top, RectWidth(dest), RectHeight(dest), src, 0, 0, bitmap.Width(),
                         bitmap.Height(), ColorToRGB(bitmap.TransparentColor()));
    } else {
        ::SetStretchBltMode(FHandle, COLORONCOLOR);
        ::StretchBlt(FHandle, dest.left, dest.top, RectWidth(dest), RectHeight(dest), src, 0, 0, bitmap.Width(),
                     bitmap.Height(), SRCCOPY);
    }
}

// Both canvases need a DC; the source's RequireState throws if it has none. Equal sizes use
// BitBlt. Otherwise StretchBlt with COLORONCOLOR drops rows and columns instead of blending them.
void TCanvas::CopyRect(const RECT& dest, TCanvas& source, const RECT& src) {
    RequireState();
    source.RequireState();
    if (RectWidth(dest) == RectWidth(src) && RectHeight(dest) == RectHeight(src)) {
        ::BitBlt(FHandle, dest.left, dest.top, RectWidth(dest), RectHeight(dest), source.Handle(), src.left, src.top,
                 SRCCOPY);
    } else {
        ::SetStretchBltMode(FHandle, COLORONCOLOR);
        ::StretchBlt(FHandle, dest.left, dest.top, RectWidth(dest), RectHeight(dest), source.Handle(), src.left,
                     src.top, RectWidth(src), RectHeight(src), SRCCOPY);
    }
}

// ---- TBitmap

TBitmap::TBitmap() = default;
// Allocates a zeroed image of the given size; negative sizes become 0.
TBitmap::TBitmap(int width, int height) { SetSize(width, height); }
TBitmap::~TBitmap() { FreeImage(); }

// The canvas is detached first so it can restore its selections while FDC still exists. The
// original bitmap is then selected back so the section is not selected when it is deleted. FBits
// points into the section's memory, so it is cleared with it. FWidth and FHeight are kept.
void TBitmap::FreeImage() {
    if (FCanvas) FCanvas->SetHandle(nullptr);
    if (FDC) {
        if (FOldBitmap) ::SelectObject(FDC, FOldBitmap);
        ::DeleteDC(FDC);
        FDC = nullptr;
        FOldBitmap = nullptr;
    }
    FBitmap.Reset();
    FBits = nullptr;
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // Returns at once when the size is unchanged and either an image exists or a dimension is
    // zero, since no image is kept for a zero size. SetSize(0,5) twice does nothing the second
    // time.
    if (width == FWidth && height == FHeight && (FBitmap || width == 0 || height == 0)) return;
    FreeImage();
    FWidth = width;
    FHeight = height;
    if (width > 0 && height > 0) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = width;
        // Top-down rows make ScanLine(0) the top row. At 32 bits per pixel each row is exactly
        // width*4 bytes with no padding, which memset, ScanLine and Assign rely on.
        bi.bmiHeader.biHeight = -height;  // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        FBitmap.Reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        // The size is zeroed so it never describes an image that does not exist.
        if (!FBitmap) {
            FWidth = FHeight = 0;
            throw EOutOfResources(Format("Out of system resources (bitmap %dx%d)", width, height));
        }
        FBits = static_cast<uint32_t*>(bits);
        std::memset(FBits, 0, static_cast<size_t>(width) * height * 4);
    }
    if (OnChange) OnChange(this);
}

// The memory DC is made on demand. After FreeImage, FDC is null, so the next call makes a new DC
// and selects the current section into it.
TCanvas& TBitmap::Canvas() {
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
    if (!FDC) {
        FDC = ::CreateCompatibleDC(nullptr);
        if (!FDC) throw EOutOfResources("Out of system resources");
        if (FBitmap) FOldBitmap = ::SelectObject(FDC, FBitmap.Get());
        FCanvas->SetHandle(FDC);
    }
    return *FCanvas;
}

// GDI may batch drawing into the section; flushing first makes the memory current before it is
// read or written directly.
uint32_t* TBitmap::Bits() {
    ::GdiFlush();
    return FBits;
}

uint32_t* TBitmap::ScanLine(int y) {
    if (!FBits || y < 0 || y >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
    ::GdiFlush();
    return FBits + static_cast<size_t>(y) * FWidth;
}

// With no colour set, the bottom-left pixel is used: row FHeight-1, column 0 of the top-down
// layout. A bitmap with no image gives clBlack.
TColor TBitmap::TransparentColor() const {
    if (FTransparentColor != clDefault) return FTransparentColor;
    if (!FBits) return clBlack;
    ::GdiFlush();
    return static_cast<TColor>(PixelToColor(FBits[static_cast<size_t>(FHeight - 1) * FWidth]));
}

// SetSize keeps the existing image when the size matches, and memcpy then overwrites all of it.
// Pixels are copied only when both bitmaps have an image.
void TBitmap::Assign(const TBitmap& other) {
    if (&other == this) return;
    SetSize(other.FWidth, other.FHeight);
    if (FBits && other.FBits) {
        ::GdiFlush();
        std::memcpy(FBits, other.FBits, static_cast<size_t>(FWidth) * FHeight * 4);
    }
    FTransparent = other.FTransparent;
    FTransparentColor = other.FTransparentColor;
    if (OnChange) OnChange(this);
}

// The top byte of each pixel is cleared. All of Pixels is copied, so it must hold no more than
// Width*Height entries.
void TBitmap::Assign(const TPixelImage& image) {
    SetSize(image.Width, image.Height);
    if (FBits && !image.Pixels.empty()) {
        ::GdiFlush();
        for (size_t i = 0; i < image.Pixels.size(); ++i) FBits[i] = image.Pixels[i] & 0xFFFFFF;
    }
    if (OnChange) OnChange(this);
}

TPixelImage TBitmap::ToPixelImage() const {
    TPixelImage image(FWidth, FHeight);
    if (FBits) {
        ::GdiFlush();
        for (size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = FBits[i] & 0xFFFFFF;
    }
    return image;
}

// Reads everything from the current position to the end of the stream. The image is decoded into a
// temporary bitmap first, so this bitmap is unchanged when any check or decode fails.
void TBitmap::LoadFromStream(TStream& stream) {
    int64_t size = stream.Size() - stream.Position();
    if (size < static_cast<int64_t>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)))
        throw EInvalidGraphic("Bitmap image is not valid");
    std::vector<uint8_t> data(static_cast<size_t>(size));
    stream.ReadBuffer(data.data(), size);
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, data.data(), sizeof fh);
    if (fh.bfType != 0x4D42 || fh.bfOffBits >= data.size()) throw EInvalidGraphic("Bitmap image is not valid");
    const auto* info = reinterpret_cast<const BITMAPINFO*>(data.data() + sizeof fh);
    const BITMAPINFOHEADER& ih = info->bmiHeader;
    // Width must be positive. Height may be negative, meaning top-down rows. Both are limited to
    // 32768.
    if (ih.biSize < sizeof(BITMAPINFOHEADER) || ih.biWidth <= 0 || ih.biHeight == 0 || ih.biWidth > 32768 ||
        ih.biHeight > 32768 || ih.biHeight < -32768)
        throw EInvalidGraphic("Bitmap image is not valid");
    int w = ih.biWidth, h = ih.biHeight < 0 ? -ih.biHeight : ih.biHeight;
    // Bits must lie inside the data for uncompressed images.
    if (ih.biCompression == BI_RGB) {
        // Rows are padded to 4 bytes: a 3-pixel, 24-bit row gives (72+31)/32*4 = 12 bytes.
        size_t stride = ((static_cast<size_t>(w) * ih.biBitCount + 31) / 32) * 4;
        if (fh.bfOffBits + stride * h > data.size()) throw EInvalidGraphic("Bitmap image is not valid");
    }
    TBitmap tmp(w, h);
    int done = ::StretchDIBits(tmp.Canvas().Handle(), 0, 0, w, h, 0, 0, w, h, data.data() + fh.bfOffBits, info,
                               DIB_RGB_COLORS, SRCCOPY);
    // StretchDIBits returns the number of lines copied, so 0 as well as GDI_ERROR counts as
    // failure.
    if (done == 0 || done == static_cast<int>(GDI_ERROR)) throw EInvalidGraphic("Bitmap image is not valid");
    Assign(tmp);
}

void TBitmap::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead);
    LoadFromStream(stream);
}

// Always writes a 32-bit, top-down, uncompressed file. With no image only the two headers are
// written.
void TBitmap::SaveToStream(TStream& stream) const {
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = FWidth;
    ih.biHeight = -FHeight;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    ih.biCompression = BI_RGB;
    DWORD bytes = static_cast<DWORD>(FWidth) * FHeight * 4;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + bytes;
    stream.WriteBuffer(&fh, sizeof fh);
    stream.WriteBuffer(&ih, sizeof ih);
    if (FBits) {
        ::GdiFlush();
        stream.WriteBuffer(FBits, bytes);
    }
}

void TBitmap::SaveToFile(const std::string& fileName) const {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

// ---- TRegion

TRegion TRegion::FromRect(const RECT& r) { return TRegion(::CreateRectRgn(r.left, r.top, r.right, r.bottom)); }

// Each row is scanned for runs of pixels that differ from maskColor, each becoming a
// one-pixel-high rectangle shifted by the offset. In a row M,x,x,M,x, where M is the mask colour,
// the runs are [1,3) and [4,5). The mask colour passes through ColorToRGB and ColorToPixel so it
// compares in the bitmap's pixel layout, with the top byte ignored.
TRegion TRegion::FromMask(TBitmap& mask, TColor maskColor, int offsetX, int offsetY) {
    std::vector<RECT> rects;
    uint32_t skip = ColorToPixel(static_cast<uint32_t>(ColorToRGB(maskColor)));
    for (int y = 0; y < mask.Height(); ++y) {
        const uint32_t* row = mask.ScanLine(y);
        int x = 0;
        while (x < mask.Width()) {
            while (x < mask.Width() && (row[x] & 0xFFFFFF) == skip) ++x;
            int start = x;
            while (x < mask.Width() && (row[x] & 0xFFFFFF) != skip) ++x;
            if (x > start) rects.push_back(RECT{start + offsetX, y + offsetY, x + offsetX, y + 1 + offsetY});
        }
    }
    // RGNDATA is a header followed directly by the rectangles, so one buffer holds both.
    std::vector<uint8_t> buf(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    data->rdh.rcBound = RECT{offsetX, offsetY, mask.Width() + offsetX, mask.Height() + offsetY};
    if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
    HRGN rgn = ::ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()), data);
    // If ExtCreateRegion fails, for example with no rectangles, an empty region is returned
    // instead of null.
    if (!rgn) rgn = ::CreateRectRgn(0, 0, 0, 0);
    return TRegion(rgn);
}

// A missing region is first replaced by an empty one so CombineRgn has a destination; mode is an
// RGN_ combine mode.
void TRegion::Combine(const TRegion& other, int mode) {
    if (!FRegion) FRegion.Reset(::CreateRectRgn(0, 0, 0, 0));
    ::CombineRgn(FRegion.Get(), FRegion.Get(), other.Handle(), mode);
}

// A region with no handle contains no point.
bool TRegion::Contains(int x, int y) const { return FRegion && ::PtInRegion(FRegion.Get(), x, y); }

}  // namespace corvelle
