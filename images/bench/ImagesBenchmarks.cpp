// Decoding speed of banner-sized pictures: a 640 x 480 GIF frame (every code one pixel, the
// decoder's worst case), composing a 10-frame animation, and a 640 x 480 JPEG.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "GIFComposer.h"
#include "GIFImage.h"
#include "JPEGDecoder.h"
#include "tests/GIFBuilder.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

// Each frame fills the 640 x 480 screen with a delay of 10, disposal cycling 0, 1, 2 and
// transparent index 5. Pixel values vary with position, frame and row, and Pixels writes one
// literal code per pixel.
std::vector<uint8_t> BigGif(int frames) {
    corvelle::test::GIFBuilder b;
    b.Screen(640, 480, 8);
    for (int f = 0; f < frames; ++f) {
        std::vector<int> px(640 * 480);
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<int>((i * 7 + f * 13 + i / 640) % 256);
        b.GraphicControl(10, f % 3, 5).Descriptor(0, 0, 640, 480).Pixels(8, px);
    }
    return b.Trailer().Data;
}

// Encodes a 640 x 480 RGB gradient at quality 90 into a memory buffer that jpeg_mem_dest allocates
// and fills in through out and size.
std::vector<uint8_t> BigJpeg() {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 640;
    c.image_height = 480;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(640 * 3);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < 640; ++x) {
            row[x * 3] = static_cast<JSAMPLE>(x);
            // next_scanline is the row being written; the casts to JSAMPLE keep only the low 8
            // bits, so the gradients wrap every 256 pixels.
            row[x * 3 + 1] = static_cast<JSAMPLE>(c.next_scanline);
            row[x * 3 + 2] = static_cast<JSAMPLE>(x ^ c.next_scanline);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // The bytes are copied out before the compressor is destroyed, and the buffer is released by
    // the caller.
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

void BM_GIFDecodeFrame(benchmark::State& state) {
    const std::vector<uint8_t> gif = BigGif(1);
    // A new TGIFImage is made in every iteration, so each pass parses and decodes frame 0 from
    // scratch rather than reusing a cached bitmap.
    for (auto _ : state) {
        corvelle::TGIFImage image;
        image.ReadBytes(gif.data(), gif.size());  // builds frame 0
        benchmark::DoNotOptimize(image.Frame(0).Bitmap().Bits.data());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_GIFDecodeFrame)->Unit(benchmark::kMillisecond);

void BM_GIFAnimationPass(benchmark::State& state) {
    const std::vector<uint8_t> gif = BigGif(10);
    corvelle::TGIFImage image;
    image.ReadBytes(gif.data(), gif.size());
    // Decoding all frames before the timed loop leaves only composition in the measurement.
    for (int i = 0; i < image.FrameCount(); ++i) image.Frame(i).Bitmap();  // decoded once, as when animating
    corvelle::TGIFComposer composer;
    for (auto _ : state) {
        uint32_t t;
        // One composer steps through all ten frames in order each iteration; t receives the
        // transparent colour output and is not used.
        for (int i = 0; i < image.FrameCount(); ++i) benchmark::DoNotOptimize(composer.Compose(image, i, true, 0xFFFFFF, t).Pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_GIFAnimationPass)->Unit(benchmark::kMillisecond);

void BM_JPEGDecode(benchmark::State& state) {
    const std::vector<uint8_t> jpeg = BigJpeg();
    corvelle::TJPEGDecodeOptions options;
    // Arg(0) measures 24-bit output and Arg(1) measures 8-bit output.
    options.PixelFormat = state.range(0) ? corvelle::jf8Bit : corvelle::jf24Bit;
    for (auto _ : state) benchmark::DoNotOptimize(corvelle::DecodeJPEG(jpeg.data(), jpeg.size(), options).Bits.data());
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_JPEGDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
