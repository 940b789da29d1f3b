/*
 * Holds one applied skin package and the process-wide hook that announces skin changes.
 * ApplyStoredSkin and ApplyPackage send SkinChanging, clear the current data, then hand the
 * inflated stream to ReadPackage, which moves the pictures in and parses the definition through
 * LoadDefinition, LoadFormInfo and the popup and hint window readers. SkinChanged and
 * SkinChangedFinal go out only after a full load. The global hook is shared by every TbsSkinData,
 * and with no hook set, broadcasts are dropped.
 */
#include "SkinData.h"

#include <algorithm>

#include "PathFiles.h"
#include "SkinPackage.h"
#include "SkinValues.h"

namespace corvelle {

namespace {

// Process-wide and shared by every TbsSkinData; null means BroadcastSkinMessage sends nothing.
TbsSkinBroadcastHook* gBroadcastHook = nullptr;

// Shared by the popup and hint windows, which have the same frame fields; both picture indices
// default to -1 when the key is missing.
template <class Window>
void ReadWindowFrame(TSkinIniReader& r, Window& w) {
    w.WindowPictureIndex = r.Integer("windowpictureindex", -1);
    w.MaskPictureIndex = r.Integer("maskpictureindex", -1);
    w.LTPoint = r.Point("lefttoppoint");
    w.RTPoint = r.Point("righttoppoint");
    w.LBPoint = r.Point("leftbottompoint");
    w.RBPoint = r.Point("rightbottompoint");
}

template <class Window>
void ReadStretch(TSkinIniReader& r, Window& w) {
    w.LeftStretch = r.Flag("leftstretch");
    w.RightStretch = r.Flag("rightstretch");
    w.TopStretch = r.Flag("topstretch");
    w.BottomStretch = r.Flag("bottomstretch");
}

}  // namespace

// Installs hook and returns the previous one, so a caller can restore it later: setting B while A
// is installed returns A.
TbsSkinBroadcastHook* SetSkinBroadcastHook(TbsSkinBroadcastHook* hook) {
    std::swap(gBroadcastHook, hook);
    return hook;
}

TbsSkinBroadcastHook* SkinBroadcastHook() { return gBroadcastHook; }

void TbsDataSkinPopupWindow::LoadFromIni(const TMemIniFile& ini) {
    TSkinIniReader r(ini, "POPUPWINDOW");
    ReadWindowFrame(r, *this);
    ItemsRect = r.Rect("itemsrect");
    ScrollMarkerColor = r.Integer("scrollmarkercolor", 0);
    ScrollMarkerActiveColor = r.Integer("scrollmarkeractivecolor", 0);
    ReadStretch(r, *this);
}

void TbsDataSkinHintWindow::LoadFromIni(const TMemIniFile& ini) {
    TSkinIniReader r(ini, "HINTWINDOW");
    ReadWindowFrame(r, *this);
    ClRect = r.Rect("clientrect");
    TSkinFieldReader(ini, "HINTWINDOW").Font(Font);
    ReadStretch(r, *this);
}

// ClearSkin releases the pictures and the skin entries; it sends no message.
TbsSkinData::~TbsSkinData() {
    FEmpty = true;
    ClearSkin();
}

// A non-null value is applied at once. This does not check value->IsEmpty() itself, but
// ApplyStoredSkin returns on an empty one without broadcasting.
void TbsSkinData::SetCompressedStoredSkin(TbsCompressedStoredSkin* value) {
    FCompressedStoredSkin = value;
    if (value) ApplyStoredSkin(*value);
}

void TbsSkinData::SetResourceStrData(TbsResourceStrData* value) {
    FResourceStrData = value;
    BroadcastSkinMessage(StringsChanged);
}

// Drops a stored reference when that object goes away, so neither pointer is left dangling. A null
// argument changes nothing.
void TbsSkinData::Notification(const TObject* removed) {
    if (removed && removed == FCompressedStoredSkin) FCompressedStoredSkin = nullptr;
    if (removed && removed == FResourceStrData) FResourceStrData = nullptr;
}

void TbsSkinData::BroadcastSkinMessage(unsigned message) {
    if (gBroadcastHook) gBroadcastHook->Broadcast(*this, message);
}

// Resets the pictures, entries, names and section count, and only the picture indices of the popup
// and hint windows. The other FORMINFO and window fields keep their values until the next
// LoadDefinition overwrites them.
void TbsSkinData::ClearSkin() {
    FObjects.clear();
    FControls.clear();
    FActivePictures.clear();
    FActivePictureNames.Clear();
    PopupWindow.WindowPictureIndex = -1;
    PopupWindow.MaskPictureIndex = -1;
    HintWindow.WindowPictureIndex = -1;
    HintWindow.MaskPictureIndex = -1;
    FPicture.Clear();
    FInActivePicture.Clear();
    FMask.Clear();
    PictureName.clear();
    MaskName.clear();
    FSectionCount = 0;
    FEmpty = true;
}

void TbsSkinData::ApplyStoredSkin(TbsCompressedStoredSkin& stored) {
    // An empty stored skin returns before SkinChanging, so the current skin and its listeners are
    // left untouched.
    if (stored.IsEmpty()) return;
    FEmpty = true;
    BroadcastSkinMessage(SkinChanging);
    ClearSkin();
    TMemoryStream package;
    try {
        stored.InflateTo(package);
    } catch (...) {
        ClearSkin();
        throw;
    }
    package.SetPosition(0);
    ReadPackage(package);
}

void TbsSkinData::ApplyPackage(TStream& package) {
    FEmpty = true;
    BroadcastSkinMessage(SkinChanging);
    ClearSkin();
    ReadPackage(package);
}

// Callers have already cleared the data and sent SkinChanging.
void TbsSkinData::ReadPackage(TStream& package) {
    try {
        TbsSkinPackage p = ReadSkinPackage(package);
        FPackageVersion = p.Version;
        // A newer package returns here after the clear: the data stays cleared and Empty, and no
        // SkinChanged is sent.
        if (FPackageVersion > kSkinPackageVersion) return;
        FPicture = std::move(p.Picture);
        FInActivePicture = std::move(p.InActivePicture);
        FMask = std::move(p.Mask);
        FActivePictures = std::move(p.ActivePictures);
        TMemIniFile ini;
        ini.SetText(p.Definition);
        FSectionCount = ini.SectionCount();
        // Any exception in parsing or loading clears the partly loaded pictures and entries before
        // it propagates, so a half-applied skin is never left behind.
        LoadDefinition(ini);
    } catch (...) {
        ClearSkin();
        throw;
    }
    // Set only after the whole definition has loaded, so Empty() is true throughout a failed or
    // in-progress load.
    FEmpty = false;
    BroadcastSkinMessage(SkinChanged);
    BroadcastSkinMessage(SkinChangedFinal);
}

void TbsSkinData::LoadDefinition(const TMemIniFile& ini) {
    TSkinIniReader version(ini, "VERSION");
    SkinName = version.String("skinname");
    SkinAuthor = version.String("skinauthor");
    AuthorEmail = version.String("authoremail");
    AuthorURL = version.String("authorurl");
    SkinComments = version.String("skincomments");

    TSkinIniReader pictures(ini, "PICTURES");
    PictureName = pictures.String("picture");
    InActivePictureName = pictures.String("inactivepicture");
    // MaskName must be read before LoadFormInfo, which uses it to decide the mask and hit-test
    // defaults.
    MaskName = pictures.String("mask");
    pictures.List("activepictures", FActivePictureNames);

    LoadFormInfo(ini);
    PopupWindow.LoadFromIni(ini);
    HintWindow.LoadFromIni(ini);

    TSkinIniReader objects(ini, "SKINOBJECTS");
    // Each entry is read as "x:y", split at the first colon, and the part after it is passed
    // first. For example, "a:b:c" gives ("b:c", "a"). An entry the factory does not build (null)
    // is skipped, so ObjectCount can be lower than count.
    int count = objects.Integer("count", 0);
    for (int i = 0; i < count; ++i) {
        // Entries are numbered densely; a count far past the last key adds nothing more.
        if (!ini.ValueExists("SKINOBJECTS", IntToStr(i)) && i >= 4096) break;
        std::string entry = objects.String(IntToStr(i));
        size_t colon = entry.find(':');
        if (colon == std::string::npos) continue;  // empty name and kind: no class
        auto object = CreateSkinObject(entry.substr(colon + 1), entry.substr(0, colon));
        if (!object) continue;
        object->LoadFromIni(ini);
        FObjects.push_back(std::move(object));
    }
    TSkinIniReader controls(ini, "SKINCONTROLS");
    count = controls.Integer("count", 0);
    for (int i = 0; i < count; ++i) {
        // Same bounds rule as for objects: a missing key only ends the loop from index 4096 on.
        if (!ini.ValueExists("SKINCONTROLS", IntToStr(i)) && i >= 4096) break;
        std::string entry = controls.String(IntToStr(i));
        size_t colon = entry.find(':');
        if (colon == std::string::npos) continue;
        auto control = CreateSkinControl(entry.substr(colon + 1), entry.substr(0, colon));
        if (!control) continue;
        control->LoadFromIni(ini);
        FControls.push_back(std::move(control));
    }
}

void TbsSkinData::LoadFormInfo(const TMemIniFile& ini) {
    TSkinIniReader r(ini, "FORMINFO");
    LTPoint = r.Point("lefttoppoint");
    RTPoint = r.Point("righttoppoint");
    LBPoint = r.Point("leftbottompoint");
    RBPoint = r.Point("rightbottompoint");
    ClRect = r.Rect("clientrect");
    BGPictureIndex = r.Integer("bgpictureindex", -1);
    MDIBGPictureIndex = r.Integer("mdibgpictureindex", -1);
    LeftStretch = r.Flag("leftstretch");
    RightStretch = r.Flag("rightstretch");
    TopStretch = r.Flag("topstretch");
    BottomStretch = r.Flag("bottomstretch");
    MaskRectArea = r.Rect("maskrectarea");
    HitTestLTPoint = r.Point("hittestlefttoppoint");
    HitTestRTPoint = r.Point("hittestrighttoppoint");
    HitTestLBPoint = r.Point("hittestleftbottompoint");
    HitTestRBPoint = r.Point("hittestrightbottompoint");
    ButtonsRect = r.Rect("buttonsrect");
    CaptionRect = r.Rect("captionrect");
    ButtonsOffset = r.Integer("buttonsoffset", 0);
    ButtonsInLeft = r.Flag("buttonsinleft");
    MainMenuPopupUp = r.Flag("mainmenupopupup");
    BorderWidth = r.Integer("borderwidth", 0);
    AutoRenderingInActiveImage = r.Flag("autorenderinginactiveimage");
    InActiveEffect = r.InactiveEffect("inactiveeffect");

    // With a mask, MaskRectArea becomes its union with ClRect. For example, mask (0,30,280,250)
    // with client (10,20,300,200) gives (0,20,300,250). Unset hit-test corners copy the frame
    // corners here, before the clamp below moves those corners.
    if (!MaskName.empty()) {
        if (MaskRectArea.IsEmpty()) {
            MaskRectArea = ClRect;
        } else {
            MaskRectArea.Left = std::min(MaskRectArea.Left, ClRect.Left);
            MaskRectArea.Top = std::min(MaskRectArea.Top, ClRect.Top);
            MaskRectArea.Right = std::max(MaskRectArea.Right, ClRect.Right);
            MaskRectArea.Bottom = std::max(MaskRectArea.Bottom, ClRect.Bottom);
        }
        if (HitTestLTPoint.IsUnset()) HitTestLTPoint = LTPoint;
        if (HitTestRTPoint.IsUnset()) HitTestRTPoint = RTPoint;
        if (HitTestLBPoint.IsUnset()) HitTestLBPoint = LBPoint;
        if (HitTestRBPoint.IsUnset()) HitTestRBPoint = RBPoint;
    }
    // Runs only when the frame corners differ in both X and Y. It pulls each corner inside ClRect:
    // for example, LTPoint (5,5) with ClRect left 10 and top 20 becomes (10,20), and RTPoint.X 400
    // with right 300 becomes 300.
    if (RBPoint.X != LTPoint.X && RBPoint.Y != LTPoint.Y) {
        LTPoint.X = std::max(LTPoint.X, ClRect.Left);
        LBPoint.X = std::max(LBPoint.X, ClRect.Left);
        LTPoint.Y = std::max(LTPoint.Y, ClRect.Top);
        RTPoint.Y = std::max(RTPoint.Y, ClRect.Top);
        RTPoint.X = std::min(RTPoint.X, ClRect.Right);
        RBPoint.X = std::min(RBPoint.X, ClRect.Right);
        LBPoint.Y = std::min(LBPoint.Y, ClRect.Bottom);
        RBPoint.Y = std::min(RBPoint.Y, ClRect.Bottom);
    }
}

// Any index outside 0..ActivePictureCount()-1, including a negative one, returns null rather than
// throwing.
const TbsBitmap* TbsSkinData::ActivePicture(int index) const {
    return index >= 0 && index < ActivePictureCount() ? FActivePictures[static_cast<size_t>(index)].get() : nullptr;
}

// Linear scan; on duplicate names, the first match wins.
int TbsSkinData::FindObjectIndex(const std::string& name) const {
    for (size_t i = 0; i < FObjects.size(); ++i)
        if (FObjects[i]->Name == name) return static_cast<int>(i);
    return -1;
}

int TbsSkinData::FindControlIndex(const std::string& name) const {
    for (size_t i = 0; i < FControls.size(); ++i)
        if (FControls[i]->Name == name) return static_cast<int>(i);
    return -1;
}

// A read failure throws before ApplyStoredSkin, so the current skin is unchanged. The stored skin
// is local and is not kept in FCompressedStoredSkin.
void TbsSkinData::LoadPackageFile(const std::string& path) {
    TbsCompressedStoredSkin stored;
    stored.ReadPackageFile(path);
    stored.CompressedFileName = ExtractFileName(path);
    if (!stored.IsEmpty()) ApplyStoredSkin(stored);
}

// Same as the string overload, but the file name is taken with filesystem::path::filename.
void TbsSkinData::LoadPackageFile(const std::filesystem::path& path) {
    TbsCompressedStoredSkin stored;
    stored.ReadPackageFile(path);
    stored.CompressedFileName = PathName(path.filename());
    if (!stored.IsEmpty()) ApplyStoredSkin(stored);
}

}  // namespace corvelle
