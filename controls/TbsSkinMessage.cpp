/*
 * Gives message settings their default fonts and maps dialog kinds and button indexes to their
 * fixed caption texts.
 */
#include "TbsSkinMessage.h"

namespace corvelle {

TbsSkinMessage::TbsSkinMessage(TComponent* owner) : TComponent(owner), FSkinData(nullptr), FCtrlSkinData(nullptr) {
    // Both default fonts start as Arial, height 14, with no style.
    for (TFont* f : {&FDefaultFont, &FDefaultButtonFont}) {
        f->SetName("Arial");
        f->SetHeight(14);
        f->SetStyle(0);
    }
}

const char* bsMessageCaption(TbsMsgDlgType type) {
    switch (type) {
    case TbsMsgDlgType::mtWarning:
        return "Warning";
    case TbsMsgDlgType::mtError:
        return "Error";
    case TbsMsgDlgType::mtInformation:
        return "Information";
    case TbsMsgDlgType::mtConfirmation:
        return "Confirm";
    // mtCustom, and any value outside the enum's named kinds, gets an empty caption.
    default:
        return "";
    }
}

const char* bsButtonCaption(int index) {
    static const char* const captions[bsButtonCaptionCount] = {"&Yes",   "&No", "OK",       "Cancel",    "&Abort", "&Retry",
                                                               "&Ignore", "&All", "N&oToAll", "&YesToAll", "&Help"};
    // Index 11 or any negative index yields nullptr, never an out-of-bounds read.
    if (index < 0 || index >= bsButtonCaptionCount) return nullptr;
    return captions[index];
}

}  // namespace corvelle
