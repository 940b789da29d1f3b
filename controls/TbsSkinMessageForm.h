// A small skinned message window: the text on a panel and an OK button, in the frame and
// control looks of the window that shows it. Used for failures a dialog reports without
// closing.
#pragma once

#include <functional>
#include <string>

#include "Forms.h"

namespace corvelle {

class TbsSkinData;
class TbsSkinForm;
class TbsSkinPanel;
class TbsSkinStdLabel;
class TbsSkinButton;

class TbsSkinMessageForm : public TForm {
public:
    // frameSkin / ctrlSkin may be null (the default looks).
    TbsSkinMessageForm(TComponent* owner, TbsSkinData* frameSkin, TbsSkinData* ctrlSkin, const std::string& caption,
                       const std::string& text);
    // The text in UTF-16: names beyond the code page show as they are.
    TbsSkinMessageForm(TComponent* owner, TbsSkinData* frameSkin, TbsSkinData* ctrlSkin, const std::string& caption,
                       const std::wstring& text);

    TbsSkinForm* bsSkinForm1 = nullptr;
    TbsSkinPanel* ClientPanel = nullptr;
    TbsSkinStdLabel* MessageLabel = nullptr;
    TbsSkinButton* OKButton = nullptr;

private:
    void Build(TbsSkinData* frameSkin, TbsSkinData* ctrlSkin, const std::string& caption,
               const std::function<void(TbsSkinStdLabel&)>& setText);
};

// Shows the message modally and returns when the user closes it.
void bsSkinMessageBox(TbsSkinData* frameSkin, TbsSkinData* ctrlSkin, const std::string& caption,
                      const std::string& text);
void bsSkinMessageBox(TbsSkinData* frameSkin, TbsSkinData* ctrlSkin, const std::string& caption,
                      const std::wstring& text);

}  // namespace corvelle
