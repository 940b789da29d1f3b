// corvelle-cli banner-check: whether Corvelle can show a banner picture, and what it holds.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "Classes.h"
#include "FileFormats.h"
#include "GIFImage.h"
#include "PictureCheck.h"
#include "SysUtils.h"

namespace corvelle::cli {
namespace {

// The values reported for each GIF frame, gathered before any output so the JSON and text forms
// print the same data.
struct FrameReport {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Delay = 0, Disposal = 0;
    // clNone means the frame has no transparent colour; it prints as "none" in text and null in
    // JSON.
    uint32_t TransparentColor = TGIFImage::clNone;
    bool LocalTable = false, Damaged = false;
    std::string Error;  // a frame after the first that fails to decode while animating
};

// Red is in the low byte, so 0x0000FF prints as #FF0000.
std::string ColorText(uint32_t color) {
    if (color == TGIFImage::clNone) return "none";
    return Format("#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// An empty (0-byte) GIF has no version.
const char* VersionText(int version) { return version == 1 ? "87a" : version == 2 ? "89a" : "none"; }

// Writes a binary PPM (P6): a header with width and height, then three bytes per pixel, top row
// first. Pixel values put blue in the low byte, the opposite of ColorText's order.
void WritePPM(const std::string& fileName, const TDIBits& bits) {
    std::string data = Format("P6\n%d %d\n255\n", bits.Width, bits.Height);
    data.reserve(data.size() + static_cast<size_t>(bits.Width) * static_cast<size_t>(bits.Height) * 3);
    for (int y = 0; y < bits.Height; ++y) {
        for (int x = 0; x < bits.Width; ++x) {
            uint32_t p = bits.Pixel(x, y);
            data += static_cast<char>((p >> 16) & 0xFF);
            data += static_cast<char>((p >> 8) & 0xFF);
            data += static_cast<char>(p & 0xFF);
        }
    }
    WriteFileBytes(PathOfUtf8(fileName), data);
}

int Run(const Args& args) {
    OptionParser options(args);
    const bool json = options.Flag("--json");
    std::string frameText, outFile;
    const bool wantFrame = options.Value("--frame", frameText);
    const bool wantOut = options.Value("--out", outFile);
    const std::string file = options.Positional(1, 1)[0];
    // --frame and --out must be given together, and the frame number must parse as a non-negative
    // integer.
    if (wantFrame != wantOut) throw UsageError{"--frame and --out go together"};
    int frameIndex = 0;
    if (wantFrame && (!TryStrToInt(frameText, frameIndex) || frameIndex < 0))
        throw UsageError{"--frame needs a frame number, not " + frameText};

    std::string className;
    TPictureCheck picture;
    std::vector<FrameReport> frames;
    TDIBits framePixels;
    // Under --json, any Exception inside this block is printed as a JSON error and the command
    // returns 2. Without --json the exception goes on to the caller.
    try {
        TGraphicClass graphicClass = GraphicClassForFile(file);
        // className is set before the picture is checked, so a JSON error from a picture that
        // fails to load still names its class. If choosing the class itself fails, className stays
        // empty and prints as null.
        className = graphicClass->ClassName;
        picture = CheckPicture(PathOfUtf8(file), graphicClass);
        if (TGIFImage* gif = picture.GIF.get()) {
            for (int i = 0; i < gif->FrameCount(); ++i) {
                TGIFFrame& f = gif->Frame(i);
                FrameReport r;
                r.Left = f.Left();
                r.Top = f.Top();
                r.Width = f.ItemWidth();
                r.Height = f.ItemHeight();
                // Decoding every frame here brings out its error. The message goes into that
                // frame's report, and the loop goes on to the remaining frames.
                try {
                    f.Bitmap();
                } catch (const Exception& e) {
                    r.Error = e.Message();
                }
                r.Delay = f.Delay();
                r.Disposal = f.Disposal();
                r.TransparentColor = f.TransparentColor();
                r.LocalTable = f.LocalColorTable();
                r.Damaged = f.Damaged();
                frames.push_back(r);
            }
            if (wantFrame) {
                // The index is checked only after every frame has been reported, and the message
                // gives the frame count.
                if (frameIndex >= gif->FrameCount())
                    throw UsageError{Format("frame %d does not exist (the file has %d)", frameIndex, gif->FrameCount())};
                framePixels = gif->Frame(frameIndex).Bitmap();
            }
        } else if (graphicClass == &GraphicClassJPEG) {
            if (wantFrame) {
                if (frameIndex != 0) throw UsageError{"a JPEG picture has only frame 0"};
                // The JPEG pixels are moved out; nothing reads picture.JPEGPixels afterwards.
                framePixels = std::move(picture.JPEGPixels);
            }
        } else if (wantFrame) {
            throw UsageError{"--frame is available for GIF and JPEG pictures"};
        }
    } catch (const Exception& e) {
        if (!json) throw;
        PrintUtf8("{\"file\":%s,\"class\":%s,\"error\":%s,\"errorClass\":%s}\n", JsonText(file).c_str(),
                  className.empty() ? "null" : JsonText(className).c_str(), JsonText(e.Message()).c_str(),
                  JsonText(e.ClassName()).c_str());
        return 2;
    }
    // The PPM is written outside the try, so a write failure is not turned into a JSON error.
    if (wantFrame) WritePPM(outFile, framePixels);

    if (json) {
        std::string out = "{\"file\":" + JsonText(file) + ",\"class\":" + JsonText(className) +
                          Format(",\"width\":%d,\"height\":%d", picture.Width, picture.Height);
        if (TGIFImage* gif = picture.GIF.get()) {
            out += Format(",\"version\":\"%s\",\"screenWidth\":%d,\"screenHeight\":%d,\"looping\":%s,\"repeatCount\":%d",
                          VersionText(gif->Version()), gif->ScreenWidth(), gif->ScreenHeight(),
                          gif->Looping() ? "true" : "false", gif->RepeatCount());
            out += Format(",\"frameCount\":%d,\"frames\":[", gif->FrameCount());
            for (size_t i = 0; i < frames.size(); ++i) {
                const FrameReport& r = frames[i];
                // Every frame after the first is prefixed with a comma, which keeps the array
                // valid.
                out += Format("%s{\"left\":%d,\"top\":%d,\"width\":%d,\"height\":%d,\"delay\":%d,\"disposal\":%d,", i ? "," : "",
                              r.Left, r.Top, r.Width, r.Height, r.Delay, r.Disposal);
                out += "\"transparentColor\":" +
                       (r.TransparentColor == TGIFImage::clNone ? std::string("null") : JsonText(ColorText(r.TransparentColor)));
                out += Format(",\"localColorTable\":%s,\"damaged\":%s", r.LocalTable ? "true" : "false",
                              r.Damaged ? "true" : "false");
                // The error key appears only for frames that failed to decode.
                if (!r.Error.empty()) out += ",\"error\":" + JsonText(r.Error);
                out += "}";
            }
            out += "]";
        }
        PrintUtf8("%s}\n", out.c_str());
        return 0;
    }

    // Text output prints the same fields as JSON, one "name: value" pair per line.
    PrintUtf8("file: %s\nclass: %s\nwidth: %d\nheight: %d\n", file.c_str(), className.c_str(), picture.Width, picture.Height);
    if (TGIFImage* gif = picture.GIF.get()) {
        PrintUtf8("version: %s\nscreen: %dx%d\nlooping: %s\nrepeat count: %d\nframes: %d\n",
                  VersionText(gif->Version()), gif->ScreenWidth(), gif->ScreenHeight(), gif->Looping() ? "yes" : "no",
                  gif->RepeatCount(), gif->FrameCount());
        for (size_t i = 0; i < frames.size(); ++i) {
            const FrameReport& r = frames[i];
            PrintUtf8("frame %zu: %d,%d %dx%d delay %d ms disposal %d transparent %s local table %s damaged %s%s%s\n", i,
                      r.Left, r.Top, r.Width, r.Height, r.Delay, r.Disposal, ColorText(r.TransparentColor).c_str(),
                      r.LocalTable ? "yes" : "no", r.Damaged ? "yes" : "no", r.Error.empty() ? "" : " error: ",
                      r.Error.c_str());
        }
    }
    return 0;
}

// Registers the command during static initialisation under its name and usage line.
CommandRegistration reg("banner-check", "banner-check [--json] [--frame N --out FILE.ppm] FILE", &Run);

}  // namespace
}  // namespace corvelle::cli
