// Stand-ins for the skinned controls over the plain toolkit, used only while the controls
// library is not in the tree: the same names and the members the main window calls.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

namespace corvelle {

enum TbsValueType { vtInteger, vtFloat };
enum TScrollBarKind { sbHorizontal, sbVertical };

class TbsSkinPanel : public TCustomControl {
public:
    explicit TbsSkinPanel(TComponent* owner) : TCustomControl(owner) {}
};

class TbsSkinGroupBox : public TCustomControl {
public:
    explicit TbsSkinGroupBox(TComponent* owner) : TCustomControl(owner) {}
    // Keeps 16 pixels at the top for the caption band and 2 at each other side, so children laid
    // out in the client area clear the etched frame; a base rectangle of 0,0,200,100 becomes
    // 2,16,198,98.
    RECT ClientRect() const override {
        RECT r = TCustomControl::ClientRect();
        r.top += 16;
        r.left += 2;
        r.right -= 2;
        r.bottom -= 2;
        return r;
    }

protected:
    void Paint() override {
        TCustomControl::Paint();
        RECT r{0, 0, Width(), Height()};
        // The etched frame starts 7 pixels down, inside the caption band, and the caption is then
        // written over its top edge at x = 8 with a space on each side.
        r.top += 7;
        DrawEdge(Canvas().Handle(), &r, EDGE_ETCHED, BF_RECT);
        Canvas().TextOut(8, 0, " " + Caption() + " ");
    }
};

class TbsSkinButton : public TCustomControl {
public:
    explicit TbsSkinButton(TComponent* owner) : TCustomControl(owner) {}

protected:
    void Paint() override {
        TCustomControl::Paint();
        RECT r{0, 0, Width(), Height()};
        DrawEdge(Canvas().Handle(), &r, EDGE_RAISED, BF_RECT);
        // Transparent mode keeps the centred caption from filling a background box over the raised
        // face.
        SetBkMode(Canvas().Handle(), TRANSPARENT);
        DrawTextA(Canvas().Handle(), Caption().c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};

class TbsSkinStdLabel : public TLabel {
public:
    explicit TbsSkinStdLabel(TComponent* owner) : TLabel(owner) {}
};

class TbsSkinLinkLabel : public TLabel {
public:
    explicit TbsSkinLinkLabel(TComponent* owner) : TLabel(owner) {}
    std::string URL;
};

class TbsSkinEdit : public TEdit {
public:
    explicit TbsSkinEdit(TComponent* owner) : TEdit(owner) {}
};

class TbsSkinNumericEdit : public TEdit {
public:
    explicit TbsSkinNumericEdit(TComponent* owner) : TEdit(owner) {}
    double Value() const { return FValue; }
    // Stores the number and rewrites the text: vtFloat prints FDecimal places (2.5 with 2 shows
    // 2.50); vtInteger rounds with nearbyint under the current rounding mode, by default half to
    // even, so 2.5 shows 2 and 3.5 shows 4.
    void SetValue(double v) {
        FValue = v;
        char buf[64];
        if (FValueType == vtFloat) std::snprintf(buf, sizeof(buf), "%.*f", FDecimal, v);
        else std::snprintf(buf, sizeof(buf), "%.0f", std::nearbyint(v));
        SetText(buf);
    }
    void SetValueType(TbsValueType t) {
        FValueType = t;
        // Reformats the stored value at once so the text follows the new type.
        SetValue(FValue);
    }
    // Affects only later SetValue calls; the text already shown keeps its old decimals.
    void SetDecimal(int d) { FDecimal = d; }

private:
    double FValue = 0;
    TbsValueType FValueType = vtInteger;
    int FDecimal = 2;
};

class TbsSkinSpinEdit : public TbsSkinNumericEdit {
public:
    explicit TbsSkinSpinEdit(TComponent* owner) : TbsSkinNumericEdit(owner) {}
    void SetIncrement(double) {}
    // Hides rather than overrides the non-virtual base SetValue, so OnChange fires only when
    // called through this type, and only after the text is set.
    void SetValue(double v) {
        TbsSkinNumericEdit::SetValue(v);
        if (OnChange) OnChange(this);
    }
};

class TbsSkinComboBox : public TCustomControl {
public:
    explicit TbsSkinComboBox(TComponent* owner) : TCustomControl(owner) {}
    TStringList& Items() { return FItems; }
    int ItemIndex() const { return FIndex; }
    // No range check here: -1 means nothing selected, and Paint draws nothing for any index
    // outside Items.
    void SetItemIndex(int i) {
        FIndex = i;
        Invalidate();
    }

protected:
    void Paint() override {
        TCustomControl::Paint();
        RECT r{0, 0, Width(), Height()};
        DrawEdge(Canvas().Handle(), &r, EDGE_SUNKEN, BF_RECT);
        if (FIndex >= 0 && FIndex < FItems.Count()) Canvas().TextOut(4, 2, FItems.Strings(FIndex));
    }

private:
    TStringList FItems;
    int FIndex = -1;
};

class TbsSkinScrollBar : public TCustomControl {
public:
    explicit TbsSkinScrollBar(TComponent* owner) : TCustomControl(owner) {}
    void SetKind(TScrollBarKind) {}
};

class TbsSkinRichEdit : public TRichEdit {
public:
    explicit TbsSkinRichEdit(TComponent* owner) : TRichEdit(owner) {}
    void SetVScrollBar(TbsSkinScrollBar*) {}
};

class TbsSkinBevel : public TBevel {
public:
    explicit TbsSkinBevel(TComponent* owner) : TBevel(owner) {}
};

}  // namespace corvelle
