/*
 * A 24-bit top-down bitmap with rows padded to 4 bytes, whose effects and morphs change its pixels
 * in place. Pixels are stored blue, green, red and passed as 0xRRGGBB. The morphs mix in a second
 * bitmap by a fraction k clamped to 0..1, and they do nothing when the sizes differ. Blends round
 * half to even and clamp to 0..255 through Channel.
 */
#include "EffectBmp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace corvelle {

namespace {

// Round half to even, then clamp to a channel.
uint8_t Channel(double v) {
    // Under the default rounding mode 76.5 gives 76 and 77.5 gives 78; clamping comes after
    // rounding, so 255.4 gives 255.
    double r = std::nearbyint(v);
    return static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
}

int Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }
double Clamp01(double k) { return std::clamp(k, 0.0, 1.0); }

}  // namespace

TbsEffectBmp::TbsEffectBmp(int width, int height)
    : FWidth(std::max(width, 0)), FHeight(std::max(height, 0)), FRowBytes(((FWidth * 3) + 3) & ~3) {
    FData.assign(static_cast<size_t>(FRowBytes) * FHeight, 0);
    FInfo.biWidth = FWidth;
    // A negative BMP height marks a top-down image, so the first stored row is the top one.
    FInfo.biHeight = -FHeight;
    FInfo.biSizeImage = static_cast<uint32_t>(FData.size());
}

TbsEffectBmp::TbsEffectBmp(const TPixelImage& image) : TbsEffectBmp(image.Width, image.Height) {
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x) SetPixel(x, y, image.At(x, y));
}

// Only the FWidth * 3 pixel bytes are copied, never the row padding.
void TbsEffectBmp::ReadRow(int y, uint8_t* scratch) const { std::memcpy(scratch, Row(y), static_cast<size_t>(FWidth) * 3); }
void TbsEffectBmp::WriteRow(int y, const uint8_t* scratch) { std::memcpy(Row(y), scratch, static_cast<size_t>(FWidth) * 3); }

uint32_t TbsEffectBmp::Pixel(int x, int y) const {
    const uint8_t* p = Row(y) + 3 * x;
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

void TbsEffectBmp::SetPixel(int x, int y, uint32_t rgb) {
    uint8_t* p = Row(y) + 3 * x;
    p[0] = rgb & 0xFF;
    p[1] = (rgb >> 8) & 0xFF;
    p[2] = (rgb >> 16) & 0xFF;
}

TPixelImage TbsEffectBmp::ToImage() const {
    TPixelImage image(FWidth, FHeight);
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x) image.At(x, y) = Pixel(x, y);
    return image;
}

void TbsEffectBmp::Brightness(double k) {
    for (int y = 0; y < FHeight; ++y) {
        uint8_t* p = Row(y);
        // Moves each channel toward 255 by k; at k 0.5 a channel of 100 becomes 177.5, rounded to
        // 178.
        for (int i = 0; i < FWidth * 3; ++i) p[i] = Channel((1 - k) * p[i] + 255 * k);
    }
}

void TbsEffectBmp::Darkness(double k) {
    // (1 - k)c computed as c - nearest(kc): the removed part is what rounds, so 255 at 0.3
    // loses 76 (76.5 to even) and becomes 179.
    for (int y = 0; y < FHeight; ++y) {
        uint8_t* p = Row(y);
        for (int i = 0; i < FWidth * 3; ++i) p[i] = Channel(p[i] - std::nearbyint(k * p[i]));
    }
}

void TbsEffectBmp::GrayScale() {
    for (int y = 0; y < FHeight; ++y) {
        uint8_t* p = Row(y);
        for (int x = 0; x < FWidth; ++x, p += 3) {
            // The weights sum to 1, so the grey never leaves the channel range.
            uint8_t g = Channel(0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0]);
            p[0] = p[1] = p[2] = g;
        }
    }
}

void TbsEffectBmp::Noise(int amount, uint32_t seed) {
    if (amount <= 0) return;
    // A seed of 0 is taken as 1, so seeds 0 and 1 give the same noise.
    std::minstd_rand rng(seed ? seed : 1);
    std::uniform_int_distribution<int> dist(0, amount - 1);
    for (int y = 0; y < FHeight; ++y) {
        uint8_t* p = Row(y);
        for (int x = 0; x < FWidth; ++x, p += 3) {
            // One offset for all three channels of a pixel; amount 50 gives offsets from -25 to
            // 24.
            int d = dist(rng) - amount / 2;
            for (int c = 0; c < 3; ++c) p[c] = Channel(p[c] + d);
        }
    }
}

void TbsEffectBmp::SplitBlur(int distance) {
    if (distance <= 0 || FWidth == 0) return;
    std::vector<uint8_t> scratch(static_cast<size_t>(FWidth) * 3);
    // A neighbour outside the picture is replaced by the pixel's own row or column.
    auto col = [&](int x) { return x < 0 || x >= FWidth ? -1 : x; };
    for (int y = 0; y < FHeight; ++y) {
        // Near an edge the missing neighbour row is the pixel's own: at y 0 with distance 1, up is
        // 0 and down is 1. Rows above have already been rewritten by the time y is done, so up
        // reads blurred values and down the original ones.
        int up = y - distance < 0 ? y : y - distance;
        int down = y + distance >= FHeight ? y : y + distance;
        const uint8_t* ru = Row(up);
        const uint8_t* rd = Row(down);
        for (int x = 0; x < FWidth; ++x) {
            int l = col(x - distance) < 0 ? x : x - distance;
            int r = col(x + distance) < 0 ? x : x + distance;
            for (int c = 0; c < 3; ++c) {
                int sum = ru[3 * l + c] + ru[3 * r + c] + rd[3 * l + c] + rd[3 * r + c];
                // Integer division truncates: a sum of 1021 gives 255.
                scratch[3 * x + c] = static_cast<uint8_t>(sum / 4);
            }
        }
        WriteRow(y, scratch.data());
    }
}

void TbsEffectBmp::Invert() {
    for (int y = 0; y < FHeight; ++y) {
        uint8_t* p = Row(y);
        for (int i = 0; i < FWidth * 3; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
    }
}

void TbsEffectBmp::ApplyInactiveEffect(TbsInactiveEffect effect, uint32_t noiseSeed) {
    switch (effect) {
        case TbsInactiveEffect::ieBrightness: Brightness(0.5); break;
        case TbsInactiveEffect::ieDarkness: Darkness(0.3); break;
        case TbsInactiveEffect::ieGrayScale: GrayScale(); break;
        case TbsInactiveEffect::ieNoise: Noise(50, noiseSeed); break;
        case TbsInactiveEffect::ieSplitBlur: SplitBlur(1); break;
        case TbsInactiveEffect::ieInvert: Invert(); break;
    }
}

void TbsEffectBmp::Morph(const TbsEffectBmp& b, double k) {
    if (!SameSize(b)) return;
    k = Clamp01(k);
    for (int y = 0; y < FHeight; ++y) {
        uint8_t* p = Row(y);
        const uint8_t* q = b.Row(y);
        // k 0 keeps this bitmap and k 1 gives b.
        for (int i = 0; i < FWidth * 3; ++i) p[i] = Channel((1 - k) * p[i] + k * q[i]);
    }
}

// Here l weighs this bitmap and 1 - l weighs b, the reverse of Morph's k. x must be a valid column
// of both bitmaps, since it is not checked.
void TbsEffectBmp::BlendColumn(const TbsEffectBmp& b, int x, double l) {
    l = Clamp01(l);
    for (int y = 0; y < FHeight; ++y) {
        uint8_t* p = Row(y) + 3 * x;
        const uint8_t* q = b.Row(y) + 3 * x;
        for (int c = 0; c < 3; ++c) p[c] = Channel(l * p[c] + (1 - l) * q[c]);
    }
}

void TbsEffectBmp::BlendRow(const TbsEffectBmp& b, int y, double l) {
    l = Clamp01(l);
    uint8_t* p = Row(y);
    const uint8_t* q = b.Row(y);
    for (int i = 0; i < FWidth * 3; ++i) p[i] = Channel(l * p[i] + (1 - l) * q[i]);
}

void TbsEffectBmp::CopyColumn(const TbsEffectBmp& b, int from, int to) {
    for (int y = 0; y < FHeight; ++y) std::memcpy(Row(y) + 3 * to, b.Row(y) + 3 * from, 3);
}

void TbsEffectBmp::MorphGrad(const TbsEffectBmp& b, double k) {
    if (!SameSize(b) || FWidth == 0 || FHeight == 0) return;
    k = Clamp01(k);
    // The blend runs along the longer side: columns when the width is at least the height, else
    // rows.
    bool horizontal = FWidth >= FHeight;
    int w = horizontal ? FWidth : FHeight;
    int n = Nearest(w * k);
    // Width 10 at k 0.4: n is 4, left 3, right 7, half 3 and e 1/3. Columns 3 to 7 become b, then
    // l steps by 1/3 outward, so columns 2, 1, 0 get l 1/3, 2/3, 1 and columns 8, 9 get 1/3, 2/3.
    int left = std::max(w / 2 - n / 2, 0), right = std::min(w / 2 + n / 2, w - 1);
    int half = (w - n) / 2;
    // When half is 0 the step is 1, so the columns just outside the band are already fully this
    // bitmap.
    double e = half == 0 ? 1.0 : 1.0 / half;
    auto blend = [&](int i, double l) { horizontal ? BlendColumn(b, i, l) : BlendRow(b, i, l); };
    for (int i = left; i <= right; ++i) blend(i, 0);
    double l = 0;
    for (int i = left; i >= 0; --i, l = std::min(l + e, 1.0)) blend(i, l);
    l = 0;
    for (int i = right; i < w; ++i, l = std::min(l + e, 1.0)) blend(i, l);
}

void TbsEffectBmp::MorphLeftGrad(const TbsEffectBmp& b, double k) {
    if (!SameSize(b) || FWidth < 2) return;
    // n is clamped to 1..FWidth-1, so even k 0 turns column 0 into b. Width 8 at k 0.5: n 4, and
    // columns 0 to 4 get l 0, .25, .5, .75, 1.
    int n = std::clamp(Nearest(FWidth * Clamp01(k)), 1, FWidth - 1);
    double l = 0;
    for (int x = 0; x <= n; ++x, l = std::min(l + 1.0 / n, 1.0)) BlendColumn(b, x, l);
}

void TbsEffectBmp::MorphRightGrad(const TbsEffectBmp& b, double k) {
    if (!SameSize(b) || FWidth < 1) return;
    // n is the leftmost blended column. Width 8 at k 0.5: n 4, step 1/4, and columns 7 down to 4
    // get l 0, .25, .5, .75. At k 0, n clamps to 7 and only column 7 becomes b.
    int n = std::clamp(FWidth - Nearest(FWidth * Clamp01(k)), 0, FWidth - 1);
    double step = 1.0 / (FWidth - n), l = 0;
    for (int x = FWidth - 1; x >= n; --x, l = std::min(l + step, 1.0)) BlendColumn(b, x, l);
}

void TbsEffectBmp::MorphLeftSlide(const TbsEffectBmp& b, double k) {
    if (!SameSize(b) || FWidth < 2) return;
    int s = std::clamp(Nearest(FWidth * Clamp01(k)), 1, FWidth - 1);
    // Width 10 at k 0.3: s 3, and columns 0 to 2 take b's columns 7 to 9; s is at least 1, so k 0
    // still copies one column.
    for (int x = 0; x < s; ++x) CopyColumn(b, FWidth - s + x, x);
}

void TbsEffectBmp::MorphRightSlide(const TbsEffectBmp& b, double k) {
    if (!SameSize(b) || FWidth < 2) return;
    int s = std::clamp(Nearest(FWidth * Clamp01(k)), 1, FWidth - 1);
    // The mirror of the left slide: at width 10 and k 0.3, b's columns 0 to 2 land in columns 7 to
    // 9.
    for (int x = 0; x < s; ++x) CopyColumn(b, x, FWidth - s + x);
}

void TbsEffectBmp::MorphPush(const TbsEffectBmp& b, double k) {
    if (!SameSize(b) || FWidth < 1) return;
    int s = std::clamp(Nearest(FWidth * Clamp01(k)), 0, FWidth - 1);
    // Own columns move right by s + 1, walking from the right so each source is read before it is
    // overwritten. Width 10 at k 0.3: s 3, and columns 9 to 4 take 5 to 0.
    for (int x = FWidth - 1; x > s; --x) CopyColumn(*this, x - s - 1, x);
    // Columns 0 to s then take b's last s + 1 columns, 6 to 9 in that example, so even k 0 pushes
    // one column in.
    for (int x = 0; x <= s; ++x) CopyColumn(b, FWidth - s - 1 + x, x);
}

void TbsEffectBmp::ApplyMorph(TbsMorphKind kind, const TbsEffectBmp& b, double k) {
    switch (kind) {
        case TbsMorphKind::mkDefault: Morph(b, k); break;
        case TbsMorphKind::mkGradient: MorphGrad(b, k); break;
        case TbsMorphKind::mkLeftGradient: MorphLeftGrad(b, k); break;
        case TbsMorphKind::mkRightGradient: MorphRightGrad(b, k); break;
        case TbsMorphKind::mkLeftSlide: MorphLeftSlide(b, k); break;
        case TbsMorphKind::mkRightSlide: MorphRightSlide(b, k); break;
        case TbsMorphKind::mkPush: MorphPush(b, k); break;
    }
}

}  // namespace corvelle
