/*
 * Drives the skinned open dialog through its real modal loop. Each OpenDialogTest builds a fresh
 * temporary folder tree, points the dialog's file name at it and calls Run, which hooks OnShowForm
 * to record error messages in Errors and ErrorsW and to schedule the test's action on a thread
 * timer, so the action runs inside Execute once the window is up. A window the action leaves
 * without a modal result is cancelled, and Run checks the form is freed before returning Execute's
 * result. Helpers read and select list items by name, double-click labels, click the system mouse
 * and type Unicode keys, so the dialog sees input as a user gives it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuiltinSkin.h"
#include "GuiTestSupport.h"
#include "TestFolders.h"
#include "SkinData.h"
#include "SysUtils.h"
#include "TbsOpenDlgForm.h"
#include "TbsSkinButton.h"
#include "TbsSkinEdit.h"
#include "TbsSkinFilterComboBox.h"
#include "TbsSkinForm.h"
#include "TbsSkinMenuSpeedButton.h"
#include "TbsSkinListBox.h"
#include "TbsSkinMessageForm.h"
#include "TbsSkinOpenDialog.h"
#include "TbsSkinPanel.h"
#include "TbsSkinShellComboBox.h"
#include "TbsSkinSpeedButton.h"
#include "TbsSkinStdLabel.h"
#include "TbsSkinToolBar.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// Compares without case and without trailing slashes, but never shortens below three characters,
// so "C:\" keeps its backslash; "C:\a\" and "c:\A" compare equal.
bool SamePath(const std::string& a, const std::string& b) {
    auto strip = [](std::string s) {
        while (s.size() > 3 && (s.back() == '\\' || s.back() == '/')) s.pop_back();
        return s;
    };
    return ::lstrcmpiA(strip(a).c_str(), strip(b).c_str()) == 0;
}

// The folder of the running executable, which the dialog falls back to when no usable start folder
// is given.
std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return ExtractFilePath(path);
}

// What a test does inside the modal loop of Execute: run from a thread timer once the window
// is up, so the loop dispatches it like any user input.
std::function<void()> gInside;
// The timer is killed first so it fires once; the action is moved out and gInside cleared before
// it runs, so the action may set a new gInside without losing it and a stray later tick finds
// nothing to run.
void CALLBACK RunInside(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    auto action = std::move(gInside);
    gInside = nullptr;
    if (action) action();
}

// A left click of the system's mouse at a point of the screen, dispatched like a user's.
void ClickScreen(POINT at) {
    // Absolute SendInput coordinates run from 0 to 65535 across the screen, so a pixel is scaled
    // by the width less one: on a 1024-wide screen x = 512 gives 512 * 65535 / 1023 = 32799.
    const int w = ::GetSystemMetrics(SM_CXSCREEN) - 1, h = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = at.x * 65535 / w;
        i.mi.dy = at.y * 65535 / h;
        i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    // Three events: a move alone, then a press and a release at the same point; the move is sent
    // and pumped first so the target sees the pointer arrive before the button goes down.
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in[0], sizeof(INPUT));
    Pump();
    ::SendInput(2, &in[1], sizeof(INPUT));
    // Five short sleeps with pumping let the input be delivered and its effects, such as a
    // drop-down opening or closing, be processed before the caller checks.
    for (int k = 0; k < 5; ++k) {
        ::Sleep(20);
        Pump();
    }
}

// root: folders "alpha" (with alpha\inner) and "beta"; files "a.txt", "b.doc", "c.png",
// "notes.TXT".
class OpenDialogTest : public GuiTest {
protected:
    // The tree is made fresh for every test and removed in TearDown, so tests that add, rename or
    // delete entries do not affect each other.
    void SetUp() override {
        GuiTest::SetUp();
        Root = MakeTestTree("corvelle-open", {"\\alpha", "\\alpha\\inner", "\\beta"},
                            {"\\a.txt", "\\b.doc", "\\c.png", "\\notes.TXT"});
        // Without a tree every later path would be wrong, so the test stops here.
        ASSERT_FALSE(Root.empty());
        Dialog = std::make_unique<TbsSkinOpenDialog>(nullptr);
        // The trailing backslash makes Root the start folder.
        Dialog->SetFileName(Root + "\\");
    }
    void TearDown() override {
        // The dialog is freed first, so it is gone before the base fixture tears down and the
        // folders are removed.
        Dialog.reset();
        GuiTest::TearDown();
        RemoveTree(Root);
    }

    // Runs Execute; action acts on the open window (errors are recorded, not shown). A window
    // the action leaves open is cancelled.
    bool Run(std::function<void(TbsOpenDlgForm&)> action) {
        // acted shows the action ran at all: if the timer never fired inside Execute the test
        // fails rather than passing with no checks made.
        bool acted = false;
        Dialog->OnShowForm = [&](TbsOpenDlgForm& form) {
            // Replacing ShowError keeps errors from opening a message window that would block the
            // test, and records each one both as given and converted to the code page.
            form.ShowError = [this](const std::wstring& message) {
                ErrorsW.push_back(message);
                Errors.push_back(WideToAnsi(message));
            };
            // The form is captured by pointer and the action by copy because this lambda runs
            // later, from the timer; acted is captured by reference and lives until Execute
            // returns.
            gInside = [&, action, f = &form] {
                acted = true;
                action(*f);
                // Cancelling what the action left open ends the modal loop, so Execute returns
                // even when the action only inspects the window.
                if (f->ModalResult() == mrNone) f->SetModalResult(mrCancel);
            };
            ::SetTimer(nullptr, 0, 1, &RunInside);
        };
        // Execute blocks in its modal loop until the action or the cancel above sets a modal
        // result.
        bool result = Dialog->Execute();
        EXPECT_TRUE(acted);
        // The form must not outlive one Execute call.
        EXPECT_EQ(Dialog->Form(), nullptr);
        return result;
    }

    // What the list shows, sorted (the order is the shell's).
    static std::vector<std::string> Names(TbsOpenDlgForm& f) {
        std::vector<std::string> names;
        for (int i = 0; i < f.FileListView->ItemCount(); ++i) names.push_back(f.FileListView->ItemName(i));
        std::sort(names.begin(), names.end());
        return names;
    }
    // Matches the exact, case-sensitive name and selects through SetItemIndex; a missing name is a
    // non-fatal failure so the rest of the test still runs.
    static void Select(TbsOpenDlgForm& f, const std::string& name) {
        for (int i = 0; i < f.FileListView->ItemCount(); ++i)
            if (f.FileListView->ItemName(i) == name) {
                f.FileListView->SetItemIndex(i);
                return;
            }
        ADD_FAILURE() << name << " is not listed";
    }
    static std::string Folder(TbsOpenDlgForm& f) { return f.FileListView->FolderPath(); }
    // A double-click on the selected item's name.
    static void DoubleClickSelected(TbsOpenDlgForm& f) {
        // LVM_GETITEMRECT reads the wanted part from the rect's left member, here the label; the
        // double-click goes to the label's centre in the list's client coordinates.
        RECT r{LVIR_LABEL, 0, 0, 0};
        ASSERT_TRUE(::SendMessageA(f.FileListView->Handle(), LVM_GETITEMRECT, f.FileListView->ItemIndex(),
                                   reinterpret_cast<LPARAM>(&r)));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageA(f.FileListView->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::SendMessageA(f.FileListView->Handle(), WM_LBUTTONUP, 0, at);
    }

    std::string Root;
    std::unique_ptr<TbsSkinOpenDialog> Dialog;
    // Errors and ErrorsW are filled together by ShowError in Run, one entry per message.
    std::vector<std::string> Errors;  // in the code page
    std::vector<std::wstring> ErrorsW;
};

}  // namespace

// The folder part of the file name wins even when missing; a bare or empty name falls to
// InitialDir only if it exists, else to the program folder passed in. For example "a.txt" with the
// temp folder gives the temp folder, and an InitialDir that does not exist gives "C:\Program\".
TEST(OpenDialogStartFolder, FileNameFolderThenInitialDirWhenItExistsElseTheProgramFolder) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string existing = temp;
    const std::string program = "C:\\Program\\";
    struct Case {
        std::string fileName, initialDir, expected;
    } cases[] = {
        {"D:\\texts\\a.txt", existing, "D:\\texts\\"},  // the file's folder wins, even a missing one
        {"D:\\texts\\", "", "D:\\texts\\"},
        {"", "", program},
        {"a.txt", "", program},
        {"a.txt", existing, existing},
        {"", existing + "no such folder", program},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TbsSkinOpenDialog::StartFolder(c.fileName, c.initialDir, program), c.expected)
            << c.fileName << " | " << c.initialDir;
}

// A dialog made on its own, outside Run, shows the component's defaults before any Execute.
TEST_F(OpenDialogTest, DefaultsOfTheComponent) {
    TbsSkinOpenDialog d(nullptr);
    EXPECT_EQ(d.Title(), "Open file");
    EXPECT_EQ(d.Filter, "All files|*.*");
    EXPECT_EQ(d.FilterIndex, 1);
    EXPECT_TRUE(d.CheckFileExists);
    EXPECT_FALSE(d.MultiSelection);
    EXPECT_EQ(d.AlphaBlendValue, 225);
    EXPECT_EQ(d.CtrlAlphaBlendValue, 225);
    EXPECT_EQ(d.LVHeaderSkinDataName, "resizebutton");
    EXPECT_EQ(d.DefaultFont().Name(), "Arial");
    EXPECT_EQ(d.DefaultFont().Height(), 14);
    EXPECT_EQ(d.ViewStyle(), TbsFileViewStyle::vsList);
}

// A full file name opens its folder with only the file part in the edit, which takes the focus; an
// empty or missing InitialDir, or a file name whose folder is gone, falls back to the program
// folder.
TEST_F(OpenDialogTest, StartsInTheFileNamesFolderOrTheProgramFolderWithTheNameInTheEdit) {
    Dialog->SetFileName(Root + "\\alpha\\wanted.txt");
    Run([&](TbsOpenDlgForm& f) {
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha")) << Folder(f);
        EXPECT_EQ(f.FileNameEdit->Text(), "wanted.txt");
        EXPECT_TRUE(f.FileNameEdit->Focused());
        EXPECT_EQ(f.Caption(), "Open file");
    });
    for (const std::string& initialDir : {std::string(), Root + "\\missing"}) {
        Dialog->SetFileName("");
        Dialog->InitialDir = initialDir;
        Run([&](TbsOpenDlgForm& f) { EXPECT_TRUE(SamePath(Folder(f), ProgramFolder())) << Folder(f); });
    }
    Dialog->InitialDir = Root + "\\beta";
    Run([&](TbsOpenDlgForm& f) { EXPECT_TRUE(SamePath(Folder(f), Root + "\\beta")) << Folder(f); });
    // A folder that went away falls back to the program's.
    Dialog->SetFileName(Root + "\\gone\\x.txt");
    Run([&](TbsOpenDlgForm& f) { EXPECT_TRUE(SamePath(Folder(f), ProgramFolder())) << Folder(f); });
}

// The combo lists only the display names. With "Text" chosen the list holds both folders and the
// .txt and .doc files, notes.TXT included since masks match without case, but not c.png; "All"
// shows all six, folders first.
TEST_F(OpenDialogTest, TheFilterGivesTheTypesAndTheChosenTypeMasksTheFilesNotTheFolders) {
    Dialog->Filter = "Text|*.txt;*.doc|All|*.*";
    Run([&](TbsOpenDlgForm& f) {
        ASSERT_EQ(f.FilterComboBox->Items().Count(), 2);
        EXPECT_EQ(f.FilterComboBox->Items().Strings(0), "Text");
        EXPECT_EQ(f.FilterComboBox->Items().Strings(1), "All");
        EXPECT_EQ(Names(f), (std::vector<std::string>{"a.txt", "alpha", "b.doc", "beta", "notes.TXT"}));
        f.FilterComboBox->SetItemIndex(1);
        EXPECT_EQ(Names(f).size(), 6u);
        EXPECT_TRUE(f.FileListView->ItemCount() == 6 && f.FileListView->IsFolder(0) && f.FileListView->IsFolder(1));
    });
    // FilterIndex counts from 1, so combo index 1 is written back as 2.
    EXPECT_EQ(Dialog->FilterIndex, 2);  // written back on close
    // The stored FilterIndex chooses the combo entry when the window opens again.
    Run([&](TbsOpenDlgForm& f) { EXPECT_EQ(f.FilterComboBox->ItemIndex(), 1); });
}

// Each case starts from previous.txt as the file name, empties the edit, selects, types and clicks
// Open. A refused case keeps the window open and FileName unchanged; with CheckFileExists a
// missing typed name is reported once, naming it, while a folder's name only opens the folder.
// Without CheckFileExists any typed name is accepted relative to the folder shown, or as a full
// path.
TEST_F(OpenDialogTest, TheTypedNameWinsOverTheSelectionAndAMissingFileIsReportedInTheWindow) {
    const std::string rootName = ExtractFileName(Root);
    struct Case {
        const char* what;
        bool checkFileExists;
        const char* select;  // "" for none
        std::string typed;   // typed after selecting ("=" keeps what the selection copied)
        const char* expected;  // relative to Root; nullptr: not accepted
        bool notFound;         // "File not found" shown in the window
    } cases[] = {
        {"selected file", true, "a.txt", "=", "\\a.txt", false},
        {"typed name, nothing selected", true, "", "a.txt", "\\a.txt", false},
        {"typed name wins over the selected file", true, "b.doc", "c.png", "\\c.png", false},
        {"typed full path wins", true, "a.txt", Root + "\\notes.TXT", "\\notes.TXT", false},
        {"typed path with ..", true, "", "alpha\\..\\..\\" + rootName + "\\b.doc", "\\b.doc", false},
        {"typed missing name", true, "a.txt", "missing.txt", nullptr, true},
        {"selected folder, its name typed: opened, not accepted", true, "alpha", "alpha", nullptr, false},
        {"selected file, edit emptied", true, "a.txt", "", nullptr, false},
        {"typed name need not exist", false, "", "new.txt", "\\new.txt", false},
        {"typed name wins, need not exist", false, "b.doc", "other.txt", "\\other.txt", false},
        {"typed full path, need not exist", false, "", Root + "\\beta\\x.txt", "\\beta\\x.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Errors.clear();
        Dialog->CheckFileExists = c.checkFileExists;
        Dialog->SetFileName(Root + "\\previous.txt");
        bool stayedOpen = false;
        const bool result = Run([&](TbsOpenDlgForm& f) {
            // The start file name fills the edit, so it is cleared before the case's own input.
            f.FileNameEdit->SetText("");
            if (*c.select) Select(f, c.select);
            if (c.typed != "=") f.FileNameEdit->SetText(c.typed);
            Click(f.OpenButton, 10, 10);
            stayedOpen = f.ModalResult() == mrNone;
        });
        // Accepting and staying open are exact opposites in every case.
        EXPECT_EQ(result, c.expected != nullptr);
        EXPECT_EQ(stayedOpen, c.expected == nullptr);
        if (c.expected) {
            // FileName, FilePath and the one entry of Files all give the same accepted path.
            EXPECT_TRUE(SamePath(Dialog->FileName(), Root + c.expected)) << Dialog->FileName();
            EXPECT_TRUE(SamePath(Dialog->FilePath().string(), Root + c.expected));
            ASSERT_EQ(Dialog->Files().Count(), 1);
            EXPECT_TRUE(SamePath(Dialog->Files().Strings(0), Root + c.expected));
        } else {
            EXPECT_EQ(Dialog->FileName(), Root + "\\previous.txt");
        }
        ASSERT_EQ(Errors.size(), c.notFound ? 1u : 0u);
        if (c.notFound) {
            EXPECT_NE(Errors[0].find("File not found"), std::string::npos) << Errors[0];
            EXPECT_NE(Errors[0].find(c.typed), std::string::npos) << Errors[0];
        }
    }
}

// Selecting a file copies its name into the edit; selecting a folder afterwards leaves the last
// file name there.
TEST_F(OpenDialogTest, SelectingAFileCopiesItsName) {
    Run([&](TbsOpenDlgForm& f) {
        Select(f, "c.png");
        EXPECT_EQ(f.FileNameEdit->Text(), "c.png");
        Select(f, "beta");
        EXPECT_EQ(f.FileNameEdit->Text(), "c.png");  // a folder leaves the name
    });
}

// A selected file deleted before acceptance: each way of accepting checks the file again, reports
// it by name as not found, keeps the window and refreshes the list so the name is gone.
TEST_F(OpenDialogTest, AFileDeletedWhileTheWindowIsOpenIsReportedThereAndTheListRefreshed) {
    struct Case {
        const char* what;
        std::function<void(TbsOpenDlgForm&)> accept;
    } cases[] = {
        {"Open button", [](TbsOpenDlgForm& f) { Click(f.OpenButton, 10, 10); }},
        {"Enter in the list", [](TbsOpenDlgForm& f) { KeyDown(f.FileListView, VK_RETURN); }},
        {"double-click", [](TbsOpenDlgForm& f) { DoubleClickSelected(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Errors.clear();
        // The file is made again for each case, since the previous case deleted it.
        MakeFile(Root + "\\doomed.txt");
        bool stayedOpen = false;
        bool listedAfter = true;
        const bool result = Run([&](TbsOpenDlgForm& f) {
            Select(f, "doomed.txt");
            ASSERT_TRUE(::DeleteFileA((Root + "\\doomed.txt").c_str()));
            c.accept(f);
            stayedOpen = f.ModalResult() == mrNone;
            const std::vector<std::string> names = Names(f);
            listedAfter = std::find(names.begin(), names.end(), "doomed.txt") != names.end();
        });
        EXPECT_FALSE(result);
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(listedAfter);
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_NE(Errors[0].find("doomed.txt"), std::string::npos) << Errors[0];
        EXPECT_NE(Errors[0].find("File not found"), std::string::npos) << Errors[0];
    }
}

// Files named in Cyrillic, Greek and CJK script and a Greek-named folder must show in the list
// view's own row text exactly as named, in List and in Details; the folder opens by Enter, Back
// returns, and the accepted path is the exact wide path. A file then chosen inside that folder
// makes the next Execute start there with it selected.
TEST_F(OpenDialogTest, NamesBeyondTheCodePageAreListedShownAndOpened) {
    const std::wstring wideRoot(Root.begin(), Root.end());  // the test tree's path is plain ASCII
    const std::wstring names[] = {L"\u041A\u043E\u0442.txt", L"\u0393\u03AC\u03C4\u03B1.txt", L"\u732B.txt"};
    const std::wstring folderName = L"\u03C6\u03AC\u03BA\u03B5\u03BB\u03BF\u03C2";
    for (const std::wstring& n : names) ASSERT_TRUE(MakeFileW(wideRoot + L"\\" + n));
    ASSERT_TRUE(::CreateDirectoryW((wideRoot + L"\\" + folderName).c_str(), nullptr));
    for (TbsFileViewStyle view : {TbsFileViewStyle::vsList, TbsFileViewStyle::vsReport}) {
        Dialog->SetViewStyle(view);
        const bool result = Run([&](TbsOpenDlgForm& f) {
            HWND list = f.FileListView->Handle();
            for (const std::wstring& n : names) {
                const int i = f.FileListView->IndexOfName(n);
                ASSERT_GE(i, 0) << "not listed";
                // What the list view itself shows for the row.
                wchar_t shown[MAX_PATH] = {};
                // LVM_GETITEMTEXTW fills the buffer given; sub-item 0 is the name column.
                LVITEMW item{};
                item.iSubItem = 0;
                item.pszText = shown;
                item.cchTextMax = MAX_PATH;
                ::SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
                EXPECT_EQ(std::wstring(shown), n);
            }
            const int folder = f.FileListView->IndexOfName(folderName);
            ASSERT_GE(folder, 0);
            // The folder opens (Enter) and Back returns.
            f.FileListView->SetItemIndex(folder);
            KeyDown(f.FileListView, VK_RETURN);
            EXPECT_EQ(f.FileListView->FolderPathW(), wideRoot + L"\\" + folderName);
            f.BackButton->Click();
            // Back has returned to the root, so names[2] is found there.
            f.FileListView->SetItemIndex(f.FileListView->IndexOfName(names[2]));
            Click(f.OpenButton, 10, 10);
        });
        EXPECT_TRUE(result);
        EXPECT_EQ(Dialog->FilePath().wstring(), wideRoot + L"\\" + names[2]);
        EXPECT_TRUE(Errors.empty());
    }
    // A file in a folder so named: the next Execute starts there with the file selected.
    ASSERT_TRUE(MakeFileW(wideRoot + L"\\" + folderName + L"\\" + names[0]));
    Run([&](TbsOpenDlgForm& f) {
        ASSERT_TRUE(f.FileListView->OpenPath(wideRoot + L"\\" + folderName));
        f.FileListView->SetItemIndex(f.FileListView->IndexOfName(names[0]));
        Click(f.OpenButton, 10, 10);
    });
    EXPECT_EQ(Dialog->FilePath().wstring(), wideRoot + L"\\" + folderName + L"\\" + names[0]);
    Run([&](TbsOpenDlgForm& f) {
        EXPECT_EQ(f.FileListView->FolderPathW(), wideRoot + L"\\" + folderName);
        EXPECT_EQ(f.FileListView->ItemNameW(f.FileListView->ItemIndex()), names[0]);
    });
}

namespace {
// Characters typed on the keyboard as the system delivers them (a key per character, whatever
// the layout), through the application's message loop.
void TypeKeys(const std::wstring& text) {
    // With KEYEVENTF_UNICODE the scan field carries the UTF-16 unit itself, so each character
    // arrives as a key down and up whatever the layout; all events go in one SendInput call so
    // other input cannot fall between them.
    std::vector<INPUT> keys;
    for (wchar_t ch : text)
        for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wScan = ch;
            in.ki.dwFlags = KEYEVENTF_UNICODE | up;
            keys.push_back(in);
        }
    ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    for (int k = 0; k < 5; ++k) {
        ::Sleep(20);
        Pump();
    }
}

// Reads the window's own UTF-16 text, with no code-page conversion, so the test sees what the edit
// holds; text past MAX_PATH - 1 units is cut off.
std::wstring WindowTextW(TWinControl* c) {
    wchar_t text[MAX_PATH] = {};
    ::GetWindowTextW(c->Handle(), text, MAX_PATH);
    return text;
}
}  // namespace

// The file-name edit keeps wide names: a selected name shows as it is, one typed over a selection
// wins and opens, a full wide path opens, and a missing one is reported starting with its exact
// name while the edit keeps it.
TEST_F(OpenDialogTest, TheFileNameBoxShowsTakesAndReportsNamesBeyondTheCodePage) {
    const std::wstring wideRoot(Root.begin(), Root.end());  // the test tree's path is plain ASCII
    const std::wstring cyrillic = L"\u041A\u043E\u0442.txt", greek = L"\u0393\u03AC\u03C4\u03B1.txt";
    for (const std::wstring& n : {cyrillic, greek}) ASSERT_TRUE(MakeFileW(wideRoot + L"\\" + n));

    // A selected name shows in the box as it is.
    Run([&](TbsOpenDlgForm& f) {
        for (const std::wstring& n : {cyrillic, greek}) {
            f.FileListView->SetItemIndex(f.FileListView->IndexOfName(n));
            EXPECT_EQ(WindowTextW(f.FileNameEdit), n);
        }
    });

    // Typed on the keyboard over a selected file: the typed name wins and opens.
    bool result = Run([&](TbsOpenDlgForm& f) {
        f.FileListView->SetItemIndex(f.FileListView->IndexOfName(cyrillic));
        f.FileNameEdit->SetFocus();
        // Selecting all makes the typed name replace the one copied from the selected file.
        f.FileNameEdit->SelectAll();
        TypeKeys(greek);
        EXPECT_EQ(WindowTextW(f.FileNameEdit), greek);
        KeyDown(f.FileNameEdit, VK_RETURN);
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(Dialog->FilePath().wstring(), wideRoot + L"\\" + greek);

    // A full path so named opens too.
    result = Run([&](TbsOpenDlgForm& f) {
        f.FileNameEdit->SetTextW(wideRoot + L"\\" + cyrillic);
        KeyDown(f.FileNameEdit, VK_RETURN);
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(Dialog->FilePath().wstring(), wideRoot + L"\\" + cyrillic);

    // A missing one is reported by its name as typed, and the window stays.
    const std::wstring missing = L"\u0394\u03B5\u03BD \u03C5\u03C0\u03AC\u03C1\u03C7\u03B5\u03B9.txt";
    ErrorsW.clear();
    Run([&](TbsOpenDlgForm& f) {
        f.FileNameEdit->SetTextW(missing);
        KeyDown(f.FileNameEdit, VK_RETURN);
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_EQ(WindowTextW(f.FileNameEdit), missing);
    });
    ASSERT_EQ(ErrorsW.size(), 1u);
    // rfind at position 0 tests that the message starts with the name followed by the not-found
    // line.
    EXPECT_EQ(ErrorsW[0].rfind(missing + L"\nFile not found.", 0), 0u);
}

// The message form keeps a wide caption as given and measures all three lines; painted again with
// the code-page version of the text, the label's first 12 pixel rows must differ, showing the
// name's own letters were drawn.
TEST_F(OpenDialogTest, TheMessageWindowDrawsNamesBeyondTheCodePageAsTheyAre) {
    const std::wstring text = L"\u0393\u03AC\u03C4\u03B1.txt\nFile not found.\nCheck the file name and try again.";
    TbsSkinMessageForm box(nullptr, nullptr, nullptr, "Error", text);
    EXPECT_EQ(box.MessageLabel->CaptionW(), text);
    EXPECT_GE(box.MessageLabel->Height(), 3 * 12);  // all three lines measured
    TBitmap shown, narrowed;
    box.ClientPanel->PaintToBitmap(shown);
    // The same text through the code page: the Greek letters become question marks.
    box.MessageLabel->SetCaption(WideToAnsi(text));
    // A caption set through the code page leaves no wide caption behind.
    EXPECT_TRUE(box.MessageLabel->CaptionW().empty());
    box.ClientPanel->PaintToBitmap(narrowed);
    ASSERT_EQ(shown.Width(), narrowed.Width());
    ASSERT_EQ(shown.Height(), narrowed.Height());
    // Only the first line differs: the name is drawn, not its code-page stand-in.
    const RECT first = Rect(box.MessageLabel->Left(), box.MessageLabel->Top(), box.MessageLabel->Left() + box.MessageLabel->Width(),
                            box.MessageLabel->Top() + 12);
    int differing = 0;
    // The pixels are compared inside the first line's rectangle only; more than 20 differing shows
    // distinct letters, not a few stray pixels.
    for (int y = first.top; y < first.bottom; ++y)
        for (int x = first.left; x < first.right; ++x)
            if (shown.ScanLine(y)[x] != narrowed.ScanLine(y)[x]) ++differing;
    EXPECT_GT(differing, 20);
}

// Enter on a relative path resolves it against the folder shown, including ".." and ".", opens the
// folder, keeps the window open and empties the edit; a folder that does not exist is reported by
// name and the list stays where it was.
TEST_F(OpenDialogTest, RelativePathsWithDotsResolveAsTheShellResolvesThem) {
    Dialog->SetFileName(Root + "\\alpha\\inner\\");
    const std::string rootName = ExtractFileName(Root);
    Run([&](TbsOpenDlgForm& f) {
        auto enter = [&](const std::string& text) {
            f.FileNameEdit->SetText(text);
            KeyDown(f.FileNameEdit, VK_RETURN);
            EXPECT_EQ(f.ModalResult(), mrNone) << text;
        };
        enter("..\\");
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha")) << Folder(f);
        // The look-in combo follows each folder change made from the edit.
        EXPECT_EQ(f.ShellBox->Text(), "alpha");
        EXPECT_EQ(Names(f), (std::vector<std::string>{"inner"}));
        f.UpButton->Click();
        EXPECT_TRUE(SamePath(Folder(f), Root)) << Folder(f);
        enter("alpha\\inner");
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha\\inner")) << Folder(f);
        enter("..");
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha")) << Folder(f);
        enter("..\\beta\\");
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\beta")) << Folder(f);
        enter("..\\..\\" + rootName + "\\.\\alpha");
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha")) << Folder(f);
        EXPECT_EQ(f.FileNameEdit->Text(), "");
        EXPECT_TRUE(Errors.empty());
        // A folder that is not there: said in the window, which stays where it was.
        enter("..\\nowhere\\");
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_NE(Errors[0].find("nowhere"), std::string::npos) << Errors[0];
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha")) << Folder(f);
    });
}

// A path ending in a mask opens its folder, lists folders plus the matching files, and adds the
// mask to the type combo as an extra entry, also leaving it in the edit. The mask stays in force
// in other folders, a later typed mask replaces it rather than adding a fourth entry, and choosing
// a filter entry again ends it.
TEST_F(OpenDialogTest, APathWithAMaskOpensTheFolderAndTheTypeComboShowsTheMask) {
    MakeFile(Root + "\\alpha\\x.rtf");
    MakeFile(Root + "\\alpha\\y.txt");
    MakeFile(Root + "\\beta\\z.rtf");
    Dialog->Filter = "Text|*.txt|All|*.*";
    Dialog->FilterIndex = 2;
    Run([&](TbsOpenDlgForm& f) {
        f.FileNameEdit->SetText(Root + "\\alpha\\*.rtf");
        KeyDown(f.FileNameEdit, VK_RETURN);
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha")) << Folder(f);
        EXPECT_EQ(Names(f), (std::vector<std::string>{"inner", "x.rtf"}));
        EXPECT_EQ(f.FilterComboBox->Text(), "*.rtf");
        EXPECT_EQ(f.FileNameEdit->Text(), "*.rtf");
        // The mask goes with the user into other folders.
        f.FileNameEdit->SetText("..\\beta");
        KeyDown(f.FileNameEdit, VK_RETURN);
        EXPECT_EQ(Names(f), (std::vector<std::string>{"z.rtf"}));
        // Another typed mask replaces the first in the combo.
        f.FileNameEdit->SetText("*.txt");
        KeyDown(f.FileNameEdit, VK_RETURN);
        // Two filter entries plus the one typed mask.
        EXPECT_EQ(f.FilterComboBox->Items().Count(), 3);
        EXPECT_EQ(f.FilterComboBox->Text(), "*.txt");
        EXPECT_TRUE(Names(f).empty());
        f.FilterComboBox->SetItemIndex(1);
        EXPECT_EQ(Names(f), (std::vector<std::string>{"z.rtf"}));
    });
    // Choosing "All" (combo index 1) after the masks writes back 2.
    EXPECT_EQ(Dialog->FilterIndex, 2);
    Dialog->FilterIndex = 1;
    // Cancelling keeps FilterIndex 1, so the next run starts on "Text".
    Run([&](TbsOpenDlgForm& f) { Click(f.CancelButton, 10, 10); });
    Run([&](TbsOpenDlgForm& f) {
        f.FileNameEdit->SetText("*.rtf");
        KeyDown(f.FileNameEdit, VK_RETURN);
    });
    EXPECT_EQ(Dialog->FilterIndex, 1);  // a typed mask is no entry of the filter
}

// Width 120 and height 40 lie below the minimum, so the window opens at its minimum client size,
// with and without a skin. WM_GETMINMAXINFO must give the whole window size at that client size as
// the least tracking size, and the size written back on close is the minimum.
TEST_F(OpenDialogTest, TheWindowHasAMinimumSizeAtWhichEveryControlIsWholeAndNeverOpensSmaller) {
    TbsSkinData example;
    example.LoadPackageFile(CORVELLE_EXAMPLE_SKIN);
    ASSERT_EQ(example.SkinName, "Slate");
    // nullptr first runs the unskinned case.
    for (TbsSkinData* skin : {static_cast<TbsSkinData*>(nullptr), &example}) {
        SCOPED_TRACE(skin ? "example skin" : "no skin");
        Dialog->SetSkinData(skin);
        Dialog->SetCtrlSkinData(skin);
        Dialog->DialogWidth = 120;  // remembered from a window shrunk before the minimum existed
        Dialog->DialogHeight = 40;
        SIZE min{};
        Run([&](TbsOpenDlgForm& f) {
            min = f.MinClientSize();
            EXPECT_GE(min.cx, 250);
            EXPECT_GE(min.cy, 180);
            // The remembered 120 x 40 is raised to exactly the minimum, not to some larger size.
            EXPECT_EQ(f.ClientWidth(), min.cx);
            EXPECT_EQ(f.ClientHeight(), min.cy);
            MINMAXINFO mmi{};
            ::SendMessageA(f.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
            EXPECT_EQ(mmi.ptMinTrackSize.x, f.Width());
            EXPECT_EQ(mmi.ptMinTrackSize.y, f.Height());
            // Every control is whole and keeps room for a name.
            EXPECT_GE(f.ShellBox->Width(), 100);
            EXPECT_LE(f.ShellBox->Left() + f.ShellBox->Width(), f.BackButton->Left());
            EXPECT_LE(f.ViewButton->Left() + f.ViewButton->Width(), f.ToolPanel->ClientWidth());
            EXPECT_GE(f.FileNameEdit->Width(), 120);
            EXPECT_GE(f.FilterComboBox->Width(), 120);
            EXPECT_LE(f.FileNameEdit->Left() + f.FileNameEdit->Width(), f.OpenButton->Left());
            EXPECT_LE(f.OpenButton->Left() + f.OpenButton->Width(), f.ClientWidth());
            EXPECT_GE(f.ListPanel->Height(), 90);
            EXPECT_LE(f.CancelButton->Top() + f.CancelButton->Height(), f.BottomPanel->Height());
        });
        EXPECT_EQ(Dialog->DialogWidth, min.cx);
        EXPECT_EQ(Dialog->DialogHeight, min.cy);
    }
    Dialog->SetSkinData(nullptr);
    Dialog->SetCtrlSkinData(nullptr);
    bsForgetSkinData(&example);
}

// Enter on a folder opens it and keeps the window; Backspace returns to Root; Enter or a
// double-click on a file accepts it as the single chosen file.
TEST_F(OpenDialogTest, EnterAndDoubleClickOnAFileAcceptItEnterOnAFolderOpensIt) {
    const bool byEnter = Run([&](TbsOpenDlgForm& f) {
        Select(f, "alpha");
        KeyDown(f.FileListView, VK_RETURN);
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha")) << Folder(f);
        EXPECT_EQ(f.ModalResult(), mrNone);
        KeyDown(f.FileListView, VK_BACK);
        EXPECT_TRUE(SamePath(Folder(f), Root)) << Folder(f);
        Select(f, "b.doc");
        KeyDown(f.FileListView, VK_RETURN);
    });
    EXPECT_TRUE(byEnter);
    EXPECT_TRUE(SamePath(Dialog->FileName(), Root + "\\b.doc"));

    const bool byDoubleClick = Run([&](TbsOpenDlgForm& f) {
        Select(f, "c.png");
        DoubleClickSelected(f);
    });
    EXPECT_TRUE(byDoubleClick);
    EXPECT_TRUE(SamePath(Dialog->FileName(), Root + "\\c.png"));
    ASSERT_EQ(Dialog->Files().Count(), 1);
    EXPECT_TRUE(SamePath(Dialog->Files().Strings(0), Root + "\\c.png"));
}

// Cancel and Escape from the edit or the list all close with mrCancel and keep FileName as it was,
// though a.txt was selected.
TEST_F(OpenDialogTest, CancelAndEscapeKeepTheFileName) {
    struct Case {
        const char* what;
        std::function<void(TbsOpenDlgForm&)> close;
    } cases[] = {
        {"Cancel button", [](TbsOpenDlgForm& f) { Click(f.CancelButton, 10, 10); }},
        {"Escape in the file-name edit", [](TbsOpenDlgForm& f) { KeyDown(f.FileNameEdit, VK_ESCAPE); }},
        {"Escape in the list",
         [](TbsOpenDlgForm& f) {
             f.FileListView->SetFocus();
             KeyDown(f.FileListView, VK_ESCAPE);
         }},
    };
    Dialog->SetFileName(Root + "\\kept.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TModalResult closedWith = mrNone;
        const bool result = Run([&](TbsOpenDlgForm& f) {
            Select(f, "a.txt");
            c.close(f);
            closedWith = f.ModalResult();
        });
        EXPECT_EQ(closedWith, mrCancel);
        EXPECT_FALSE(result);
        EXPECT_EQ(Dialog->FileName(), Root + "\\kept.txt");
    }
}

TEST_F(OpenDialogTest, TheWindowTakesTheMouseFromTheButtonThatOpenedIt) {
    // The opener is owned by the fixture's form, which frees it.
    auto* opener = new TbsSkinButton(form);
    opener->SetParent(form);
    opener->SetBounds(10, 10, 80, 25);
    // The press leaves the opener holding the mouse capture, as it would if Execute ran from its
    // press; the dialog must take the capture so the opener no longer holds it while the window is
    // up.
    Press(opener, 5, 5);  // Execute runs from the press, as a menu or tool button may do
    ASSERT_EQ(::GetCapture(), opener->Handle());
    HWND capturedInside = nullptr;
    Run([&](TbsOpenDlgForm& f) {
        capturedInside = ::GetCapture();
        Click(f.CancelButton, 10, 10);
    });
    EXPECT_NE(capturedInside, opener->Handle());
}

// History starts with the start folder alone; opening the folder already shown adds no entry, and
// opening a folder clears the selection. Back steps to the folder the current one was opened from
// and stays put with one entry left; Up is recorded like any opening, so Back returns to where Up
// started. The combo shows the list's folder and OnFolderChange fires for the changes.
TEST_F(OpenDialogTest, BackReturnsThroughTheVisitedFoldersAndUpGoesToTheParent) {
    std::vector<std::string> changes;
    Dialog->OnFolderChange = [&](TObject*) { changes.push_back("change"); };
    Run([&](TbsOpenDlgForm& f) {
        ASSERT_EQ(f.History().size(), 1u);
        f.BackButton->Click();  // one entry: nothing to go back to
        EXPECT_TRUE(SamePath(Folder(f), Root));
        ASSERT_TRUE(f.FileListView->OpenPath(Root + "\\alpha"));
        ASSERT_TRUE(f.FileListView->OpenPath(Root + "\\alpha\\inner"));
        ASSERT_TRUE(f.FileListView->OpenPath(Root + "\\alpha\\inner"));  // the same folder again: no new entry
        EXPECT_EQ(f.History().size(), 3u);
        EXPECT_EQ(f.FileListView->ItemIndex(), -1);
        f.BackButton->Click();
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha")) << Folder(f);
        f.BackButton->Click();
        EXPECT_TRUE(SamePath(Folder(f), Root)) << Folder(f);
        f.BackButton->Click();
        EXPECT_TRUE(SamePath(Folder(f), Root)) << Folder(f);
        // Back goes to the folder the current one was opened from, not to one left earlier.
        ASSERT_TRUE(f.FileListView->OpenPath(Root + "\\beta"));
        f.BackButton->Click();
        EXPECT_TRUE(SamePath(Folder(f), Root)) << Folder(f);
        // Forward again, then up: Back returns to where Up started.
        ASSERT_TRUE(f.FileListView->OpenPath(Root + "\\beta"));
        f.UpButton->Click();
        EXPECT_TRUE(SamePath(Folder(f), Root)) << Folder(f);
        f.BackButton->Click();
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\beta")) << Folder(f);
        // The combo shows the folder the list is in.
        const int entry = f.ShellBox->ItemIndex();
        ASSERT_GE(entry, 0);
        EXPECT_TRUE(SamePath(f.ShellBox->EntryFolder(entry).Path(), Root + "\\beta"));
    });
    EXPECT_GE(changes.size(), 7u);
}

TEST_F(OpenDialogTest, NewFolderIsNamedInPlaceTakesTheNextFreeNameAndFailuresAreShownWithTheWindowStillUsable) {
    // LVM_GETEDITCONTROL gives a window only while a name is being edited in place; Enter commits
    // the given name, and a null name sends Escape, which keeps the name the folder was made with.
    auto editTo = [](TbsOpenDlgForm& f, const wchar_t* name) {
        HWND edit = reinterpret_cast<HWND>(::SendMessageA(f.FileListView->Handle(), LVM_GETEDITCONTROL, 0, 0));
        ASSERT_NE(edit, nullptr) << "not naming in place";
        if (name) ::SetWindowTextW(edit, name);
        ::SendMessageA(edit, WM_KEYDOWN, name ? VK_RETURN : VK_ESCAPE, 0);
        Pump();
    };
    Run([&](TbsOpenDlgForm& f) {
        f.NewFolderButton->Click();
        EXPECT_TRUE(DirectoryExists(Root + "\\New Folder"));
        EXPECT_EQ(f.FileListView->ItemName(f.FileListView->ItemIndex()), "New Folder");
        EXPECT_TRUE(f.FileListView->EditingName());
        editTo(f, L"Drafts");
        EXPECT_FALSE(f.FileListView->EditingName());
        EXPECT_TRUE(DirectoryExists(Root + "\\Drafts"));
        EXPECT_FALSE(DirectoryExists(Root + "\\New Folder"));
        EXPECT_EQ(f.FileListView->ItemName(f.FileListView->ItemIndex()), "Drafts");

        // "New Folder" is free again after the rename to Drafts, so the first of these two takes
        // it and the second takes "New Folder (2)".
        f.NewFolderButton->Click();
        editTo(f, nullptr);  // Escape keeps the name given
        f.NewFolderButton->Click();
        editTo(f, nullptr);
        EXPECT_TRUE(DirectoryExists(Root + "\\New Folder"));
        EXPECT_TRUE(DirectoryExists(Root + "\\New Folder (2)"));
        EXPECT_EQ(f.FileListView->ItemName(f.FileListView->ItemIndex()), "New Folder (2)");
        // F2 names the selected item anew; a name the file system refuses is said, nothing changes.
        KeyDown(f.FileListView, VK_F2);
        // ':' is refused in file names by the file system, so the rename fails with an error
        // naming the old name and the folder stays as it was.
        editTo(f, L"a:b");
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_NE(Errors[0].find("New Folder (2)"), std::string::npos) << Errors[0];
        EXPECT_TRUE(DirectoryExists(Root + "\\New Folder (2)"));
        Select(f, "a.txt");
        KeyDown(f.FileListView, VK_F2);
        editTo(f, L"renamed.txt");
        EXPECT_TRUE(FileExists(Root + "\\renamed.txt"));
        EXPECT_FALSE(FileExists(Root + "\\a.txt"));
        Errors.clear();

        // The folder shown was removed behind the dialog's back.
        ASSERT_TRUE(f.FileListView->OpenPath(Root + "\\beta"));
        ASSERT_TRUE(::RemoveDirectoryA((Root + "\\beta").c_str()));
        f.NewFolderButton->Click();
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_NE(Errors[0].find(Root + "\\beta\\New Folder"), std::string::npos) << Errors[0];
        EXPECT_FALSE(DirectoryExists(Root + "\\beta"));
        EXPECT_EQ(f.ModalResult(), mrNone);
        f.UpButton->Click();
        EXPECT_TRUE(SamePath(Folder(f), Root));
    });
    // A file of that name is in the way: the next free name is taken.
    Errors.clear();
    Dialog->SetFileName(Root + "\\alpha\\");
    // A file named "New Folder" is in the way, so the folder takes "New Folder (2)" with no error.
    MakeFile(Root + "\\alpha\\New Folder");
    Run([&](TbsOpenDlgForm& f) {
        f.NewFolderButton->Click();
        EXPECT_TRUE(Errors.empty());
        EXPECT_TRUE(DirectoryExists(Root + "\\alpha\\New Folder (2)"));
        EXPECT_EQ(f.ModalResult(), mrNone);
    });
}

// A Size click sorts by size with folders first: the four small files of the tree come in name
// order before mid.txt (2000 bytes) and big.txt (3000); a second click reverses files and folders
// alike. Name sorts ignore case, putting big.txt between b.doc and c.png.
TEST_F(OpenDialogTest, AClickOnADetailsHeaderSortsByThatColumnAndASecondClickReverses) {
    std::ofstream(Root + "\\big.txt", std::ios::binary) << std::string(3000, 'x');
    std::ofstream(Root + "\\mid.txt", std::ios::binary) << std::string(2000, 'x');
    Dialog->SetViewStyle(TbsFileViewStyle::vsReport);
    // The file name selects mid.txt, so the test can check the selection follows its file through
    // each sort.
    Dialog->SetFileName(Root + "\\mid.txt");
    Run([&](TbsOpenDlgForm& f) {
        HWND header = f.FileListView->HeaderHandle();
        ASSERT_NE(header, nullptr);
        auto clickHeader = [&](int column) {
            RECT r{};
            ASSERT_TRUE(::SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r)));
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            ::SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::SendMessageA(header, WM_LBUTTONUP, 0, at);
        };
        auto order = [&] {
            std::vector<std::string> names;
            for (int i = 0; i < f.FileListView->ItemCount(); ++i) names.push_back(f.FileListView->ItemName(i));
            return names;
        };
        ASSERT_GE(f.FileListView->ColumnCount(), 2);
        EXPECT_EQ(f.FileListView->Column(1).Caption, "Size");
        clickHeader(1);
        EXPECT_EQ(order(), (std::vector<std::string>{"alpha", "beta", "a.txt", "b.doc", "c.png", "notes.TXT", "mid.txt", "big.txt"}));
        clickHeader(1);
        EXPECT_EQ(order(), (std::vector<std::string>{"beta", "alpha", "big.txt", "mid.txt", "notes.TXT", "c.png", "b.doc", "a.txt"}));
        clickHeader(0);
        EXPECT_EQ(order(), (std::vector<std::string>{"alpha", "beta", "a.txt", "b.doc", "big.txt", "c.png", "mid.txt", "notes.TXT"}));
        clickHeader(0);
        EXPECT_EQ(order(), (std::vector<std::string>{"beta", "alpha", "notes.TXT", "mid.txt", "c.png", "big.txt", "b.doc", "a.txt"}));
        // The selection stays with its file.
        EXPECT_EQ(f.FileListView->ItemName(f.FileListView->ItemIndex()), "mid.txt");
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        ::SendMessageA(header, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // After two clicks on Name, that header shows the descending arrow.
        EXPECT_TRUE(item.fmt & HDF_SORTDOWN);
    });
}

// The chosen file among 300 is selected, named in the edit and scrolled wholly into view when the
// window opens again, in List and Details. Back is disabled until there is history: Up enables it
// and Back, returning, disables it again.
TEST_F(OpenDialogTest, ReopeningSelectsTheLastFileAndShowsItAndBackIsGreyedWithoutHistory) {
    ASSERT_TRUE(::CreateDirectoryA((Root + "\\many").c_str(), nullptr));
    for (int i = 0; i < 300; ++i) MakeFile(Root + "\\many\\file" + std::to_string(1000 + i) + ".txt");
    Dialog->SetFileName(Root + "\\many\\");
    Run([&](TbsOpenDlgForm& f) {
        EXPECT_FALSE(f.BackButton->Enabled());
        Select(f, "file1250.txt");
        Click(f.OpenButton, 10, 10);
    });
    EXPECT_TRUE(SamePath(Dialog->FileName(), Root + "\\many\\file1250.txt"));
    for (TbsFileViewStyle view : {TbsFileViewStyle::vsList, TbsFileViewStyle::vsReport}) {
        Dialog->SetViewStyle(view);
        Run([&](TbsOpenDlgForm& f) {
            const int i = f.FileListView->ItemIndex();
            EXPECT_EQ(f.FileListView->ItemName(i), "file1250.txt");
            EXPECT_EQ(f.FileNameEdit->Text(), "file1250.txt");
            RECT item{LVIR_LABEL, 0, 0, 0}, client{};
            ::SendMessageA(f.FileListView->Handle(), LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
            ::GetClientRect(f.FileListView->Handle(), &client);
            EXPECT_TRUE(item.left >= client.left && item.right <= client.right && item.top >= client.top &&
                        item.bottom <= client.bottom)
                << item.left << "," << item.top << " in " << client.right << "x" << client.bottom;
            EXPECT_FALSE(f.BackButton->Enabled());
            f.UpButton->Click();
            EXPECT_TRUE(f.BackButton->Enabled());
            f.BackButton->Click();
            EXPECT_FALSE(f.BackButton->Enabled());
        });
    }
}

// The window opens at 450 x 290 in List (menu item 2); a size and Details set by the user are
// written to DialogWidth, DialogHeight and the view style and used by the next Execute, where the
// bottom row keeps its distances to the right edge.
TEST_F(OpenDialogTest, SizeAndViewStyleAreRememberedAcrossExecute) {
    Run([&](TbsOpenDlgForm& f) {
        EXPECT_EQ(f.ClientWidth(), 450);
        EXPECT_EQ(f.ClientHeight(), 290);
        EXPECT_TRUE(f.ViewMenu.Items(2)->Checked);  // List
        f.SetClientSize(600, 420);
        f.ViewMenu.Items(3)->Click();  // Details
        EXPECT_EQ(f.FileListView->ViewStyle(), TbsFileViewStyle::vsReport);
        EXPECT_TRUE(f.ViewMenu.Items(3)->Checked && !f.ViewMenu.Items(2)->Checked);
    });
    EXPECT_EQ(Dialog->DialogWidth, 600);
    EXPECT_EQ(Dialog->DialogHeight, 420);
    Run([&](TbsOpenDlgForm& f) {
        EXPECT_EQ(f.ClientWidth(), 600);
        EXPECT_EQ(f.ClientHeight(), 420);
        EXPECT_EQ(f.FileListView->ViewStyle(), TbsFileViewStyle::vsReport);
        EXPECT_TRUE(f.ViewMenu.Items(3)->Checked);
        // The bottom row keeps its distances to the right edge.
        EXPECT_EQ(f.FileNameEdit->Width(), 600 - 160);
        EXPECT_EQ(f.OpenButton->Left(), 600 - 80);
        EXPECT_EQ(f.CancelButton->Left(), 600 - 80);
    });
}

TEST_F(OpenDialogTest, LayoutAndTexts) {
    Run([&](TbsOpenDlgForm& f) {
        const int w = f.ClientWidth();
        // A right or bottom of -1 skips that check, for labels sized by their text and the combo's
        // own height.
        struct Place {
            TControl* control;
            RECT expected;  // left, top, right, bottom in the parent
        } places[] = {
            {f.ToolPanel, {0, 0, w, 25}},
            {f.BottomPanel, {0, 290 - 80, w, 290}},
            {f.FileNameLabel, {10, 10, -1, -1}},
            {f.FileNameEdit, {70, 10, 70 + w - 160, 31}},
            {f.FileTypeLabel, {10, 45, -1, -1}},
            {f.FilterComboBox, {70, 45, 70 + w - 160, -1}},
            {f.OpenButton, {w - 80, 10, w - 10, 35}},
            {f.CancelButton, {w - 80, 45, w - 10, 70}},
        };
        for (const Place& p : places) {
            SCOPED_TRACE(p.control->Name() + " " + p.control->Caption());
            EXPECT_EQ(p.control->Left(), p.expected.left);
            EXPECT_EQ(p.control->Top(), p.expected.top);
            if (p.expected.right >= 0) {
                EXPECT_EQ(p.control->Left() + p.control->Width(), p.expected.right);
            }
            if (p.expected.bottom >= 0) {
                EXPECT_EQ(p.control->Top() + p.control->Height(), p.expected.bottom);
            }
        }
        // Back, Up and New folder share one size, 27 x 25.
        for (TControl* button : std::initializer_list<TControl*>{f.BackButton, f.UpButton, f.NewFolderButton}) {
            EXPECT_EQ(button->Width(), 27);
            EXPECT_EQ(button->Height(), 25);
        }
        EXPECT_EQ(f.ViewButton->Width(), 37);
        // Left to right: the combo, Back, Up, New folder, a spacer, View.
        EXPECT_LT(f.ShellBox->Left() + f.ShellBox->Width(), f.BackButton->Left() + 1);
        EXPECT_LT(f.BackButton->Left(), f.UpButton->Left());
        EXPECT_LT(f.UpButton->Left(), f.NewFolderButton->Left());
        // 27 is the tool button width, so the spacer is 10 pixels wide.
        EXPECT_EQ(f.ViewButton->Left() - (f.NewFolderButton->Left() + 27), 10);
        EXPECT_EQ(f.ViewButton->Left() + 37, f.ToolPanel->ClientWidth());
        EXPECT_EQ(f.LookInLabel->Caption(), "Look in: ");
        EXPECT_EQ(f.OpenButton->Caption(), "&Open");
        EXPECT_EQ(f.CancelButton->Caption(), "Cancel");
        EXPECT_EQ(f.BackButton->Hint(), "Go To Last Folder Visited");
        EXPECT_EQ(f.ViewButton->Hint(), "View Menu");
        ASSERT_EQ(f.ViewMenu.Count(), 4);
        EXPECT_EQ(f.ViewMenu.Items(0)->Caption, "Large icons");
        EXPECT_TRUE(f.ViewMenu.Items(0)->RadioItem);
    });
}

// Keys in the control skin's string table replace the dialog's texts, including the name a new
// folder takes; a key the table sets to its English text keeps that text.
TEST_F(OpenDialogTest, TheStringTableOfTheControlSkinGivesTheTexts) {
    TbsSkinData skin;
    TbsCompressedStoredSkin stored;
    ApplyBuiltinSkin(skin, stored);
    TbsResourceStrData strings;
    TStringList lines;
    lines.SetText("FLV_LOOKIN=Chercher :\r\nMSG_BTN_OPEN=&Ouvrir\r\nMSG_LV_DETAILS=D\xE9tails\r\nMSG_NEWFOLDER=Dossier\r\n");
    strings.SetResStrings(lines);
    skin.SetResourceStrData(&strings);
    Dialog->SetSkinData(&skin);
    Dialog->SetCtrlSkinData(&skin);
    Run([&](TbsOpenDlgForm& f) {
        EXPECT_EQ(f.LookInLabel->Caption(), "Chercher :");
        EXPECT_EQ(f.OpenButton->Caption(), "&Ouvrir");
        EXPECT_EQ(f.ViewMenu.Items(3)->Caption, "D\xE9tails");
        EXPECT_EQ(f.CancelButton->Caption(), "Cancel");  // the table's own English line
        f.NewFolderButton->Click();
        EXPECT_TRUE(DirectoryExists(Root + "\\Dossier"));
    });
    // The table is detached before the skin is forgotten, since the table is a local freed at the
    // end of the test.
    skin.SetResourceStrData(nullptr);
    bsForgetSkinData(&skin);
}

// Enter in the edit sets a mask (folders stay listed), opens a folder given relative to the shown
// one or as a full path, and otherwise accepts the name in the shown folder.
TEST_F(OpenDialogTest, EnterInTheFileNameEditSetsAMaskOpensAFolderOrAccepts) {
    Dialog->CheckFileExists = false;
    const bool result = Run([&](TbsOpenDlgForm& f) {
        f.FileNameEdit->SetText("*.png");
        KeyDown(f.FileNameEdit, VK_RETURN);
        EXPECT_EQ(Names(f), (std::vector<std::string>{"alpha", "beta", "c.png"}));
        EXPECT_EQ(f.ModalResult(), mrNone);

        f.FileNameEdit->SetText("alpha\\inner");  // relative to the folder shown
        KeyDown(f.FileNameEdit, VK_RETURN);
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha\\inner")) << Folder(f);
        f.FileNameEdit->SetText(Root + "\\beta");
        KeyDown(f.FileNameEdit, VK_RETURN);
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\beta")) << Folder(f);
        EXPECT_TRUE(Errors.empty());

        // Not a folder: the name is accepted (it need not exist without CheckFileExists).
        f.FileNameEdit->SetText("later.txt");
        KeyDown(f.FileNameEdit, VK_RETURN);
    });
    EXPECT_TRUE(result);
    EXPECT_TRUE(SamePath(Dialog->FileName(), Root + "\\beta\\later.txt")) << Dialog->FileName();
}

// Setting FileName or Title while the window is up updates the edit, with the name part only, and
// the caption at once.
TEST_F(OpenDialogTest, SettingFileNameWhileTheWindowIsUpUpdatesTheEdit) {
    Run([&](TbsOpenDlgForm& f) {
        Dialog->SetFileName("C:\\somewhere\\given.txt");
        EXPECT_EQ(f.FileNameEdit->Text(), "given.txt");
        Dialog->SetTitle("Pick one");
        EXPECT_EQ(f.Caption(), "Pick one");
    });
}

// The skin form takes DialogMinWidth and DialogMinHeight as its size limits, so the width rises to
// 520 while the height stays 290; the form takes AlphaBlendValue and the shell combo, filter combo
// and view menu take CtrlAlphaBlendValue. The form has skin support and no border icons, and
// controls find their skin entries.
TEST_F(OpenDialogTest, SkinnedLikeTheMainWindow) {
    TbsSkinData skin;
    TbsCompressedStoredSkin stored;
    ApplyBuiltinSkin(skin, stored);
    Dialog->SetSkinData(&skin);
    Dialog->SetCtrlSkinData(&skin);
    Dialog->DialogMinWidth = 520;  // wider than the default size
    Dialog->DialogMinHeight = 260;
    Dialog->AlphaBlend = true;
    Dialog->AlphaBlendValue = 200;
    Dialog->CtrlAlphaBlend = true;
    Dialog->CtrlAlphaBlendValue = 150;
    Run([&](TbsOpenDlgForm& f) {
        EXPECT_EQ(f.bsSkinForm1->SizeLimits.MinWidth, 520);
        EXPECT_EQ(f.bsSkinForm1->SizeLimits.MinHeight, 260);
        EXPECT_GE(f.Width(), 520);
        EXPECT_EQ(f.ClientHeight(), 290);
        EXPECT_TRUE(f.bsSkinForm1->AlphaBlend);
        EXPECT_EQ(f.bsSkinForm1->AlphaBlendValue, 200);
        EXPECT_TRUE(f.ShellBox->AlphaBlend && f.FilterComboBox->AlphaBlend && f.ViewButton->Menu().AlphaBlend);
        EXPECT_EQ(f.FilterComboBox->AlphaBlendValue, 150);
        EXPECT_EQ(f.ViewButton->Menu().AlphaBlendValue, 150);
        EXPECT_TRUE(f.bsSkinForm1->SkinSupport());
        EXPECT_EQ(f.bsSkinForm1->BorderIcons(), 0u);
        EXPECT_GE(f.OpenButton->SkinIndex(), 0);
        EXPECT_GE(f.ToolPanel->SkinIndex(), 0);
        EXPECT_EQ(f.FileListView->SkinData(), &skin);
        // The list panel's face is the skin's, not the default button face.
        EXPECT_NE(PixelOf(f.BottomPanel, 5, 75), static_cast<TColor>(::GetSysColor(COLOR_BTNFACE)));
    });
    bsForgetSkinData(&skin);
}

// The message form wraps long text to a label between 200 and 480 wide over at least three lines,
// fits label and OK button inside its client area, and Escape closes it with mrOk.
TEST_F(OpenDialogTest, TheMessageWindowWrapsLongTextInsideItselfAndClosesWithEscape) {
    const std::string text = "Cannot create the folder \"" + Root + "\\a rather long folder name\\another long part\\New Folder\".\nAccess denied.";
    TbsSkinMessageForm box(nullptr, nullptr, nullptr, "Error", text);
    EXPECT_EQ(box.Caption(), "Error");
    EXPECT_EQ(box.MessageLabel->Caption(), text);
    EXPECT_LE(box.MessageLabel->Width(), 480);
    EXPECT_GT(box.MessageLabel->Width(), 200);
    EXPECT_GE(box.MessageLabel->Height(), 3 * 12);  // wrapped over at least three lines
    EXPECT_GE(box.ClientWidth(), box.MessageLabel->Left() + box.MessageLabel->Width());
    EXPECT_GE(box.OKButton->Top(), box.MessageLabel->Top() + box.MessageLabel->Height());
    EXPECT_LE(box.OKButton->Top() + box.OKButton->Height(), box.ClientHeight());

    // ShowModal runs its own modal loop, so the same timer path sends the Escape from inside it.
    gInside = [&] { KeyDown(box.OKButton, VK_ESCAPE); };
    ::SetTimer(nullptr, 0, 1, &RunInside);
    EXPECT_EQ(box.ShowModal(), mrOk);
}

namespace {
// Every window-position change of one window, as the window saw it.
HWND gWatched = nullptr;
std::vector<UINT> gPositionFlags;
// A WH_CALLWNDPROCRET hook sees each message after the window procedure has handled it; only
// WM_WINDOWPOSCHANGED for gWatched is recorded, and every call is passed on to the next hook.
LRESULT CALLBACK WatchPositions(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && m->hwnd == gWatched && m->message == WM_WINDOWPOSCHANGED)
        gPositionFlags.push_back(reinterpret_cast<const WINDOWPOS*>(m->lParam)->flags);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

// After Cancel the dialog's window must be destroyed with no position change carrying
// SWP_HIDEWINDOW, and the fixture's form enabled and active again.
TEST_F(OpenDialogTest, TheWindowIsNotHiddenBeforeItIsFreedSoItLeavesTheScreenAtOnce) {
    // Hiding a shown window makes Wine without a window manager wait 2 s before the window goes
    // from the screen; destroying a window its style marks hidden goes at once.
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &WatchPositions, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    gPositionFlags.clear();
    bool shownWhenUp = false;
    Run([&](TbsOpenDlgForm& f) {
        gWatched = f.Handle();
        shownWhenUp = ::IsWindowVisible(f.Handle()) != FALSE;
        Click(f.CancelButton, 10, 10);
    });
    // gWatched is cleared before the hook is removed, so nothing after the test is recorded.
    const HWND dialog = gWatched;
    gWatched = nullptr;
    ::UnhookWindowsHookEx(hook);
    EXPECT_TRUE(shownWhenUp);
    EXPECT_FALSE(::IsWindow(dialog));
    for (UINT flags : gPositionFlags) EXPECT_FALSE(flags & SWP_HIDEWINDOW);
    // The window that opened the dialog is usable again.
    EXPECT_TRUE(::IsWindowEnabled(form->Handle()));
    EXPECT_EQ(::GetActiveWindow(), form->Handle());
}

// Choosing the parent from the look-in combo's list with the system mouse opens it in the list,
// closes the drop-down and moves the combo to that entry.
TEST_F(OpenDialogTest, AFolderChosenFromTheLookInListWithTheMouseOpensInTheList) {
    Dialog->SetFileName(Root + "\\alpha\\inner\\");
    Run([&](TbsOpenDlgForm& f) {
        TbsSkinShellComboBox& box = *f.ShellBox;
        const int current = box.ItemIndex();
        ASSERT_GT(current, 0);
        ASSERT_TRUE(SamePath(box.EntryFolder(current - 1).Path(), Root + "\\alpha"));
        // A click drops the list; a second click on an entry chooses it: the mouse of the
        // system, as a user clicks.
        ::SetForegroundWindow(f.Handle());
        Pump();
        const POINT boxCentre = box.ClientToScreen(POINT{box.Width() / 2, box.Height() / 2});
        ClickScreen(boxCentre);
        ASSERT_TRUE(box.DroppedDown());
        TbsListBox& list = box.PopupList().ListBox();
        RECT r = list.ItemRect(current - 1);
        // 30 pixels in from the entry's left edge lands on its text rather than its margin.
        ClickScreen(list.ClientToScreen(POINT{r.left + 30, (r.top + r.bottom) / 2}));
        EXPECT_FALSE(box.DroppedDown());
        EXPECT_TRUE(SamePath(Folder(f), Root + "\\alpha")) << Folder(f);
        EXPECT_EQ(Names(f), (std::vector<std::string>{"inner"}));
        EXPECT_TRUE(SamePath(box.EntryFolder(box.ItemIndex()).Path(), Root + "\\alpha"));
    });
}

// Typing after a pause selects the next name after the selection starting with the typed text,
// wrapping round; the letters of a quickly typed prefix are matched together, so "al" goes to
// alpha though a.txt also starts with "a".
TEST_F(OpenDialogTest, TypingInTheListSelectsTheNextMatchingNameOrThePrefixTypedQuickly) {
    Run([&](TbsOpenDlgForm& f) {
        f.FileListView->SetFocus();
        auto type = [&](const std::string& text) {
            ::Sleep(1100);  // a pause ends the typed prefix
            Type(f.FileListView, text);
            return f.FileListView->ItemName(f.FileListView->ItemIndex());
        };
        // Folders first, then files, each in the shell's order: alpha beta a.txt b.doc c.png notes.TXT
        EXPECT_EQ(type("b"), "beta");
        EXPECT_EQ(type("b"), "b.doc");
        EXPECT_EQ(type("b"), "beta");  // round again
        EXPECT_EQ(type("no"), "notes.TXT");
        EXPECT_EQ(type("a"), "alpha");
        EXPECT_EQ(type("a"), "a.txt");
        EXPECT_EQ(type("al"), "alpha");
    });
}

// In List and Details, 200 long names make the list wider than its window, so the skinned sideways
// bar is enabled from the start; after scrolling fully right, opening another folder returns both
// the list and the bar to their start with the first column in view.
TEST_F(OpenDialogTest, EachFolderOpensAtItsFirstColumnAndTheSidewaysBarFollowsTheList) {
    for (const char* sub : {"\\many1", "\\many2"}) {
        ASSERT_TRUE(::CreateDirectoryA((Root + sub).c_str(), nullptr));
        for (int i = 0; i < 200; ++i) MakeFile(Root + sub + "\\a rather long file name number " + std::to_string(1000 + i) + ".txt");
    }
    for (TbsFileViewStyle view : {TbsFileViewStyle::vsList, TbsFileViewStyle::vsReport}) {
        SCOPED_TRACE(view == TbsFileViewStyle::vsList ? "List" : "Details");
        Dialog->SetViewStyle(view);
        Dialog->SetFileName(Root + "\\many1\\");
        Run([&](TbsOpenDlgForm& f) {
            HWND list = f.FileListView->Handle();
            // Columns wider than the list: the sideways bar is live from the start.
            ::UpdateWindow(f.Handle());
            Pump();
            ASSERT_TRUE(f.HScrollBar->Enabled());
            // Scrolled sideways with the skinned bar, then another folder.
            f.HScrollBar->SetPosition(f.HScrollBar->Max());
            Pump();
            ASSERT_GT(::GetScrollPos(list, SB_HORZ), 0);
            ASSERT_TRUE(f.FileListView->OpenPath(Root + "\\many2"));
            ::UpdateWindow(f.Handle());
            Pump();
            EXPECT_EQ(::GetScrollPos(list, SB_HORZ), 0);
            EXPECT_EQ(f.HScrollBar->Position(), f.HScrollBar->Min());
            // LVIR_BOUNDS is passed in the left member; a first item at x 0 or more is not
            // scrolled off to the left.
            RECT first{LVIR_BOUNDS, 0, 0, 0};
            ASSERT_TRUE(::SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
            EXPECT_GE(first.left, 0);
            EXPECT_TRUE(f.HScrollBar->Enabled());
        });
    }
}

// Once the list loses the focus, a pixel inside the selected label must differ from the list's
// background by at least 120 summed over R, G and B, out of 765.
TEST_F(OpenDialogTest, TheSelectionStaysClearlyVisibleWhenTheListLosesTheFocus) {
    Run([&](TbsOpenDlgForm& f) {
        Select(f, "c.png");
        f.FileNameEdit->SetFocus();
        ASSERT_FALSE(f.FileListView->Focused());
        const int i = f.FileListView->ItemIndex();
        RECT r{LVIR_LABEL, 0, 0, 0};
        ASSERT_TRUE(::SendMessageA(f.FileListView->Handle(), LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)));
        const COLORREF back = ColorToRGB(f.FileListView->Color());
        const COLORREF shown = ColorToRGB(PixelOf(f.FileListView, r.right - 2, r.top + 1));
        const int distance = std::abs(GetRValue(shown) - GetRValue(back)) + std::abs(GetGValue(shown) - GetGValue(back)) +
                             std::abs(GetBValue(shown) - GetBValue(back));
        EXPECT_GE(distance, 120) << std::hex << shown << " on " << back;
    });
}

// Both labels stay at least 3 pixels clear of their fields in both skins.
TEST_F(OpenDialogTest, FieldLabelsKeepAGapToTheirFieldsInBothSkins) {
    TbsSkinData builtin, example;
    TbsCompressedStoredSkin stored;
    ApplyBuiltinSkin(builtin, stored);
    example.LoadPackageFile(CORVELLE_EXAMPLE_SKIN);
    ASSERT_EQ(example.SkinName, "Slate");
    for (TbsSkinData* skin : {&builtin, &example}) {
        SCOPED_TRACE(skin == &builtin ? "built-in skin" : "example skin");
        Dialog->SetSkinData(skin);
        Dialog->SetCtrlSkinData(skin);
        Run([&](TbsOpenDlgForm& f) {
            for (auto [label, field] : {std::pair<TControl*, TControl*>{f.FileNameLabel, f.FileNameEdit},
                                        std::pair<TControl*, TControl*>{f.FileTypeLabel, f.FilterComboBox}})
                EXPECT_GE(field->Left() - (label->Left() + label->Width()), 3) << label->Caption();
        });
    }
    Dialog->SetSkinData(nullptr);
    Dialog->SetCtrlSkinData(nullptr);
    bsForgetSkinData(&builtin);
    bsForgetSkinData(&example);
}

// The look-in combo names a folder with a non-code-page name by its exact wide name.
TEST_F(OpenDialogTest, TheLookInListNamesFoldersBeyondTheCodePageAsTheyAre) {
    const std::wstring wideRoot(Root.begin(), Root.end());
    const std::wstring folderName = L"\u041F\u0430\u043F\u043A\u0430";
    ASSERT_TRUE(::CreateDirectoryW((wideRoot + L"\\" + folderName).c_str(), nullptr));
    Run([&](TbsOpenDlgForm& f) {
        ASSERT_TRUE(f.FileListView->OpenPath(wideRoot + L"\\" + folderName));
        const int entry = f.ShellBox->ItemIndex();
        ASSERT_GE(entry, 0);
        EXPECT_EQ(f.ShellBox->EntryName(entry), folderName);
    });
}
// 80 long names make List view scroll sideways in both skins; the screen row just under the list
// must be one colour from its left edge across the list's width.
TEST_F(OpenDialogTest, TheEdgeUnderTheListRunsWholeOrNotAtAllInBothSkins) {
    TbsSkinData builtin, example;
    TbsCompressedStoredSkin stored;
    ApplyBuiltinSkin(builtin, stored);
    example.LoadPackageFile(CORVELLE_EXAMPLE_SKIN);
    ASSERT_TRUE(::CreateDirectoryA((Root + "\\wide").c_str(), nullptr));
    // %02d gives names 00 to 79.
    for (int i = 0; i < 80; ++i) std::ofstream(Root + Format("\\wide\\a file with a long name %02d.txt", i)) << "x";
    for (TbsSkinData* skin : {&builtin, &example}) {
        SCOPED_TRACE(skin == &builtin ? "built-in skin" : "example skin");
        Dialog->SetSkinData(skin);
        Dialog->SetCtrlSkinData(skin);
        Run([&](TbsOpenDlgForm& f) {
            // Enough names for List view to scroll sideways: the bar shows its thumb.
            ASSERT_TRUE(f.FileListView->OpenPath(AnsiToWide(Root + "\\wide")));
            ASSERT_TRUE(f.HScrollBar->Enabled());
            // Short sleeps with pumping let the window finish painting before the screen is read.
            for (int k = 0; k < 5; ++k) {
                ::Sleep(20);
                Pump();
            }
            // The first row below the list, as the screen shows it: one colour from the left edge
            // to the vertical bar (a separating line, or the bar's face), never a line that starts
            // or stops part way.
            const POINT below = f.FileListView->ClientToScreen(POINT{0, f.FileListView->Height()});
            HDC screen = ::GetDC(nullptr);
            const COLORREF first = ::GetPixel(screen, below.x, below.y);
            int breaks = 0;
            for (int x = 1; x < f.FileListView->Width(); ++x)
                if (::GetPixel(screen, below.x + x, below.y) != first) ++breaks;
            ::ReleaseDC(nullptr, screen);
            EXPECT_EQ(breaks, 0) << std::hex << first;
        });
    }
    Dialog->SetSkinData(nullptr);
    Dialog->SetCtrlSkinData(nullptr);
    bsForgetSkinData(&builtin);
    bsForgetSkinData(&example);
}
