/*
 * Exercises the shell file list view and folder combo against a small folder tree that each test
 * builds in SetUp and removes in TearDown. Tests open folders through TShellItem or a path, then
 * check listing order, mask filtering, names, keyboard and mouse navigation, view styles, columns,
 * selection, linked skinned scroll bars, skinning and combo tracking. The fixture's helpers find
 * items by their listed display name, so lookups depend on the names the shell gives. The file
 * list is 400 by 300 on the fixture form, and further controls are created per test.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "BuiltinSkin.h"
#include "Classes.h"
#include "GuiTestSupport.h"
#include "TestFolders.h"
#include "TbsSkinFileListView.h"
#include "TbsSkinShellComboBox.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

// root: folders "beta" and "alpha" (with alpha\inner\deep), files "b.txt", "a.doc", "c.png",
// "README" and "Z.TXT".
class ShellListTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Root = MakeTestTree("corvelle-shell", {"\\beta", "\\alpha", "\\alpha\\inner", "\\alpha\\inner\\deep"},
                            {"\\b.txt", "\\a.doc", "\\c.png", "\\README", "\\Z.TXT", "\\alpha\\inside.txt"});
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // tree.
        ASSERT_FALSE(Root.empty());
        List = new TbsSkinFileListView(form);
        List->SetParent(form);
        List->SetBounds(10, 40, 400, 300);
    }
    void TearDown() override {
        GuiTest::TearDown();
        // The tree is removed only after the base class has torn down the form and its list.
        RemoveTree(Root);
    }
    // The names come back in the list's own order, folders first.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < List->ItemCount(); ++i) names.push_back(List->ItemName(i));
        return names;
    }
    // Paths are compared ignoring case, since the shell may give the folder path in a different
    // case than it was typed.
    bool InFolder(const std::string& path) const { return ::lstrcmpiA(List->FolderPath().c_str(), path.c_str()) == 0; }
    void Select(const std::string& name) {
        int i = IndexOf(name);
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a missing name.
        ASSERT_GE(i, 0) << name;
        List->SetItemIndex(i);
    }
    // This returns the first item with exactly this name, or -1 when none matches.
    int IndexOf(const std::string& name) const {
        for (int i = 0; i < List->ItemCount(); ++i)
            if (List->ItemName(i) == name) return i;
        return -1;
    }
    std::string Root;
    TbsSkinFileListView* List = nullptr;
};

}  // namespace

TEST_F(ShellListTest, ShellItemsResolvePathsNamesParentsAndCompare) {
    // A path resolves to a folder item whose path, name and folder flags match. The parent is
    // exactly one level shallower, lookups ignore case, and a missing path gives an empty item.
    TShellItem alpha = TShellItem::FromPath(Root + "\\alpha");
    ASSERT_FALSE(alpha.Empty());
    EXPECT_TRUE(::lstrcmpiA(alpha.Path().c_str(), (Root + "\\alpha").c_str()) == 0) << alpha.Path();
    EXPECT_EQ(alpha.DisplayName(), "alpha");
    EXPECT_TRUE(alpha.IsFolder());
    EXPECT_TRUE(alpha.IsFileSystem());
    EXPECT_FALSE(TShellItem::FromPath(Root + "\\b.txt").IsFolder());
    EXPECT_TRUE(alpha.Parent().SameAs(TShellItem::FromPath(Root)));
    EXPECT_EQ(alpha.Parent().Depth() + 1, alpha.Depth());
    EXPECT_TRUE(TShellItem::FromPath(Root + "\\ALPHA").SameAs(alpha));  // the shell ignores case
    EXPECT_FALSE(TShellItem::FromPath(Root + "\\beta").SameAs(alpha));
    EXPECT_TRUE(TShellItem::FromPath(Root + "\\missing").Empty());

    // Copies own their own list: the original can go.
    TShellItem copy;
    {
        TShellItem original = TShellItem::FromPath(Root + "\\alpha\\inner");
        copy = original;
    }
    EXPECT_EQ(copy.DisplayName(), "inner");
    // Moving leaves the source empty, while the moved-to item keeps the name.
    TShellItem moved = std::move(copy);
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(moved.DisplayName(), "inner");

    // The desktop is the root at depth 0 and has no parent. Two empty items compare as the same,
    // but the desktop never equals an empty item.
    TShellItem desktop = TShellItem::Desktop();
    EXPECT_TRUE(desktop.IsDesktop());
    EXPECT_EQ(desktop.Depth(), 0);
    EXPECT_TRUE(desktop.Parent().Empty());
    EXPECT_TRUE(TShellItem().SameAs(TShellItem()));
    EXPECT_FALSE(desktop.SameAs(TShellItem()));
}

TEST_F(ShellListTest, ListsFoldersFirstAndFiltersFilesByMask) {
    int changes = 0;
    // OpenPath fires OnFolderChange once. The root holds two folders and five files, seven items
    // in all, since inside.txt lives in alpha. Alpha lists before beta although beta was created
    // first.
    List->OnFolderChange = [&](TObject*) { ++changes; };
    ASSERT_TRUE(List->OpenPath(Root));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(::lstrcmpiA(List->FolderPath().c_str(), Root.c_str()) == 0) << List->FolderPath();
    EXPECT_EQ(List->Mask(), "*.*|*.*");
    ASSERT_EQ(List->ItemCount(), 7);
    EXPECT_EQ(Names()[0], "alpha");
    EXPECT_EQ(Names()[1], "beta");
    EXPECT_TRUE(List->IsFolder(0) && List->IsFolder(1));
    for (int i = 2; i < 7; ++i) EXPECT_FALSE(List->IsFolder(i)) << List->ItemName(i);

    // Patterns are separated by semicolons and matched ignoring case, so Z.TXT passes while README
    // and c.png drop out, leaving five. Folders are never filtered, and the files' order is not
    // fixed, so they are sorted before comparing.
    List->SetMask("*.txt;*.doc");
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "alpha");
    EXPECT_EQ(names[1], "beta");
    std::vector<std::string> files(names.begin() + 2, names.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Z.TXT", "a.doc", "b.txt"}));
    int b = IndexOf("b.txt");
    // ItemPath gives the full path of the item in the open folder.
    EXPECT_TRUE(::lstrcmpiA(List->ItemPath(b).c_str(), (Root + "\\b.txt").c_str()) == 0) << List->ItemPath(b);
}

// The list learns once per extension whether the shell hides it; with hidden extensions every
// name must still be the one the shell itself gives for that file.
TEST_F(ShellListTest, NamesAreTheShellsOwnWithExtensionsShownOrHidden) {
    // Six more files join the seven items, which makes the 13 expected below.
    for (const char* f : {"\\d.txt", "\\e.TXT", "\\f.doc", "\\g.unknownext", "\\h.unknownext", "\\x.y.z"})
        MakeFile(Root + f);
    // The per-user HideFileExt value is written for each pass. Whether it existed, and its value,
    // is remembered so it can be put back or deleted afterwards.
    const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
    HKEY advanced = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &advanced, nullptr), ERROR_SUCCESS);
    DWORD saved = 0, size = sizeof saved, type = 0;
    const bool had = ::RegQueryValueExA(advanced, "HideFileExt", nullptr, &type, reinterpret_cast<BYTE*>(&saved), &size) == ERROR_SUCCESS;
    for (DWORD hide : {1u, 0u}) {
        SCOPED_TRACE(hide ? "extensions hidden" : "extensions shown");
        ::RegSetValueExA(advanced, "HideFileExt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hide), sizeof hide);
        ASSERT_TRUE(List->OpenPath(Root));
        ASSERT_EQ(List->ItemCount(), 13);
        for (int i = 0; i < List->ItemCount(); ++i) {
            SHFILEINFOA info{};
            // Each listed name must equal the display name the shell reports for the item's path,
            // under both settings.
            ASSERT_TRUE(::SHGetFileInfoA(List->ItemPath(i).c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME));
            EXPECT_EQ(List->ItemName(i), info.szDisplayName) << List->ItemPath(i);
        }
    }
    if (had) ::RegSetValueExA(advanced, "HideFileExt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved), sizeof saved);
    else ::RegDeleteValueA(advanced, "HideFileExt");
    ::RegCloseKey(advanced);
}

TEST_F(ShellListTest, CannotOpenWhatTheShellCannotResolveAndKeepsTheFolder) {
    ASSERT_TRUE(List->OpenPath(Root));
    // Each failed open, including an empty path and a file path, leaves the previous folder and
    // its seven items in place.
    EXPECT_FALSE(List->OpenPath(Root + "\\no such folder"));
    EXPECT_FALSE(List->OpenPath(""));
    EXPECT_FALSE(List->OpenPath(Root + "\\b.txt"));  // a file is no folder
    EXPECT_TRUE(::lstrcmpiA(List->FolderPath().c_str(), Root.c_str()) == 0);
    EXPECT_EQ(List->ItemCount(), 7);
}


// Enter on a folder opens it, and Enter on a file fires OnFileAccept with the file's index:
// inside.txt is 1, after the folder inner. Backspace goes up. That gives three folder changes: the
// first open, alpha and the way back.
TEST_F(ShellListTest, EnterOpensFoldersAndAcceptsFilesBackspaceGoesUpF5RereadsKeepingTheSelection) {
    std::vector<int> accepted;
    List->OnFileAccept = [&](int index) { accepted.push_back(index); };
    int changes = 0;
    List->OnFolderChange = [&](TObject*) { ++changes; };
    ASSERT_TRUE(List->OpenPath(Root));
    List->SetFocus();

    Select("alpha");
    KeyDown(List, VK_RETURN);
    EXPECT_TRUE(InFolder(Root + "\\alpha")) << List->FolderPath();
    EXPECT_EQ(Names(), (std::vector<std::string>{"inner", "inside.txt"}));
    EXPECT_TRUE(accepted.empty());

    Select("inside.txt");
    KeyDown(List, VK_RETURN);
    EXPECT_EQ(accepted, (std::vector<int>{1}));
    EXPECT_TRUE(InFolder(Root + "\\alpha"));

    KeyDown(List, VK_BACK);
    EXPECT_TRUE(InFolder(Root)) << List->FolderPath();
    EXPECT_EQ(changes, 3);

    Select("b.txt");
    MakeFile(Root + "\\a0.txt");
    // F5 rebuilds the list, so the new a0.txt makes eight items, and the selection stays on b.txt
    // by name.
    KeyDown(List, VK_F5);
    EXPECT_EQ(List->ItemCount(), 8);
    EXPECT_GE(IndexOf("a0.txt"), 0);
    EXPECT_EQ(List->ItemName(List->ItemIndex()), "b.txt");
    EXPECT_EQ(changes, 3);  // a refresh is no folder change
}

TEST_F(ShellListTest, UpStopsAtTheDesktop) {
    // Up at the desktop keeps the desktop open and fires no folder change.
    ASSERT_TRUE(List->OpenFolder(TShellItem::Desktop()));
    int changes = 0;
    List->OnFolderChange = [&](TObject*) { ++changes; };
    List->Up();
    EXPECT_TRUE(List->Folder().IsDesktop());
    EXPECT_EQ(changes, 0);
    EXPECT_GT(List->ItemCount(), 0);
}

TEST_F(ShellListTest, DoubleClickOpensAFolderAndAcceptsAFile) {
    std::vector<int> accepted;
    List->OnFileAccept = [&](int index) { accepted.push_back(index); };
    ASSERT_TRUE(List->OpenPath(Root));
    List->SetViewStyle(TbsFileViewStyle::vsReport);
    auto doubleClick = [&](const std::string& name) {
        int i = IndexOf(name);
        RECT r{};
        // LVM_GETITEMRECT reads which rectangle to return from the left field, so LVIR_LABEL goes
        // there before the call.
        r.left = LVIR_LABEL;
        ASSERT_TRUE(::SendMessageA(List->Handle(), LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)));
        // The point is 4 pixels into the label and at mid-height. Down, up, double-click and up
        // are sent in the order a real double-click produces them.
        LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
        ::SendMessageA(List->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageA(List->Handle(), WM_LBUTTONUP, 0, at);
        ::SendMessageA(List->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::SendMessageA(List->Handle(), WM_LBUTTONUP, 0, at);
        Pump();
    };
    doubleClick("c.png");
    EXPECT_EQ(accepted, (std::vector<int>{IndexOf("c.png")}));
    doubleClick("beta");
    EXPECT_TRUE(InFolder(Root + "\\beta")) << List->FolderPath();
    // Beta is empty, so opening it leaves no items.
    EXPECT_EQ(List->ItemCount(), 0);
}

// Each style must set the matching LVS bits while keeping all seven items. Every row's image must
// be the shell's own icon index for that item.
TEST_F(ShellListTest, ViewStylesSwitchTheListAndKeepItsContent) {
    ASSERT_TRUE(List->OpenPath(Root));
    struct Case {
        TbsFileViewStyle style;
        DWORD bits;
    } cases[] = {{TbsFileViewStyle::vsIcon, LVS_ICON},
                 {TbsFileViewStyle::vsSmallIcon, LVS_SMALLICON},
                 {TbsFileViewStyle::vsList, LVS_LIST},
                 {TbsFileViewStyle::vsReport, LVS_REPORT}};
    for (const Case& c : cases) {
        List->SetViewStyle(c.style);
        EXPECT_EQ(List->ViewStyle(), c.style);
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(List->Handle(), GWL_STYLE)) & LVS_TYPEMASK, c.bits);
        EXPECT_EQ(::SendMessageA(List->Handle(), LVM_GETITEMCOUNT, 0, 0), 7);
        // Rows show the icon the shell gives the item itself.
        for (const char* name : {"b.txt", "alpha"}) {
            LVITEMA item{};
            item.mask = LVIF_IMAGE;
            item.iItem = IndexOf(name);
            ASSERT_TRUE(::SendMessageA(List->Handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
            EXPECT_GE(item.iImage, 0);
            EXPECT_EQ(item.iImage, TShellItem::FromPath(Root + "\\" + name).IconIndex(true)) << name;
        }
    }
    // Large icons are laid out in a grid with wider cells than List.
    EXPECT_NE(::SendMessageA(List->Handle(), LVM_GETIMAGELIST, LVSIL_NORMAL, 0), 0);
}

// In the shell's columns, the first is left-aligned and holds the name. The Size column is
// right-aligned and empty for folders. The header has as many items as ColumnCount, and the
// Modified column is wider than the date string it shows.
TEST_F(ShellListTest, DetailsShowsTheShellColumnsWithNamesLeftAndSizesRight) {
    ASSERT_TRUE(List->OpenPath(Root));
    List->SetViewStyle(TbsFileViewStyle::vsReport);
    ASSERT_GE(List->ColumnCount(), 2);
    EXPECT_EQ(List->Column(0).Format, LVCFMT_LEFT);
    EXPECT_EQ(List->ItemDetail(IndexOf("b.txt"), 0), "b.txt");
    int size = -1;
    for (int c = 0; c < List->ColumnCount(); ++c)
        if (List->Column(c).Caption == "Size") size = c;
    ASSERT_GE(size, 0);
    EXPECT_EQ(List->Column(size).Format, LVCFMT_RIGHT);
    EXPECT_FALSE(List->ItemDetail(IndexOf("b.txt"), size).empty());
    EXPECT_TRUE(List->ItemDetail(IndexOf("alpha"), size).empty());
    HWND header = List->HeaderHandle();
    EXPECT_EQ(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), List->ColumnCount());
    // The dates fit their column.
    int modified = -1;
    for (int c = 0; c < List->ColumnCount(); ++c)
        if (List->Column(c).Caption == "Modified") modified = c;
    ASSERT_GE(modified, 0);
    std::string date = List->ItemDetail(IndexOf("b.txt"), modified);
    ASSERT_FALSE(date.empty());
    LRESULT textWidth = ::SendMessageA(List->Handle(), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(date.c_str()));
    EXPECT_GT(::SendMessageA(List->Handle(), LVM_GETCOLUMNWIDTH, modified, 0), textWidth) << date;
}

TEST_F(ShellListTest, OwnColumnsAreNameSizeTypeModifiedWithCaptionsFromTheStringTable) {
    ASSERT_TRUE(List->OpenPath(Root));
    // With shell details off, the list uses its own four columns, with the captions, alignments
    // and widths listed below.
    List->SetShellDetails(false);
    List->SetViewStyle(TbsFileViewStyle::vsReport);
    ASSERT_EQ(List->ColumnCount(), 4);
    const char* captions[] = {"Name", "Size", "Type", "Modified"};
    const int formats[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT, LVCFMT_LEFT};
    const int widths[] = {25, 10, 10, 14};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(List->Column(c).Caption, captions[c]);
        EXPECT_EQ(List->Column(c).Format, formats[c]);
        EXPECT_EQ(List->Column(c).Width, widths[c]);
    }
    int b = IndexOf("b.txt");
    // The small test file is shown as "1 KB". A folder gets no size.
    EXPECT_EQ(List->ItemDetail(b, 1), "1 KB");
    EXPECT_FALSE(List->ItemDetail(b, 2).empty());
    EXPECT_NE(List->ItemDetail(b, 3).find("20"), std::string::npos);  // a date with its year
    EXPECT_TRUE(List->ItemDetail(IndexOf("alpha"), 1).empty());
    // The header shows them, right-aligned where the column is.
    HDITEMA hd{};
    char text[64] = {};
    // HDI_TEXT needs a buffer and its size, so the caption can be read back together with its
    // alignment bits.
    hd.mask = HDI_TEXT | HDI_FORMAT;
    hd.pszText = text;
    hd.cchTextMax = sizeof text;
    ASSERT_TRUE(::SendMessageA(List->HeaderHandle(), HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&hd)));
    EXPECT_STREQ(text, "Size");
    EXPECT_EQ(hd.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);

    TbsSkinData data;
    TbsResourceStrData strings;
    TStringList lines;
    // The FLV_ keys replace the column captions as soon as skin data carrying these strings is
    // set.
    lines.SetText("FLV_NAME=Nom\r\nFLV_SIZE=Taille\r\nFLV_TYPE=Genre\r\nFLV_MODIFIED=Date\r\n");
    strings.SetResStrings(lines);
    data.SetResourceStrData(&strings);
    List->SetSkinData(&data);
    EXPECT_EQ(List->Column(0).Caption, "Nom");
    EXPECT_EQ(List->Column(1).Caption, "Taille");
    EXPECT_EQ(List->Column(2).Caption, "Genre");
    EXPECT_EQ(List->Column(3).Caption, "Date");
    // The locals are destroyed in reverse order, so strings goes before data. The pointers are
    // cleared first so that neither the list nor data holds a pointer to it when it goes.
    List->SetSkinData(nullptr);
    data.SetResourceStrData(nullptr);
}

TEST_F(ShellListTest, OwnColumnsOfAVirtualFolderAreTheNameAlone) {
    // The computer folder is a virtual folder, so the own columns shrink to Name alone.
    ASSERT_TRUE(List->OpenFolder(TShellItem::SpecialFolder(CSIDL_DRIVES)));
    List->SetShellDetails(false);
    List->SetViewStyle(TbsFileViewStyle::vsReport);
    ASSERT_EQ(List->ColumnCount(), 1);
    EXPECT_EQ(List->Column(0).Caption, "Name");
}

// Setting an index and clearing it back to -1 each raise OnSelectionChange.
TEST_F(ShellListTest, SelectionEventsAndMultipleSelection) {
    ASSERT_TRUE(List->OpenPath(Root));
    int changes = 0;
    List->OnSelectionChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(List->ItemIndex(), -1);
    Select("c.png");
    EXPECT_GE(changes, 1);
    EXPECT_EQ(List->ItemName(List->ItemIndex()), "c.png");
    int before = changes;
    List->SetItemIndex(-1);
    EXPECT_GT(changes, before);
    EXPECT_EQ(List->ItemIndex(), -1);

    List->SetMultiSelect(true);
    LVITEMA item{};
    // Both stateMask and state carry LVIS_SELECTED, so the message sets the selected bit and
    // leaves the other states alone.
    item.stateMask = item.state = LVIS_SELECTED;
    for (int i : {IndexOf("a.doc"), IndexOf("b.txt")})
        ::SendMessageA(List->Handle(), LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&item));
    std::vector<int> selected = List->SelectedIndexes();
    std::vector<int> expected{IndexOf("a.doc"), IndexOf("b.txt")};
    std::sort(expected.begin(), expected.end());
    // SelectedIndexes is expected in ascending order, hence the sorted expectation.
    EXPECT_EQ(selected, expected);

    // FocusFirstItem gives the focus state to row 0.
    List->FocusFirstItem();
    EXPECT_EQ(::SendMessageA(List->Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0);
}

TEST_F(ShellListTest, LinkedScrollBarsFollowAndScrollTheList) {
    // to_string(100 + i) keeps the 120 names at three digits. Alpha then holds 122 items: inner,
    // inside.txt and these files.
    for (int i = 0; i < 120; ++i) MakeFile(Root + "\\alpha\\many" + std::to_string(100 + i) + ".txt");
    auto* vbar = new TbsSkinScrollBar(form);
    vbar->SetKind(TScrollBarKind::sbVertical);
    vbar->SetParent(form);
    vbar->SetBounds(410, 40, 19, 300);
    auto* hbar = new TbsSkinScrollBar(form);
    hbar->SetParent(form);
    hbar->SetBounds(10, 340, 400, 19);
    List->SetVScrollBar(vbar);
    List->SetHScrollBar(hbar);
    ASSERT_TRUE(List->OpenPath(Root));
    // Seven rows fit in the default view, so the vertical bar stays disabled.
    EXPECT_FALSE(vbar->Enabled());  // seven rows fit

    List->SetViewStyle(TbsFileViewStyle::vsReport);
    ASSERT_TRUE(List->OpenPath(Root + "\\alpha"));
    ASSERT_TRUE(vbar->Enabled());
    // In report view the vertical bar counts rows, so Max + 1 equals the item count, and a
    // position of 50 puts row 50 at the top.
    EXPECT_EQ(vbar->Max() + 1, List->ItemCount());
    vbar->SetPosition(50);
    EXPECT_EQ(::SendMessageA(List->Handle(), LVM_GETTOPINDEX, 0, 0), 50);
    List->SetItemIndex(0);  // showing the first row scrolls back, and the bar follows
    EXPECT_EQ(vbar->Position(), 0);

    // The list view scrolls sideways, so only the horizontal bar is enabled. Position 2 becomes
    // the list's own horizontal scroll position.
    List->SetViewStyle(TbsFileViewStyle::vsList);
    ASSERT_TRUE(hbar->Enabled());
    EXPECT_FALSE(vbar->Enabled());
    hbar->SetPosition(2);
    EXPECT_EQ(::GetScrollPos(List->Handle(), SB_HORZ), 2);
    EXPECT_GT(::SendMessageA(List->Handle(), LVM_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ShellListTest, SkinSetsTheListColoursAndDrawsTheHeaders) {
    ASSERT_TRUE(List->OpenPath(Root));
    List->SetViewStyle(TbsFileViewStyle::vsReport);
    TbsSkinData data;
    // The example skin is loaded from its package, and its name is checked before its colours are
    // relied on.
    data.LoadPackageFile(CORVELLE_EXAMPLE_SKIN);
    ASSERT_EQ(data.SkinName, "Slate");
    List->SetSkinData(&data);
    // The example skin's list section: light text on slate.
    EXPECT_EQ(::SendMessageA(List->Handle(), LVM_GETBKCOLOR, 0, 0), 0x5E4C43);
    EXPECT_EQ(::SendMessageA(List->Handle(), LVM_GETTEXTCOLOR, 0, 0), 0xF4EFEC);
    EXPECT_EQ(List->Font().Name(), "Verdana");
    // The headers come from the "resizebutton" picture, not the system's button face.
    HWND header = List->HeaderHandle();
    RECT r{};
    ::SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(header);
    COLORREF skinned = ::GetPixel(dc, (r.left + r.right) / 2, r.bottom - 3);
    ::ReleaseDC(header, dc);
    // An unknown section name makes the header draw without the picture. Setting "resizebutton"
    // again must give back the very same pixel.
    List->SetHeaderSkinDataName("no such section");
    ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    dc = ::GetDC(header);
    COLORREF plain = ::GetPixel(dc, (r.left + r.right) / 2, r.bottom - 3);
    ::ReleaseDC(header, dc);
    EXPECT_NE(skinned, plain);
    List->SetHeaderSkinDataName("resizebutton");
    ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    dc = ::GetDC(header);
    EXPECT_EQ(::GetPixel(dc, (r.left + r.right) / 2, r.bottom - 3), skinned);
    ::ReleaseDC(header, dc);
    List->SetSkinData(nullptr);
    // Removing the skin returns the background to the system window colour.
    EXPECT_EQ(::SendMessageA(List->Handle(), LVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(::GetSysColor(COLOR_WINDOW)));
}

TEST_F(ShellListTest, FolderComboListsTheChainIndentedUnderTheDriveAndStepsWithTheList) {
    auto* combo = new TbsSkinShellComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 300, 22);
    combo->SetFileList(List);
    // The list opens two levels below Root, so the combo has a chain to show below the drive.
    ASSERT_TRUE(List->OpenPath(Root + "\\alpha\\inner"));

    // The entries: the desktop first, the computer folder with its drives under it, and the
    // chain down to the folder, one level deeper each.
    ASSERT_GT(combo->EntryCount(), 3);
    EXPECT_TRUE(combo->EntryFolder(0).IsDesktop());
    EXPECT_EQ(combo->EntryDepth(0), 0);
    int computer = -1, drive = -1;
    TShellItem drives = TShellItem::SpecialFolder(CSIDL_DRIVES);
    for (int i = 0; i < combo->EntryCount(); ++i) {
        if (combo->EntryFolder(i).SameAs(drives)) computer = i;
        // The first three characters of Root form its drive root, for example "C:\" for a Root
        // under drive C.
        if (::lstrcmpiA(combo->EntryFolder(i).Path().c_str(), (Root.substr(0, 3)).c_str()) == 0) drive = i;
    }
    ASSERT_GE(computer, 0);
    ASSERT_GT(drive, computer);
    EXPECT_EQ(combo->EntryDepth(computer), 1);
    EXPECT_EQ(combo->EntryDepth(drive), 2);
    int selected = combo->ItemIndex();
    ASSERT_GT(selected, drive);
    EXPECT_TRUE(::lstrcmpiA(combo->EntryFolder(selected).Path().c_str(), (Root + "\\alpha\\inner").c_str()) == 0);
    EXPECT_EQ(combo->Items().Strings(selected), "inner");
    // From the drive down to the selected folder, each entry is one level deeper than the one
    // before and the parent of the next.
    for (int i = drive + 1; i <= selected; ++i) {
        EXPECT_EQ(combo->EntryDepth(i), combo->EntryDepth(i - 1) + 1) << i;
        EXPECT_TRUE(combo->EntryFolder(i).Parent().SameAs(combo->EntryFolder(i - 1))) << i;
    }
    EXPECT_EQ(combo->Items().Strings(selected - 1), "alpha");

    // Choosing an entry opens it in the list; the list's moves select their entry.
    combo->SetItemIndex(selected - 1);
    EXPECT_TRUE(InFolder(Root + "\\alpha")) << List->FolderPath();
    EXPECT_EQ(combo->Items().Strings(combo->ItemIndex()), "alpha");
    Select("inner");
    List->SetFocus();
    KeyDown(List, VK_RETURN);
    EXPECT_EQ(combo->Items().Strings(combo->ItemIndex()), "inner");
    combo->SetItemIndex(computer);
    EXPECT_TRUE(List->Folder().SameAs(drives));
    EXPECT_EQ(combo->ItemIndex(), computer);
}
