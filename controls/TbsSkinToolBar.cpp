/*
 * Makes the tool bar a borderless 185 by 25 panel on the "toolpanel" section, aligned to its
 * parent's top.
 */
#include "TbsSkinToolBar.h"

namespace corvelle {

TbsSkinToolBar::TbsSkinToolBar(TComponent* owner) : TbsSkinPanel(owner) {
    FSkinDataName = "toolpanel";
    SetBorderStyle(TbsSkinBorderStyle::bvNone);
    SetBounds(0, 0, 185, 25);
    SetAlign(TAlign::alTop);
}

}  // namespace corvelle
