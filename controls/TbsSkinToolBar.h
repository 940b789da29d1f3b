// A tool bar: a borderless panel ("toolpanel") along the top of its parent, 25 pixels high.
// Children with Align left are placed from the left edge in the order they were added, those
// with Align right from the right edge (the first one added is rightmost), and one alClient
// child takes the room between.
#pragma once

#include "TbsSkinPanel.h"

namespace corvelle {

class TbsSkinToolBar : public TbsSkinPanel {
public:
    explicit TbsSkinToolBar(TComponent* owner);
};

}  // namespace corvelle
