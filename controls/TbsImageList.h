// A row of equally sized images held in the platform image list, drawn with their mask.
#pragma once

#include <memory>
#include <type_traits>

#include <windows.h>
#include <commctrl.h>

#include "Controls.h"
#include "Graphics.h"

namespace corvelle {

class TbsImageList : public TComponent {
public:
    TbsImageList(TComponent* owner, int width = 16, int height = 16);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const;
    // Adds the bitmap cut into cells of Width() x Height() (left to right); pixels of
    // maskColor are left out when drawing. Returns the index of the first new image.
    // Throws EInvalidGraphicOperation for an empty bitmap or one narrower or lower than a cell.
    int AddMasked(TBitmap& bitmap, TColor maskColor);
    void Clear();
    // Draws image index with its top-left corner at (x, y); an index out of range draws nothing.
    void Draw(TCanvas& canvas, int x, int y, int index) const;
    HIMAGELIST Handle() const { return FHandle.get(); }

private:
    struct Destroy {
        void operator()(HIMAGELIST h) const { ::ImageList_Destroy(h); }
    };
    int FWidth, FHeight;
    std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, Destroy> FHandle;
};

}  // namespace corvelle
