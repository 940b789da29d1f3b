/*
 * Skinned labels that pick their drawing font on every paint. The standard label looks up its
 * section by FSkinDataName in the linked skin data and reads the font from it, falling back to
 * DefaultFont or the control's Font when no section can be read. Setters, data-link changes and
 * skin messages clear or re-find the index, resize and repaint. The link label adds an underline,
 * a hover colour and a click that hands the URL to a replaceable static callback or to the shell's
 * open verb.
 */
#include "TbsSkinStdLabel.h"

#include <shellapi.h>

namespace corvelle {

TbsSkinStdLabel::TbsSkinStdLabel(TComponent* owner)
    : TCustomLabel(owner), FSkinData([this] {
          FIndex = -1;
          AdjustBounds();
          Invalidate();
      }) {
    FDefaultFont.SetName("Arial");
    FDefaultFont.SetHeight(14);
    FDefaultFont.SetColor(clBtnText);
    // DefaultFont may be the drawing font, so any change to it resizes and repaints.
    FDefaultFont.OnChange = [this](TObject*) {
        AdjustBounds();
        Invalidate();
    };
    FTransparent = true;
    AdjustBounds();
}

void TbsSkinStdLabel::SetSkinData(TbsSkinData* data) {
    FSkinData.Set(data);
    LoadSkinItem();
    AdjustBounds();
    Invalidate();
}

void TbsSkinStdLabel::SetSkinDataName(const std::string& name) {
    FSkinDataName = name;
    LoadSkinItem();
    AdjustBounds();
    Invalidate();
}

void TbsSkinStdLabel::SetUseSkinFont(bool value) {
    FUseSkinFont = value;
    AdjustBounds();
    Invalidate();
}

void TbsSkinStdLabel::LoadSkinItem() { FIndex = bsFindControlIndex(SkinData(), FSkinDataName); }

void TbsSkinStdLabel::ChooseFont(TFont& font) {
    TbsLabelSkinFont skin;
    // Without a readable section, face, size and colour all come from DefaultFont under
    // UseSkinFont, else from the control's Font.
    if (!bsReadLabelSkinFont(SkinData(), FIndex, skin)) {
        font.Assign(FUseSkinFont ? FDefaultFont : Font());
        font.SetCharset(bsSkinCharset(SkinData(), FDefaultFont.Charset()));
        return;
    }
    // With a section the colour always comes from the skin; the face only with UseSkinFont.
    font.Assign(Font());
    if (FUseSkinFont) {
        font.SetName(skin.Name);
        font.SetHeight(skin.Height);
        font.SetStyle(skin.Style);
    }
    font.SetColor(skin.FontColor);
    font.SetCharset(bsSkinCharset(SkinData(), FDefaultFont.Charset()));
}

void TbsSkinStdLabel::DoDrawText(RECT& r, UINT flags) {
    // The index is found again before every paint, so drawing uses the current data even if no
    // skin message arrived.
    LoadSkinItem();
    TCanvas& c = Canvas();
    ChooseFont(c.Font());
    TCustomLabel::DoDrawText(r, flags);
}

void TbsSkinStdLabel::WndProc(TMessage& m) {
    switch (m.Msg) {
    // These skin messages are handled here and never reach the base WndProc.
    case SkinChanging:
        FIndex = -1;
        return;
    case SkinChanged:
        LoadSkinItem();
        AdjustBounds();
        Invalidate();
        return;
    case SkinChangedFinal:
    case StringsChanged:
        Invalidate();
        return;
    }
    TCustomLabel::WndProc(m);
}

// ---- TbsSkinLinkLabel

namespace {
// A function-local static, so one callback is shared by every link label; while it is empty
// DoClick falls back to ShellExecuteA.
std::function<void(const std::string&)>& ShellOpen() {
    static std::function<void(const std::string&)> open;
    return open;
}
}  // namespace

TbsSkinLinkLabel::TbsSkinLinkLabel(TComponent* owner) : TbsSkinStdLabel(owner) {
    FDefaultFont.SetStyle(fsUnderline);
    SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
}

void TbsSkinLinkLabel::SetShellOpen(std::function<void(const std::string&)> open) { ShellOpen() = std::move(open); }

void TbsSkinLinkLabel::SetDefaultActiveFontColor(TColor color) {
    FDefaultActiveFontColor = color;
    Invalidate();
}

void TbsSkinLinkLabel::ChooseFont(TFont& font) {
    TbsSkinStdLabel::ChooseFont(font);
    font.SetStyle(font.Style() | fsUnderline);
    // Away from the pointer the colour from the base choice stays; under it, the skin's
    // ActiveFontColor if the section reads, else DefaultActiveFontColor.
    if (!MouseInControl()) return;
    TbsLabelSkinFont skin;
    font.SetColor(bsReadLabelSkinFont(SkinData(), SkinIndex(), skin) ? skin.ActiveFontColor : FDefaultActiveFontColor);
}

// Repainting on enter and leave lets ChooseFont switch the hover colour.
void TbsSkinLinkLabel::MouseEnter() {
    if (!IsDesigning()) Invalidate();
}

void TbsSkinLinkLabel::MouseLeave() {
    if (!IsDesigning()) Invalidate();
}

void TbsSkinLinkLabel::DoClick() {
    // OnClick runs first, then the URL is opened; an empty URL stops right after OnClick.
    TbsSkinStdLabel::DoClick();
    if (FURL.empty()) return;
    if (ShellOpen()) {
        ShellOpen()(FURL);
        return;
    }
    // The result is of no interest: a link that cannot be opened simply does nothing.
    ::ShellExecuteA(nullptr, "open", FURL.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace corvelle
