// The rich text control contract the article panes rely on.
#include <gtest/gtest.h>

#include <cstdio>

#include "Clipbrd.h"
#include "ComCtrls.h"
#include "GuiTestSupport.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// Fixture with a 300x200 rich edit on the shared form, whose OnChange counts notifications in
// changes. The form owns the control, so GuiTest::TearDown frees it.
class RichEdit : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        edit = new TRichEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 300, 200);
        edit->OnChange = [this](TObject*) { ++changes; };
    }
    // Writes content to a file in the temp folder and returns its path. The stream closes when f
    // leaves scope, before the caller uses the path.
    std::string TempFile(const std::string& name, const std::string& content) {
        char dir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, dir);
        std::string path = std::string(dir) + name;
        TFileStream f(path, fmCreate);
        f.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
        return path;
    }
    TRichEdit* edit = nullptr;
    int changes = 0;
};

}  // namespace

// Setting the same text again raises no second OnChange. Lines().Text() ends every line with CR
// LF, the last one included, while Text() does not.
TEST_F(RichEdit, TextSetIsANoOpWhenUnchangedAndUsesCrLf) {
    edit->SetText("one\r\ntwo");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text(), "one\r\ntwo");
    edit->SetText("one\r\ntwo");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Lines().Text(), "one\r\ntwo\r\n");
    EXPECT_EQ(edit->Lines().Count(), 2);
    EXPECT_EQ(edit->Lines().Strings(1), "two");
}

// A lone CR, a lone LF and a CR LF each start a new line, giving four lines joined by CR LF. The
// whole replacement is a single notification.
TEST_F(RichEdit, LinesTextBreaksOnEveryLineEndWithExactlyOneNotification) {
    edit->Lines().SetText("a\rb\nc\r\nd");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text(), "a\r\nb\r\nc\r\nd");
    edit->Lines().Clear();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(edit->Lines().Text(), "");
    edit->Clear();  // already empty: nothing changes
    EXPECT_EQ(changes, 2);
}

TEST_F(RichEdit, SelectionTextAndFormat) {
    edit->SetText("Hello world");
    edit->SetSelStart(6);
    edit->SetSelLength(5);
    EXPECT_EQ(edit->SelText(), "world");
    edit->SelAttributes().SetColor(clRed);
    edit->SelAttributes().SetStyle(fsBold);
    edit->SelAttributes().SetBackColor(0x00FFFF);
    EXPECT_EQ(edit->SelAttributes().Color(), clRed);
    EXPECT_EQ(edit->SelAttributes().Style(), fsBold);
    EXPECT_EQ(edit->SelAttributes().BackColor(), 0x00FFFF);
    EXPECT_EQ(changes, 1);  // formatting is no content change
    edit->SetSelText("there");
    EXPECT_EQ(edit->Text(), "Hello there");
    // After the selection is replaced the caret sits at the end of the new text: 6 + the 5
    // characters of "there" = 11, with nothing selected.
    EXPECT_EQ(edit->SelStart(), 11);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(changes, 2);
    // The replacement took the insertion format of the selection.
    edit->SetSelStart(6);
    edit->SetSelLength(5);
    EXPECT_EQ(edit->SelAttributes().Style(), fsBold);
    // At an empty selection the format applies to what is inserted next.
    edit->SetSelStart(0);
    edit->SetSelLength(0);
    edit->SelAttributes().SetStyle(0);
    edit->SelAttributes().SetBackColor(0xFFFFFF);
    edit->SetSelText(">> ");
    edit->SetSelStart(0);
    edit->SetSelLength(2);
    EXPECT_EQ(edit->SelAttributes().Style(), 0);
    EXPECT_EQ(edit->SelAttributes().BackColor(), 0xFFFFFF);
}

// Each case searches forward from start over length characters. "cat" from 5 skips the match at 4
// and finds "CAT" at 20. From 0 with length 6, the match at 4 would end at 7, past the range, so
// the result is -1.
TEST_F(RichEdit, FindTextIsCaseInsensitiveForwardWithinTheRange) {
    edit->SetText("The cat saw another CAT.\r\nCat!");
    struct Case {
        const char* what;
        int start, length, found;
    } cases[] = {
        {"cat", 0, 31, 4}, {"cat", 5, 26, 20}, {"CaT", 21, 10, 26}, {"cat", 0, 6, -1},
        {"dog", 0, 31, -1}, {"saw an", 0, 31, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(edit->FindText(c.what, c.start, c.length), c.found) << c.what << " @" << c.start;
}

TEST_F(RichEdit, LongArticlesAreNeverCut) {
    std::string big;
    big.reserve(2 * 1024 * 1024 + 64);
    // Builds just over 2 MiB of CR LF lines, far past the default text limit of a rich edit
    // control, and pastes it through the clipboard as a user would.
    for (int i = 0; big.size() < 2 * 1024 * 1024; ++i) big += Format("Sentence %d of a very long article.\r\n", i);
    ASSERT_TRUE(SetClipboardText(big));
    edit->SetFocus();
    ::SendMessageA(edit->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(edit->TextLength(), static_cast<int>(big.size()));
    EXPECT_EQ(edit->Text(), big);
    EXPECT_GE(changes, 1);
}

TEST_F(RichEdit, RtfStreamsInAndOutInOneGo) {
    // One RTF load, with red at index 1 of the colour table and bold applied to "red bold", must
    // raise exactly one OnChange.
    ASSERT_TRUE(edit->SetRtf("{\\rtf1\\ansi{\\colortbl ;\\red255\\green0\\blue0;}plain \\cf1\\b red bold\\b0\\cf0\\par next}"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text(), "plain red bold\r\nnext");
    edit->SetSelStart(6);
    edit->SetSelLength(3);
    EXPECT_EQ(edit->SelAttributes().Color(), clRed);
    EXPECT_EQ(edit->SelAttributes().Style(), fsBold);
    // The RTF written out is read into a second control, which proves that the text survives the
    // round trip.
    std::string rtf = edit->GetRtf();
    EXPECT_EQ(rtf.compare(0, 5, "{\\rtf"), 0);
    TRichEdit copy(form);
    copy.SetParent(form);
    ASSERT_TRUE(copy.SetRtf(rtf));
    EXPECT_EQ(copy.Text(), edit->Text());
}

TEST_F(RichEdit, LoadFromFileReadsRtfOrPlainTextAndReportsFailure) {
    std::string rtf = TempFile("corvelle-load.rtf", "{\\rtf1\\ansi Formatted {\\b bold}\\par}");
    std::string txt = TempFile("corvelle-load.txt", "Plain line 1\r\nline 2");
    // Named .rtf but holding plain text: the load must fall back to plain text instead of failing
    // or showing nothing.
    std::string looksRtf = TempFile("corvelle-fake.rtf", "plain text named .rtf");
    edit->Lines().LoadFromFile(rtf);
    EXPECT_EQ(edit->Text().substr(0, 14), "Formatted bold");
    edit->SetSelStart(10);
    edit->SetSelLength(4);
    EXPECT_EQ(edit->SelAttributes().Style(), fsBold);
    edit->Lines().LoadFromFile(txt);
    EXPECT_EQ(edit->Text(), "Plain line 1\r\nline 2");
    edit->Lines().LoadFromFile(looksRtf);
    EXPECT_EQ(edit->Text(), "plain text named .rtf");
    // Three successful loads, three notifications.
    EXPECT_EQ(changes, 3);
    try {
        // A missing file throws EReadError with this exact message and leaves the current text in
        // place.
        edit->Lines().LoadFromFile("Z:\\no\\such\\article.txt");
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Failed to Load Stream");
    }
    EXPECT_EQ(edit->Text(), "plain text named .rtf");  // nothing lost
    std::remove(rtf.c_str());
}

TEST_F(RichEdit, TypingRaisesTheChangeNotification) {
    edit->SetFocus();
    Type(edit, "ab");
    EXPECT_EQ(edit->Text(), "ab");
    // Each typed character is its own change: two characters give two notifications.
    EXPECT_EQ(changes, 2);
}

TEST_F(RichEdit, ReplacingLongFormattedContentKeepsFocusAndNotifiesOnce) {
    std::string rtf = "{\\rtf1\\ansi{\\colortbl ;\\red255\\green255\\blue0;}";
    for (int i = 0; i < 3000; ++i) rtf += Format("\\highlight%d run %d of the article ", i % 2, i);
    rtf += "}";
    ASSERT_TRUE(edit->SetRtf(rtf));
    // More than 32 KiB of text with thousands of alternating highlight runs, so replacing it is a
    // large formatted load.
    ASSERT_GT(edit->TextLength(), 32 * 1024);
    edit->SetFocus();
    changes = 0;
    ASSERT_TRUE(edit->SetRtf("{\\rtf1\\ansi short {\\b bold}}"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text(), "short bold");
    // Replacing the content must not take the focus away from the control, and one SetRtf gives
    // one notification.
    EXPECT_TRUE(edit->Focused());
    edit->SetText(std::string(40000, 'x'));
    edit->Clear();
    EXPECT_EQ(edit->TextLength(), 0);
    // SetText and Clear each add one notification to the one from the short RTF.
    EXPECT_EQ(changes, 3);
    // The rebuilt window still reports typing.
    Type(edit, "z");
    EXPECT_EQ(changes, 4);
}
