/*
 * Builds and shows a modal skinned message window. Both constructors share Build and differ only
 * in the callback that puts the text on the label, narrow or UTF-16. Build adds the skin frame, a
 * client panel, a word-wrapped label and one OK button, then sizes the window around the label.
 * The bsSkinMessageBox overloads create the form, run it modally and free it on return.
 */
#include "TbsSkinMessageForm.h"

#include <algorithm>
#include <memory>

#include "TbsSkinButton.h"
#include "TbsSkinForm.h"
#include "TbsSkinPanel.h"
#include "TbsSkinStdLabel.h"

namespace corvelle {

TbsSkinMessageForm::TbsSkinMessageForm(TComponent* owner, TbsSkinData* frameSkin, TbsSkinData* ctrlSkin,
                                       const std::string& caption, const std::string& text)
    : TForm(owner) {
    // The lambda holds text by reference; that is safe only because Build calls it before the
    // constructor returns.
    Build(frameSkin, ctrlSkin, caption, [&text](TbsSkinStdLabel& label) { label.SetCaption(text); });
}

TbsSkinMessageForm::TbsSkinMessageForm(TComponent* owner, TbsSkinData* frameSkin, TbsSkinData* ctrlSkin,
                                       const std::string& caption, const std::wstring& text)
    : TForm(owner) {
    Build(frameSkin, ctrlSkin, caption, [&text](TbsSkinStdLabel& label) { label.SetCaptionW(text); });
}

void TbsSkinMessageForm::Build(TbsSkinData* frameSkin, TbsSkinData* ctrlSkin, const std::string& caption,
                               const std::function<void(TbsSkinStdLabel&)>& setText) {
    bsSkinForm1 = new TbsSkinForm(this);
    // The skin frame shows no border icons, while the platform window keeps only its system menu.
    bsSkinForm1->SetBorderIcons(0);
    bsSkinForm1->SetSkinData(frameSkin);
    bsSkinForm1->SetMenusSkinData(ctrlSkin);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(TPosition::poScreenCenter);
    SetCaption(caption);
    HandleNeeded();

    ClientPanel = new TbsSkinPanel(this);
    ClientPanel->SetParent(this);
    ClientPanel->SetCaption("");
    ClientPanel->SetBorderStyle(TbsSkinBorderStyle::bvNone);
    ClientPanel->SetAlign(TAlign::alClient);
    ClientPanel->SetSkinData(ctrlSkin);

    // Long lines (paths) wrap inside at most 480 pixels; the window fits the text.
    // The font first, then the text, then the fit: each fit shrinks the label to its lines.
    MessageLabel = new TbsSkinStdLabel(this);
    MessageLabel->SetParent(ClientPanel);
    MessageLabel->SetAutoSize(false);
    MessageLabel->SetShowAccelChar(false);
    MessageLabel->SetSkinData(ctrlSkin);
    MessageLabel->SetWordWrap(true);
    setText(*MessageLabel);
    MessageLabel->SetBounds(16, 16, 480, 16);
    MessageLabel->SetAutoSize(true);

    // Example: a label 300 wide gives width 332; a label 150 wide gives the minimum of 240.
    const int width = std::max(240, MessageLabel->Width() + 32);
    // Example: label top 16 and height 48 give buttonTop 80, button left (332-75)/2 = 128 and
    // client height 80+25+12 = 117.
    const int buttonTop = MessageLabel->Top() + MessageLabel->Height() + 16;
    OKButton = new TbsSkinButton(this);
    OKButton->SetParent(ClientPanel);
    OKButton->SetBounds((width - 75) / 2, buttonTop, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetModalResult(mrOk);
    OKButton->SetDefault(true);
    // Default and Cancel both: Enter and Escape each close the window with mrOk.
    OKButton->SetCancel(true);
    OKButton->SetSkinData(ctrlSkin);
    SetClientSize(width, buttonTop + 25 + 12);
    SetActiveControl(OKButton);
}

namespace {
template <class Text>
void ShowMessageForm(TbsSkinData* frameSkin, TbsSkinData* ctrlSkin, const std::string& caption, const Text& text) {
    // The unique_ptr frees the form when ShowModal returns or throws.
    std::unique_ptr<TbsSkinMessageForm> form(new TbsSkinMessageForm(Application, frameSkin, ctrlSkin, caption, text));
    form->FreedAfterModal = true;  // it leaves the screen at once when freed
    form->ShowModal();
}
}  // namespace

void bsSkinMessageBox(TbsSkinData* frameSkin, TbsSkinData* ctrlSkin, const std::string& caption,
                      const std::string& text) {
    // The template picks the constructor matching the text type, narrow or UTF-16.
    ShowMessageForm(frameSkin, ctrlSkin, caption, text);
}

void bsSkinMessageBox(TbsSkinData* frameSkin, TbsSkinData* ctrlSkin, const std::string& caption,
                      const std::wstring& text) {
    ShowMessageForm(frameSkin, ctrlSkin, caption, text);
}

}  // namespace corvelle
