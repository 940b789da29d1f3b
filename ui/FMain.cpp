#include "FMain.h"

#include <windows.h>
#include <richedit.h>

#include <algorithm>
#include <cmath>

#include "Classes.h"
#include "CodePage.h"
#include "BannerLoader.h"
#include "BannerRotation.h"
#include "BuiltinSkin.h"
#include "CompressedStoredSkin.h"
#include "FailureContext.h"
#include "SkinBroadcastWin32.h"
#include "SkinData.h"
#include "TbsSkinForm.h"
#include "Configuration.h"
#include "StartupConfiguration.h"
#include "GIFAnimator.h"
#include "Image.h"
#include "ArticleImport.h"
#include "KeywordDensity.h"
#include "ProfileFile.h"
#include "Segmenter.h"
#include "SysUtils.h"
#include "TbsSkinBevel.h"
#include "TbsSkinButton.h"
#include "TbsSkinComboBox.h"
#include "TbsSkinEdit.h"
#include "TbsSkinMessage.h"
#include "TbsSkinNumericEdit.h"
#include "TbsSkinOpenDialog.h"
#include "TbsSkinPanel.h"
#include "TbsSkinRichEdit.h"
#include "TbsSkinScrollBar.h"
#include "TbsSkinSpinEdit.h"
#include "TbsSkinStdLabel.h"

namespace corvelle {

bool Comparing = false;
TfrmMain* frmMain = nullptr;

namespace {

// Clears Comparing however the command ends.
class TComparingScope {
public:
    TComparingScope() { Comparing = true; }
    ~TComparingScope() { Comparing = false; }
    TComparingScope(const TComparingScope&) = delete;
    TComparingScope& operator=(const TComparingScope&) = delete;
};

// Marks a formatting-only change of a pane for as long as it lasts.
class TFormattingScope {
public:
    explicit TFormattingScope(int& level) : FLevel(level) { ++FLevel; }
    ~TFormattingScope() { --FLevel; }
    TFormattingScope(const TFormattingScope&) = delete;
    TFormattingScope& operator=(const TFormattingScope&) = delete;

private:
    int& FLevel;
};

std::string ExecutableDir() {
    char path[MAX_PATH * 4] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, DWORD(sizeof(path)));
    return ExtractFilePath(std::string(path, n));
}

template <typename T>
T* Make(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
    T* c = new T(owner);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TbsSkinPanel* MakePanel(TComponent* owner, TWinControl* parent, TAlign align, int size) {
    auto* p = new TbsSkinPanel(owner);
    p->SetParent(parent);
    p->SetCaption("");
    if (align == TAlign::alLeft || align == TAlign::alRight) p->SetWidth(size);
    else p->SetHeight(size);
    p->SetAlign(align);
    return p;
}

TbsSkinStdLabel* MakeLabel(TComponent* owner, TWinControl* parent, int left, int top, const std::string& caption) {
    auto* l = new TbsSkinStdLabel(owner);
    l->SetParent(parent);
    l->SetLeft(left);
    l->SetTop(top);
    l->SetCaption(caption);
    return l;
}

TbsSkinButton* MakeButton(TComponent* owner, TWinControl* parent, int left, int top, int width, int height,
                          const std::string& caption, TNotifyEvent onClick) {
    auto* b = Make<TbsSkinButton>(owner, parent, left, top, width, height);
    b->SetCaption(caption);
    b->OnClick = std::move(onClick);
    return b;
}

// A whole-number field showing "0"; read-only fields are also disabled.
TbsSkinNumericEdit* MakeNumber(TComponent* owner, TWinControl* parent, int left, int top, int width, int height,
                               bool readOnly, TNotifyEvent onChange) {
    auto* e = Make<TbsSkinNumericEdit>(owner, parent, left, top, width, height);
    e->SetValueType(TbsValueType::vtInteger);
    e->SetValue(0);
    if (readOnly) {
        e->SetReadOnly(true);
        e->SetEnabled(false);
    }
    e->OnChange = std::move(onChange);
    return e;
}

}  // namespace

TfrmMain::TfrmMain(TComponent* owner, const std::string& programDir) : TForm(owner) {
    ProgramDir = programDir.empty() ? ExecutableDir() : programDir;
    BrowserLauncher = SystemBrowserLauncher();
    bsCompressedStoredSkin1 = std::make_unique<TbsCompressedStoredSkin>();
    bsSkinData1 = std::make_unique<TbsSkinData>();
    InstallWin32SkinBroadcast();
    CreateSkinForm();
    BuildControls();
    bsSkinData1->OwnerWindow = Handle();
    ApplyBuiltinSkin(*bsSkinData1, *bsCompressedStoredSkin1);
    msgMain = new TbsSkinMessage(this);
    msgMain->SetName("msgMain");
    msgMain->SetSkinData(bsSkinData1.get());
    msgMain->SetCtrlSkinData(bsSkinData1.get());
    OpenDialog1 = new TbsSkinOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->SetTitle("Open file");
    OpenDialog1->Filter = "All files|*.*";
    OpenDialog1->FilterIndex = 1;
    OpenDialog1->CheckFileExists = true;
    OpenDialog1->SetSkinData(bsSkinData1.get());
    OpenDialog1->SetCtrlSkinData(bsSkinData1.get());
    ChooseImportFile = [this](std::filesystem::path& file) {
        if (!OpenDialog1->Execute()) return false;
        file = OpenDialog1->FilePath();  // UTF-16: any file name opens
        return true;
    };
    FLaidOut = true;
    ApplySkinDataToControls();
    OnShow = [this](TObject* s) { FormShow(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    frmMain = this;
    // A failure while reading the side files is reported; the window still opens.
    try {
        FormCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

TfrmMain::~TfrmMain() {
    if (frmMain == this) frmMain = nullptr;
    // The controls outlive this destructor (the form frees them): they must drop the skin first.
    bsForgetSkinData(bsSkinData1.get());
    if (FIcon) DestroyIcon(FIcon);
}

void TfrmMain::CreateSkinForm() {
    // Before the window exists, so it is made without the system's caption.
    bsSkinForm1 = new TbsSkinForm(this);
    bsSkinForm1->SetName("bsSkinForm1");
    bsSkinForm1->SetBorderIcons(biSkinSystemMenu | biSkinMinimize | biSkinMaximize);
    for (TFont* f : {&bsSkinForm1->DefCaptionFont(), &bsSkinForm1->DefInActiveCaptionFont()}) {
        f->SetName("Arial");
        f->SetHeight(-15);
        f->SetStyle(fsBold);
    }
    bsSkinForm1->DefCaptionFont().SetColor(clBtnText);
    bsSkinForm1->DefInActiveCaptionFont().SetColor(clBtnShadow);
    bsSkinForm1->DefMenuItemHeight = 20;
    bsSkinForm1->DefMenuItemFont().SetName("Arial");
    bsSkinForm1->DefMenuItemFont().SetHeight(14);
    bsSkinForm1->MagneticSize = 5;
    bsSkinForm1->AlphaBlendValue = 200;
    bsSkinForm1->MenusAlphaBlendValue = 200;
    bsSkinForm1->UseDefaultSysMenu = true;
    bsSkinForm1->UseDefaultObjectHint = true;
    bsSkinForm1->SetMenusSkinData(bsSkinData1.get());
    bsSkinForm1->SetSkinData(bsSkinData1.get());
}

void TfrmMain::BuildControls() {
    SetName("frmMain");
    SetCaption("Corvelle");
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    SetPosition(TPosition::poScreenCenter);
    // The window's outer size; the skinned frame decides the client area inside it.
    HandleNeeded();
    SetBounds(Left(), Top(), 753, 553);

    panCommands = MakePanel(this, this, TAlign::alTop, 33);
    btnCompareEx = MakeButton(this, panCommands, 7, 6, 98, 20, "Compare", [this](TObject* s) { btnCompareExClick(s); });
    btnHelp = MakeButton(this, panCommands, 107, 6, 98, 20, "Help", [this](TObject* s) { btnHelpClick(s); });
    btnMakeMoney = MakeButton(this, panCommands, 208, 6, 98, 20, "Make Money", [this](TObject* s) { btnMakeMoneyClick(s); });
    // Tool-bar commands: a click runs them and the focus stays where the user was typing.
    for (TbsSkinButton* b : {btnCompareEx, btnHelp, btnMakeMoney}) b->SetCanFocused(false);

    panBanner = MakePanel(this, this, TAlign::alTop, 65);
    imgBanner = Make<TImage>(this, panBanner, 144, -8, 105, 105);
    imgBanner->SetAutoSize(true);
    imgBanner->OnClick = [this](TObject* s) { imgBannerClick(s); };
    gifBanner = Make<TGIFAnimator>(this, panBanner, 280, 0, 98, 140);
    gifBanner->SetAnimate(true);
    gifBanner->OnClick = [this](TObject* s) { gifBannerClick(s); };

    const TNotifyEvent fit = [this](TObject*) { FitNumberFields(); };
    panBottom = MakePanel(this, this, TAlign::alBottom, 62);
    MakeLabel(this, panBottom, 13, 13, "Duplicate Content");
    edtDuplicate = MakeNumber(this, panBottom, 104, 10, 49, 18, true, fit);
    MakeLabel(this, panBottom, 157, 13, "%");
    lblMinLength = MakeLabel(this, panBottom, 340, 13, "Minimun Length Of the Matching Parts = ");
    lblMinLength->SetAnchors(akTop | akRight);
    // It ends just before the spin edit and grows to the left when a skin's font is wider.
    lblMinLength->SetAlignment(TAlignment::taRightJustify);
    lblMinLength->SetLeft(533 - lblMinLength->Width());
    minNumWords = Make<TbsSkinSpinEdit>(this, panBottom, 537, 9, 49, 20);
    minNumWords->SetValueType(TbsValueType::vtInteger);
    minNumWords->SetIncrement(1);
    minNumWords->SetValue(1);
    minNumWords->SetAnchors(akTop | akRight);
    minNumWords->OnChange = [this](TObject* s) { minNumWordsChange(s); };
    cbxType = Make<TbsSkinComboBox>(this, panBottom, 596, 9, 145, 20);
    TStringList units;
    units.Add("Word(s)");
    units.Add("Sentence(s)");
    units.Add("Paragraph(s)");
    cbxType->SetItems(units);
    cbxType->SetStyle(TbsSkinCustomComboBoxStyle::bscbFixedStyle);
    cbxType->SetItemIndex(0);
    cbxType->SetAnchors(akTop | akRight);
    lblLink1URL = new TbsSkinLinkLabel(this);
    lblLink1URL->SetParent(panBottom);
    lblLink1URL->SetLeft(13);
    lblLink1URL->SetTop(36);
    lblLink1URL->SetCaption("Google");
    lblLink1URL->SetURL("http://www.google.com/");
    lblLink2URL = new TbsSkinLinkLabel(this);
    lblLink2URL->SetParent(panBottom);
    lblLink2URL->SetLeft(701);
    lblLink2URL->SetTop(36);
    lblLink2URL->SetAlignment(TAlignment::taRightJustify);
    lblLink2URL->SetCaption("Google");
    lblLink2URL->SetURL("http://www.google.com/");
    lblLink2URL->SetAnchors(akTop | akRight);

    panLeft = new TbsSkinGroupBox(this);
    panLeft->SetParent(this);
    panLeft->SetCaption("Article 1");
    panLeft->SetWidth(364);
    panLeft->SetAlign(TAlign::alLeft);
    panSpacer = MakePanel(this, this, TAlign::alLeft, 5);
    panRight = new TbsSkinGroupBox(this);
    panRight->SetParent(this);
    panRight->SetCaption("Article 2");
    panRight->SetAlign(TAlign::alClient);

    BuildArticleGroup(panLeft, Article1, 1);
    BuildArticleGroup(panRight, Article2, 2);
}

void TfrmMain::BuildArticleGroup(TbsSkinGroupBox* group, TArticleControls& a, int pane) {
    const std::string n = IntToStr(pane);
    a.panButtons = MakePanel(this, group, TAlign::alTop, 37);
    // The three buttons fit the narrower first group at the window's starting size.
    a.btnImport = MakeButton(this, a.panButtons, 4, 8, 103, 20, "Import", [this, pane](TObject*) { ImportArticle(pane); });
    a.btnClearH = MakeButton(this, a.panButtons, 110, 8, 143, 20, "Clear Highlighting",
                             [this, pane](TObject*) { ClearHighlighting(pane); });
    a.btnClear = MakeButton(this, a.panButtons, 256, 8, 102, 20, "Delete All", [this, pane](TObject*) { ClearArticle(pane); });
    a.btnImport->SetName("btnImport" + n);
    a.btnClearH->SetName("btnClearH" + n);
    a.btnClear->SetName("btnClear" + n);

    const TNotifyEvent fit = [this](TObject*) { FitNumberFields(); };
    a.panCounts = MakePanel(this, group, TAlign::alBottom, 113);
    MakeLabel(this, a.panCounts, 8, 6, "Contains");
    auto* rule = Make<TbsSkinBevel>(this, a.panCounts, 60, 12, 290, 2);
    rule->SetShape(TBevelShape::bsTopLine);
    a.edtWords = MakeNumber(this, a.panCounts, 8, 26, 49, 18, false, fit);
    MakeLabel(this, a.panCounts, 60, 29, " Words,");
    a.edtSenten = MakeNumber(this, a.panCounts, 108, 26, 49, 18, false, fit);
    MakeLabel(this, a.panCounts, 160, 29, "Sentences,");
    a.edtParag = MakeNumber(this, a.panCounts, 228, 26, 49, 18, false, fit);
    MakeLabel(this, a.panCounts, 280, 29, "Paragraphs");
    // The label measures its text a few pixels narrower than it draws it, which cut off the
    // colon: it gets room of its own, and the field starts after it and ends where the counts row does.
    TbsSkinStdLabel* kwLabel = MakeLabel(this, a.panCounts, 8, 58, "Keyword phrase:");
    kwLabel->SetAutoSize(false);
    kwLabel->SetWidth(100);
    a.edtKw = Make<TbsSkinEdit>(this, a.panCounts, 110, 55, 232, 18);
    a.btnCalculateKwDensity = MakeButton(this, a.panCounts, 8, 83, 174, 20, "Calculate Keyword Density",
                                         [this, pane](TObject*) { RunKeywordDensity(pane); });
    a.edtDensPerc = MakeNumber(this, a.panCounts, 188, 84, 49, 18, true, fit);
    MakeLabel(this, a.panCounts, 240, 87, "%");
    MakeLabel(this, a.panCounts, 262, 87, "No:");
    a.edtDensTotal = MakeNumber(this, a.panCounts, 285, 84, 49, 18, true, fit);

    a.scrArticle = new TbsSkinScrollBar(this);
    a.scrArticle->SetParent(group);
    a.scrArticle->SetKind(TScrollBarKind::sbVertical);
    a.scrArticle->SetWidth(19);
    a.scrArticle->SetAlign(TAlign::alRight);
    a.rchArticle = new TbsSkinRichEdit(this);
    a.rchArticle->SetParent(group);
    a.rchArticle->SetName("rchArticle" + n);
    a.rchArticle->SetAlign(TAlign::alClient);
    a.rchArticle->SetVScrollBar(a.scrArticle);
    a.rchArticle->PlainTextPaste = true;
    a.rchArticle->OnChange = [this, pane](TObject*) { ArticleChange(pane); };
}

// ---- lifecycle -----------------------------------------------------------------------------

void TfrmMain::FormCreate(TObject* Sender) {
    // The six unit lists are the engine's, created with the window and freed with it.
    gifBanner->SetBounds(imgBanner->Left(), imgBanner->Top(), imgBanner->Width(), imgBanner->Height());
    LoadConfiguration();
}

void TfrmMain::FormShow(TObject* Sender) {
    CenterBanner();
}

void TfrmMain::FormResize(TObject* Sender) {
    CenterBanner();
    // Each step of a resize paints what moved at once: the panes of long articles take long
    // to paint, and the bars, group frames and buttons must not wait for them with stale
    // pieces on screen.
    if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
    RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW);
    for (TWinControl* bar : {static_cast<TWinControl*>(panCommands), static_cast<TWinControl*>(panBanner),
                             static_cast<TWinControl*>(panBottom), static_cast<TWinControl*>(panSpacer)})
        RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (TbsSkinGroupBox* group : {panLeft, panRight}) RedrawWindow(group->Handle(), nullptr, nullptr, RDW_UPDATENOW);
    for (TArticleControls* a : {&Article1, &Article2})
        for (TWinControl* part : {static_cast<TWinControl*>(a->panButtons), static_cast<TWinControl*>(a->panCounts),
                                  static_cast<TWinControl*>(a->scrArticle)})
            RedrawWindow(part->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TfrmMain::CenterBanner() {
    for (TControl* view : {static_cast<TControl*>(imgBanner), static_cast<TControl*>(gifBanner)}) {
        view->SetBounds(panBanner->Width() / 2 - view->Width() / 2, panBanner->Height() / 2 - view->Height() / 2,
                        view->Width(), view->Height());
    }
    panLeft->SetWidth(Width() / 2 - 10);
}

// ---- configuration -------------------------------------------------------------------------

void TfrmMain::LoadConfiguration() {
    // ReadStartupConfiguration decides what to show (corvelle-cli config-check reports the same
    // decisions); applying them, in this order, is the window's.
    const TProfileFile ini(ProgramDir + ConfigFileName);
    const TStartupConfiguration start = ReadStartupConfiguration(
        ProgramDir, [&](const std::string& key) { return ini.ReadString(ConfigSection, key); }, ClockSeededPick());
    if (!start.ConfigFound) {
        return;
    }
    if (!start.Values.AppName.empty()) {
        SetCaption(start.Values.AppName);
    }
    if (!start.Values.AfiliateID.empty()) {
        FAfiliateID = start.Values.AfiliateID;
    }
    LoadBannerAndLinks(start);
    if (!start.SkinFile.empty()) {
        LoadSkinFile(start.SkinFile);
    }
    if (!start.Values.IconPath.empty()) {
        FIconPath = start.Values.IconPath;
        if (!start.IconFile.empty()) {
            LoadIcon(start.IconFile);
        }
    }
}

void TfrmMain::LoadBannerAndLinks(const TStartupConfiguration& start) {
    const TBannerRotation& chosen = start.Rotation;
    FBannerURL = chosen.BannerURL;
    FBannerPath = chosen.BannerPath;
    if (!FBannerURL.empty()) {
        const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
        imgBanner->SetCursor(hand);
        gifBanner->SetCursor(hand);
    }
    if (FBannerPath.empty()) {
        panBanner->Hide();
    } else {
        // A picture that cannot be decoded (or is too large to show) raises here and ends the
        // configuration; the strip is hidden, so the window stays as without a banner.
        TBannerView view = TBannerView::None;
        try {
            view = LoadBannerImage(chosen, ProgramDir, *gifBanner, *imgBanner);
        } catch (...) {
            panBanner->Hide();
            throw;
        }
        switch (view) {
        case TBannerView::None:
            panBanner->Hide();
            break;
        case TBannerView::Animated:
            gifBanner->Show();
            imgBanner->Hide();
            panBanner->SetHeight(gifBanner->Height() + 10);
            break;
        case TBannerView::Still:
            gifBanner->Hide();
            imgBanner->Show();
            panBanner->SetHeight(imgBanner->Height() + 10);
            break;
        }
        CenterBanner();
    }
    FLink1URL = chosen.Link1URL;
    FLink1Name = chosen.Link1Name;
    FLink2URL = chosen.Link2URL;
    FLink2Name = chosen.Link2Name;
    lblLink1URL->SetCaption(FLink1Name);
    lblLink1URL->SetURL(FLink1URL);
    lblLink2URL->SetCaption(FLink2Name);
    lblLink2URL->SetURL(FLink2URL);
    UpdateMinimumSize();
}

void TfrmMain::LoadSkinFile(const std::string& fileName) {
    // An empty package leaves the built-in skin; a damaged one raises and the skin data
    // keeps what it had.
    // Every control re-reads its look, size and fit for the new skin, or for none when a
    // damaged package left the data empty.
    // A package the data cannot take (damaged, or of an unknown version) empties it without
    // announcing a new skin, so the frame is told here: its default caption, buttons and borders.
    auto refit = [this] {
        if (bsSkinData1->Empty()) bsSkinForm1->SetSkinData(bsSkinData1.get());
        ApplySkinDataToControls();
    };
    try {
        WithFailureContext("Cannot load the skin from " + ExtractFileName(fileName),
                           [&] { bsSkinData1->LoadPackageFile(fileName); });
    } catch (...) {
        refit();
        throw;
    }
    refit();
}

void TfrmMain::ApplySkinDataToControls() {
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (auto* control = dynamic_cast<TbsSkinControl*>(c)) control->SetSkinData(bsSkinData1.get());
        else if (auto* edit = dynamic_cast<TbsSkinCustomEdit*>(c)) edit->SetSkinData(bsSkinData1.get());
        else if (auto* rich = dynamic_cast<TbsSkinRichEdit*>(c)) rich->SetSkinData(bsSkinData1.get());
        else if (auto* label = dynamic_cast<TbsSkinStdLabel*>(c)) label->SetSkinData(bsSkinData1.get());
        else if (auto* bevel = dynamic_cast<TbsSkinBevel*>(c)) bevel->SetSkinData(bsSkinData1.get());
    }
    FitLabels();
    UpdateMinimumSize();
}

namespace {

// The width at which a number field shows its whole text: the text in the field's font plus
// the field's borders and margins, and a pixel for the caret.
int WholeTextWidth(TbsSkinNumericEdit& field) {
    const HWND wnd = field.Handle();
    RECT format{};
    SendMessageA(wnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const std::string text = field.Text();
    const HDC dc = GetDC(wnd);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(wnd, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(wnd, dc);
    return extent.cx + field.Width() - RectWidth(format) + 2;
}

// The width a panel needs for each of its placed children to be whole: those kept at the
// left end where the rightmost of them ends, those anchored right keep their distance to
// the right edge beyond that. Rules are lines that may end short.
int NeededWidth(const TWinControl& panel) {
    int left = 0, right = 0;
    for (int i = 0; i < panel.ControlCount(); ++i) {
        TControl* c = panel.Controls(i);
        if (!c->Visible() || c->Align() != TAlign::alNone || dynamic_cast<TbsSkinBevel*>(c)) continue;
        if ((c->Anchors() & akRight) && !(c->Anchors() & akLeft)) right = std::max(right, panel.ClientWidth() - c->Left());
        else left = std::max(left, c->Left() + c->Width());
    }
    constexpr int gap = 3;
    return right > 0 ? left + gap + right : left;
}

}  // namespace

void TfrmMain::FitNumberFields() {
    if (!FLaidOut) return;
    for (auto& [field, width] : FFieldWidths)
        if (std::max(width, WholeTextWidth(*field)) != field->Width()) {
            FitLabels();
            UpdateMinimumSize();
            return;
        }
}

void TfrmMain::UpdateMinimumSize() {
    if (!FLaidOut) return;
    // The insets of the frame and of a group around its panels, as they are now.
    const int frameW = Width() - ClientWidth(), frameH = Height() - ClientHeight();
    int groupNeed = 0, groupPanelsH = 0;
    const int groupW = panLeft->Width() - Article1.panButtons->Width();
    for (TArticleControls* a : {&Article1, &Article2}) {
        groupNeed = std::max({groupNeed, NeededWidth(*a->panButtons), NeededWidth(*a->panCounts)});
        groupPanelsH = std::max(groupPanelsH, a->panButtons->Height() + a->panCounts->Height());
    }
    groupNeed += groupW;
    int width = frameW + std::max(NeededWidth(*panCommands), NeededWidth(*panBottom));
    // The first group is half the window less 10; the second takes what is left of the client.
    auto groupsFit = [&](int w) {
        const int left = w / 2 - 10;
        return left >= groupNeed && w - frameW - left - panSpacer->Width() >= groupNeed;
    };
    while (!groupsFit(width)) ++width;
    // A pane keeps room for its scroll bar's two buttons and a thumb.
    const int pane = 3 * Article1.scrArticle->Width();
    const int groupH = panLeft->Height() - Article1.panButtons->Height() - Article1.panCounts->Height() -
                       Article1.rchArticle->Height();
    int height = frameH + groupH + groupPanelsH + pane;
    for (TControl* bar : {static_cast<TControl*>(panCommands), static_cast<TControl*>(panBanner), static_cast<TControl*>(panBottom)})
        if (bar->Visible()) height += bar->Height();
    bsSkinForm1->SetMinimumSize(width, height);
}

void TfrmMain::FitLabels() {
    for (auto& [control, dx] : FLabelShifts) control->SetLeft(control->Left() - dx);
    FLabelShifts.clear();
    auto shift = [&](TControl* c, int dx) {
        c->SetLeft(c->Left() + dx);
        FLabelShifts[c] += dx;
    };
    // Labels and number fields: a field as wide as its value, never narrower than designed.
    std::vector<TControl*> labels;
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (auto* l = dynamic_cast<TbsSkinStdLabel*>(c); l && l->Parent() && !dynamic_cast<TbsSkinLinkLabel*>(l)) {
            labels.push_back(l);
        } else if (auto* field = dynamic_cast<TbsSkinNumericEdit*>(c); field && field->Parent()) {
            auto [designed, added] = FFieldWidths.emplace(field, field->Width());
            if (field->HandleAllocated()) field->SetWidth(std::max(designed->second, WholeTextWidth(*field)));
            labels.push_back(field);
        }
    }
    // Left to right, so a move made for one label is seen by the next one on its row.
    std::sort(labels.begin(), labels.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    constexpr int gap = 3;
    for (TControl* label : labels) {
        TWinControl* parent = label->Parent();
        auto sameRow = [&](TControl* c) { return c->Top() < label->Top() + label->Height() && label->Top() < c->Top() + c->Height(); };
        TControl* next = nullptr;
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            if (c != label && c->Visible() && c->Left() > label->Left() && sameRow(c) && (!next || c->Left() < next->Left()))
                next = c;
        }
        int overflow = next ? label->Left() + label->Width() + gap - next->Left() : 0;
        if (overflow <= 0) continue;
        // A label kept at the right moves left; otherwise what follows it on its row moves right.
        if (label->Anchors() & akRight) {
            shift(label, -overflow);
            continue;
        }
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            if (c != label && c->Left() >= next->Left() && sameRow(c) && !(c->Anchors() & akRight)) shift(c, overflow);
        }
    }
}

void TfrmMain::LoadIcon(const std::string& fileName) {
    HICON big = static_cast<HICON>(LoadImageA(nullptr, fileName.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    if (!big) {
        throw EInvalidGraphic(Format("Cannot load the icon %s", fileName.c_str()));
    }
    if (FIcon) DestroyIcon(FIcon);
    FIcon = big;
    SetIcon(FIcon);
}

// ---- article panes -------------------------------------------------------------------------

void TfrmMain::ArticleChange(int pane) {
    if (Comparing || FFormatting > 0) {
        return;
    }
    TbsSkinRichEdit& edit = *Article(pane).rchArticle;
    // Asked once: fetching a long pane's text costs a few hundred milliseconds.
    const std::string text = edit.Text();
    const std::string t = NormalizeArticleText(text);
    std::string& stored = pane == 1 ? FEngine.FText1 : FEngine.FText2;
    stored = t;
    if (text != t) {
        // Substitutions keep the length, so the caret can go back where the user left it.
        const int selStart = edit.SelStart();
        const int selLength = edit.SelLength();
        edit.SetText(t);
        edit.SetSelStart(selStart);
        edit.SetSelLength(selLength);
    }
    if (pane == 1) ParseArticle(FEngine.FText1, FEngine.FWords1, FEngine.FSentences1, FEngine.FParagraphs1);
    else ParseArticle(FEngine.FText2, FEngine.FWords2, FEngine.FSentences2, FEngine.FParagraphs2);
    ShowCounts(pane);
}

void TfrmMain::ShowCounts(int pane) {
    TArticleControls& a = Article(pane);
    a.edtWords->SetValue(pane == 1 ? FEngine.FWords1.Count() : FEngine.FWords2.Count());
    a.edtSenten->SetValue(pane == 1 ? FEngine.FSentences1.Count() : FEngine.FSentences2.Count());
    a.edtParag->SetValue(pane == 1 ? FEngine.FParagraphs1.Count() : FEngine.FParagraphs2.Count());
}

void TfrmMain::ClearArticle(int pane) {
    Article(pane).rchArticle->Clear();
}

void TfrmMain::ClearHighlighting(int pane) {
    TWaitCursor wait;
    TbsSkinRichEdit& edit = *Article(pane).rchArticle;
    const std::string text = edit.Text();
    if (pane == 1) ParseArticle(text, FEngine.FWords1, FEngine.FSentences1, FEngine.FParagraphs1);
    else ParseArticle(text, FEngine.FWords2, FEngine.FSentences2, FEngine.FParagraphs2);
    ResetHighlighting(edit);
}

void TfrmMain::minNumWordsChange(TObject* Sender) {
    if (minNumWords->Value() == 0) {
        minNumWords->SetValue(1);
    }
}

// ---- formatting ----------------------------------------------------------------------------

void TfrmMain::SetSelBackColor(TbsSkinRichEdit& pane, TColor color) {
    pane.SelAttributes().SetBackColor(color);
}

void TfrmMain::ResetHighlighting(TbsSkinRichEdit& pane) {
    // Formatting only: the text, and so the stored text and lists, stay as they are.
    TFormattingScope formatting(FFormatting);
    pane.WithoutNotify([&] {
        pane.SetSelStart(0);
        pane.SetSelLength(pane.TextLength());
        pane.SelAttributes().SetColor(0);
        pane.SelAttributes().SetStyle(0);
        SetSelBackColor(pane, NoHighlight);
        pane.SetSelStart(0);
        pane.SetSelLength(0);
    });
}

void TfrmMain::AppendRun(const std::string& text, TColor color, TbsSkinRichEdit& pane) {
    pane.SelAttributes().SetStyle(color != NoHighlight ? fsBold : 0);
    SetSelBackColor(pane, color);
    pane.SelAttributes().SetColor(0);
    pane.SetSelText(text);
}

void TfrmMain::ClearInSlices(TbsSkinRichEdit& pane) {
    // Deleting a long content of many format runs in one go takes time quadratic in the runs
    // in some rich edit implementations (seconds for a highlighted 30,000-word article under
    // Wine); deleting it from the end in slices stays linear.
    constexpr int Slice = 4000;
    const HWND wnd = pane.Handle();
    SendMessageA(wnd, WM_SETREDRAW, FALSE, 0);
    for (int length = pane.TextLength(); length > 0; length = pane.TextLength()) {
        CHARRANGE r{length > Slice ? length - Slice : 0, length};
        SendMessageA(wnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
        SendMessageA(wnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    }
    SendMessageA(wnd, WM_SETREDRAW, TRUE, 0);
}

void TfrmMain::FillPane(TbsSkinRichEdit& pane, const std::vector<THighlightRun>& runs) {
    TRtfDocumentFormat format;
    format.FontName = pane.Font().Name();
    // Points from the font's pixel height at the screen's resolution, in half points.
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    format.FontHalfPoints = std::max(2, int(std::lround(std::abs(pane.Font().Height()) * 144.0 / dpi)));
    format.CodePage = int(GetACP());
    format.CharSet = pane.Font().Charset();
    format.ExtraFinalParagraph = true;
    // The text is the pane's own, so the change handling has nothing to do.
    TFormattingScope formatting(FFormatting);
    ClearInSlices(pane);
    const bool accepted = pane.SetRtf(BuildHighlightRtf(runs, format));
    if (!accepted) {
        throw EOutOfResources("The article pane refused its formatted content");
    }
}

void TfrmMain::RenderHighlights(int pane, const TListWords& words) {
    // The stream-in sets the format of every character, so no reset is needed first.
    FillPane(*Article(pane).rchArticle, BuildHighlightRuns(pane == 1 ? FEngine.FText1 : FEngine.FText2, words));
}

// ---- commands ------------------------------------------------------------------------------

void TfrmMain::btnCompareExClick(TObject* Sender) {
    if (Trim(FEngine.FText1).empty() || Trim(FEngine.FText2).empty()) {
        return;
    }
    TWaitCursor wait;
    TComparingScope comparing;
    // Truncated toward zero; the engine compares anything below 1 as 1.
    FEngine.FMinLength = int32_t(std::trunc(std::clamp(minNumWords->Value(), -2147483648.0, 2147483647.0)));
    FEngine.FUnitKind = cbxType->ItemIndex();
    // The stored texts are the panes' texts (every change stores them), and the word
    // positions must point into exactly the text that is rendered back.
    ParseArticle(FEngine.FText1, FEngine.FWords1, FEngine.FSentences1, FEngine.FParagraphs1);
    ParseArticle(FEngine.FText2, FEngine.FWords2, FEngine.FSentences2, FEngine.FParagraphs2);
    // No separate reset of the panes: the rebuild below replaces all of their formatting, and
    // resetting a long, much-highlighted pane through the selection costs seconds.
    const int count = FEngine.RunComparison();
    // The rebuilt panes hold the same text: the caret and selection stay where the user left
    // them, so typing after Compare goes on there.
    for (int pane : {1, 2}) {
        TbsSkinRichEdit& edit = *Article(pane).rchArticle;
        const int selStart = edit.SelStart(), selLength = edit.SelLength();
        RenderHighlights(pane, pane == 1 ? FEngine.FWords1 : FEngine.FWords2);
        edit.SetSelStart(selStart);
        edit.SetSelLength(selLength);
    }
    const double words2 = Article2.edtWords->Value();
    edtDuplicate->SetValue(words2 > 0 ? count / words2 * 100 : 0);
}

void TfrmMain::RunKeywordDensity(int pane) {
    TWaitCursor wait;
    TArticleControls& a = Article(pane);
    TbsSkinRichEdit& edit = *a.rchArticle;
    const std::string text = edit.Text();
    static const TCaseFold fold = SystemCaseFold();
    const TKeywordDensity density =
        corvelle::CalculateKeywordDensity(text, a.edtKw->Text(), int(std::lround(a.edtWords->Value())), fold);
    // The pane is reset and marked in one stream-in: black text, no bold, white background, and
    // yellow under every hit (overlapping hits join), so a long pane with many hits stays
    // responsive.
    std::vector<THighlightRun> runs;
    auto add = [&](size_t from, size_t to, int32_t color) {
        if (to > from) runs.push_back({text.substr(from, to - from), color, false});
    };
    const size_t length = density.Phrase.size();
    size_t done = 0;
    for (size_t i = 0; i < density.Positions.size();) {
        const size_t from = std::min(size_t(density.Positions[i]), text.size());
        size_t to = std::min(from + length, text.size());
        for (++i; i < density.Positions.size() && size_t(density.Positions[i]) <= to; ++i) {
            to = std::max(to, std::min(size_t(density.Positions[i]) + length, text.size()));
        }
        add(done, from, NoHighlight);
        add(from, to, KeywordHighlight);
        done = to;
    }
    add(done, text.size(), NoHighlight);
    FillPane(edit, runs);
    // The last hit stays selected, as marking hit by hit through the selection leaves it.
    if (!density.Positions.empty()) {
        edit.SetSelStart(density.Positions.back());
        edit.SetSelLength(int(length));
    } else {
        edit.SetSelStart(0);
        edit.SetSelLength(0);
    }
    a.edtDensTotal->SetValue(density.Occurrences);
    a.edtDensPerc->SetValueType(TbsValueType::vtFloat);
    a.edtDensPerc->SetDecimal(2);
    a.edtDensPerc->SetValue(density.Percent);
}

void TfrmMain::ImportArticle(int pane) {
    std::filesystem::path file;
    const bool chosen = ChooseImportFile(file);
    // The user goes on in the pane the command was for, whatever the dialog's answer; the
    // Import button keeps no focus (and so no active look) once its dialog is gone.
    TbsSkinRichEdit& edit = *Article(pane).rchArticle;
    if (edit.CanFocus()) edit.SetFocus();
    if (!chosen) {
        return;
    }
    TWaitCursor wait;
    // Read and converted in full first: a file that cannot be imported leaves the pane as it was.
    const TImportedArticle article = ReadImportedArticle(file);
    if (!article.RichText || !edit.SetRtf(article.Content)) {
        edit.Lines().SetText(article.Content);
    }
    if (article.Document) {
        Application->ProcessMessages();
    }
}

void TfrmMain::btnHelpClick(TObject* Sender) {
    OpenInBrowser(HelpPageAddress, BrowserLauncher);
}

void TfrmMain::btnMakeMoneyClick(TObject* Sender) {
    OpenInBrowser(AffiliatePageFor(FAfiliateID), BrowserLauncher);
}

void TfrmMain::imgBannerClick(TObject* Sender) {
    if (!FBannerURL.empty()) OpenInBrowser(FBannerURL, BrowserLauncher);
}

void TfrmMain::gifBannerClick(TObject* Sender) {
    if (!FBannerURL.empty()) OpenInBrowser(FBannerURL, BrowserLauncher);
}

}  // namespace corvelle
