// A windowless control showing a still picture; with AutoSize it takes the picture's size.
#pragma once

#include "Controls.h"
#include "Picture.h"

namespace corvelle {

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);

    TPicture& Picture() { return FPicture; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);

protected:
    void Paint() override;

private:
    void PictureChanged();
    TPicture FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
};

}  // namespace corvelle
