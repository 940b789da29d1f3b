// A window with the open dialog's tool bar, for looking at it:
//     toolbar-demo [example] [plain] [disabled] [menu] [track]
// "example" takes the example distributor skin instead of the built-in one, "plain" no skin;
// "disabled" disables Back; "menu" drops the View menu; "track" gives View an arrow part. The Up button's hint is shown at once.
#include <cstring>

#include "BuiltinSkin.h"
#include "CompressedStoredSkin.h"
#include "DialogGlyphs.h"
#include "Forms.h"
#include "SkinData.h"
#include "TbsSkinBevel.h"
#include "TbsSkinFilterComboBox.h"
#include "TbsSkinHintWindow.h"
#include "TbsSkinMenuSpeedButton.h"
#include "TbsSkinStdLabel.h"
#include "TbsSkinToolBar.h"

using namespace corvelle;

// Each option is found as a substring anywhere on the command line, so options may come in any
// order.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
    bool example = std::strstr(cmdLine, "example") != nullptr;
    bool plain = std::strstr(cmdLine, "plain") != nullptr;
    bool disabled = std::strstr(cmdLine, "disabled") != nullptr;
    bool menu = std::strstr(cmdLine, "menu") != nullptr;
    bool track = std::strstr(cmdLine, "track") != nullptr;
    Application->Initialize();
    TbsSkinData skin;
    TbsCompressedStoredSkin stored;
    // With "plain", skin stays unloaded and the controls draw without a skin.
    if (example) skin.LoadPackageFile(CORVELLE_EXAMPLE_SKIN);
    else if (!plain) ApplyBuiltinSkin(skin, stored);

    auto* form = Application->CreateForm<TForm>();
    form->SetBounds(60, 60, 460, 160);
    form->SetCaption("Tool bar");
    // The example skin gets a fixed form colour. The built-in skin and "plain" keep the default.
    if (example) form->SetColor(0x40342E);
    auto* bar = new TbsSkinToolBar(form);
    bar->SetParent(form);
    bar->SetSkinData(&skin);
    auto* spacer = new TbsSkinBevel(form);
    spacer->SetParent(bar);
    spacer->SetWidth(10);
    spacer->SetShape(TBevelShape::bsSpacer);
    spacer->SetAlign(TAlign::alLeft);
    auto* label = new TbsSkinStdLabel(form);
    label->SetParent(bar);
    label->SetCaption("Look in: ");
    label->SetLayout(TTextLayout::tlCenter);
    label->SetAlign(TAlign::alLeft);
    label->SetSkinData(&skin);
    // The combo fills the space that the left spacer and label and the right-aligned buttons leave
    // free. It draws with the skin's "toolcombobox" section instead of its default one.
    auto* filter = new TbsSkinFilterComboBox(form);
    filter->SetParent(bar);
    filter->SetAlign(TAlign::alClient);
    filter->SetSkinDataName("toolcombobox");
    filter->SetSkinData(&skin);
    filter->SetFilter("Text files|*.txt|All files (*.*)|*.*");

    // Every right-aligned control is placed left of those added before it. Back therefore ends up
    // rightmost, then Up and New Folder, with the gap and View further left.
    struct Button {
        const char* Glyph;
        const char* Hint;
    } buttons[] = {{"BS_BACK", "Go To Last Folder Visited"}, {"BS_UP", "Up One Level"}, {"BS_NEWFOLDER", "Create New Folder"}};
    TbsSkinSpeedButton* up = nullptr;
    for (const Button& b : buttons) {
        auto* s = new TbsSkinSpeedButton(form);
        s->SetParent(bar);
        s->SetBounds(0, 0, 27, 25);
        s->SetAlign(TAlign::alRight);
        LoadDialogGlyph(s->Glyph(), b.Glyph);
        s->SetHint(b.Hint);
        s->SetShowHint(true);
        s->SetSkinData(&skin);
        // Up is kept so its hint can be shown without waiting for the pointer.
        if (std::strcmp(b.Glyph, "BS_UP") == 0) up = s;
        if (disabled && std::strcmp(b.Glyph, "BS_BACK") == 0) s->SetEnabled(false);
    }
    auto* gap = new TbsSkinBevel(form);
    gap->SetParent(bar);
    gap->SetWidth(10);
    gap->SetShape(TBevelShape::bsSpacer);
    gap->SetAlign(TAlign::alRight);
    TMenuItem items;
    // The four views are radio items with "List" checked. The items live on the stack until
    // WinMain returns, after the message loop ends.
    for (const char* caption : {"Large icons", "Small icons", "List", "Details"}) items.Add(caption)->RadioItem = true;
    items.Items(2)->Checked = true;
    auto* view = new TbsSkinMenuSpeedButton(form);
    view->SetParent(bar);
    view->SetBounds(0, 0, 37, 25);
    view->SetAlign(TAlign::alRight);
    LoadDialogGlyph(view->Glyph(), "BS_LVSTYLE");
    view->SetHint("View Menu");
    view->SetShowHint(true);
    view->SetSkinData(&skin);
    view->SetSkinPopupMenu(&items);
    // The wider button leaves room for the arrow part that track mode adds.
    if (track) {
        view->SetWidth(45);
        view->SetTrackButtonMode(true);
    }

    form->Show();
    // Messages are processed before the hint is placed, so the shown window and its buttons have
    // their screen positions when ClientToScreen is called.
    Application->ProcessMessages();
    TbsSkinHintWindow& hint = TbsSkinHintWindow::Shared();
    hint.SetSkinData(&skin);
    // (12, 14) lies inside the 27 x 25 Up button, so the hint appears as if the pointer rested on
    // it.
    POINT p = up->ClientToScreen(POINT{12, 14});
    hint.ActivateHint(p, up->Hint());
    if (menu) view->DropDown();
    Application->Run();
    // The shared hint is hidden and the skin forgotten before skin, a local, goes out of scope.
    hint.HideHint();
    bsForgetSkinData(&skin);
    return 0;
}
