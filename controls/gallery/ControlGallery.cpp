/*
 * Builds an unshown demo form with skinned controls placed at fixed client coordinates, each set
 * into a state worth seeing. It includes panels in four border styles and in caption, check and
 * roll-up modes, buttons, labels, edits, a spin edit, a combo box, bevels, a rich edit linked to a
 * vertical scroll bar, a horizontal scroll bar and a list box. Every control is created with its
 * parent as owner, so the form and the group boxes own their children. No skin data is assigned to
 * any of them.
 */
#include "ControlGallery.h"

#include "TbsSkinBevel.h"
#include "TbsSkinButton.h"
#include "TbsSkinComboBox.h"
#include "TbsSkinNumericEdit.h"
#include "TbsSkinPanel.h"
#include "TbsSkinRichEdit.h"
#include "TbsSkinSpinEdit.h"
#include "TbsSkinStdLabel.h"

namespace corvelle {

namespace {
// Creates a T owned and parented by parent and sets its bounds; a name is set only when one is
// given, so an empty name is never assigned.
template <typename T>
T* Make(TWinControl* parent, int x, int y, int w, int h, const std::string& name = {}) {
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    if (!name.empty()) c->SetName(name);
    return c;
}

// Only the position is set; the label's size is left to the label itself.
TbsSkinStdLabel* Label(TWinControl* parent, int x, int y, const std::string& caption) {
    auto* l = new TbsSkinStdLabel(parent);
    l->SetParent(parent);
    l->SetLeft(x);
    l->SetTop(y);
    l->SetCaption(caption);
    return l;
}
}  // namespace

TForm* CreateControlGallery(TComponent* owner) {
    auto* form = new TForm(owner);
    form->SetName("frmGallery");
    form->SetCaption("Control gallery");
    form->SetClientSize(760, 520);
    form->SetPosition(TPosition::poScreenCenter);

    // Panels in each border style, a caption panel with a check box, group box.
    const char* styles[] = {"bvFrame", "bvRaised", "bvLowered", "bvNone"};
    // Four 86-wide panels at x = 8, 100, 192 and 284, leaving 6 pixels between them.
    for (int i = 0; i < 4; ++i) {
        auto* p = Make<TbsSkinPanel>(form, 8 + i * 92, 8, 86, 40, std::string("pan") + styles[i]);
        // The loop index is cast to the style, so each caption from styles matches its panel only
        // while the enumerators keep that order.
        p->SetBorderStyle(static_cast<TbsSkinBorderStyle>(i));
        Label(p, 6, 12, styles[i]);
    }
    auto* capPanel = Make<TbsSkinPanel>(form, 8, 56, 176, 70, "panChecked");
    capPanel->SetCaptionMode(true);
    // Checked mode with Checked true shows the panel's check box ticked.
    capPanel->SetCheckedMode(true);
    capPanel->SetChecked(true);
    capPanel->SetCaption("Checked panel");
    Label(capPanel, 8, 30, "Child label");
    auto* rollPanel = Make<TbsSkinPanel>(form, 192, 56, 176, 70, "panRollUp");
    rollPanel->SetCaptionMode(true);
    rollPanel->SetRollUpMode(true);
    rollPanel->SetDefaultAlignment(TAlignment::taCenter);
    rollPanel->SetCaption("Roll-up panel");
    auto* group = Make<TbsSkinGroupBox>(form, 8, 134, 360, 100, "grpButtons");
    group->SetCaption("Article 1");

    // Buttons: normal, default (active look), down, disabled, group buttons.
    auto* b1 = Make<TbsSkinButton>(group, 8, 30, 80, 22, "btnNormal");
    b1->SetCaption("&Compare");
    auto* b2 = Make<TbsSkinButton>(group, 94, 30, 80, 22, "btnDefault");
    b2->SetCaption("Default");
    b2->SetDefault(true);
    auto* b3 = Make<TbsSkinButton>(group, 180, 30, 80, 22, "btnDown");
    b3->SetCaption("Down");
    // A group index lets the button stay down after SetDown.
    b3->SetGroupIndex(1);
    b3->SetDown(true);
    auto* b4 = Make<TbsSkinButton>(group, 266, 30, 80, 22, "btnDisabled");
    b4->SetCaption("Disabled");
    b4->SetEnabled(false);
    auto* b5 = Make<TbsSkinButton>(group, 8, 62, 166, 22, "btnRepeat");
    b5->SetCaption("Repeat (hold)");
    b5->SetRepeatMode(true);

    // Labels and links.
    Label(form, 8, 244, "Standard label");
    auto* disabled = Label(form, 120, 244, "Disabled label");
    disabled->SetEnabled(false);
    // Given bounds of zero size; the label sizes itself from its caption.
    auto* link = new TbsSkinLinkLabel(form);
    link->SetParent(form);
    link->SetBounds(240, 244, 0, 0);
    link->SetCaption("Link label");
    link->SetName("lblLink");

    // Edits.
    Label(form, 8, 272, "Edit");
    auto* edit = Make<TbsSkinEdit>(form, 100, 270, 160, 20, "edtText");
    edit->SetText("Keyword phrase");
    Label(form, 8, 298, "Numeric (int)");
    auto* num = Make<TbsSkinNumericEdit>(form, 100, 296, 60, 20, "edtWords");
    num->SetValue(1234);
    Label(form, 8, 324, "Numeric (float)");
    auto* numf = Make<TbsSkinNumericEdit>(form, 100, 322, 60, 20, "edtDensity");
    numf->SetValueType(TbsValueType::vtFloat);
    numf->SetValue(12.5);
    auto* numd = Make<TbsSkinNumericEdit>(form, 170, 322, 60, 20, "edtDisabled");
    numd->SetValue(67);
    numd->SetReadOnly(true);
    numd->SetEnabled(false);
    Label(form, 8, 350, "Spin edit");
    auto* spin = Make<TbsSkinSpinEdit>(form, 100, 348, 60, 20, "spnMin");
    spin->SetValue(1);
    Label(form, 8, 376, "Button edit");
    auto* bedit = Make<TbsSkinEdit>(form, 100, 374, 160, 20, "edtButton");
    bedit->SetButtonMode(true);
    bedit->SetText("C:\\articles");
    Label(form, 8, 402, "Combo box");
    auto* combo = Make<TbsSkinComboBox>(form, 100, 400, 145, 20, "cbxType");
    TStringList items;
    items.Add("Word(s)");
    items.Add("Sentence(s)");
    items.Add("Paragraph(s)");
    combo->SetItems(items);
    combo->SetItemIndex(0);

    // Bevels: top line and box, divider.
    auto* bevel = Make<TbsSkinBevel>(form, 8, 432, 360, 8, "bvlLine");
    bevel->SetShape(TBevelShape::bsTopLine);
    auto* box = Make<TbsSkinBevel>(form, 8, 446, 80, 40, "bvlBox");
    box->SetShape(TBevelShape::bsBox);
    auto* raised = Make<TbsSkinBevel>(form, 96, 446, 80, 40, "bvlFrame");
    raised->SetShape(TBevelShape::bsFrame);
    raised->SetStyle(TBevelStyle::bsRaised);

    // Rich edit with a linked vertical bar, a horizontal bar, a list.
    auto* richGroup = Make<TbsSkinGroupBox>(form, 380, 8, 370, 300, "grpArticle");
    richGroup->SetCaption("Article 2");
    // The bar is aligned right with width 19, the rich edit takes the rest as alClient, and
    // SetVScrollBar links the two.
    auto* bar = new TbsSkinScrollBar(richGroup);
    bar->SetParent(richGroup);
    bar->SetKind(TScrollBarKind::sbVertical);
    bar->SetWidth(19);
    bar->SetAlign(TAlign::alRight);
    bar->SetName("sbArticle");
    auto* rich = new TbsSkinRichEdit(richGroup);
    rich->SetParent(richGroup);
    rich->SetAlign(TAlign::alClient);
    rich->SetName("rchArticle");
    rich->SetVScrollBar(bar);
    std::string text;
    for (int i = 1; i <= 40; ++i) text += Format("Paragraph %d of the article, with some words to compare.\r\n", i);
    rich->SetText(text);
    // Selecting the first 9 characters, "Paragraph", gives that word the back colour 0x00FFFF and
    // bold; the zero-length selection afterwards leaves the caret at the start.
    rich->SetSelStart(0);
    rich->SetSelLength(9);
    rich->SelAttributes().SetBackColor(0x00FFFF);
    rich->SelAttributes().SetStyle(fsBold);
    rich->SetSelLength(0);
    auto* hbar = Make<TbsSkinScrollBar>(form, 380, 316, 370, 19, "sbHorizontal");
    hbar->SetRange(0, 100, 20, 30);
    auto* list = Make<TbsSkinListBox>(form, 380, 344, 180, 120, "lstItems");
    TStringList many;
    for (int i = 1; i <= 12; ++i) many.Add(Format("List item %d", i));
    list->SetItems(many);
    // Index 2 selects the third item, "List item 3".
    list->SetItemIndex(2);
    return form;
}

}  // namespace corvelle
