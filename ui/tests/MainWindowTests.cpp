#include <gtest/gtest.h>

#include <windows.h>
#include <richedit.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <memory>

#include "ArticleImport.h"
#include "ComparisonEngine.h"
#include "Configuration.h"
#include "FMain.h"
#include "GIFAnimator.h"
#include "Image.h"
#include "Segmenter.h"
#include "SkinData.h"
#include "WideText.h"
#include "WindowTestSupport.h"
#include "ZipFixture.h"
#include "TbsSkinBevel.h"
#include "TbsSkinButton.h"
#include "TbsSkinComboBox.h"
#include "TbsSkinEdit.h"
#include "TbsSkinNumericEdit.h"
#include "TbsOpenDlgForm.h"
#include "TbsSkinOpenDialog.h"
#include "TbsSkinPanel.h"
#include "TbsSkinRichEdit.h"
#include "TbsSkinScrollBar.h"
#include "TbsSkinSpinEdit.h"
#include "SkinData.h"
#include "TbsSkinMessage.h"
#include "TbsSkinStdLabel.h"
#include "SkinData.h"
#include "TbsSkinForm.h"
#include "TbsSkinPopupWindow.h"

using namespace corvelle;
using namespace corvelle::testing;

namespace {

constexpr uint32_t Aqua = 0xFFFF00;
constexpr uint32_t Yellow = 0x00FFFF;
constexpr uint32_t White = 0xFFFFFF;

std::vector<std::string> TempDirs;

std::string NewTempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    const std::string dir = Format("%scorvelle-ui-%lu-%d\\", base, GetCurrentProcessId(), ++counter);
    CreateDirectoryA(dir.c_str(), nullptr);
    TempDirs.push_back(dir);
    return dir;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A 16 x 16 32-bit icon file.
std::string IconFileBytes() {
    std::string s;
    auto u16 = [&](int v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(int(v & 0xFFFF)); u16(int(v >> 16)); };
    const uint32_t imageSize = 40 + 16 * 16 * 4 + 16 * 4;
    u16(0); u16(1); u16(1);
    s += char(16); s += char(16); s += char(0); s += char(0);
    u16(1); u16(32); u32(imageSize); u32(22);
    u32(40); u32(16); u32(32); u16(1); u16(32); u32(0); u32(16 * 16 * 4); u32(0); u32(0); u32(0); u32(0);
    for (int i = 0; i < 16 * 16; ++i) u32(0xFF3366CC);
    for (int i = 0; i < 16; ++i) u32(0);
    return s;
}

// A 40 x 20 red GIF.
std::string GifBytes() {
    static const unsigned char bytes[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x28, 0x00, 0x14, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x28, 0x00, 0x14, 0x00,
        0x00, 0x02, 0x1a, 0x84, 0x8f, 0xa9, 0xcb, 0xed, 0x0f, 0xa3, 0x9c, 0xb4, 0xda, 0x8b, 0xb3, 0xde, 0xbc, 0xfb,
        0x0f, 0x86, 0xe2, 0x48, 0x96, 0xe6, 0x89, 0xa6, 0xea, 0x8a, 0x15, 0x00, 0x3b};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// The form under test with the platform steps replaced: no dialog, no browser.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = NewTempDir();
        Application->OnException = [this](TObject*, Exception& e) { Errors.push_back(e.ClassName() + std::string(": ") + e.Message()); };
    }
    void TearDown() override {
        delete Form;
        Application->OnException = nullptr;
        Comparing = false;
        std::error_code ignored;
        for (const std::string& dir : TempDirs) std::filesystem::remove_all(dir, ignored);
        TempDirs.clear();
    }
    // Shown, as a user has it (the skinned buttons track the mouse over a visible window).
    // Closing a shown window costs Wine seconds without a window manager, so tables reuse one.
    // fakeDialog: Import takes NextPath, or else NextFile, instead of running the open dialog.
    TfrmMain& Open(bool fakeDialog = true) {
        Form = new TfrmMain(Application, Dir);
        if (fakeDialog) {
            Form->ChooseImportFile = [this](std::filesystem::path& file) {
                if (NextFile.empty() && NextPath.empty()) return false;
                file = NextPath.empty() ? std::filesystem::path(AnsiToWide(NextFile)) : NextPath;
                return true;
            };
        }
        Form->BrowserLauncher = {[] { return std::string("\"C:\\browser.exe\" \"%1\""); },
                                 [this](const std::string& file, const std::string& params) { Opened.push_back(file + " " + params); }};
        Form->Show();
        PumpMessages();
        return *Form;
    }
    TbsSkinRichEdit& Pane(int n) { return *Form->Article(n).rchArticle; }
    // Puts a whole text into a pane as a paste would (one change).
    void SetPane(int n, const std::string& text) {
        Pane(n).SetText(text);
        PumpMessages();
    }
    std::string Shown(TbsSkinNumericEdit* e) { return e->Text(); }
    std::vector<std::string> Counts(int n) {
        auto& a = Form->Article(n);
        return {Shown(a.edtWords), Shown(a.edtSenten), Shown(a.edtParag)};
    }

    std::string Dir;
    TfrmMain* Form = nullptr;
    std::string NextFile;  // in the system code page
    std::filesystem::path NextPath;
    std::vector<std::string> Opened;
    std::vector<std::string> Errors;
};

using Strings = std::vector<std::string>;

// What the pane looks like when rebuilt run by run through the selection, the way the window
// was first specified (gaps inside a run keep its colour), but with the whole tail written.
std::vector<TCharFormat> RunByRunReference(TfrmMain& form, int pane, const std::string& text, const TListWords& words) {
    TbsSkinRichEdit& edit = *form.Article(pane).rchArticle;
    Comparing = true;
    form.ResetHighlighting(edit);
    edit.Clear();
    int prevEnd = 1;
    int32_t prevColor = NoHighlight;
    for (int i = 0; i < words.Count(); ++i) {
        const TWord& w = *words.Items(i);
        const std::string gap = text.substr(size_t(prevEnd - 1), size_t(w.StartPos - prevEnd));
        if (!gap.empty()) form.AppendRun(gap, w.Color == prevColor ? w.Color : NoHighlight, edit);
        form.AppendRun(text.substr(size_t(w.StartPos - 1), size_t(w.EndPos - w.StartPos)), w.Color, edit);
        prevEnd = w.EndPos;
        prevColor = w.Color;
    }
    if (size_t(prevEnd - 1) < text.size()) form.AppendRun(text.substr(size_t(prevEnd - 1)), prevColor, edit);
    Comparing = false;
    return CharFormats(edit);
}

}  // namespace

TEST_F(MainWindowTest, TypingPastingAndDeleteKeepStoredTextAndCounts) {
    TfrmMain& f = Open();
    EXPECT_EQ(Counts(1), (Strings{"0", "0", "0"}));
    TypeText(Pane(1), "a b");
    EXPECT_EQ(Counts(1), (Strings{"2", "1", "1"}));
    EXPECT_EQ(f.FEngine.FText1, "a b");
    TypeText(Pane(1), "\r\nc. d");
    EXPECT_EQ(Pane(1).Text(), "a b\r\nc. d");
    EXPECT_EQ(f.FEngine.FText1, "a b\r\nc. d");
    EXPECT_EQ(Counts(1), (Strings{"4", "3", "2"}));

    // No-break space, right quote and en dash arrive as their plain forms.
    PasteText(Pane(2), "x\xA0y It\x92s \x96 z");
    EXPECT_EQ(Pane(2).Text(), "x y It's - z");
    EXPECT_EQ(f.FEngine.FText2, "x y It's - z");
    EXPECT_EQ(Counts(2), (Strings{"5", "1", "1"}));
    // Typing goes on where it was, after the substitution.
    TypeText(Pane(2), "\xA0!");
    EXPECT_EQ(Pane(2).Text(), "x y It's - z !");

    ClickControl(*f.Article2.btnClear);
    EXPECT_EQ(Pane(2).Text(), "");
    EXPECT_EQ(f.FEngine.FText2, "");
    EXPECT_EQ(Counts(2), (Strings{"0", "0", "0"}));
    EXPECT_EQ(Counts(1), (Strings{"4", "3", "2"}));
    EXPECT_EQ(Pane(1).Text(), "a b\r\nc. d");
}

TEST_F(MainWindowTest, MinimumLengthZeroTurnsIntoOne) {
    TfrmMain& f = Open();
    f.minNumWords->SetValue(0);
    EXPECT_EQ(f.minNumWords->Value(), 1);
    f.minNumWords->SetValue(3);
    EXPECT_EQ(f.minNumWords->Value(), 3);
}

TEST_F(MainWindowTest, CompareShowsThePercentageAndPaintsExactlyTheStoredTexts) {
    struct Case {
        const char* name;
        std::string text1, text2;
        double minLength;
        int unit;
        const char* shown;  // the duplicate field
    } cases[] = {
        {"identical", "a b c d", "a b c d", 2, 0, "100"},
        {"two of three, 66.67 shows 67", "a b c", "a b z", 2, 0, "67"},
        {"nothing in common", "x y", "a b c d", 1, 0, "0"},
        // 'Hello world', 'world Second', 'Second line', 'line here' extend one run over 5 of 7 words.
        {"line breaks at the end are kept", "Hello world.\r\nSecond line here\r\n", "He said Hello world. Second line here\r\n\r\n", 2, 0,
         "71"},
        {"final full stop is kept", "One two.", "one two.", 1, 0, "100"},
        {"sentences: the second window searches on from the first match", "A b. C d.\r\n", "C d. A b!", 1, 1, "50"},
        // 'p q' is not found, the paragraph 'r s' is: 2 of 4 words.
        {"paragraphs", "p q\r\nr s", "r s\r\nt u\r\n", 1, 2, "50"},
        // One-word windows: 'c' and 'a' are found after wrapping to the start, 'b' follows 'a'.
        {"minimum below one compares as one", "c a b", "a b c", -4, 0, "100"},
        {"accented letters and tabs", "caf\xE9\tcr\xE8me, br\xFBl\xE9" "e", "CAF\xE9\tcr\xE8me br\xFBl\xE9" "e!", 1, 0, "100"},
    };
    TfrmMain& f = Open();
    for (const Case& c : cases) {
        SetPane(1, c.text1);
        SetPane(2, c.text2);
        f.minNumWords->SetValue(c.minLength);
        f.cbxType->SetItemIndex(c.unit);
        ClickControl(*f.btnCompareEx);
        EXPECT_TRUE(Errors.empty()) << c.name << ": " << (Errors.empty() ? "" : Errors[0]);
        EXPECT_FALSE(Comparing) << c.name;
        EXPECT_EQ(Shown(f.edtDuplicate), c.shown) << c.name;
        // Formatting only: both panes hold their texts byte for byte.
        EXPECT_EQ(Pane(1).Text(), c.text1) << c.name;
        EXPECT_EQ(Pane(2).Text(), c.text2) << c.name;
        EXPECT_EQ(f.FEngine.FText1, c.text1) << c.name;

        // The same colours and bold runs as inserting run by run.
        for (int pane : {1, 2}) {
            const std::vector<TCharFormat> streamed = CharFormats(Pane(pane));
            const TListWords& words = pane == 1 ? f.FEngine.FWords1 : f.FEngine.FWords2;
            const std::string text = pane == 1 ? c.text1 : c.text2;
            const std::vector<TCharFormat> reference = RunByRunReference(f, pane, text, words);
            EXPECT_EQ(streamed, reference) << c.name << " pane " << pane;
        }
    }
}

TEST_F(MainWindowTest, CompareMarksWordsBoldOnTheirColourAndClearHighlightingUndoesIt) {
    TfrmMain& f = Open();
    SetPane(1, "a b c");
    SetPane(2, "x a b");
    f.minNumWords->SetValue(2);
    ClickControl(*f.btnCompareEx);
    const auto formats = CharFormats(Pane(2));
    ASSERT_EQ(formats.size(), 5u);
    const TCharFormat expected[] = {
        {'x', false, 0, White}, {' ', false, 0, White}, {'a', true, 0, Aqua}, {' ', true, 0, Aqua}, {'b', true, 0, Aqua},
    };
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(formats[i], expected[i]) << i;
    EXPECT_EQ(Shown(f.edtDuplicate), "67");

    // The screen shows the highlight in both panes.
    EXPECT_GT(CaptureClient(Pane(1).Handle()).Count(0x00FFFF), 0);  // aqua as 0x00RRGGBB
    EXPECT_GT(CaptureClient(Pane(2).Handle()).Count(0x00FFFF), 0);

    ClickControl(*f.Article2.btnClearH);
    for (const TCharFormat& c : CharFormats(Pane(2))) {
        EXPECT_FALSE(c.Bold);
        EXPECT_EQ(c.BackColor, White);
    }
    UpdateWindow(Pane(2).Handle());
    EXPECT_EQ(CaptureClient(Pane(2).Handle()).Count(0x00FFFF), 0);
    EXPECT_GT(CaptureClient(Pane(1).Handle()).Count(0x00FFFF), 0);
    EXPECT_EQ(Shown(f.edtDuplicate), "67");
    EXPECT_EQ(Counts(2), (Strings{"3", "1", "1"}));
    EXPECT_EQ(f.FEngine.FWords2.Items(1)->Color, NoHighlight);
}

TEST_F(MainWindowTest, CompareWithABlankArticleDoesNothing) {
    TfrmMain& f = Open();
    SetPane(1, "a b");
    SetPane(2, "a b");
    ClickControl(*f.btnCompareEx);
    EXPECT_EQ(Shown(f.edtDuplicate), "100");
    SetPane(2, "   \r\n ");
    const auto before = CharFormats(Pane(1));
    ClickControl(*f.btnCompareEx);
    EXPECT_EQ(Shown(f.edtDuplicate), "100");
    EXPECT_EQ(CharFormats(Pane(1)), before);
}

namespace {
// A window whose rebuild fails, to see the command clean up.
class TFailingRenderForm : public TfrmMain {
public:
    using TfrmMain::TfrmMain;
    void RenderHighlights(int, const TListWords&) override { throw EOutOfResources("render failed"); }
};
}  // namespace

TEST_F(MainWindowTest, AFailingCompareStillClearsComparing) {
    Form = new TFailingRenderForm(Application, Dir);
    Form->Show();
    SetPane(1, "a b");
    SetPane(2, "a b");
    ClickControl(*Form->btnCompareEx);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "EOutOfResources: render failed");
    EXPECT_FALSE(Comparing);
    // The panes' change handling still works.
    SetPane(1, "a b c");
    EXPECT_EQ(Counts(1), (Strings{"3", "1", "1"}));
}

TEST_F(MainWindowTest, KeywordDensityMarksAndCounts) {
    struct Case {
        const char* name;
        std::string text, phrase;
        const char* total;
        const char* percent;
        std::vector<std::pair<int, int>> marks;  // [from, to) in yellow
    } cases[] = {
        {"case-insensitive substring", "The cat sat. CAT!", "cat", "2", "50.00", {{4, 7}, {13, 16}}},
        {"phrase is trimmed", "The cat sat. CAT!", "  cat \t", "2", "50.00", {{4, 7}, {13, 16}}},
        {"inside words and overlapping", "aaa concatenate", "aa", "2", "100.00", {{0, 3}}},
        {"across lines", "one two\r\nthree", "two", "1", "33.33", {{4, 7}}},
        {"empty pane", "", "cat", "0", "0.00", {}},
        {"empty phrase", "some words", "", "0", "0.00", {}},
        {"no words in the pane", "... !!", ".", "3", "0.00", {{0, 3}}},
        {"accented capitals fold as in the control's search", "CAF\xC9 au lait, caf\xE9", "caf\xE9", "2", "50.00", {{0, 4}, {14, 18}}},
    };
    TfrmMain& f = Open();
    for (const Case& c : cases) {
        SetPane(1, "left pane cat");
        SetPane(2, c.text);
        const auto pane1 = CharFormats(Pane(1));
        f.Article2.edtKw->SetText(c.phrase);
        ClickControl(*f.Article2.btnCalculateKwDensity);
        EXPECT_TRUE(Errors.empty()) << c.name;
        EXPECT_EQ(Shown(f.Article2.edtDensTotal), c.total) << c.name;
        EXPECT_EQ(Shown(f.Article2.edtDensPerc), c.percent) << c.name;
        EXPECT_EQ(Pane(2).Text(), c.text) << c.name;
        // The last hit (the end of the last mark) stays selected; without hits the caret is at the start.
        const int length = c.marks.empty() ? 0 : int(Trim(c.phrase).size());
        EXPECT_EQ(Pane(2).SelStart(), c.marks.empty() ? 0 : c.marks.back().second - length) << c.name;
        EXPECT_EQ(Pane(2).SelLength(), length) << c.name;
        const auto formats = CharFormats(Pane(2));
        // The same formats as marking each hit through the selection.
        Comparing = true;
        f.ResetHighlighting(Pane(2));
        for (auto [from, to] : c.marks) {
            Pane(2).SetSelStart(from);
            Pane(2).SetSelLength(to - from);
            Pane(2).SelAttributes().SetColor(0);
            Pane(2).SelAttributes().SetStyle(0);
            f.SetSelBackColor(Pane(2), Yellow);
        }
        Comparing = false;
        EXPECT_EQ(CharFormats(Pane(2)), formats) << c.name;
        for (size_t i = 0; i < formats.size(); ++i) {
            if (formats[i].Char == '\r' || formats[i].Char == '\n') continue;  // the paragraph mark's format is the control's
            bool marked = false;
            for (auto [from, to] : c.marks) marked |= int(i) >= from && int(i) < to;
            EXPECT_EQ(formats[i].BackColor, marked ? Yellow : White) << c.name << " at " << i;
            EXPECT_FALSE(formats[i].Bold) << c.name << " at " << i;
            EXPECT_EQ(formats[i].TextColor, 0u) << c.name << " at " << i;
        }
        // Pane 1 is another pane's business.
        EXPECT_EQ(CharFormats(Pane(1)), pane1) << c.name;
        EXPECT_EQ(Shown(f.Article1.edtDensTotal), "0") << c.name;
    }
}

TEST_F(MainWindowTest, DensityKeepsTheComparisonColoursOfTheLists) {
    TfrmMain& f = Open();
    SetPane(1, "a b");
    SetPane(2, "a b");
    ClickControl(*f.btnCompareEx);
    f.Article2.edtKw->SetText("b");
    ClickControl(*f.Article2.btnCalculateKwDensity);
    EXPECT_EQ(f.FEngine.FWords2.Items(0)->Color, int32_t(Aqua));
    EXPECT_EQ(CharFormats(Pane(2))[0].BackColor, White);  // the pane shows only the keyword now
    EXPECT_EQ(CharFormats(Pane(2))[2].BackColor, Yellow);
}

TEST_F(MainWindowTest, ImportReadsTextRtfAndDocuments) {
    WriteFile(Dir + "plain.txt", "one two.");
    WriteFile(Dir + "styled.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b Bold} text\\par second line}");
    WriteFile(Dir + "report.docx",
              BuildDocx("<w:p><w:r><w:t>First para.</w:t></w:r></w:p><w:p><w:r><w:t>Second &amp; last</w:t></w:r></w:p>"));
    WriteFile(Dir + "essay.odt", BuildOdt("<text:h>Title</text:h><text:p>Body  text.</text:p>"));
    // Without a word processor a name that only contains ".doc" is read as what it is.
    WriteFile(Dir + "notes.DOC.txt", "plain words");
    WriteFile(Dir + "utf8.txt", "\xEF\xBB\xBF" "caf\xC3\xA9 cr\xC3\xA8me");
    WriteFile(Dir + "utf8-no-mark.txt", "caf\xC3\xA9 cr\xC3\xA8me");
    WriteFile(Dir + "utf16.txt", std::string("\xFF\xFE" "a\0 \0\xE9\0", 8));
    WriteFile(Dir + "form-feed.txt", "page one\fpage two");
    struct Case {
        const char* file;
        std::string text;
        Strings counts;
    } cases[] = {
        {"plain.txt", "one two.", {"2", "1", "1"}},
        {"styled.rtf", "Bold text\r\nsecond line", {"4", "2", "2"}},
        {"report.docx", "First para.\r\nSecond & last", {"5", "2", "2"}},
        {"essay.odt", "Title\r\nBody text.", {"3", "2", "2"}},
        {"notes.DOC.txt", "plain words", {"2", "1", "1"}},
        {"utf8.txt", "caf\xE9 cr\xE8me", {"2", "1", "1"}},
        {"utf8-no-mark.txt", "caf\xE9 cr\xE8me", {"2", "1", "1"}},
        {"utf16.txt", "a \xE9", {"2", "1", "1"}},
        {"form-feed.txt", "page one\fpage two", {"3", "1", "1"}},
    };
    TfrmMain& f = Open();
    for (const Case& c : cases) {
        SetPane(2, "old content");
        NextFile = Dir + c.file;
        ClickControl(*f.Article2.btnImport);
        EXPECT_TRUE(Errors.empty()) << c.file << ": " << (Errors.empty() ? "" : Errors[0]);
        Errors.clear();
        EXPECT_EQ(Pane(2).Text(), c.text) << c.file;
        EXPECT_EQ(f.FEngine.FText2, c.text) << c.file;
        EXPECT_EQ(Counts(2), c.counts) << c.file;
    }
    EXPECT_EQ(Counts(1), (Strings{"0", "0", "0"}));
}

TEST_F(MainWindowTest, ImportReadsFilesOfAnyName) {
    // A name the system code page cannot spell, as the open dialog hands it over in UTF-16.
    const std::wstring name = std::wstring(Dir.begin(), Dir.end()) + L"\u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430.txt";
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "one two.", 8, &written, nullptr);
    CloseHandle(file);
    TfrmMain& f = Open();
    SetPane(1, "old content");
    NextPath = name;
    ClickControl(*f.Article1.btnImport);
    EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors[0]);
    EXPECT_EQ(Pane(1).Text(), "one two.");
    DeleteFileW(name.c_str());
}

TEST_F(MainWindowTest, ImportRunsTheSkinnedOpenDialogCancelLeavesThePaneAndTheFolderIsKept) {
    WriteFile(Dir + "plain.txt", "one two.");
    TfrmMain& f = Open(false);
    SetPane(1, "kept text");
    TbsSkinOpenDialog& dialog = *f.OpenDialog1;
    dialog.SetFileName(Dir);
    int shown = 0;
    dialog.OnShowForm = [&](TbsOpenDlgForm& form) {
        ++shown;
        EXPECT_EQ(form.Caption(), "Open file");
        EXPECT_EQ(form.bsSkinForm1->SkinData(), f.bsSkinData1.get());
        EXPECT_EQ(form.FileListView->SkinData(), f.bsSkinData1.get());
        PostMessageA(form.FileNameEdit->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    };
    ClickControl(*f.Article1.btnImport);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Pane(1).Text(), "kept text");
    EXPECT_EQ(Counts(1), (Strings{"2", "1", "1"}));

    // The next import opens in the same folder; a file chosen there is read into the pane.
    dialog.OnShowForm = [&](TbsOpenDlgForm& form) {
        ++shown;
        TbsSkinFileListView& list = *form.FileListView;
        for (int i = 0; i < list.ItemCount(); ++i)
            if (list.ItemName(i) == "plain.txt") list.SetItemIndex(i);
        PostMessageA(form.FileNameEdit->Handle(), WM_KEYDOWN, VK_RETURN, 1);
    };
    ClickControl(*f.Article1.btnImport);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Pane(1).Text(), "one two.");
    EXPECT_EQ(dialog.FileName(), Dir + "plain.txt");
    EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors[0]);
}

TEST_F(MainWindowTest, AFailedImportLeavesThePaneExactlyAsItWas) {
    // A 6 MB binary: random bytes with NULs (a program or a PDF picked from "All files"), and the
    // same without NULs; both used to bring the rich edit control down under Wine.
    std::string binary(6 * 1024 * 1024, '\0'), noNul(binary.size(), 'a');
    uint32_t seed = 12345;
    for (size_t i = 0; i < binary.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        binary[i] = char(seed >> 24);
        noNul[i] = char(1 + (seed >> 24) % 255);
    }
    WriteFile(Dir + "program.exe", binary);
    WriteFile(Dir + "random.dat", noNul);
    WriteFile(Dir + "broken.docx", "PK\x03\x04 not really an archive");
    WriteFile(Dir + "old.doc", "\xD0\xCF\x11\xE0 an old binary document");
    std::string manyLines;
    for (int i = 0; i < 600000; ++i) manyLines += "x\r\n";
    WriteFile(Dir + "lines.txt", manyLines);
    WriteFile(Dir + "locked.txt", "words held open elsewhere");
    // Another program holds the file open without sharing it.
    const HANDLE lock = CreateFileA((Dir + "locked.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    char sharing[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_SHARING_VIOLATION, 0, sharing,
                   sizeof sharing, nullptr);
    const std::string sharingText = TrimRight(sharing);
    ASSERT_FALSE(sharingText.empty());

    TfrmMain& f = Open();
    NextFile.clear();  // the user cancels
    SetPane(1, "keep me");
    ClickControl(*f.Article1.btnImport);
    EXPECT_EQ(Pane(1).Text(), "keep me");
    EXPECT_TRUE(Errors.empty());

    struct Case {
        const char* file;
        std::vector<std::string> says;     // parts the message must hold
        std::vector<std::string> neverSays;
    } cases[] = {
        {"program.exe", {"EDocumentError: ", "program.exe", "not a text file"}, {"word processor"}},
        {"random.dat", {"EDocumentError: ", "random.dat", "not a text file"}, {"word processor"}},
        {"broken.docx", {"EDocumentError: Cannot read document ", "broken.docx", "zip"}, {"word processor"}},
        {"old.doc", {"EDocumentError: ", "old.doc", "no word processor is installed"}, {}},
        {"lines.txt", {"EDocumentError: ", "lines.txt", "600001 lines"}, {"word processor"}},
        {"locked.txt", {"EFOpenError: ", "locked.txt", sharingText}, {"Permission denied", "word processor"}},
        {"missing.txt", {"EFOpenError: ", "missing.txt"}, {"word processor"}},
    };
    // A compared, highlighted article: its text, counts and marks must all survive.
    SetPane(1, "keep me, all of me");
    SetPane(2, "all of me");
    ClickControl(*f.btnCompareEx);
    const auto formats = CharFormats(Pane(1));
    ASSERT_NE(formats[9].BackColor, White);
    for (const Case& c : cases) {
        Errors.clear();
        NextFile = Dir + c.file;
        ClickControl(*f.Article1.btnImport);
        ASSERT_EQ(Errors.size(), 1u) << c.file;
        for (const std::string& part : c.says) EXPECT_NE(Errors[0].find(part), std::string::npos) << Errors[0];
        for (const std::string& part : c.neverSays) EXPECT_EQ(Errors[0].find(part), std::string::npos) << Errors[0];
        EXPECT_EQ(Pane(1).Text(), "keep me, all of me") << c.file;
        EXPECT_EQ(f.FEngine.FText1, "keep me, all of me") << c.file;
        EXPECT_EQ(Counts(1), (Strings{"5", "1", "1"})) << c.file;
        EXPECT_EQ(CharFormats(Pane(1)), formats) << c.file;
    }
    CloseHandle(lock);
}

TEST_F(MainWindowTest, ConfigurationBrandsTheWindow) {
    struct Case {
        const char* name;
        const char* ini;  // nullptr: no dbconfig.dat
        const char* caption;
        const char* affiliate;
        bool icon;
    } cases[] = {
        {"no configuration file", nullptr, "Corvelle", "", false},
        {"caption only", "[Settings]\r\nAppName=My Checker\r\n", "My Checker", "", false},
        {"keys outside Settings are ignored", "[Other]\r\nAppName=Wrong\r\nAfiliateID=no\r\n[Settings]\r\n", "Corvelle", "", false},
        {"case of names does not matter", "[SETTINGS]\r\nappname=Brand\r\nafiliateid=abc123\r\n", "Brand", "abc123", false},
        {"icon from the program directory", "[Settings]\r\nIconPath=C:\\some\\dir\\brand.ico\r\n", "Corvelle", "", true},
        {"icon file missing", "[Settings]\r\nIconPath=absent.ico\r\n", "Corvelle", "", false},
    };
    for (const Case& c : cases) {
        Dir = NewTempDir();
        WriteFile(Dir + "brand.ico", IconFileBytes());
        if (c.ini) WriteFile(Dir + ConfigFileName, c.ini);
        TfrmMain& f = Open();
        EXPECT_TRUE(Errors.empty()) << c.name;
        EXPECT_EQ(f.Caption(), c.caption) << c.name;
        EXPECT_EQ(f.FAfiliateID, c.affiliate) << c.name;
        EXPECT_EQ(SendMessageA(f.Handle(), WM_GETICON, ICON_BIG, 0) != 0, c.icon) << c.name;
        EXPECT_EQ(f.lblLink1URL->Caption(), c.ini ? "" : "Google") << c.name;  // no links configured
        EXPECT_EQ(f.panBanner->Visible(), !c.ini) << c.name;  // no banner configured
        ClickControl(*f.btnMakeMoney);
        ClickControl(*f.btnHelp);
        ASSERT_EQ(Opened.size(), 2u) << c.name;
        EXPECT_EQ(Opened[0], "C:\\browser.exe " + AffiliatePageFor(c.affiliate)) << c.name;
        EXPECT_EQ(Opened[1], std::string("C:\\browser.exe ") + HelpPageAddress) << c.name;
        Opened.clear();
        delete Form;
        Form = nullptr;
    }
}

TEST_F(MainWindowTest, UnreadableIconIsReportedAndTheWindowStillOpens) {
    WriteFile(Dir + ConfigFileName, "[Settings]\r\nAppName=Shown Anyway\r\nIconPath=bad.ico\r\n");
    WriteFile(Dir + "bad.ico", "this is no icon");
    TfrmMain& f = Open();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("bad.ico"), std::string::npos);
    EXPECT_EQ(f.Caption(), "Shown Anyway");
    EXPECT_TRUE(IsWindowVisible(f.Handle()));
}

TEST_F(MainWindowTest, LayoutFollowsTheWindowSize) {
    TfrmMain& f = Open();
    // A 753 x 553 window; the built-in skin's frame keeps 8 / 25 / 8 / 6 pixels of it.
    EXPECT_EQ(f.Width(), 753);
    EXPECT_EQ(f.Height(), 553);
    EXPECT_EQ(f.ClientWidth(), 753 - 16);
    EXPECT_EQ(f.ClientHeight(), 553 - 31);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT r{};
    GetWindowRect(f.Handle(), &r);
    EXPECT_NEAR((r.left + r.right) / 2, (work.left + work.right) / 2, 2);
    const int comboRight = f.panBottom->Width() - f.cbxType->Left();
    f.SetWidth(800);
    PumpMessages();
    EXPECT_EQ(f.panLeft->Width(), 390);
    EXPECT_EQ(f.panBottom->Width() - f.cbxType->Left(), comboRight);  // anchored right
    EXPECT_EQ(f.panBanner->Height(), 65);
    EXPECT_EQ(f.panCommands->Height(), 33);
    EXPECT_EQ(f.panBottom->Height(), 62);
    EXPECT_EQ(f.btnCompareEx->Caption(), "Compare");
    EXPECT_EQ(f.cbxType->ItemIndex(), 0);
    EXPECT_EQ(f.minNumWords->Value(), 1);
}

TEST_F(MainWindowTest, BannerAndLinksComeFromTheConfiguration) {
    struct Case {
        const char* name;
        std::string ini;
        bool image;  // dbimg1.dat present
        bool strip;
        Strings link1, link2;  // possible captions of each label
    } cases[] = {
        {"second banner key is banner 1, one link", "BannerPath2=c:\\x\\Ad.GIF\r\nBannerURL2=http://ad/\r\nLink3URL=http://l3/\r\nLink3Name=Three\r\n",
         true, true, {"Three"}, {""}},
        {"missing image hides the strip; two links", "BannerPath1=ad.gif\r\nLink1URL=http://a/\r\nLink1Name=A\r\nLink2URL=http://b/\r\nLink2Name=B\r\n",
         false, false, {"A", "B"}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        Dir = NewTempDir();
        WriteFile(Dir + ConfigFileName, "[Settings]\r\n" + c.ini);
        if (c.image) WriteFile(Dir + "dbimg1.dat", GifBytes());
        TfrmMain& f = Open();
        EXPECT_TRUE(Errors.empty()) << c.name << ": " << (Errors.empty() ? "" : Errors[0]);
        EXPECT_EQ(f.panBanner->Visible(), c.strip) << c.name;
        EXPECT_NE(std::find(c.link1.begin(), c.link1.end(), f.lblLink1URL->Caption()), c.link1.end()) << c.name;
        EXPECT_NE(std::find(c.link2.begin(), c.link2.end(), f.lblLink2URL->Caption()), c.link2.end()) << c.name;
        EXPECT_NE(f.lblLink1URL->Caption(), f.lblLink2URL->Caption()) << c.name;
        if (c.strip) {
            EXPECT_TRUE(f.gifBanner->Visible());
            EXPECT_FALSE(f.imgBanner->Visible());
            EXPECT_EQ(f.panBanner->Height(), f.gifBanner->Height() + 10);
            EXPECT_EQ(f.gifBanner->Left(), f.panBanner->Width() / 2 - f.gifBanner->Width() / 2);
            // Nothing in the program directory is renamed.
            EXPECT_TRUE(FileExists(Dir + "dbimg1.dat"));
            EXPECT_FALSE(FileExists(Dir + "Ad.GIF"));
            ClickControl(*f.gifBanner);
            ASSERT_EQ(Opened.size(), 1u);
            EXPECT_EQ(Opened[0], "C:\\browser.exe http://ad/");
        }
        Opened.clear();
        delete Form;
        Form = nullptr;
    }
}

TEST_F(MainWindowTest, AnUnusableBannerFailsOnceAndTheWindowStaysUsable) {
    auto fixture = [](const char* name) {
        std::ifstream in(std::string(CORVELLE_IMAGES_TEST_DATA) + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    struct Case {
        const char* name;
        const char* bannerPath;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"undecodable", "ad.gif", std::string("GIF89a\x04\0\x02\0\0\0\0X;", 15),
         "EInvalidGraphicOperation: Cannot load the banner dbimg1.dat: Stream read error"},
        {"GIF screen of 5000 x 4000", "ad.gif", fixture("huge-screen.gif"),
         "EInvalidGraphicOperation: Cannot load the banner dbimg1.dat: GIF logical screen too large"},
        {"JPEG of 5000 x 5000", "ad.jpg", fixture("huge.jpg"), "EJPEG: Cannot load the banner dbimg1.dat: JPEG error #41"},
        {"empty JPEG", "ad.jpg", std::string(16, '\0'), "EJPEG: Cannot load the banner dbimg1.dat: JPEG error #"},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.bytes.size(), 14u) << c.name;
        Dir = NewTempDir();
        WriteFile(Dir + ConfigFileName, std::string("[Settings]\r\nAppName=Branded\r\nBannerPath1=") + c.bannerPath + "\r\n");
        WriteFile(Dir + "dbimg1.dat", c.bytes);
        TfrmMain& f = Open();
        ASSERT_EQ(Errors.size(), 1u) << c.name;
        EXPECT_EQ(Errors[0].rfind(c.error, 0), 0u) << Errors[0];
        EXPECT_EQ(f.Caption(), "Branded") << c.name;
        EXPECT_TRUE(IsWindowVisible(f.Handle())) << c.name;
        EXPECT_FALSE(f.panBanner->Visible()) << c.name;
        // Repainting raises nothing more, and the articles work.
        RedrawWindow(f.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages();
        SetPane(1, "still usable");
        EXPECT_EQ(Counts(1), (Strings{"2", "1", "1"})) << c.name;
        EXPECT_EQ(Errors.size(), 1u) << c.name;
        Errors.clear();
        delete Form;
        Form = nullptr;
    }
}

// A banner whose third frame is damaged: it fails when the animation reaches that frame, on
// every pass if nothing stopped it. It is reported once, stops on its last good frame and the
// window goes on working.
TEST_F(MainWindowTest, AnAnimatedBannerThatFailsOnAFrameIsReportedOnceAndStops) {
    std::ifstream in(std::string(CORVELLE_IMAGES_TEST_DATA) + "/damaged-third-frame.gif", std::ios::binary);
    WriteFile(Dir + "dbimg1.dat", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    WriteFile(Dir + ConfigFileName, "[Settings]\r\nBannerPath1=ad.gif\r\n");
    TfrmMain& f = Open();
    ASSERT_TRUE(Errors.empty()) << Errors[0];
    ASSERT_TRUE(f.gifBanner->Animate());
    // Its frames fill the 40 x 20 screen: the first red, the second green.
    const uint32_t red = 0xFF0000, green = 0x00A000;
    const int framePixels = 40 * 20;
    PumpMessages();
    // Its own timer runs too (a frame lasts 100 ms): the strip shows the frame it is on, a good one.
    const int shown = f.gifBanner->FrameIndex();
    ASSERT_TRUE(shown == 0 || shown == 1) << shown;
    EXPECT_EQ(CaptureClient(f.panBanner->Handle()).Count(shown == 0 ? red : green), framePixels);
    for (int pass = 0; pass < 10; ++pass) {
        f.gifBanner->Timer().Tick();
        PumpMessages();
    }
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "EInvalidGraphicOperation: Cannot show frame 3 of the banner dbimg1.dat: Stream read error");
    EXPECT_FALSE(f.gifBanner->Animate());
    EXPECT_TRUE(f.panBanner->Visible());
    EXPECT_EQ(f.gifBanner->FrameIndex(), 1);
    // The strip shows the last good frame at once, and still after a full repaint.
    EXPECT_EQ(CaptureClient(f.panBanner->Handle()).Count(green), framePixels);
    RedrawWindow(f.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
    EXPECT_EQ(CaptureClient(f.panBanner->Handle()).Count(green), framePixels);
    SetPane(1, "still usable");
    EXPECT_EQ(Counts(1), (Strings{"2", "1", "1"}));
    EXPECT_EQ(Errors.size(), 1u);
}

namespace {
WNDPROC PaneProc = nullptr;
std::vector<HCURSOR> CursorsWhileRewriting;
// Records the cursor whenever a command rewrites the pane's content or formatting.
LRESULT CALLBACK RecordingPaneProc(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == EM_STREAMIN || msg == EM_SETCHARFORMAT) CursorsWhileRewriting.push_back(GetCursor());
    return CallWindowProcA(PaneProc, wnd, msg, w, l);
}
}  // namespace

TEST_F(MainWindowTest, LongCommandsShowTheHourglassWhileTheyRun) {
    WriteFile(Dir + "article.txt", "imported a b");
    TfrmMain& f = Open();
    SetPane(1, "a b c");
    SetPane(2, "a b");
    f.Article2.edtKw->SetText("b");
    NextFile = Dir + "article.txt";
    const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    PaneProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Pane(2).Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingPaneProc)));
    struct Command {
        const char* name;
        TControl* button;
    } commands[] = {
        {"Compare", f.btnCompareEx},
        {"Calculate Keyword Density", f.Article2.btnCalculateKwDensity},
        {"Clear Highlighting", f.Article2.btnClearH},
        {"Import", f.Article2.btnImport},
    };
    for (const Command& c : commands) {
        CursorsWhileRewriting.clear();
        ClickControl(*c.button);
        ASSERT_FALSE(CursorsWhileRewriting.empty()) << c.name;
        for (HCURSOR seen : CursorsWhileRewriting) EXPECT_EQ(seen, wait) << c.name;
        EXPECT_NE(GetCursor(), wait) << c.name;
    }
    EXPECT_EQ(Pane(2).Text(), "imported a b");
    EXPECT_TRUE(Errors.empty());
    SetWindowLongPtrA(Pane(2).Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaneProc));
}

namespace {
// A passage copied from a web page: large, red, on a yellow marker, with the plain text beside.
void PutRichPassageOnClipboard(HWND owner) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
                            "\\f0\\fs72\\cf1\\highlight2\\b  copied}";
    const std::string text = " copied";
    PutOnClipboard(owner, {{RegisterClipboardFormatA("Rich Text Format"), rtf}, {CF_TEXT, text}});
}

CHARFORMAT2A FormatAt(TCustomRichEdit& edit, int at) {
    CHARRANGE r{at, at + 1};
    SendMessageA(edit.Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    SendMessageA(edit.Handle(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
}

// Sends a key with modifiers held, as the keyboard would (the control reads GetKeyState).
void SendKeyWith(HWND wnd, std::initializer_list<int> modifiers, int key) {
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    std::copy(std::begin(saved), std::end(saved), state);
    for (int m : modifiers) state[m] = 0x80;
    SetKeyboardState(state);
    SendMessageA(wnd, WM_KEYDOWN, WPARAM(key), 1);
    SendMessageA(wnd, WM_KEYUP, WPARAM(key), LPARAM(0xC0000001u));
    SetKeyboardState(saved);
    PumpMessages();
}
}  // namespace

TEST_F(MainWindowTest, PasteInsertsPlainTextInThePaneFont) {
    TfrmMain& f = Open();
    struct Way {
        const char* name;
        std::function<void(HWND)> paste;
    } ways[] = {
        {"WM_PASTE", [](HWND wnd) { SendMessageA(wnd, WM_PASTE, 0, 0); PumpMessages(); }},
        {"Ctrl+V", [](HWND wnd) { SendKeyWith(wnd, {VK_CONTROL}, 'V'); }},
        {"Shift+Insert", [](HWND wnd) { SendKeyWith(wnd, {VK_SHIFT}, VK_INSERT); }},
    };
    SetPane(1, "x");
    const CHARFORMAT2A typed = FormatAt(Pane(1), 0);
    for (const Way& way : ways) {
        // The caret sits right after a keyword mark: the mark must not spread either.
        SetPane(1, "typed");
        f.Article1.edtKw->SetText("typed");
        ClickControl(*f.Article1.btnCalculateKwDensity);
        Pane(1).SetSelStart(5);
        Pane(1).SetSelLength(0);
        PutRichPassageOnClipboard(f.Handle());
        way.paste(Pane(1).Handle());
        EXPECT_EQ(Pane(1).Text(), "typed copied") << way.name;
        EXPECT_EQ(f.FEngine.FText1, "typed copied") << way.name;
        EXPECT_EQ(Counts(1), (Strings{"2", "1", "1"})) << way.name;
        for (int i = 5; i < 12; ++i) {
            const CHARFORMAT2A pasted = FormatAt(Pane(1), i);
            const DWORD effects = CFE_BOLD | CFE_ITALIC | CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
            EXPECT_STREQ(pasted.szFaceName, typed.szFaceName) << way.name << " at " << i;
            EXPECT_EQ(pasted.yHeight, typed.yHeight) << way.name << " at " << i;
            EXPECT_EQ(pasted.dwEffects & effects, typed.dwEffects & effects) << way.name << " at " << i;
            if (!(typed.dwEffects & CFE_AUTOCOLOR)) {
                EXPECT_EQ(pasted.crTextColor, typed.crTextColor) << way.name << " at " << i;
            }
            if (!(typed.dwEffects & CFE_AUTOBACKCOLOR)) {
                EXPECT_EQ(pasted.crBackColor, typed.crBackColor) << way.name << " at " << i;
            }
        }
        // No colour of the source reaches the screen.
        UpdateWindow(Pane(1).Handle());
        EXPECT_EQ(CaptureClient(Pane(1).Handle()).Count(0xFF0000), 0) << way.name;
    }
}

TEST_F(MainWindowTest, LabelsLinksAndPanesDrawInFull) {
    WriteFile(Dir + ConfigFileName, "[Settings]\r\n");  // no links configured: both labels empty
    TfrmMain& f = Open();
    for (int pane : {1, 2}) {
        // The colon of "Keyword phrase:" is the label's and shows before the field.
        TbsSkinStdLabel* label = nullptr;
        for (int i = 0; i < f.ComponentCount(); ++i) {
            auto* l = dynamic_cast<TbsSkinStdLabel*>(f.Components(i));
            if (l && l->Caption() == "Keyword phrase:" && l->Parent() == f.Article(pane).panCounts) label = l;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->Left() + label->Width(), f.Article(pane).edtKw->Left()) << pane;
        // The text ends inside the label, not cut off at its edge.
        UpdateWindow(f.Article(pane).panCounts->Handle());
        const TCapture counts = CaptureClient(f.Article(pane).panCounts->Handle());
        const uint32_t paper = counts.Pixels[size_t(label->Top()) * size_t(counts.Width) + size_t(label->Left())];
        int lastInk = -1;
        for (int y = label->Top(); y < label->Top() + label->Height(); ++y) {
            for (int x = label->Left(); x < label->Left() + label->Width(); ++x) {
                if (counts.Pixels[size_t(y) * size_t(counts.Width) + size_t(x)] != paper) lastInk = std::max(lastInk, x);
            }
        }
        EXPECT_GT(lastInk, label->Left()) << pane;
        EXPECT_LT(lastInk, label->Left() + label->Width() - 2) << pane;
        // Text keeps a small margin from the pane's left border.
        RECT r{};
        SendMessageA(Pane(pane).Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        EXPECT_GE(r.left, 2) << pane;
    }
    // An empty link label draws nothing, not an underline stub.
    UpdateWindow(f.panBottom->Handle());
    const TCapture bottom = CaptureClient(f.panBottom->Handle());
    for (TbsSkinLinkLabel* link : {f.lblLink1URL, f.lblLink2URL}) {
        ASSERT_EQ(link->Caption(), "");
        const uint32_t background = bottom.Pixels[size_t(link->Top()) * size_t(bottom.Width) + size_t(link->Left())];
        for (int y = link->Top(); y < link->Top() + link->Height(); ++y) {
            for (int x = link->Left(); x < link->Left() + std::max(link->Width(), 8); ++x) {
                EXPECT_EQ(bottom.Pixels[size_t(y) * size_t(bottom.Width) + size_t(x)], background) << x << "," << y;
            }
        }
    }
}

// The distributor folders corvelle-cli config-check is tested on (config/tests/fixtures):
// the window shows what the tool lists for them, and fails at start-up exactly where the
// tool finds an error.
TEST_F(MainWindowTest, WindowShowsWhatConfigCheckListsForADistributorFolder) {
    const std::string fixtures = CORVELLE_CONFIG_FIXTURES;
    Dir = fixtures + "/good/";
    TfrmMain& f = Open();
    EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors[0]);
    EXPECT_EQ(f.Caption(), "My Checker");
    EXPECT_EQ(f.FAfiliateID, "abc123");
    EXPECT_TRUE(f.panBanner->Visible());
    if (f.FBannerPath == "ad.gif") {  // banner 1: the 8 x 6 animated GIF in dbimg1.dat
        EXPECT_TRUE(f.gifBanner->Visible());
        EXPECT_EQ(f.gifBanner->Width(), 8);
        EXPECT_EQ(f.gifBanner->Height(), 6);
        EXPECT_EQ(f.FBannerURL, "http://example.com/ad");
    } else {  // banner 2 (BannerPath3): the 9 x 5 bitmap in dbimg2.dat
        EXPECT_EQ(f.FBannerPath, "C:\\art\\Still.BMP");
        EXPECT_TRUE(f.imgBanner->Visible());
        EXPECT_EQ(f.imgBanner->Width(), 9);
        EXPECT_EQ(f.imgBanner->Height(), 5);
        EXPECT_EQ(f.FBannerURL, "http://example.com/still");
    }
    const Strings links = {f.lblLink1URL->Caption(), f.lblLink2URL->Caption()};
    EXPECT_TRUE(links == (Strings{"One", "Three"}) || links == (Strings{"Three", "One"})) << links[0] << ", " << links[1];
    EXPECT_EQ(f.bsSkinData1->SkinName, "Tiny");
    EXPECT_NE(SendMessageA(f.Handle(), WM_GETICON, ICON_BIG, 0), 0);
    delete Form;
    Form = nullptr;

    // Whichever banner is chosen, the folder config-check finds errors in fails at start-up.
    Dir = fixtures + "/broken/";
    TfrmMain& broken = Open();
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(broken.Caption(), "Broken");
    EXPECT_TRUE(IsWindowVisible(broken.Handle()));
}

namespace {

std::string FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// No label's caption runs under another control of its row or out of its panel.
void ExpectLabelsFit(TfrmMain& f, const std::string& context) {
    int labels = 0;
    for (int i = 0; i < f.ComponentCount(); ++i) {
        auto* label = dynamic_cast<TbsSkinStdLabel*>(f.Components(i));
        if (!label || dynamic_cast<TbsSkinLinkLabel*>(label)) continue;
        ++labels;
        TWinControl* parent = label->Parent();
        RECT r = label->BoundsRect();
        EXPECT_GE(r.left, 0) << context << ": " << label->Caption();
        EXPECT_LE(r.right, parent->Width()) << context << ": " << label->Caption();
        for (int j = 0; j < parent->ControlCount(); ++j) {
            TControl* other = parent->Controls(j);
            if (other == label || !other->Visible()) continue;
            RECT o = other->BoundsRect(), overlap;
            EXPECT_FALSE(IntersectRect(&overlap, &r, &o)) << context << ": " << label->Caption() << " under " << other->Name();
        }
    }
    EXPECT_GT(labels, 10) << context;
}

}  // namespace

TEST_F(MainWindowTest, ExampleSkinFromDbskinDatReachesEveryControlAndEveryLabelFits) {
    WriteFile(Dir + SkinFileName, FileBytes(CORVELLE_EXAMPLE_SKIN));
    WriteFile(Dir + ConfigFileName, "[Settings]\r\nAppName=Slate\r\n");
    TfrmMain& f = Open();
    ASSERT_TRUE(Errors.empty());
    ASSERT_EQ(f.bsSkinData1->SkinName, "Slate");
    EXPECT_EQ(f.msgMain->SkinData(), f.bsSkinData1.get());
    EXPECT_EQ(f.msgMain->CtrlSkinData(), f.bsSkinData1.get());
    for (int i = 0; i < f.ComponentCount(); ++i) {
        TComponent* c = f.Components(i);
        if (auto* control = dynamic_cast<TbsSkinControl*>(c)) {
            EXPECT_GE(control->SkinIndex(), 0) << control->SkinDataName();
            if (auto* custom = dynamic_cast<TbsSkinCustomControl*>(control)) {
                EXPECT_TRUE(custom->SkinPicture().Ready()) << control->SkinDataName();
            }
        }
        if (auto* edit = dynamic_cast<TbsSkinCustomEdit*>(c)) {
            EXPECT_GE(edit->SkinIndex(), 0);
            EXPECT_EQ(edit->Font().Name(), "Verdana");  // the example skin's edit font
        }
        if (auto* bevel = dynamic_cast<TbsSkinBevel*>(c)) {
            EXPECT_GE(bevel->SkinIndex(), 0);
        }
        if (auto* label = dynamic_cast<TbsSkinStdLabel*>(c)) {
            EXPECT_GE(label->SkinIndex(), 0);
        }
    }
    // The example skin's label font is wider than the built-in one.
    ExpectLabelsFit(f, "example skin");
}

TEST_F(MainWindowTest, DamagedSkinFileLeavesEveryControlOnItsDefaultLookAndTheLabelsFit) {
    WriteFile(Dir + SkinFileName, FileBytes(CORVELLE_CORRUPT_SKIN));
    WriteFile(Dir + ConfigFileName, "[Settings]\r\nAppName=Damaged\r\n");
    TfrmMain& f = Open();
    ASSERT_EQ(Errors.size(), 1u);  // reported, and the window opens
    // The reader's class and text, with the file and what was being done in front.
    EXPECT_EQ(Errors[0].rfind("EDecompressionError: Cannot load the skin from dbskin.dat: ", 0), 0u) << Errors[0];
    EXPECT_TRUE(f.bsSkinData1->Empty());
    for (int i = 0; i < f.ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TbsSkinControl*>(f.Components(i))) {
            EXPECT_EQ(control->SkinIndex(), -1) << control->SkinDataName();
        }
    // The default font of the labels is larger than the built-in skin's.
    ExpectLabelsFit(f, "no skin");
}

TEST_F(MainWindowTest, DocumentTwinsImportAsTheSameArticle) {
    // The same document saved by a word processor as .docx and as .odt: tab stops, frames,
    // tracked changes and moves must not make them differ.
    const std::string corpus = CORVELLE_DOCUMENT_CORPUS_DIR "/";
    TfrmMain& f = Open();
    for (const char* feature : {"tab-stops", "frames", "tracked-changes", "moves", "text-boxes"}) {
        NextFile = corpus + feature + ".docx";
        ClickControl(*f.Article1.btnImport);
        NextFile = corpus + feature + ".odt";
        ClickControl(*f.Article2.btnImport);
        ASSERT_TRUE(Errors.empty()) << feature << ": " << Errors[0];
        EXPECT_EQ(f.FEngine.FText1, f.FEngine.FText2) << feature;
        ClickControl(*f.btnCompareEx);
        EXPECT_EQ(Shown(f.edtDuplicate), "100") << feature;
    }
}

TEST_F(MainWindowTest, ExampleSkinFromDbskinReachesTheFrameAndRefitsEveryLabel) {
    WriteFile(Dir + ConfigFileName, "[Settings]\r\n");
    ASSERT_TRUE(CopyFileA(CORVELLE_EXAMPLE_SKIN, (Dir + SkinFileName).c_str(), FALSE));
    TfrmMain& f = Open();
    ASSERT_TRUE(Errors.empty()) << Errors[0];
    ASSERT_EQ(f.bsSkinData1->SkinName, "Slate");
    EXPECT_TRUE(f.bsSkinForm1->SkinSupport());
    EXPECT_EQ(f.Width() - f.ClientWidth(), 16);
    // Every label now measures its caption in the example skin's label font (Verdana 13).
    TBitmap scratch(1, 1);
    TCanvas& c = scratch.Canvas();
    c.Font().SetName("Verdana");
    c.Font().SetHeight(13);
    int labels = 0;
    for (int i = 0; i < f.ComponentCount(); ++i) {
        auto* label = dynamic_cast<TbsSkinStdLabel*>(f.Components(i));
        if (!label || label->Caption().empty()) continue;
        ++labels;
        EXPECT_GE(label->SkinIndex(), 0) << label->Caption();
        c.Font().SetStyle(dynamic_cast<TbsSkinLinkLabel*>(label) ? fsUnderline : 0);
        // A label sized by its caption takes exactly the caption's width; one given a width of
        // its own must still hold the whole caption.
        if (label->AutoSize())
            EXPECT_EQ(label->Width(), c.TextWidth(label->Caption())) << label->Caption();
        else
            EXPECT_GE(label->Width(), c.TextWidth(label->Caption())) << label->Caption();
        EXPECT_LE(label->Left() + label->Width(), label->Parent()->ClientWidth()) << label->Caption();
        // No control of its line covers it.
        const RECT lr = label->BoundsRect();
        for (int k = 0; k < label->Parent()->ControlCount(); ++k) {
            TControl* other = label->Parent()->Controls(k);
            if (other == label || !other->Visible()) continue;
            RECT o = other->BoundsRect(), both;
            EXPECT_FALSE(IntersectRect(&both, &lr, &o)) << label->Caption() << " under " << other->Name() << " at " << o.left;
        }
    }
    EXPECT_GE(labels, 14);
    // The built-in skin's font (Tahoma 12) measures the long label differently: it was re-fitted.
    c.Font().SetName("Tahoma");
    c.Font().SetHeight(12);
    c.Font().SetStyle(0);
    EXPECT_NE(f.lblMinLength->Width(), c.TextWidth(f.lblMinLength->Caption()));
}

TEST_F(MainWindowTest, SystemMenuOfTheMainWindow) {
    TfrmMain& f = Open();
    RECT wr;
    GetWindowRect(f.Handle(), &wr);
    SendMessageA(f.Handle(), WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(wr.left + 300, wr.top + 13));
    ASSERT_TRUE(f.bsSkinForm1->SkinMenu().Visible());
    TbsSkinPopupWindow* w = f.bsSkinForm1->SkinMenu().Level(0);
    Strings captions;
    for (int i = 0; i < w->ItemCount(); ++i) captions.push_back(w->Item(i)->MenuItem()->Caption);
    EXPECT_EQ(captions, (Strings{"Mi&nimize", "Ma&ximize", "-", "&Close"}));
    EXPECT_EQ(w->Item(3)->MenuItem()->ShortCut, "Alt+F4");
    // No skin font in the main window's menus: Arial 14 in items 20 pixels high.
    EXPECT_EQ(RectHeight(w->Item(0)->Rect), 20);
    f.bsSkinForm1->SkinMenu().KeyDown(VK_ESCAPE);
    EXPECT_FALSE(f.bsSkinForm1->SkinMenu().Visible());
}

// ---- the window as users handle it ----------------------------------------------------------

TEST_F(MainWindowTest, CommandBarButtonsRunWithoutTakingTheFocus) {
    TfrmMain& f = Open();
    SetPane(2, "one two three");
    SetFocus(Pane(1).Handle());
    TypeText(Pane(1), "one");
    for (TbsSkinButton* b : {f.btnCompareEx, f.btnHelp, f.btnMakeMoney}) {
        ClickControl(*b);
        EXPECT_EQ(GetFocus(), Pane(1).Handle()) << b->Caption();
    }
    // Both web pages opened, and Compare ran: "one" is a third of article 2.
    EXPECT_EQ(Opened.size(), 2u);
    EXPECT_EQ(Shown(f.edtDuplicate), "33");
    // What the user types next goes on in the pane.
    const HWND focus = GetFocus();
    for (char c : std::string(" two")) SendMessageA(focus, WM_CHAR, WPARAM(c), 1);
    PumpMessages();
    EXPECT_EQ(Pane(1).Text(), "one two");

    // Tab goes round every focusable control and never lands on them.
    std::vector<HWND> visited;
    for (int i = 0; i < 40; ++i) {
        SendMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        SendMessageA(GetFocus(), WM_KEYUP, VK_TAB, 0xC0000001);
        PumpMessages();
        visited.push_back(GetFocus());
    }
    EXPECT_NE(std::find(visited.begin(), visited.end(), f.Article1.btnImport->Handle()), visited.end());
    for (TbsSkinButton* b : {f.btnCompareEx, f.btnHelp, f.btnMakeMoney})
        EXPECT_EQ(std::find(visited.begin(), visited.end(), b->Handle()), visited.end()) << b->Caption();
}

namespace {

// Every placed control lies inside its parent's client area and covers none of its
// neighbours, down to the panes (banner pictures are centred over their strip by design;
// rules are lines that may end short).
void ExpectEveryControlWhole(TWinControl& parent, const std::string& context) {
    const RECT client = parent.ClientRect();
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (!c->Visible() || dynamic_cast<TImage*>(c) || dynamic_cast<TGIFAnimator*>(c) || dynamic_cast<TbsSkinBevel*>(c))
            continue;
        const RECT r = c->BoundsRect();
        const std::string name = context + ": " + c->Name() + " in " + parent.Name();
        EXPECT_GE(r.left, client.left) << name;
        EXPECT_GE(r.top, client.top) << name;
        EXPECT_LE(r.right, client.right) << name;
        EXPECT_LE(r.bottom, client.bottom) << name;
        EXPECT_GT(RectWidth(r), 0) << name;
        EXPECT_GT(RectHeight(r), 0) << name;
        for (int j = i + 1; j < parent.ControlCount(); ++j) {
            TControl* other = parent.Controls(j);
            if (!other->Visible() || dynamic_cast<TbsSkinBevel*>(other)) continue;
            RECT o = other->BoundsRect(), both;
            EXPECT_FALSE(IntersectRect(&both, &r, &o)) << name << " covers " << other->Name() << " at " << other->Left() << "," << other->Top();
        }
        if (auto* w = dynamic_cast<TWinControl*>(c)) ExpectEveryControlWhole(*w, context);
    }
}

POINT MinTrackSize(TfrmMain& f) {
    MINMAXINFO mmi{};
    SendMessageA(f.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi.ptMinTrackSize;
}

// Sizes the window as far down as it goes, as a user dragging its corner would.
void ShrinkToMinimum(TfrmMain& f, const std::string& context) {
    const POINT min = MinTrackSize(f);
    f.SetBounds(f.Left(), f.Top(), 300, 200);
    PumpMessages();
    EXPECT_EQ(f.Width(), min.x) << context;
    EXPECT_EQ(f.Height(), min.y) << context;
    ExpectEveryControlWhole(f, context);
    // The panes keep room to show text and their scroll bars' buttons.
    for (int n : {1, 2}) {
        EXPECT_GE(f.Article(n).rchArticle->Height(), 3 * f.Article(n).scrArticle->Width()) << context;
        EXPECT_GE(f.Article(n).rchArticle->Width(), 100) << context;
    }
}

// The field's whole text lies inside its editing rectangle, from its first character on.
void ExpectShownWhole(TbsSkinNumericEdit& field, const std::string& context) {
    const HWND wnd = field.Handle();
    const std::string text = field.Text();
    ASSERT_FALSE(text.empty()) << context;
    RECT format{};
    SendMessageA(wnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const LRESULT first = SendMessageA(wnd, EM_POSFROMCHAR, 0, 0);
    const LRESULT last = SendMessageA(wnd, EM_POSFROMCHAR, WPARAM(text.size() - 1), 0);
    const HDC dc = GetDC(wnd);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(wnd, WM_GETFONT, 0, 0)));
    SIZE lastChar{};
    GetTextExtentPoint32A(dc, text.c_str() + text.size() - 1, 1, &lastChar);
    SelectObject(dc, old);
    ReleaseDC(wnd, dc);
    EXPECT_GE(short(LOWORD(first)), format.left) << context << " " << text;
    EXPECT_LE(short(LOWORD(last)) + lastChar.cx, format.right) << context << " " << text;
}

}  // namespace

TEST_F(MainWindowTest, BuiltInSkinEveryControlIsWholeAtTheMinimumSize) {
    TfrmMain& f = Open();
    const POINT min = MinTrackSize(f);
    // The window opens at 753 x 553 with everything whole, so it may shrink below that.
    EXPECT_LE(min.x, 753);
    EXPECT_LT(min.y, 553);
    EXPECT_GT(min.y, 300);
    ShrinkToMinimum(f, "built-in skin");
}

TEST_F(MainWindowTest, ExampleSkinEveryControlIsWholeAtTheMinimumSize) {
    WriteFile(Dir + ConfigFileName, "[Settings]\r\n");
    ASSERT_TRUE(CopyFileA(CORVELLE_EXAMPLE_SKIN, (Dir + SkinFileName).c_str(), FALSE));
    TfrmMain& f = Open();
    ASSERT_EQ(f.bsSkinData1->SkinName, "Slate");
    ExpectEveryControlWhole(f, "example skin as opened");
    ShrinkToMinimum(f, "example skin");
}

TEST_F(MainWindowTest, EveryCountAndPercentageShowsWhole) {
    TfrmMain& f = Open();
    // 1,044,000 words in paragraphs of 100 one-letter words.
    std::string text;
    for (int p = 0; p < 10440; ++p) {
        for (int i = 0; i < 100; ++i) text += "a ";
        text += "\r\n";
    }
    SetPane(1, text);
    EXPECT_EQ(Shown(f.Article1.edtWords), "1044000");
    EXPECT_EQ(Shown(f.Article1.edtParag), "10440");
    ExpectShownWhole(*f.Article1.edtWords, "a million words");
    // The largest values each field can be given: counts of the longest article a pane holds,
    // percentages, hits.
    auto& a = f.Article2;
    for (TbsSkinNumericEdit* field : {a.edtWords, a.edtSenten, a.edtParag, a.edtDensTotal, f.edtDuplicate})
        field->SetValue(2147483647);
    a.edtDensPerc->SetValueType(TbsValueType::vtFloat);
    a.edtDensPerc->SetDecimal(2);
    a.edtDensPerc->SetValue(100);
    PumpMessages();
    for (TbsSkinNumericEdit* field : {a.edtWords, a.edtSenten, a.edtParag, a.edtDensTotal, a.edtDensPerc, f.edtDuplicate})
        ExpectShownWhole(*field, "largest values");
    EXPECT_EQ(Shown(a.edtDensPerc).size(), 6u);
    ExpectEveryControlWhole(f, "largest values");
    // Back to small counts, the row returns to its designed places.
    SetPane(1, "");
    EXPECT_EQ(f.Article1.edtWords->Width(), 49);
    EXPECT_EQ(f.Article1.edtSenten->Left(), 108);
}

TEST_F(MainWindowTest, EdgesAndCornersSizeOverBandsTheUserCanHit) {
    TfrmMain& f = Open();
    const HWND h = f.Handle();
    RECT wr;
    GetWindowRect(h, &wr);
    const int W = RectWidth(wr), H = RectHeight(wr);
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(h, shape) != ERROR;
    struct Case {
        int x, y;
        LRESULT hit;
    } cases[] = {
        {5, H / 2, HTLEFT},         {W - 6, H / 2, HTRIGHT},      {W / 2, 5, HTTOP},          {W / 2, H - 6, HTBOTTOM},
        {3, 15, HTTOPLEFT},         {15, 3, HTTOPLEFT},           {W - 4, 15, HTTOPRIGHT},    {W - 16, 3, HTTOPRIGHT},
        {3, H - 16, HTBOTTOMLEFT},  {15, H - 4, HTBOTTOMLEFT},    {W - 4, H - 16, HTBOTTOMRIGHT}, {W - 16, H - 4, HTBOTTOMRIGHT},
    };
    for (const Case& c : cases) {
        // Inside the window's shape, so the mouse reaches the window there.
        if (shaped) {
            EXPECT_TRUE(PtInRegion(shape, c.x, c.y)) << c.x << "," << c.y;
        }
        EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(wr.left + c.x, wr.top + c.y)), c.hit) << c.x << "," << c.y;
    }
    DeleteObject(shape);
}

TEST_F(MainWindowTest, AMaximizedWindowStaysPutWhenItsCaptionIsDragged) {
    TfrmMain& f = Open();
    const HWND h = f.Handle();
    // Presses the caption, moves the mouse by (dx, dy) and lets go; the window's move.
    auto drag = [&](int dx, int dy) {
        RECT before;
        GetWindowRect(h, &before);
        const POINT p{before.left + 300, before.top + 12};
        EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCAPTION);
        SetCursorPos(p.x + dx, p.y + dy);
        PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, 0);
        PostMessageA(h, WM_LBUTTONUP, 0, 0);
        SendMessageA(h, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
        PumpMessages();
        RECT after;
        GetWindowRect(h, &after);
        return std::make_pair(int(after.left - before.left), int(after.top - before.top));
    };
    // (Restored, the same drag runs the system's move loop; left out here, as under Wine the
    // loop it starts from posted messages upsets the display connection of later windows.)
    f.bsSkinForm1->Maximize();
    PumpMessages();
    EXPECT_EQ(drag(40, 30), std::make_pair(0, 0));
    EXPECT_EQ(f.bsSkinForm1->WindowState(), 2);
    SendMessageA(h, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(drag(0, 0), std::make_pair(0, 0));
    f.bsSkinForm1->Restore();
    PumpMessages();
}

TEST_F(MainWindowTest, AfterADamagedSkinTheDefaultFrameDrawsItsCaptionAndItsButtonsWork) {
    WriteFile(Dir + SkinFileName, FileBytes(CORVELLE_CORRUPT_SKIN));
    WriteFile(Dir + ConfigFileName, "[Settings]\r\nAppName=Damaged\r\n");
    TfrmMain& f = Open();
    ASSERT_EQ(Errors.size(), 1u);
    TbsSkinForm& frame = *f.bsSkinForm1;
    ASSERT_FALSE(frame.SkinSupport());
    // The default frame's borders: 3 pixels and a 19-pixel caption.
    EXPECT_EQ(f.Width() - f.ClientWidth(), 6);
    EXPECT_EQ(f.Height() - f.ClientHeight(), 25);
    TbsActiveSkinObject* close = frame.FindCommand(TbsStdCommand::cmClose);
    ASSERT_NE(close, nullptr);
    EXPECT_NE(frame.FindCommand(TbsStdCommand::cmMaximize), nullptr);
    EXPECT_NE(frame.FindCommand(TbsStdCommand::cmMinimize), nullptr);

    // Painted: the caption text and the close button's cross.
    RECT wr;
    GetWindowRect(f.Handle(), &wr);
    TBitmap frameBmp(RectWidth(wr), RectHeight(wr));
    frame.PaintFrame(frameBmp.Canvas().Handle());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto inked = [&](const RECT& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (GetPixel(frameBmp.Canvas().Handle(), x, y) != face) ++n;
        return n;
    };
    TbsSkinCaptionObject* caption = nullptr;
    for (int i = 0; i < frame.ObjectCount(); ++i)
        if (auto* c = dynamic_cast<TbsSkinCaptionObject*>(frame.Object(i))) caption = c;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->ShownText, "Damaged");
    const RECT textArea{caption->ObjectRect.left, caption->ObjectRect.top, caption->ObjectRect.left + 60, caption->ObjectRect.bottom};
    EXPECT_GT(inked(textArea), 30);
    const RECT& cr = close->ObjectRect;
    EXPECT_GT(inked({cr.left + 2, cr.top + 2, cr.right - 2, cr.bottom - 2}), 10);

    // The close button's spot answers and a click on it closes the window.
    bool closed = false;
    f.OnClose = [&](TObject*, TCloseAction& action) {
        closed = true;
        action = TCloseAction::caNone;
    };
    const POINT p{wr.left + (cr.left + cr.right) / 2, wr.top + (cr.top + cr.bottom) / 2};
    ASSERT_EQ(SendMessageA(f.Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTOBJECT);
    SendMessageA(f.Handle(), WM_NCMOUSEMOVE, HTOBJECT, MAKELPARAM(p.x, p.y));
    SendMessageA(f.Handle(), WM_NCLBUTTONDOWN, HTOBJECT, MAKELPARAM(p.x, p.y));
    POINT client = p;
    ScreenToClient(f.Handle(), &client);
    SendMessageA(f.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    PumpMessages();
    EXPECT_TRUE(closed);
    f.OnClose = nullptr;
}

TEST_F(MainWindowTest, ImportLeavesItsButtonDrawnAsTheOthersOnceTheDialogIsGone) {
    TfrmMain& f = Open();
    WriteFile(Dir + "article.txt", "an imported article");
    auto& a = f.Article1;
    // The mouse ends where the dialog's Open button was, away from the Import button.
    RECT pane;
    GetWindowRect(a.rchArticle->Handle(), &pane);
    SetCursorPos(pane.left + 20, pane.top + 20);
    for (const std::string& next : {Dir + "article.txt", std::string()}) {  // opened, then cancelled
        NextFile = next;
        ClickControl(*a.btnImport);
        // The look fades back in steps of a timer.
        for (const double end = NowMs() + 400; NowMs() < end;) PumpMessages();
        PaintNow(f.Handle());
        EXPECT_EQ(GetFocus(), a.rchArticle->Handle());
        // Its left edge looks like that of Delete All, which nobody touched.
        const TCapture import = CaptureClient(a.btnImport->Handle()), clear = CaptureClient(a.btnClear->Handle());
        ASSERT_EQ(import.Height, clear.Height);
        for (int y = 0; y < import.Height; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(import.Pixels[size_t(y * import.Width + x)], clear.Pixels[size_t(y * clear.Width + x)]) << x << "," << y;
    }
    EXPECT_EQ(Pane(1).Text(), "an imported article");
}

// While the window is minimized its panes can be a few pixels wide, so a short article
// wraps into a column taller than the pane; the range read then must not outlive the restore.
TEST_F(MainWindowTest, AfterMinimizeAndRestoreAShortArticleHasNothingToScroll) {
    TfrmMain& f = Open();
    SetPane(1, "A short article. Two sentences here.");
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Line of the article.\r\n";
    SetPane(2, text);
    PaintNow(f.Handle());
    ASSERT_FALSE(f.Article1.scrArticle->Enabled());
    ASSERT_TRUE(f.Article2.scrArticle->Enabled());
    const HWND h = f.Handle();
    // This window is not the application's main one: the frame's own commands and the
    // system menu's shrink it to its minimum instead of sending it to the task bar.
    const struct {
        const char* path;
        std::function<void()> minimize, restore;
    } cases[] = {
        {"ShowWindow", [h] { ShowWindow(h, SW_MINIMIZE); }, [h] { ShowWindow(h, SW_RESTORE); }},
        {"ShowWindow shown", [h] { ShowWindow(h, SW_SHOWMINIMIZED); }, [h] { ShowWindow(h, SW_SHOWNORMAL); }},
        {"frame", [&f] { f.bsSkinForm1->Minimize(); }, [&f] { f.bsSkinForm1->Restore(); }},
        {"system menu", [h] { SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0); },
         [h] { SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        c.minimize();
        PumpMessages();
        PaintNow(h);
        c.restore();
        PumpMessages();
        PaintNow(h);
        EXPECT_FALSE(IsIconic(h));
        EXPECT_FALSE(f.Article1.scrArticle->Enabled());
        EXPECT_TRUE(f.Article2.scrArticle->Enabled());
    }
}

TEST_F(MainWindowTest, AResizeStepPaintsWhatMovedAtOnceWhileLongPanesWait) {
    TfrmMain& f = Open();
    SetPane(1, GenerateArticle(20000, 3));
    SetPane(2, GenerateArticle(20000, 4));
    PaintNow(f.Handle());
    // What must never wait: every window of the window but the panes.
    std::vector<HWND> quick;
    std::function<void(TWinControl&)> collect = [&](TWinControl& parent) {
        for (int i = 0; i < parent.ControlCount(); ++i)
            if (auto* w = dynamic_cast<TWinControl*>(parent.Controls(i)); w && w->Visible() && !dynamic_cast<TbsSkinRichEdit*>(w)) {
                quick.push_back(w->Handle());
                collect(*w);
            }
    };
    collect(f);
    quick.push_back(f.Handle());
    for (int step = 0; step < 4; ++step) {
        // One step of a user's drag, as the sizing loop makes it: sized, nothing pumped yet.
        SetWindowPos(f.Handle(), nullptr, 0, 0, f.Width() + (step % 2 ? 37 : -23), f.Height() + (step % 2 ? 19 : -11),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (HWND h : quick) {
            char cls[64] = {};
            GetClassNameA(h, cls, sizeof cls);
            EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE)) << "step " << step << ": " << cls;
        }
        PumpMessages();
    }
}
