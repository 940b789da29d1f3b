// The system rich edit control (class "RICHEDIT" from "RICHED32.DLL").
#pragma once

#include <windows.h>
#include <richedit.h>

#include <string>

#include "StdCtrls.h"

namespace corvelle {

class TCustomRichEdit;

// Character format of the selection (or of the next typed text at an empty selection).
class TTextAttributes {
public:
    explicit TTextAttributes(TCustomRichEdit& edit) : FEdit(edit) {}
    TColor Color();
    void SetColor(TColor color);
    TFontStyles Style();
    void SetStyle(TFontStyles style);
    // Background colour (explicit 0x00BBGGRR). Uses the 2.0 character format on the same
    // control: the 1.0 structure has no background field.
    TColor BackColor();
    void SetBackColor(TColor color);
    std::string Name();
    void SetName(const std::string& name);
    int Height();  // pixels
    void SetHeight(int pixels);

private:
    TCustomRichEdit& FEdit;
};

// Line view of the content. Text() ends every line with CR LF; SetText() raises exactly one
// change notification.
class TRichEditStrings {
public:
    explicit TRichEditStrings(TCustomRichEdit& edit) : FEdit(edit) {}
    int Count();
    std::string Strings(int index);
    std::string Text();
    void SetText(const std::string& text);
    void Clear();
    void Add(const std::string& line);
    // RTF files become formatted content; other files (or RTF that fails) load as plain text;
    // EReadError "Failed to Load Stream" when neither works.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

private:
    TCustomRichEdit& FEdit;
};

struct TSearchTypes {
    bool MatchCase = false;
    bool WholeWord = false;
};

class TCustomRichEdit : public TWinControl {
public:
    explicit TCustomRichEdit(TComponent* owner);
    ~TCustomRichEdit() override;

    // Whole content, lines separated by CR LF, no break added at the end.
    std::string Text() const override;
    // Nothing happens (no notification) when text equals the current content.
    void SetText(const std::string& text) override;
    TRichEditStrings& Lines() { return FLines; }
    void Clear();

    int SelStart();
    void SetSelStart(int value);
    int SelLength();
    void SetSelLength(int value);
    std::string SelText();
    void SetSelText(const std::string& text);
    TTextAttributes& SelAttributes() { return FSelAttributes; }
    // 0-based position of text in [start, start + length), searching forward, or -1.
    int FindText(const std::string& text, int start, int length, TSearchTypes options = {});

    // Replaces the whole content with RTF in one go (EM_STREAMIN); one change notification.
    // Returns false when the control refused the data (content then unchanged).
    bool SetRtf(const std::string& rtf);
    std::string GetRtf();
    // Plain text in one go: same as SetText, but always replaces (one notification).
    void StreamInText(const std::string& text);
    int TextLength() const;
    int LineCount();

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    // Scroll bars the window is created with (the range is kept even when they are hidden).
    bool ScrollBarsVert = true, ScrollBarsHorz = false;
    // Paste (Ctrl+V, Shift+Insert, WM_PASTE) inserts the clipboard's plain text in the
    // control's own font, dropping the source's colours, sizes and spacing.
    bool PlainTextPaste = false;
    // Pixels between the text and the control's left and right borders.
    static constexpr int TextMargin = 3;
    // Inserts the clipboard's text at the selection in the control's font (undoable).
    void PastePlainText();

    // Runs fn with change notifications off (plus a redraw lock); fires none.
    template <typename Fn>
    void WithoutNotify(Fn fn) {
        ++FNotifyLock;
        try { fn(); } catch (...) { --FNotifyLock; throw; }
        --FNotifyLock;
    }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelectionChange;
    void WndProc(TMessage& message) override;

protected:
    friend class TTextAttributes;
    friend class TRichEditStrings;
    void CreateParams(TCreateParams& params) override;
    void CreateHandleDone() override;
    void DestroyHandleStarting() override;
    virtual void Change();
    void FontChanged() override;
    void ColorChanged() override;
    bool WantsChars() override { return true; }
    bool WantsKey(WORD key) override { return key == VK_RETURN; }
    // The control's default character format follows Font.
    void ApplyDefaultFormat();
    void ApplyTextMargins();
    // The control's font as a character format, automatic background.
    CHARFORMAT2A DefaultCharFormat();
    // Streams data in with format SF_RTF or SF_TEXT; throws nothing, returns success.
    bool StreamIn(const std::string& data, UINT format, bool selectionOnly);
    std::string StreamOut(UINT format);
    // Empties the control before a bulk replacement. Long formatted content is dropped with
    // its window (rebuilt at once): deleting it run by run takes seconds in some rich edit
    // implementations.
    void DiscardContent();

private:
    TRichEditStrings FLines{*this};
    TTextAttributes FSelAttributes{*this};
    bool FReadOnly = false;
    bool FHideSelection = true;
    bool FWordWrap = true;
    int FNotifyLock = 0;
    std::string FSavedRtf;
    bool FHasSavedRtf = false;
    bool FDiscarding = false;
};

class TRichEdit : public TCustomRichEdit {
public:
    using TCustomRichEdit::TCustomRichEdit;
};

}  // namespace corvelle
