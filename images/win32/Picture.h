// The picture holder: keeps one picture and loads files by extension through the picture
// format registry.
#pragma once

#include <memory>
#include <string>

#include "Graphic.h"

namespace corvelle {

class TPicture : public TObject {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    // The picture class comes from the extension after the last '.' of the file name:
    // EInvalidGraphic "Unknown picture file extension (.%s)" when none is registered.
    // On any failure the previous picture stays.
    void LoadFromFile(const std::string& fileName);
    // Reads fileName in the format that formatName's extension names (a banner stored under a
    // neutral name and configured with its real one).
    void LoadFromFileAs(const std::string& fileName, const std::string& formatName);

    // A new, empty picture of a registered class.
    static std::unique_ptr<TGraphic> CreateGraphic(TGraphicClass graphicClass);

    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};

}  // namespace corvelle
