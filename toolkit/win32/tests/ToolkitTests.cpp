// In-process tests of the toolkit under Wine: messages in, state and pixels out.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Clipbrd.h"
#include "ExtCtrls.h"
#include "GuiTestSupport.h"
#include "StdCtrls.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// A windowed control that records what reaches it.
class TProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // What reached the control, in order of arrival: "click", "enter", "leave".
    std::vector<std::string> Log;
    bool ThrowOnClick = false;

protected:
    void DoClick() override {
        Log.push_back("click");
        // Thrown after the log entry, so a test sees both the attempt and the exception.
        if (ThrowOnClick) throw EConvertError("'x' is not a valid integer value");
        TCustomControl::DoClick();
    }
    void MouseEnter() override { Log.push_back("enter"); }
    void MouseLeave() override { Log.push_back("leave"); }
};

class TGraphicProbe : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::vector<std::string> Log;

protected:
    // Fills the whole client area red so a pixel test can tell where the control was drawn.
    void Paint() override {
        Canvas().Brush().SetColor(clRed);
        Canvas().FillRect(ClientRect());
    }
    void DoClick() override { Log.push_back("click"); }
    void MouseEnter() override { Log.push_back("enter"); }
    void MouseLeave() override { Log.push_back("leave"); }
};

// Records its own destruction and the removal notifications it hears.
class TWatcher : public TComponent {
public:
    // log is held by reference and must outlive the watcher, because the destructor writes to it.
    TWatcher(TComponent* owner, std::vector<std::string>& log, std::string name)
        : TComponent(owner), FLog(log), FTag(std::move(name)) {}
    ~TWatcher() override { FLog.push_back("free " + FTag); }
    TComponent* Watched = nullptr;

protected:
    // Only the removal of the watched component clears the pointer; every other notification is
    // ignored.
    void Notification(TComponent* c, TOperation op) override {
        if (op == TOperation::opRemove && c == Watched) {
            FLog.push_back(FTag + " forgets");
            Watched = nullptr;
        }
    }

private:
    std::vector<std::string>& FLog;
    std::string FTag;
};

// Creates a T owned by parent and parented to it, at the given bounds; the owner frees it.
template <typename T>
T* Child(TWinControl* parent, int x, int y, int w, int h) {
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    return c;
}

}  // namespace

using ToolkitLayout = GuiTest;

// Docking follows creation order within each side: tops first, then bottoms, then lefts and rights
// in the band that is left, and the client control last.
TEST_F(ToolkitLayout, AlignDocksInCreationOrderAndAnchorsFollowTheRightEdge) {
    form->SetClientSize(400, 300);
    auto* top = Child<TProbe>(form, 0, 0, 10, 30);
    top->SetAlign(TAlign::alTop);
    auto* bottom = Child<TProbe>(form, 0, 0, 10, 40);
    bottom->SetAlign(TAlign::alBottom);
    auto* left = Child<TProbe>(form, 0, 0, 50, 10);
    left->SetAlign(TAlign::alLeft);
    auto* top2 = Child<TProbe>(form, 0, 0, 10, 20);  // created later: docks below the first top
    top2->SetAlign(TAlign::alTop);
    auto* right = Child<TProbe>(form, 0, 0, 60, 10);
    right->SetAlign(TAlign::alRight);
    auto* client = Child<TProbe>(form, 0, 0, 10, 10);
    client->SetAlign(TAlign::alClient);
    auto* anchored = Child<TProbe>(form, 300, 5, 40, 10);
    anchored->SetAnchors(akTop | akRight);
    auto* stretched = Child<TProbe>(form, 10, 5, 280, 10);
    stretched->SetAnchors(akLeft | akTop | akRight);

    // Expected layout in a 400x300 client: top is 30 high at 0; top2 is 20 high below it at
    // 30..50; bottom is 40 high at 260..300; left (50 wide) and right (60 wide) sit in the band
    // 50..260; client takes what remains, 50..340.
    struct Expect {
        TControl* c;
        RECT r;
    } expected[] = {
        {top, {0, 0, 400, 30}},       {top2, {0, 30, 400, 50}},    {bottom, {0, 260, 400, 300}},
        {left, {0, 50, 50, 260}},     {right, {340, 50, 400, 260}}, {client, {50, 50, 340, 260}},
    };
    for (const Expect& e : expected) {
        RECT b = e.c->BoundsRect();
        EXPECT_TRUE(EqualRect(&e.r, &b)) << b.left << "," << b.top << "," << b.right << "," << b.bottom;
    }

    // Widening the client by 100 moves the right-anchored control from 300 to 400 at a fixed
    // width. The control anchored left and right grows from 280 to 380, and the client grows from
    // 290 to 390.
    form->SetClientSize(500, 300);
    Pump();
    EXPECT_EQ(anchored->Left(), 400);
    EXPECT_EQ(anchored->Width(), 40);
    EXPECT_EQ(stretched->Width(), 380);
    EXPECT_EQ(client->Width(), 390);
    // Hiding a docked control gives its room to the others.
    top2->SetVisible(false);
    // With top2 hidden only the first top remains above, so the left column starts at 30 instead
    // of 50.
    EXPECT_EQ(left->Top(), 30);
}

// root's own destructor body runs before it frees what it owns. Owned components go last created
// first (b before a), and the watcher forgets a only after a's destructor has logged.
TEST(ToolkitOwnership, OwnerFreesWhatItOwnsAndHoldersForgetIt) {
    std::vector<std::string> log;
    auto* root = new TWatcher(nullptr, log, "root");
    auto* a = new TWatcher(root, log, "a");
    new TWatcher(root, log, "b");
    auto* watcher = new TWatcher(nullptr, log, "w");
    watcher->Watched = a;
    // Registers the watcher to hear when a is removed, although root, not the watcher, owns a.
    watcher->FreeNotification(a);
    delete root;
    EXPECT_EQ(log, (std::vector<std::string>{"free root", "free b", "free a", "w forgets"}));
    EXPECT_EQ(watcher->Watched, nullptr);
    delete watcher;
}

// Deleting a parent destroys its child controls even when another component owns them, and the
// owner's component list loses the child.
TEST(ToolkitOwnership, ParentDestroysItsChildrenEvenWhenOthersOwnThem) {
    auto* owner = new TComponent(nullptr);
    auto* form = new TForm(nullptr);
    auto* child = new TProbe(owner);
    child->SetParent(form);
    EXPECT_EQ(owner->ComponentCount(), 1);
    delete form;  // the child goes with its parent and leaves its owner's list
    EXPECT_EQ(owner->ComponentCount(), 0);
    delete owner;
}

using ToolkitExceptions = GuiTest;

// A throw inside a click handler is caught on the message path and handed to
// Application->OnException, with the control as sender. The window and the form both survive.
TEST_F(ToolkitExceptions, AnExceptionFromAHandlerReachesHandleExceptionAndTheWindowStays) {
    auto* probe = Child<TProbe>(form, 10, 10, 50, 50);
    probe->ThrowOnClick = true;
    std::vector<std::string> seen;
    Application->OnException = [&](TObject* sender, Exception& e) {
        seen.push_back(std::string(e.ClassName()) + ": " + e.Message());
        EXPECT_EQ(sender, probe);
    };
    Click(probe, 5, 5);
    // Reset before the checks, so a failed assertion cannot leave the handler pointing at this
    // test's local vector.
    Application->OnException = nullptr;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "EConvertError: 'x' is not a valid integer value");
    EXPECT_TRUE(::IsWindow(probe->Handle()));
    EXPECT_TRUE(::IsWindowVisible(form->Handle()));
    // The control keeps working after the failure.
    probe->ThrowOnClick = false;
    Click(probe, 5, 5);
    EXPECT_EQ(probe->Log.back(), "click");
}

// EAbort never reaches OnException. A std::runtime_error arrives as an Exception that keeps its
// what() text.
TEST_F(ToolkitExceptions, AbortIsSilentAndForeignExceptionsAreWrapped) {
    std::vector<std::string> seen;
    Application->OnException = [&](TObject*, Exception& e) { seen.push_back(e.Message()); };
    auto* probe = Child<TProbe>(form, 0, 0, 10, 10);
    probe->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw EAbort("quiet"); };
    Press(probe, 1, 1);
    Release(probe, 1, 1);
    probe->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw std::runtime_error("bad alloc"); };
    Press(probe, 1, 1);
    Release(probe, 1, 1);
    Application->OnException = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"bad alloc"}));
}

using ToolkitInput = GuiTest;

// The parent form's mouse messages become enter, leave and click events for the windowless control
// under the pointer.
TEST_F(ToolkitInput, WindowlessControlsGetMouseEnterLeaveAndClicksFromTheirParent) {
    auto* g = new TGraphicProbe(form);
    g->SetParent(form);
    g->SetBounds(20, 20, 40, 40);
    MoveTo(form, 30, 30, false);
    MoveTo(form, 100, 100, false);
    Press(form, 30, 30);
    MoveTo(form, 200, 200);  // captured by the control while held
    Release(form, 200, 200);  // released outside: no click
    Click(form, 25, 25);
    // enter and leave come from the move in and out. Then enter on the press, and leave when the
    // pointer is dragged out while captured. The release outside gives no click. The final click
    // at (25,25) gives enter and click.
    EXPECT_EQ(g->Log, (std::vector<std::string>{"enter", "leave", "enter", "leave", "enter", "click"}));
    // The form painted off-screen shows the control's red fill at (30,30), inside its 20..60
    // square.
    EXPECT_EQ(PixelOf(form, 30, 30), clRed);
}

// A windowless control whose paint fails once leaves the parent's buffer as it found it: the
// next paint into the same buffer draws the control where it is.
TEST_F(ToolkitInput, AWindowlessControlThatFailsToPaintLeavesTheParentBufferUsable) {
    // Throws on its first Paint only; std::exchange clears Fail in the same step that reads it.
    struct TFailingOnce : TGraphicProbe {
        using TGraphicProbe::TGraphicProbe;
        bool Fail = true;
        void Paint() override {
            if (std::exchange(Fail, false)) throw EInvalidGraphicOperation("Stream read error");
            TGraphicProbe::Paint();
        }
    };
    auto* panel = Child<TProbe>(form, 0, 0, 200, 100);
    panel->SetColor(clWhite);
    auto* g = new TFailingOnce(panel);
    g->SetParent(panel);
    g->SetBounds(60, 30, 40, 20);
    TBitmap buffer;
    // The first off-screen paint passes the exception on, and the same buffer is then reused for
    // the second paint.
    EXPECT_THROW(panel->PaintToBitmap(buffer), EInvalidGraphicOperation);
    panel->PaintToBitmap(buffer);
    // (80,40) lies inside the control at 60..100 x 30..50. (10,10) lies outside it, on the white
    // panel.
    EXPECT_EQ(buffer.Canvas().Pixel(80, 40), clRed);    // inside the control
    EXPECT_EQ(buffer.Canvas().Pixel(10, 10), clWhite);  // the parent around it
}

// Tab follows tab order with e3 first (set to 0), so the order is e3, e1, e2. It wraps from the
// last control back to e3 and skips disabled controls.
TEST_F(ToolkitInput, TabMovesTheFocusInTabOrderAndDialogKeysReachTheForm) {
    auto* e1 = Child<TEdit>(form, 10, 10, 100, 20);
    auto* e2 = Child<TEdit>(form, 10, 40, 100, 20);
    auto* e3 = Child<TEdit>(form, 10, 70, 100, 20);
    e3->SetTabOrder(0);
    e1->SetFocus();
    KeyDown(e1, VK_TAB);
    EXPECT_TRUE(e2->Focused());
    KeyDown(e2, VK_TAB);
    EXPECT_TRUE(e3->Focused());  // wraps to the first in tab order
    e2->SetEnabled(false);
    KeyDown(e3, VK_TAB);
    EXPECT_TRUE(e1->Focused());
    KeyDown(e1, VK_TAB);
    EXPECT_TRUE(e3->Focused());  // the disabled one is skipped
    EXPECT_EQ(form->ActiveControl(), e3);
}

// Setting the same text twice is one change, and typing one character at the end is another.
TEST_F(ToolkitInput, EditChangeFiresOncePerRealChange) {
    auto* e = Child<TEdit>(form, 10, 10, 100, 20);
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    e->SetText("abc");
    e->SetText("abc");
    EXPECT_EQ(changes, 1);
    e->SetFocus();
    e->SetSelStart(3);
    Type(e, "d");
    EXPECT_EQ(e->Text(), "abcd");
    EXPECT_EQ(changes, 2);
}

// Switching to a Unicode window keeps the text, and UTF-16 text survives recreation of the window.
// OnKeyPress still filters ASCII characters, while other characters go in unchanged.
TEST_F(ToolkitInput, AUnicodeEditKeepsItsTextInUtf16AndStillRunsTheKeyEvents) {
    const std::wstring greek = L"\u0393\u03AC\u03C4\u03B1";
    auto* e = Child<TEdit>(form, 10, 10, 100, 20);
    e->SetText("ab");
    e->SetUnicodeWindow(true);
    EXPECT_TRUE(::IsWindowUnicode(e->Handle()));
    EXPECT_EQ(e->TextW(), L"ab");  // carried into the new window
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    e->SetTextW(greek);
    e->SetTextW(greek);
    EXPECT_EQ(changes, 1);
    wchar_t shown[32] = {};
    ::GetWindowTextW(e->Handle(), shown, 32);
    EXPECT_EQ(std::wstring(shown), greek);
    // Recreated (a skin change does that): the text survives whole.
    e->RecreateWnd();
    EXPECT_EQ(e->TextW(), greek);
    // Characters beyond ASCII go in as typed; ASCII ones still pass the key events.
    e->OnKeyPress = [](TObject*, char& key) {
        if (key == 'x') key = 0;
    };
    e->SetFocus();
    e->SetSelStart(4);
    // Sent through the wide API one character at a time. 'x' is dropped by OnKeyPress; the
    // non-ASCII character and 'y' are inserted at position 4, the end of the text.
    for (wchar_t ch : std::wstring(L"x\u03B2y")) ::SendMessageW(e->Handle(), WM_CHAR, ch, 1);
    EXPECT_EQ(e->TextW(), greek + L"\u03B2y");
}

// With KeyPreview on, the form's OnKeyPress sees each key first, and setting the key to 0 swallows
// it, so 'x' never reaches the edit.
TEST_F(ToolkitInput, KeyPreviewLetsTheFormSwallowKeys) {
    auto* e = Child<TEdit>(form, 10, 10, 100, 20);
    form->KeyPreview = true;
    form->OnKeyPress = [](TObject*, char& key) {
        if (key == 'x') key = 0;
    };
    e->SetFocus();
    Type(e, "axb");
    EXPECT_EQ(e->Text(), "ab");
}

// Pixel images hold 0x00RRGGBB while TColor holds 0x00BBGGRR. So 0x00112233 reads back from the
// canvas as 0x332211, and the blue fill reads back from the image as 0x0000FF.
TEST(ToolkitGraphics, BitmapTakesAPixelImageAndCanvasDrawsOnIt) {
    TPixelImage image(4, 3, 0x00112233);
    image.At(1, 2) = 0x00FF0000;  // red in 0x00RRGGBB
    TBitmap bmp;
    bmp.Assign(image);
    EXPECT_EQ(bmp.Width(), 4);
    EXPECT_EQ(bmp.Canvas().Pixel(1, 2), clRed);
    EXPECT_EQ(bmp.Canvas().Pixel(0, 0), 0x332211);
    bmp.Canvas().Brush().SetColor(clBlue);
    bmp.Canvas().FillRect(Rect(2, 0, 4, 1));
    TPixelImage back = bmp.ToPixelImage();
    EXPECT_EQ(back.At(3, 0), 0x0000FFu);
    EXPECT_EQ(back.At(1, 2), 0xFF0000u);

    // Saving to a memory stream and loading back must give identical pixels.
    TMemoryStream stream;
    bmp.SaveToStream(stream);
    stream.SetPosition(0);
    TBitmap loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.ToPixelImage().Pixels, back.Pixels);

    TMemoryStream junk;
    // Starts with the bitmap signature "BM" but holds no bitmap, so loading must throw
    // EInvalidGraphic instead of accepting it.
    junk.WriteBuffer("BMnot a bitmap at all, just some bytes", 38);
    junk.SetPosition(0);
    EXPECT_THROW(loaded.LoadFromStream(junk), EInvalidGraphic);
}

// A negative height is the character height and a positive one the cell height, as in GDI. At 20
// either way, the cell measures 20 and the font with character height 20 comes out taller.
TEST(ToolkitGraphics, FontHeightFollowsThePlatformSign) {
    TFont f;
    f.SetName("Arial");
    f.SetHeight(-20);  // character height
    TBitmap bmp(10, 10);
    bmp.Canvas().Font().Assign(f);
    int charHeight = bmp.Canvas().TextHeight("Hg");
    f.SetHeight(20);  // cell height
    bmp.Canvas().Font().Assign(f);
    int cellHeight = bmp.Canvas().TextHeight("Hg");
    EXPECT_EQ(cellHeight, 20);
    EXPECT_GT(charHeight, cellHeight);
    // System colour constants resolve through GetSysColor, and clNone maps to 0.
    EXPECT_EQ(ColorToRGB(clBtnFace), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGB(clNone), 0u);
}

// The clipboard keeps CR LF text byte for byte. Beep increments a counter that tests can read.
TEST(ToolkitServices, ClipboardTextRoundTripsAndBeepsAreCounted) {
    ASSERT_TRUE(SetClipboardText("Article 1\r\nline two"));
    EXPECT_TRUE(ClipboardHasText());
    EXPECT_EQ(ClipboardText(), "Article 1\r\nline two");
    unsigned before = BeepCount();
    Beep();
    EXPECT_EQ(BeepCount(), before + 1);
}

// Ticks arrive only while messages are processed. The handler disables the timer on the third
// tick, and after three more intervals and another message pass no fourth tick has arrived.
TEST(ToolkitServices, TimerTicksThroughTheMessageLoopUntilDisabled) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 3) timer.SetEnabled(false);
    };
    DWORD start = ::GetTickCount();
    // Capped at 5000 ms, so a timer that never fires fails the test instead of hanging it. The
    // unsigned subtraction stays correct across a wrap of the tick count.
    while (timer.Enabled() && ::GetTickCount() - start < 5000) {
        Application->ProcessMessages();
        ::Sleep(1);
    }
    EXPECT_EQ(ticks, 3);
    ::Sleep(30);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 3);
}

// ShowModal runs its own loop until a modal result is set. A WM_CLOSE posted from OnShow ends it
// with mrCancel. A click posted to a control whose OnClick sets mrOk ends it with mrOk.
TEST(ToolkitServices, ModalLoopEndsWithTheModalResult) {
    TForm dialog(nullptr);
    dialog.SetClientSize(200, 100);
    dialog.OnShow = [&](TObject*) { ::PostMessageA(dialog.Handle(), WM_CLOSE, 0, 0); };
    EXPECT_EQ(dialog.ShowModal(), mrCancel);  // closing the window cancels
    EXPECT_FALSE(dialog.Visible());
    // Owned by the dialog on the stack, so it is destroyed with the dialog at the end of the test.
    auto* ok = new TProbe(&dialog);
    ok->SetParent(&dialog);
    ok->SetBounds(0, 0, 20, 20);
    ok->OnClick = [&](TObject*) { dialog.SetModalResult(mrOk); };
    dialog.OnShow = [&](TObject*) {
        ::PostMessageA(ok->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::PostMessageA(ok->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    };
    EXPECT_EQ(dialog.ShowModal(), mrOk);
}

namespace {
// Texts seen as caption|text, filled by the timer callback and cleared before each case.
std::vector<std::wstring> MessageBoxTexts;
// EnumThreadWindows callback. It skips any window of another class or any window that is not
// visible, records the first match, posts IDOK to close it and returns FALSE to stop the
// enumeration.
BOOL CALLBACK ReadAndCloseIfMessageBox(HWND wnd, LPARAM) {
    wchar_t cls[16] = {};
    GetClassNameW(wnd, cls, 16);
    if (std::wstring(cls) != L"#32770" || !IsWindowVisible(wnd)) return TRUE;
    wchar_t text[512] = {}, caption[128] = {};
    GetWindowTextW(GetDlgItem(wnd, 0xFFFF), text, 512);
    GetWindowTextW(wnd, caption, 128);
    MessageBoxTexts.push_back(std::wstring(caption) + L"|" + text);
    PostMessageW(wnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}
// Reads the text and caption of the message box this thread shows, then closes it.
void CALLBACK ReadAndCloseMessageBox(HWND, UINT, UINT_PTR id, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), &ReadAndCloseIfMessageBox, 0);
    // The timer repeats every 50 ms until a box has been read, because the box may not exist yet
    // at the first tick; KillTimer then stops it.
    if (!MessageBoxTexts.empty()) KillTimer(nullptr, id);
}
}  // namespace

// Messages are shown through the wide API: UTF-8 texts (the GIF reader's) and texts of the
// system code page alike stay readable.
TEST(ToolkitServices, ExceptionMessagesAreShownReadably) {
    struct Case {
        std::string title, message;
        std::wstring shown;
    } cases[] = {
        {"Corvelle", "\xD0\x9D\xD0\xB5\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB5 \xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5",
         L"Corvelle|\x041D\x0435\x0432\x0435\x0440\x043D\x044B\x0435 \x0434\x0430\x043D\x043D\x044B\x0435."},
        {"Caf\xE9 Checker", "Cannot open file \"caf\xE9.txt\".", L"Caf\x00E9 Checker|Cannot open file \"caf\x00E9.txt\"."},
    };
    // The expected wide texts assume code page 1252. On any other code page the second case would
    // read differently, so the test stops here.
    ASSERT_EQ(GetACP(), 1252u);  // the second case is Windows-1252 text
    const std::string savedTitle = Application->Title();
    for (const Case& c : cases) {
        MessageBoxTexts.clear();
        Application->SetTitle(c.title);
        // Set before ShowException, which blocks in the message box's own loop. The thread timer
        // fires inside that loop, reads the box and closes it.
        SetTimer(nullptr, 0, 50, &ReadAndCloseMessageBox);
        Exception e(c.message);
        Application->ShowException(&e);
        ASSERT_EQ(MessageBoxTexts.size(), 1u);
        EXPECT_EQ(MessageBoxTexts[0], c.shown);
    }
    Application->SetTitle(savedTitle);
}
