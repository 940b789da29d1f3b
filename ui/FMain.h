// The main window: two article panes with live counts, the Compare command that paints
// duplicated passages, keyword density, import, the branding read from the side files and
// the web-page buttons.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ComparisonEngine.h"
#include "Forms.h"
#include "HighlightRendering.h"
#include "UUtils.h"

namespace corvelle {

class TbsSkinPanel;
class TbsSkinGroupBox;
class TbsSkinButton;
class TbsSkinStdLabel;
class TbsSkinLinkLabel;
class TbsSkinNumericEdit;
class TbsSkinSpinEdit;
class TbsSkinComboBox;
class TbsSkinRichEdit;
class TbsSkinScrollBar;
class TbsSkinEdit;
class TbsSkinBevel;
struct TStartupConfiguration;
class TbsSkinMessage;
class TbsSkinOpenDialog;
class TbsSkinData;
class TbsSkinForm;
class TbsCompressedStoredSkin;
class TImage;
class TGIFAnimator;

// True while the Compare command runs: the panes' change handling then does nothing.
extern bool Comparing;

// Keyword marks are yellow (0x00BBGGRR).
constexpr int32_t KeywordHighlight = 0x00FFFF;

class TfrmMain : public TForm {
public:
    // programDir: where the side files are looked up; empty for the executable's directory.
    explicit TfrmMain(TComponent* owner, const std::string& programDir = "");
    ~TfrmMain() override;

    // The window's skin: the built-in package, applied before the controls are created,
    // and the skin data every skinned control reads its look from.
    std::unique_ptr<TbsCompressedStoredSkin> bsCompressedStoredSkin1;
    std::unique_ptr<TbsSkinData> bsSkinData1;
    // The look of skinned message boxes (both its skin data references are bsSkinData1).
    TbsSkinMessage* msgMain = nullptr;
    // The skinned frame: caption, borders, caption buttons and system menu (owned by the form).
    TbsSkinForm* bsSkinForm1 = nullptr;

    // Controls, in the window's layout order.
    TbsSkinPanel* panCommands = nullptr;
    TbsSkinButton* btnCompareEx = nullptr;
    TbsSkinButton* btnHelp = nullptr;
    TbsSkinButton* btnMakeMoney = nullptr;
    TbsSkinPanel* panBanner = nullptr;
    TImage* imgBanner = nullptr;
    TGIFAnimator* gifBanner = nullptr;
    TbsSkinPanel* panBottom = nullptr;
    TbsSkinNumericEdit* edtDuplicate = nullptr;
    TbsSkinStdLabel* lblMinLength = nullptr;
    TbsSkinSpinEdit* minNumWords = nullptr;
    TbsSkinComboBox* cbxType = nullptr;
    TbsSkinLinkLabel* lblLink1URL = nullptr;
    TbsSkinLinkLabel* lblLink2URL = nullptr;
    TbsSkinGroupBox* panLeft = nullptr;
    TbsSkinPanel* panSpacer = nullptr;
    TbsSkinGroupBox* panRight = nullptr;

    // One article group's controls; N = 1 for "Article 1", 2 for "Article 2".
    struct TArticleControls {
        TbsSkinPanel* panButtons = nullptr;
        TbsSkinButton* btnImport = nullptr;
        TbsSkinButton* btnClearH = nullptr;
        TbsSkinButton* btnClear = nullptr;
        TbsSkinRichEdit* rchArticle = nullptr;
        TbsSkinScrollBar* scrArticle = nullptr;
        TbsSkinPanel* panCounts = nullptr;
        TbsSkinNumericEdit* edtWords = nullptr;
        TbsSkinNumericEdit* edtSenten = nullptr;
        TbsSkinNumericEdit* edtParag = nullptr;
        TbsSkinEdit* edtKw = nullptr;
        TbsSkinButton* btnCalculateKwDensity = nullptr;
        TbsSkinNumericEdit* edtDensPerc = nullptr;
        TbsSkinNumericEdit* edtDensTotal = nullptr;
    };
    TArticleControls Article1, Article2;
    TArticleControls& Article(int pane) { return pane == 1 ? Article1 : Article2; }

    // Branding and links read from the configuration.
    std::string FAfiliateID;
    std::string FBannerURL, FBannerPath;
    std::string FLink1URL, FLink2URL, FLink1Name, FLink2Name;
    std::string FIconPath;
    // The article lists, stored texts and comparison settings (FWords1 ... FColorIndex).
    TComparisonEngine FEngine;

    // Handlers.
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormResize(TObject* Sender);
    void rchArticle1Change(TObject* Sender) { ArticleChange(1); }
    void rchArticle2Change(TObject* Sender) { ArticleChange(2); }
    void btnClear1Click(TObject* Sender) { ClearArticle(1); }
    void btnClear2Click(TObject* Sender) { ClearArticle(2); }
    void btnClearH1Click(TObject* Sender) { ClearHighlighting(1); }
    void btnClearH2Click(TObject* Sender) { ClearHighlighting(2); }
    void minNumWordsChange(TObject* Sender);
    void btnCompareExClick(TObject* Sender);
    void btnCalculateKwDensity1Click(TObject* Sender) { RunKeywordDensity(1); }
    void btnCalculateKwDensity2Click(TObject* Sender) { RunKeywordDensity(2); }
    void btnImport1Click(TObject* Sender) { ImportArticle(1); }
    void btnImport2Click(TObject* Sender) { ImportArticle(2); }
    void btnHelpClick(TObject* Sender);
    void btnMakeMoneyClick(TObject* Sender);
    void imgBannerClick(TObject* Sender);
    void gifBannerClick(TObject* Sender);

    // Pane formatting.
    void SetSelBackColor(TbsSkinRichEdit& pane, TColor color);
    void ResetHighlighting(TbsSkinRichEdit& pane);
    // Inserts text at the caret in one format: black, bold on color unless it is NoHighlight.
    void AppendRun(const std::string& text, TColor color, TbsSkinRichEdit& pane);
    // Rebuilds the pane from its stored text and word list in one stream-in; the pane then
    // holds exactly its stored text, with the highlight runs as formatting.
    virtual void RenderHighlights(int pane, const TListWords& words);
    // Replaces the pane's content by runs, keeping its font.
    void FillPane(TbsSkinRichEdit& pane, const std::vector<THighlightRun>& runs);
    // Empties the pane quickly however many format runs it holds (no change handling).
    void ClearInSlices(TbsSkinRichEdit& pane);

    // The skinned open dialog of both Import buttons (owned by the form); it keeps its folder,
    // size and view style from one import to the next.
    TbsSkinOpenDialog* OpenDialog1 = nullptr;
    // The platform steps the tests replace: the file dialog (OpenDialog1 by default) and the browser.
    std::function<bool(std::filesystem::path& file)> ChooseImportFile;
    TBrowserLauncher BrowserLauncher;
    // Directory of the side files (the executable's), ending in a separator.
    std::string ProgramDir;

    // Reads the side files; run at the end of FormCreate.
    void LoadConfiguration();
    // Gives every control the window's skin data, so each re-reads its look, size and fit
    // (also after the data was emptied: the default looks), and refits the label rows.
    void ApplySkinDataToControls();

private:
    void CreateSkinForm();
    void BuildControls();
    void BuildArticleGroup(TbsSkinGroupBox* group, TArticleControls& a, int pane);
    void ArticleChange(int pane);
    void ShowCounts(int pane);
    void ClearArticle(int pane);
    void ClearHighlighting(int pane);
    void RunKeywordDensity(int pane);
    void ImportArticle(int pane);
    void CenterBanner();
    // Shows the chosen banner and links.
    void LoadBannerAndLinks(const TStartupConfiguration& start);
    // Seam for the skin engine: applies a skin package file.
    void LoadSkinFile(const std::string& fileName);
    // Widens every number field to its whole value and moves the controls beside each label
    // or field so that its caption or value, in the skin's font, is not covered; undoes the
    // previous moves first.
    void FitLabels();
    std::map<TControl*, int> FLabelShifts;
    // Number fields at their designed width; each is widened to show its whole value.
    std::map<TbsSkinNumericEdit*, int> FFieldWidths;
    // Refits the rows when a number no longer fits its field (or fits a narrower one again).
    void FitNumberFields();
    // Gives the frame the smallest window at which every control is whole, growing the
    // window when it is smaller.
    void UpdateMinimumSize();
    void LoadIcon(const std::string& fileName);

    HICON FIcon = nullptr;
    bool FLaidOut = false;  // every control exists and has its skin
    int FFormatting = 0;  // > 0 while a pane's formatting (not its text) is being replaced
};

extern TfrmMain* frmMain;

}  // namespace corvelle
