/*
 * Decodes JPEG data held in memory with libjpeg into TDIBits, either only the header or the whole
 * picture. Both entry points put a TJPEGContext on the heap, arm its setjmp, then let Create wire
 * the error, source and progress managers to it. A libjpeg error or a stored callback exception
 * longjmps back to that setjmp, where Raise destroys the decompressor and throws. DecodeJPEG picks
 * the output colour space and quantization from the options, refuses layouts it cannot map, then
 * reads one pass, or one pass per scan handed to OnScan.
 */
#include "JPEGDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace corvelle {

namespace {

// Everything a decode touches after setjmp lives here, on the heap, so that a longjmp out of
// libjpeg leaves no half-updated automatic variables behind.
struct TJPEGContext {
    jpeg_decompress_struct Info{};
    jpeg_error_mgr Error{};
    jpeg_source_mgr Source{};
    jpeg_progress_mgr Progress{};
    std::jmp_buf Jump;
    bool Created = false;
    std::exception_ptr Pending;  // an exception from a callback, raised after the longjmp
    const TJPEGCallbacks* Callbacks = nullptr;
    TDIBits Bits;
    std::vector<JSAMPLE> Row;

    // Covers normal returns; Raise clears Created, so the decompressor is never destroyed twice.
    ~TJPEGContext() {
        if (Created) jpeg_destroy_decompress(&Info);
    }

    [[noreturn]] void Raise() {
        int code = Error.msg_code;
        if (Created) {
            jpeg_destroy_decompress(&Info);
            Created = false;
        }
        // A callback exception wins over the libjpeg code, because ProgressMonitor longjmps with
        // Pending set and no libjpeg error behind it.
        if (Pending) std::rethrow_exception(Pending);
        throw EJPEG(Format("JPEG error #%d", code));
    }
};

TJPEGContext& ContextOf(j_common_ptr info) { return *static_cast<TJPEGContext*>(info->client_data); }

// Must not return to libjpeg; the jump skips destructors of the frames in between, which is why
// the context lives on the heap.
void ErrorExit(j_common_ptr info) { std::longjmp(ContextOf(info).Jump, 1); }
void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Past the end of the data: a fake end-of-image marker, as libjpeg's own sources do.
boolean FillInputBuffer(j_decompress_ptr info) {
    static const JOCTET eoi[2] = {0xFF, JPEG_EOI};
    // The warning is counted but printed nowhere, since OutputMessage is empty; truncated data
    // then decodes as if the image ended here.
    WARNMS(info, JWRN_JPEG_EOF);
    // The marker array is static so the pointer stays valid after this call returns.
    info->src->next_input_byte = eoi;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = info->src;
    // A skip past the data's end is treated as truncation: with 10 bytes left and count 20, the
    // end marker is fed instead of moving the pointer outside the buffer.
    if (static_cast<size_t>(count) > src->bytes_in_buffer) {
        FillInputBuffer(info);
        return;
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

void ProgressMonitor(j_common_ptr common) {
    TJPEGContext& ctx = ContextOf(common);
    // Caps the work a progressive file with very many scans can cause; ERREXIT leaves through
    // ErrorExit.
    if (ctx.Info.input_scan_number > JPEGMaxScans) ERREXIT(common, JERR_BAD_PROGRESSION);
    const auto& onProgress = ctx.Callbacks->OnProgress;
    if (!onProgress) return;
    const jpeg_progress_mgr& p = ctx.Progress;
    int percent = 0;
    // With 2 total passes, 1 completed and counter 50 of limit 100: (1 + 0.5) * 100 / 2 = 75
    // percent.
    if (p.total_passes > 0 && p.pass_limit > 0)
        percent = static_cast<int>((p.completed_passes + static_cast<double>(p.pass_counter) / p.pass_limit) * 100.0 /
                                   p.total_passes);
    try {
        onProgress(percent);
    } catch (...) {
        // Exceptions must not cross libjpeg's C frames, so it is kept and rethrown by Raise after
        // the longjmp.
        ctx.Pending = std::current_exception();
    }
    if (ctx.Pending) std::longjmp(ctx.Jump, 1);
}

void Create(TJPEGContext& ctx, const uint8_t* data, size_t size) {
    ctx.Info.err = jpeg_std_error(&ctx.Error);
    ctx.Error.error_exit = ErrorExit;
    ctx.Error.output_message = OutputMessage;
    ctx.Info.client_data = &ctx;
    jpeg_create_decompress(&ctx.Info);
    // Set again after jpeg_create_decompress, which reinitialises the struct, so ErrorExit and
    // ProgressMonitor can find the context.
    ctx.Info.client_data = &ctx;
    // Set only once creation has returned, so Raise and the destructor destroy only a created
    // decompressor.
    ctx.Created = true;
    ctx.Source.init_source = InitSource;
    ctx.Source.fill_input_buffer = FillInputBuffer;
    ctx.Source.skip_input_data = SkipInputData;
    ctx.Source.resync_to_restart = jpeg_resync_to_restart;
    ctx.Source.term_source = TermSource;
    ctx.Source.next_input_byte = data;
    ctx.Source.bytes_in_buffer = size;
    ctx.Info.src = &ctx.Source;
    ctx.Progress.progress_monitor = ProgressMonitor;
    ctx.Info.progress = &ctx.Progress;
}

void CheckSize(TJPEGContext& ctx) {
    // The 64-bit product keeps large dimensions such as 65535 by 65535 from overflowing before the
    // comparison.
    if (int64_t{ctx.Info.image_width} * ctx.Info.image_height > JPEGMaxPixels)
        ERREXIT1(&ctx.Info, JERR_IMAGE_TOO_BIG, static_cast<unsigned>(JPEG_MAX_DIMENSION));
}

// One output pass: scanlines into the DIB rows (BGR for 24 bits).
void ReadPass(TJPEGContext& ctx) {
    jpeg_decompress_struct& info = ctx.Info;
    TDIBits& bits = ctx.Bits;
    const int components = info.output_components;
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = ctx.Row.data();
        // A short read ends the pass, leaving the remaining rows as they were.
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        uint8_t* out = bits.Row(y);
        const JSAMPLE* in = ctx.Row.data();
        if (bits.BitCount == 8) {
            // Quantized rows hold palette indices and are copied unchanged.
            for (int x = 0; x < bits.Width; ++x) out[x] = in[x];
        } else if (components == 4) {
            // Adobe writes CMYK inverted: the samples are already 255 - ink.
            for (int x = 0; x < bits.Width; ++x, in += 4, out += 3) {
                // Each sample is 255 minus ink, so scaling by k gives the colour: a first sample
                // of 200 with k 128 yields 200 * 128 / 255 = 100 for red.
                int k = in[3];
                out[0] = static_cast<uint8_t>(in[2] * k / 255);
                out[1] = static_cast<uint8_t>(in[1] * k / 255);
                out[2] = static_cast<uint8_t>(in[0] * k / 255);
            }
        } else if (components == 1) {
            for (int x = 0; x < bits.Width; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
        } else {
            for (int x = 0; x < bits.Width; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
    }
}

void FillPalette(TJPEGContext& ctx) {
    jpeg_decompress_struct& info = ctx.Info;
    for (int i = 0; i < info.actual_number_of_colors && i < 256; ++i) {
        uint32_t r, g, b;
        if (info.out_color_components == 1) {
            // A grey colormap has a single row, used for all three channels.
            r = g = b = info.colormap[0][i];
        } else {
            r = info.colormap[0][i];
            g = info.colormap[1][i];
            b = info.colormap[2][i];
        }
        // Packed as 0x00RRGGBB.
        ctx.Bits.Palette[static_cast<size_t>(i)] = (r << 16) | (g << 8) | b;
    }
}

}  // namespace

TJPEGHeader ReadJPEGHeader(const uint8_t* data, size_t size) {
    // An empty callback set, so ProgressMonitor can dereference Callbacks during a header read.
    static const TJPEGCallbacks none;
    auto ctx = std::make_unique<TJPEGContext>();
    ctx->Callbacks = &none;
    if (setjmp(ctx->Jump)) ctx->Raise();
    Create(*ctx, data, size);
    jpeg_read_header(&ctx->Info, TRUE);
    // Refused with the header, when the picture is loaded: one that can never be decoded must
    // fail then, not at every paint.
    CheckSize(*ctx);
    TJPEGHeader header;
    header.Width = static_cast<int>(ctx->Info.image_width);
    header.Height = static_cast<int>(ctx->Info.image_height);
    header.Grayscale = ctx->Info.jpeg_color_space == JCS_GRAYSCALE;
    header.Progressive = jpeg_has_multiple_scans(&ctx->Info) != 0;
    return header;
}

TDIBits DecodeJPEG(const uint8_t* data, size_t size, const TJPEGDecodeOptions& options, const TJPEGCallbacks& callbacks) {
    auto ctx = std::make_unique<TJPEGContext>();
    ctx->Callbacks = &callbacks;
    if (setjmp(ctx->Jump)) ctx->Raise();
    Create(*ctx, data, size);
    jpeg_decompress_struct& info = ctx->Info;
    jpeg_read_header(&info, TRUE);
    CheckSize(*ctx);

    info.scale_num = 1;
    // Scale is a power of two: 2 decodes at a quarter of the size.
    info.scale_denom = 1u << options.Scale;
    info.do_block_smoothing = options.Smoothing ? TRUE : FALSE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk) info.out_color_space = JCS_CMYK;
    if (options.Grayscale) info.out_color_space = JCS_GRAYSCALE;
    // Palette output for 8-bit requests or grey output, but not for CMYK decoded in colour.
    if (!(cmyk && !options.Grayscale) && (options.PixelFormat == jf8Bit || info.out_color_space == JCS_GRAYSCALE)) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = 236;
    }
    if (options.Performance == jpBestSpeed) {
        info.dct_method = JDCT_IFAST;
        info.two_pass_quantize = FALSE;
        info.dither_mode = JDITHER_ORDERED;
    }
    // Buffered mode only when progressive display is asked for, OnScan is set and the file has
    // several scans.
    const bool scanByScan = options.ProgressiveDisplay && callbacks.OnScan && jpeg_has_multiple_scans(&info);
    info.buffered_image = scanByScan ? TRUE : FALSE;

    jpeg_start_decompress(&info);
    // Only grey, RGB and CMYK samples (or palette indices of grey or RGB) have a meaning here;
    // files of other component counts are refused rather than misread.
    const int components = info.output_components;
    // Quantized output must be one index per pixel; otherwise grey, RGB or CMYK samples.
    const bool usable = info.quantize_colors
                            ? components == 1 && (info.out_color_components == 1 || info.out_color_components == 3)
                            : components == 1 || components == 3 || (components == 4 && info.out_color_space == JCS_CMYK);
    if (!usable) ERREXIT(&info, JERR_CONVERSION_NOTIMPL);
    ctx->Bits.Allocate(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                       info.quantize_colors ? 8 : 24);
    ctx->Row.assign(static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components), 0);
    if (info.quantize_colors) FillPalette(*ctx);

    if (scanByScan) {
        bool last = false;
        while (!last) {
            // Tested before the pass, so the pass that starts once all input is in is the final
            // one.
            last = jpeg_input_complete(&info) != 0;
            jpeg_start_output(&info, info.input_scan_number);
            ReadPass(*ctx);
            jpeg_finish_output(&info);
            // Refilled after each pass, since the colormap may have changed during it.
            if (info.quantize_colors) FillPalette(*ctx);
            callbacks.OnScan(ctx->Bits);
        }
    } else {
        ReadPass(*ctx);
    }
    jpeg_finish_decompress(&info);
    // Moved out before the context is freed at return.
    return std::move(ctx->Bits);
}

}  // namespace corvelle
