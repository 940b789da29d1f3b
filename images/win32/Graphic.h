// The picture classes' common interface: load from a stream or a file, draw into a rectangle
// of a canvas, size, emptiness, transparency and change notification.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "Classes.h"
#include "Controls.h"
#include "FileFormats.h"
#include "Graphics.h"

namespace corvelle {

// Progress of a decode: stage 0 starting, 1 running, 2 ending, with a percentage and, when an
// error is leaving the decoder, its message.
using TProgressEvent = std::function<void(TObject* sender, int stage, int percent, const std::string& message)>;

class TGraphic : public TObject {
public:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    // The registry's descriptor of this picture class.
    virtual TGraphicClass ClassInfo() const = 0;
    // Reads the stream from its position to its end.
    virtual void LoadFromStream(TStream& stream) = 0;
    // Opens the file for reading while others may read but not write it, and loads it.
    virtual void LoadFromFile(const std::string& fileName);
    virtual void Draw(TCanvas& canvas, const RECT& rect) = 0;
    virtual int Width() = 0;
    virtual int Height() = 0;
    virtual bool Empty() = 0;
    virtual bool Transparent() { return FTransparent; }
    void SetTransparent(bool value);

    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

protected:
    void Changed();
    bool FTransparent = false;
};

// The whole file, read with write access denied to others while it is open; EFOpenError
// "Cannot open file \"name\". reason" when it cannot be opened.
TMemoryStream ReadFileShareDenyWrite(const std::string& fileName);

}  // namespace corvelle
