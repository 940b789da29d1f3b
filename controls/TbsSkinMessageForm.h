// A small skinned message window: the text on a panel and an OK button, in the frame and
// control looks of the window that shows it. Used for failures a dialog reports without
// closing.
#pragma once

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

    TbsSkinForm* bsSkinForm1 = nullptr;
    TbsSkinPanel* ClientPanel = nullptr;
    TbsSkinStdLabel* MessageLabel = nullptr;
    TbsSkinButton* OKButton = nullptr;
};

// Shows the message modally and returns when the user closes it.
void bsSkinMessageBox(TbsSkinData* frameSkin, TbsSkinData* ctrlSkin, const std::string& caption,
                      const std::string& text);

}  // namespace corvelle
