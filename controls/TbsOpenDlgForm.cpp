/*
 * Builds a skinned file-open dialog: a tool bar with the folder combo and the Back, Up, New Folder
 * and view buttons, a file list with its scroll bars, and a bottom row with the name edit, the
 * filter combo and Open/Cancel. The list's folder, selection and accept events feed a back
 * history, the name edit and AcceptPath. Accept reads typed text as the selected file, a mask, a
 * folder to open or a path to return. SetCtrlSkinData passes one skin to every control and
 * re-applies its texts, which re-lays the folder combo and the field labels. A successful accept
 * stores FFilePath and ends the modal loop with mrOk.
 */
#include "TbsOpenDlgForm.h"

#include <windows.h>

#include <algorithm>

#include "DialogGlyphs.h"
#include "SkinData.h"
#include "SysUtils.h"
#include "TbsEditMenu.h"
#include "TbsSkinBevel.h"
#include "TbsSkinButton.h"
#include "TbsSkinEdit.h"
#include "TbsSkinFilterComboBox.h"
#include "TbsSkinForm.h"
#include "TbsSkinMessageForm.h"
#include "TbsSkinMenuSpeedButton.h"
#include "TbsSkinPanel.h"
#include "TbsSkinScrollBar.h"
#include "TbsSkinShellComboBox.h"
#include "TbsSkinSpeedButton.h"
#include "TbsSkinStdLabel.h"
#include "TbsSkinToolBar.h"

namespace corvelle {

namespace {

// BuildBottomPanel derives its positions from this client width. With 450, the fields are 290 wide
// and the buttons start at 370.
constexpr int DefaultClientWidth = 450, DefaultClientHeight = 290;

// Both slash kinds count, so typed paths may use either.
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Drops every character <= ' ' at both ends, as Trim does in the code page.
std::wstring TrimW(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ') ++first;
    while (last > first && text[last - 1] <= L' ') --last;
    return text.substr(first, last - first);
}

// "C:\x", "C:/x" and "\\server\share" count as absolute; "C:name" and a single leading slash do
// not.
bool IsAbsolutePath(const std::wstring& path) {
    return (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) ||
           (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]));
}

// The system's text for an error code, without the trailing line break.
std::string SystemErrorText(DWORD code) {
    char buffer[512] = {};
    // n is the count of characters written, without the terminator; a longer text does not fit the
    // 512-byte buffer.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                               sizeof buffer, nullptr);
    std::string text = n ? Trim(std::string(buffer, n)) : std::string();
    // Codes the system has no text for still give a message that shows the number.
    return text.empty() ? Format("System error %lu.", static_cast<unsigned long>(code)) : text;
}

template <typename S>
S JoinPath(const S& folder, const S& name) {
    // Avoids a doubled separator: "C:\" with "x" gives "C:\x", and "C:\a" with "x" gives "C:\a\x".
    // An empty folder yields the name alone. The template serves both narrow and wide strings.
    if (folder.empty() || folder.back() == '\\') return folder + name;
    return folder + S(1, '\\') + name;
}

// A control of the bottom row at its place, keeping its distances to the edges in anchors.
template <typename T>
T* Place(TComponent* owner, TWinControl* parent, int left, int top, int width, int height, TAnchors anchors) {
    T* c = new T(owner);
    c->SetParent(parent);
    // The bounds are set before the anchors, so the kept distances are those of the placed
    // rectangle.
    c->SetBounds(left, top, width, height);
    c->SetAnchors(anchors);
    return c;
}

TbsSkinStdLabel* MakeLabel(TComponent* owner, TWinControl* parent) {
    auto* l = new TbsSkinStdLabel(owner);
    l->SetParent(parent);
    return l;
}

// The index into this array is also the index of the view menu item and of its name and caption in
// ApplyTexts.
const TbsFileViewStyle ViewStyles[] = {TbsFileViewStyle::vsIcon, TbsFileViewStyle::vsSmallIcon,
                                       TbsFileViewStyle::vsList, TbsFileViewStyle::vsReport};

}  // namespace

TbsOpenDlgForm::TbsOpenDlgForm(TComponent* owner) : TForm(owner) {
    // The skinned frame first, so the window is made without the system's caption.
    bsSkinForm1 = new TbsSkinForm(this);
    bsSkinForm1->SetBorderIcons(0);
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetBorderIcons(biSystemMenu);
    SetPosition(TPosition::poScreenCenter);
    KeyPreview = true;
    HandleNeeded();
    SetClientSize(DefaultClientWidth, DefaultClientHeight);
    // FCtrlSkin stays null until SetCtrlSkinData; until then the box gets no control skin.
    ShowError = [this](const std::wstring& message) {
        bsSkinMessageBox(bsSkinForm1->SkinData(), FCtrlSkin, "Error", message);
    };

    // BuildListPanel hands the file list to ShellBox, so it must follow BuildToolBar.
    // BuildBottomPanel reads the client width set just above.
    BuildToolBar();
    BuildBottomPanel();
    BuildListPanel();

    // Four radio items whose captions stay empty until ApplyTexts; i is captured by value and
    // picks the matching style.
    for (int i = 0; i < 4; ++i) {
        TMenuItem* item = ViewMenu.Add("", [this, i](TObject*) { SetViewStyle(ViewStyles[i]); });
        item->RadioItem = true;
    }
    // ApplyTexts reaches the menu items by index, so they must already exist.
    ApplyTexts();
    // Also checks the List item in the view menu.
    SetViewStyle(TbsFileViewStyle::vsList);
    SetActiveControl(FileNameEdit);
    // Re-applies the limits last passed to ApplyMinimumSize, now that the labels have their real
    // widths.
    OnShow = [this](TObject*) {
        // Labels take their final width with the window up: the minimum follows them.
        ApplyMinimumSize(FMinWidth, FMinHeight);
        if (FileNameEdit->CanFocus()) FileNameEdit->SetFocus();
    };
}

TbsOpenDlgForm::~TbsOpenDlgForm() = default;

void TbsOpenDlgForm::BuildToolBar() {
    ToolPanel = new TbsSkinToolBar(this);
    ToolPanel->SetParent(this);
    ToolPanel->SetHeight(25);
    ToolPanel->SetAlign(TAlign::alTop);
    ToolPanel->SetSkinDataName("toolpanel");
    ToolPanel->SetBorderStyle(TbsSkinBorderStyle::bvNone);

    LeftSpacer = new TbsSkinBevel(this);
    LeftSpacer->SetParent(ToolPanel);
    // A 10-pixel margin before the label.
    LeftSpacer->SetWidth(10);
    LeftSpacer->SetShape(TBevelShape::bsSpacer);
    LeftSpacer->SetAlign(TAlign::alLeft);

    LookInLabel = MakeLabel(this, ToolPanel);
    LookInLabel->SetAutoSize(true);
    LookInLabel->SetLayout(TTextLayout::tlCenter);
    LookInLabel->SetAlign(TAlign::alLeft);

    // Right-aligned controls line up from the right edge in creation order.
    auto makeButton = [this](const char* glyph, TNotifyEvent onClick) {
        auto* b = new TbsSkinSpeedButton(this);
        b->SetParent(ToolPanel);
        b->SetWidth(27);
        b->SetHeight(25);
        b->SetSkinDataName("toolbutton");
        LoadDialogGlyph(b->Glyph(), glyph);
        b->SetShowHint(true);
        b->OnClick = std::move(onClick);
        b->SetAlign(TAlign::alRight);
        return b;
    };
    ViewButton = new TbsSkinMenuSpeedButton(this);
    ViewButton->SetParent(ToolPanel);
    ViewButton->SetWidth(37);
    ViewButton->SetHeight(25);
    ViewButton->SetSkinDataName("toolmenubutton");
    LoadDialogGlyph(ViewButton->Glyph(), "BS_LVSTYLE");
    ViewButton->SetShowHint(true);
    ViewButton->SetSkinPopupMenu(&ViewMenu);
    ViewButton->SetAlign(TAlign::alRight);
    RightSpacer = new TbsSkinBevel(this);
    RightSpacer->SetParent(ToolPanel);
    RightSpacer->SetWidth(10);
    RightSpacer->SetShape(TBevelShape::bsSpacer);
    RightSpacer->SetAlign(TAlign::alRight);
    // From the right: View, spacer, New Folder, Up, Back. Back is therefore the leftmost button
    // and marks the right bound used by PlaceShellBox.
    NewFolderButton = makeButton("BS_NEWFOLDER", [this](TObject*) { MakeNewFolder(); });
    UpButton = makeButton("BS_UP", [this](TObject*) { GoUp(); });
    BackButton = makeButton("BS_BACK", [this](TObject*) { GoBack(); });

    // Not aligned. It is anchored on three sides and placed by PlaceShellBox once the label's
    // width is known.
    ShellBox = new TbsSkinShellComboBox(this);
    ShellBox->SetParent(ToolPanel);
    ShellBox->SetWidth(190);
    ShellBox->SetDropDownCount(10);
    ShellBox->SetSkinDataName("combobox");
    ShellBox->SetAnchors(akLeft | akTop | akRight);
}

void TbsOpenDlgForm::PlaceShellBox() {
    // Between the label and the Back button, centred in the bar's height; it keeps its
    // distance to the buttons as the window is sized.
    const int left = LookInLabel->Left() + LookInLabel->Width() + 2;
    const int right = BackButton->Left() - 4;
    const int height = ShellBox->Height();
    // For example, a label ending at 60 and Back at 300 give left 62 and a width of 234. The width
    // never falls below 40, and the top is never negative.
    ShellBox->SetBounds(left, std::max(0, (ToolPanel->ClientHeight() - height) / 2), std::max(40, right - left), height);
}

void TbsOpenDlgForm::BuildListPanel() {
    ListPanel = new TbsSkinPanel(this);
    ListPanel->SetParent(this);
    ListPanel->SetCaption("");
    ListPanel->SetBorderStyle(TbsSkinBorderStyle::bvFrame);
    // Fills what the tool bar and the bottom panel leave.
    ListPanel->SetAlign(TAlign::alClient);

    // Both scroll bars start disabled and are handed to the file list below.
    HScrollBar = new TbsSkinScrollBar(this);
    HScrollBar->SetParent(ListPanel);
    HScrollBar->SetKind(TScrollBarKind::sbHorizontal);
    HScrollBar->SetSkinDataName("hscrollbar");
    HScrollBar->SetHeight(19);
    HScrollBar->SetAlign(TAlign::alBottom);
    HScrollBar->SetEnabled(false);
    VScrollBar = new TbsSkinScrollBar(this);
    VScrollBar->SetParent(ListPanel);
    VScrollBar->SetKind(TScrollBarKind::sbVertical);
    VScrollBar->SetSkinDataName("vscrollbar");
    VScrollBar->SetWidth(19);
    VScrollBar->SetAlign(TAlign::alRight);
    VScrollBar->SetEnabled(false);

    FileListView = new TbsSkinFileListView(this);
    FileListView->SetParent(ListPanel);
    FileListView->SetAlign(TAlign::alClient);
    FileListView->SetHScrollBar(HScrollBar);
    FileListView->SetVScrollBar(VScrollBar);
    FileListView->SetTabStop(true);
    FileListView->OnFolderChange = [this](TObject*) { FolderChanged(); };
    FileListView->OnSelectionChange = [this](TObject*) { SelectionChanged(); };
    FileListView->OnFileAccept = [this](int index) { FileAccepted(index); };
    // The list reports in the code page; the message box takes wide text.
    FileListView->OnError = [this](const std::string& message) { ShowError(AnsiToWide(message)); };
    // The shell combo is tied to this list and its folder.
    ShellBox->SetFileList(FileListView);
}

void TbsOpenDlgForm::BuildBottomPanel() {
    BottomPanel = new TbsSkinPanel(this);
    BottomPanel->SetParent(this);
    BottomPanel->SetCaption("");
    BottomPanel->SetHeight(80);
    BottomPanel->SetBorderStyle(TbsSkinBorderStyle::bvNone);
    BottomPanel->SetAlign(TAlign::alBottom);
    // w is the client width set in the constructor. The fields run from 70 to w - 90, leaving 10
    // pixels before the buttons at w - 80, which keep a 10-pixel right margin.
    const int w = ClientWidth();

    FileNameLabel = MakeLabel(this, BottomPanel);
    FileNameLabel->SetBounds(10, 10, 55, 16);
    FileNameEdit = Place<TbsSkinEdit>(this, BottomPanel, 70, 10, w - 160, 21, akLeft | akTop | akRight);
    FileNameEdit->SetTabStop(true);
    FileNameEdit->SetUnicodeWindow(true);  // names beyond the code page show and are typed as they are
    // Enter and Escape in the name edit are handled by FileNameKeyDown.
    FileNameEdit->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { FileNameKeyDown(key, shift); };

    FileTypeLabel = MakeLabel(this, BottomPanel);
    FileTypeLabel->SetBounds(10, 45, 55, 16);
    FilterComboBox = Place<TbsSkinFilterComboBox>(this, BottomPanel, 70, 45, w - 160, 21, akLeft | akTop | akRight);
    FilterComboBox->OnChange = [this](TObject*) { FilterChanged(); };

    OpenButton = Place<TbsSkinButton>(this, BottomPanel, w - 80, 10, 70, 25, akTop | akRight);
    OpenButton->SetCanFocused(true);
    OpenButton->OnClick = [this](TObject*) { Accept(); };
    CancelButton = Place<TbsSkinButton>(this, BottomPanel, w - 80, 45, 70, 25, akTop | akRight);
    CancelButton->SetCanFocused(true);
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetCancel(true);
}

std::string TbsOpenDlgForm::Text(const char* name, const char* fallback) const {
    // Without a skin string of that name, the English fallback is shown.
    return bsSkinString(FCtrlSkin, name, fallback);
}

// Runs at construction and after every skin change. Captions change widths, so the shell box and
// the fields are laid out again at the end.
void TbsOpenDlgForm::ApplyTexts() {
    LookInLabel->SetCaption(Text("FLV_LOOKIN", "Look in: "));
    BackButton->SetHint(Text("MSG_BTN_BACK_HINT", "Go To Last Folder Visited"));
    UpButton->SetHint(Text("MSG_BTN_UP_HINT", "Up One Level"));
    NewFolderButton->SetHint(Text("MSG_BTN_NEWFOLDER_HINT", "Create New Folder"));
    ViewButton->SetHint(Text("MSG_BTN_VIEWMENU_HINT", "View Menu"));
    const char* names[] = {"MSG_LV_ICON", "MSG_LV_SMALLICON", "MSG_LV_LIST", "MSG_LV_DETAILS"};
    const char* captions[] = {"Large icons", "Small icons", "List", "Details"};
    for (int i = 0; i < 4; ++i) ViewMenu.Items(i)->Caption = Text(names[i], captions[i]);
    OpenButton->SetCaption(Text("MSG_BTN_OPEN", "&Open"));
    CancelButton->SetCaption(Text("MSG_BTN_CANCEL", "Cancel"));
    FileNameLabel->SetCaption(Text("MSG_FILENAME", "File name:"));
    FileTypeLabel->SetCaption(Text("MSG_FILETYPE", "File type:"));
    PlaceShellBox();
    FitFieldLabels();
}

void TbsOpenDlgForm::FitFieldLabels() {
    // A label wider than the room before its field (a skin's larger font, a longer text) moves
    // both fields right; they keep their right edges.
    const int labels = std::max(FileNameLabel->Left() + FileNameLabel->Width(), FileTypeLabel->Left() + FileTypeLabel->Width());
    // Fields never start left of 70, and keep a 3-pixel gap after the wider label. For example, a
    // label ending at 80 moves them to 83; with a right edge of 360 they become 277 wide.
    const int left = std::max(70, labels + 3);
    for (TControl* field : std::initializer_list<TControl*>{FileNameEdit, FilterComboBox}) {
        const int right = field->Left() + field->Width();
        field->SetBounds(left, field->Top(), right - left, field->Height());
    }
}

SIZE TbsOpenDlgForm::MinClientSize() const {
    // The tool bar: label, a folder combo that still shows a name, the buttons; the bottom
    // row: labels, fields that still show a name, the buttons; in height the tool bar, a list
    // with its header, a few rows and its scroll bar, and the bottom panel.
    constexpr int MinField = 120, MinCombo = 100, MinList = 90;
    // The combo and the fields take what the other controls leave: the window may lose that
    // room down to their minimum widths.
    const int tools = ClientWidth() - ShellBox->Width() + MinCombo;
    const int fields = ClientWidth() - std::min(FileNameEdit->Width(), FilterComboBox->Width()) + MinField;
    return SIZE{std::max(tools, fields), ToolPanel->Height() + MinList + BottomPanel->Height()};
}

void TbsOpenDlgForm::ApplyMinimumSize(int minWidth, int minHeight) {
    // The frame's limits are outer sizes; the window grows to them when it is smaller.
    FMinWidth = minWidth;
    FMinHeight = minHeight;
    const SIZE client = MinClientSize();
    // Width() - ClientWidth() is the frame's thickness, which turns the client minimum into an
    // outer size. The larger of the two limits wins.
    bsSkinForm1->SizeLimits.MinWidth = std::max<int>(minWidth, client.cx + Width() - ClientWidth());
    bsSkinForm1->SizeLimits.MinHeight = std::max<int>(minHeight, client.cy + Height() - ClientHeight());
    // Only grows the window; a larger window keeps its size.
    if (ClientWidth() < client.cx || ClientHeight() < client.cy)
        SetClientSize(std::max<int>(ClientWidth(), client.cx), std::max<int>(ClientHeight(), client.cy));
}

void TbsOpenDlgForm::SetCtrlSkinData(TbsSkinData* data) {
    FCtrlSkin = data;
    // The tool bar's own combo look is used when the skin has one; otherwise the plain combo look.
    // The name is chosen before the loop below passes the data.
    ShellBox->SetSkinDataName(bsFindControlIndex(data, "toolcombobox") >= 0 ? "toolcombobox" : "combobox");
    for (TbsSkinControl* c : std::initializer_list<TbsSkinControl*>{
             ToolPanel, ShellBox, BackButton, UpButton, NewFolderButton, ViewButton, ListPanel, HScrollBar,
             VScrollBar, BottomPanel, FilterComboBox, OpenButton, CancelButton})
        c->SetSkinData(data);
    // The labels, spacers, edit and list view get the data one by one, after the controls of the
    // list above.
    for (TbsSkinStdLabel* l : {LookInLabel, FileNameLabel, FileTypeLabel}) l->SetSkinData(data);
    LeftSpacer->SetSkinData(data);
    RightSpacer->SetSkinData(data);
    FileNameEdit->SetSkinData(data);
    FileListView->SetSkinData(data);
    // The view button's drop-down menu takes its skin separately from the button.
    ViewButton->SetMenuSkinData(data);
    // Re-reads every caption from the new skin and lays the rows out again.
    ApplyTexts();
}

void TbsOpenDlgForm::SetCtrlAlphaBlend(bool on, int value, bool animation) {
    // Both combos' drop-downs, the view menu and the frame's own menus share the same blending.
    for (TbsSkinCustomComboBox* c : std::initializer_list<TbsSkinCustomComboBox*>{ShellBox, FilterComboBox}) {
        c->AlphaBlend = on;
        c->AlphaBlendValue = value;
        c->AlphaBlendAnimation = animation;
    }
    ViewButton->Menu().AlphaBlend = on;
    ViewButton->Menu().AlphaBlendValue = static_cast<BYTE>(value);
    ViewButton->Menu().AlphaBlendAnimation = animation;
    bsSkinForm1->MenusAlphaBlend = on;
    bsSkinForm1->MenusAlphaBlendValue = value;
    bsSkinForm1->MenusAlphaBlendAnimation = animation;
}

void TbsOpenDlgForm::SetDefaultFont(const TFont& font) {
    // Buttons and the shell box repaint at once; the list view only takes the font.
    for (TbsSkinCustomControl* c : std::initializer_list<TbsSkinCustomControl*>{OpenButton, CancelButton, ShellBox}) {
        c->DefaultFont().Assign(font);
        c->Invalidate();
    }
    FileListView->DefaultFont().Assign(font);
}

void TbsOpenDlgForm::SetViewStyle(TbsFileViewStyle style) {
    FileListView->SetViewStyle(style);
    // Keeps exactly the item of the shown style checked.
    for (int i = 0; i < 4; ++i) ViewMenu.Items(i)->Checked = ViewStyles[i] == style;
}

bool TbsOpenDlgForm::OpenStartFolder(const std::wstring& folder) { return FileListView->OpenPath(folder); }

void TbsOpenDlgForm::FolderChanged() {
    const TShellItem& folder = FileListView->Folder();
    // The folder is added unless a back step caused the change or it repeats the last entry. For
    // example, A then B gives [A, B] and enables Back.
    if (!FGoingBack && (FHistory.empty() || !FHistory.back().SameAs(folder))) FHistory.push_back(folder);
    BackButton->SetEnabled(FHistory.size() >= 2);
    FileListView->FocusFirstItem();
    if (OnFolderChange) OnFolderChange(this);
}

void TbsOpenDlgForm::GoBack() {
    // Needs the current folder and at least one earlier one.
    if (FHistory.size() < 2) return;
    // The last entry is the folder shown now; the one before it is where the user came from.
    const TShellItem target = FHistory[FHistory.size() - 2];
    // OpenFolder raises the folder-change event; the flag keeps FolderChanged from pushing the
    // target again. It is cleared on every path out, an exception included.
    FGoingBack = true;
    bool opened = false;
    try {
        opened = FileListView->OpenFolder(target);
    } catch (...) {
        FGoingBack = false;
        throw;
    }
    FGoingBack = false;
    // [A, B, C] going back to B gives [A, B]. If B can no longer be opened, the result is [A, C].
    if (opened) FHistory.pop_back();
    else FHistory.erase(FHistory.end() - 2);  // gone meanwhile: forget it, stay here
    BackButton->SetEnabled(FHistory.size() >= 2);
}

void TbsOpenDlgForm::GoUp() { FileListView->Up(); }

void TbsOpenDlgForm::MakeNewFolder() {
    const std::string folder = FileListView->FolderPath();
    const std::string name = Text("MSG_NEWFOLDER", "New Folder");
    // An empty path means a virtual folder, where no directory can be made.
    if (folder.empty()) {
        ShowError(AnsiToWide(Format("Cannot create \"%s\" here: this is no folder of the file system.", name.c_str())));
        return;
    }
    // "New Folder", else the first free "New Folder (2)", "New Folder (3)"...
    const std::wstring wideFolder = FileListView->FolderPathW();
    std::wstring made;
    DWORD code = ERROR_SUCCESS;
    // Tries at most 999 names and stops at the first error other than an existing name. code keeps
    // that error for the message. If "New Folder" and "New Folder (2)" exist, "New Folder (3)" is
    // made.
    for (int n = 1; n < 1000 && made.empty(); ++n) {
        const std::wstring candidate = JoinPath(wideFolder, AnsiToWide(n == 1 ? name : Format("%s (%d)", name.c_str(), n)));
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) made = candidate;
        else if ((code = ::GetLastError()) != ERROR_ALREADY_EXISTS) break;
    }
    // When all 999 names exist, code is ERROR_ALREADY_EXISTS.
    if (made.empty()) {
        ShowError(AnsiToWide(Format("Cannot create the folder \"%s\".\n%s", JoinPath(folder, name).c_str(), SystemErrorText(code).c_str())));
        return;
    }
    // The list has to be re-read before the new folder has an index.
    FileListView->Refresh();
    // JoinPath uses a backslash, so the text after the last one is the new folder's name.
    const int index = FileListView->IndexOfName(made.substr(made.find_last_of(L'\\') + 1));
    if (index < 0) return;
    // Named in place, as the user expects of a new folder.
    FileListView->SetItemIndex(index);
    FileListView->SetFocus();
    FileListView->EditName(index);
}

void TbsOpenDlgForm::SelectionChanged() {
    const int index = FileListView->ItemIndex();
    // Only a selected file fills the edit; a selected folder leaves it as it is.
    if (index >= 0 && !FileListView->IsFolder(index)) FileNameEdit->SetTextW(FileListView->ItemNameW(index));
}

void TbsOpenDlgForm::FileAccepted(int index) {
    const std::wstring path = FileListView->ItemPathW(index);
    // The true passed below marks an accept made from the list.
    if (path.empty()) return;  // a virtual item has no file to give back
    AcceptPath(path, FileListView->ItemNameW(index), true);
}

void TbsOpenDlgForm::FilterChanged() { FileListView->SetMask(FilterComboBox->Mask()); }

std::wstring TbsOpenDlgForm::ResolvePath(const std::wstring& typed) const {
    const std::wstring folder = FileListView->FolderPathW();
    std::wstring path;
    // "D:" alone becomes "D:\". A relative name needs a real folder and otherwise yields empty.
    // With folder "C:\a", "\x" gives "C:\x", and "x" gives "C:\a\x".
    if (typed.size() == 2 && typed[1] == L':') path = typed + L'\\';  // a drive alone: its root
    else if (IsAbsolutePath(typed)) path = typed;
    else if (folder.empty()) return {};
    else if (!typed.empty() && IsSeparator(typed[0]) && folder.size() >= 2 && folder[1] == L':')
        path = folder.substr(0, 2) + typed;  // from the root of the folder's drive
    else path = JoinPath(folder, typed);
    // The full path resolves "." and ".." by the text alone, as the shell does.
    const DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    // The first call returns the size including the terminator. The second returns the length
    // without it, which is less than n on success, so the resize drops the terminator. A failure
    // leaves full empty and returns the unresolved path.
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    const DWORD got = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    full.resize(got < n ? got : 0);
    return full.empty() ? path : full;
}

void TbsOpenDlgForm::Accept() {
    // Blanks at both ends are ignored, and an empty edit does nothing.
    const std::wstring text = TrimW(FileNameEdit->TextW());
    if (text.empty()) return;
    const int index = FileListView->ItemIndex();
    if (index >= 0 && !FileListView->IsFolder(index) && text == FileListView->ItemNameW(index)) {
        // The edit holds what the selection put there: the selected file itself.
        FileAccepted(index);
        return;
    }
    // Any wildcard makes the text a mask, with an optional folder in front.
    if (text.find_first_of(L"*?") != std::wstring::npos) {
        ApplyTypedMask(text);
        return;
    }
    const std::wstring path = ResolvePath(text);
    if (path.empty()) {
        ShowError(text + L"\nThe folder shown is no folder of the file system: give a full path.");
        return;
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A typed folder is opened and the edit cleared; the dialog stays open.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (OpenTypedFolder(path)) FileNameEdit->SetTextW(L"");
        return;
    }
    // Anything else is taken as a file path, which need not exist unless CheckFileExists asks it
    // to.
    AcceptPath(path, text, false);
}

void TbsOpenDlgForm::AcceptPath(const std::wstring& path, const std::wstring& shownName, bool fromSelection) {
    if (CheckFileExists) {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        // A folder path is refused like a missing file.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // Gone meanwhile, or never there: the list shows what is there now.
            if (fromSelection) FileListView->Refresh();
            ShowError(shownName + L"\nFile not found.\nCheck the file name and try again.");
            return;
        }
    }
    FFilePath = path;
    // Tells the caller whether the path came from the list or from typed text.
    FAcceptedSelection = fromSelection;
    // Setting the modal result ends the dialog's modal loop with mrOk.
    SetModalResult(mrOk);
}

bool TbsOpenDlgForm::OpenTypedFolder(const std::wstring& path) {
    if (FileListView->OpenPath(path)) return true;
    ShowError(L"Error setting path: \"" + path + L"\"");
    return false;
}

void TbsOpenDlgForm::ApplyTypedMask(const std::wstring& text) {
    // "folder\*.rtf" opens the folder and applies the mask there; the mask alone applies here.
    const size_t slash = text.find_last_of(L"\\/");
    const std::wstring mask = slash == std::wstring::npos ? text : text.substr(slash + 1);
    if (slash != std::wstring::npos) {
        // "docs\*.rtf" gives slash 4, mask "*.rtf" and folder "docs\" resolved against the folder
        // shown. "docs\" alone opens the folder and leaves the mask empty.
        const std::wstring folder = ResolvePath(text.substr(0, slash + 1));
        const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ShowError(text.substr(0, slash + 1) + L"\nPath not found.\nCheck the path and try again.");
            return;
        }
        if (!OpenTypedFolder(folder)) return;
    }
    if (mask.empty()) return;
    // The filter combo and the edit both show the applied mask.
    FilterComboBox->SelectTypedMask(WideToAnsi(mask));
    FileNameEdit->SetTextW(mask);
}

void TbsOpenDlgForm::FileNameKeyDown(WORD& key, TShiftState shift) {
    // Alt and Ctrl combinations are left to the edit.
    if (shift & (ssAlt | ssCtrl)) return;
    if (key == VK_RETURN) {
        // The key is cleared so the edit does not handle it again.
        key = 0;
        FileNameEnter();
    } else if (key == VK_ESCAPE) {
        key = 0;
        SetModalResult(mrCancel);
    }
}

}  // namespace corvelle
