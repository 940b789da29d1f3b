/*
 * Creates an empty picture of the class that a file's extension selects, lets it load the file,
 * and only then installs it. Once installed, the held picture's change events are forwarded to the
 * holder's OnChange.
 */
#include "Picture.h"

#include "BitmapPicture.h"
#include "GIFGraphic.h"
#include "Icon.h"
#include "JPEGImage.h"
#include "Metafile.h"

namespace corvelle {

std::unique_ptr<TGraphic> TPicture::CreateGraphic(TGraphicClass graphicClass) {
    if (graphicClass == &GraphicClassBitmap) return std::make_unique<TBitmapPicture>();
    if (graphicClass == &GraphicClassIcon) return std::make_unique<TIcon>();
    if (graphicClass == &GraphicClassMetafile) return std::make_unique<TMetafile>();
    if (graphicClass == &GraphicClassJPEG) return std::make_unique<TJPEGImage>();
    if (graphicClass == &GraphicClassGIF) return std::make_unique<TGIFGraphic>();
    // Classes are matched by address; an unregistered class, or null, raises EInvalidGraphic with
    // its name or "(none)".
    throw EInvalidGraphic(Format("Cannot create a picture of class %s", graphicClass ? graphicClass->ClassName : "(none)"));
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    FGraphic = std::move(graphic);
    if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

void TPicture::LoadFromFile(const std::string& fileName) { LoadFromFileAs(fileName, fileName); }

void TPicture::LoadFromFileAs(const std::string& fileName, const std::string& formatName) {
    std::unique_ptr<TGraphic> graphic = CreateGraphic(GraphicClassForFile(formatName));
    graphic->OnProgress = OnProgress;
    graphic->LoadFromFile(fileName);
    // Reached only after a successful load, so a failure leaves the held picture untouched.
    SetGraphic(std::move(graphic));
}

void TPicture::Changed() {
    if (OnChange) OnChange(this);
}

}  // namespace corvelle
