// The skin data every skinned element reads its look from: the pictures of the applied
// package, the frame geometry, the popup-menu and hint window data, the skin objects and the
// control skins. Portable: no platform headers; the window messages that announce a change
// go through TbsSkinBroadcastHook, which the Windows build implements.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CompressedStoredSkin.h"
#include "MemIniFile.h"
#include "ResourceStrData.h"
#include "SkinBitmap.h"
#include "SkinControls.h"
#include "SkinObjects.h"

namespace corvelle {

class TbsSkinData;

// The skin messages (SkinChanging ... in ControlTypes.h) go with the skin data as first
// parameter and 1000 as second.
// Delivers a skin message synchronously to the owner's form and then to every other form.
class TbsSkinBroadcastHook {
public:
    virtual ~TbsSkinBroadcastHook() = default;
    virtual void Broadcast(TbsSkinData& sender, unsigned message) = 0;
};
// The process-wide hook (none by default: portable code then sends nothing). Returns the old one.
TbsSkinBroadcastHook* SetSkinBroadcastHook(TbsSkinBroadcastHook* hook);
TbsSkinBroadcastHook* SkinBroadcastHook();

// "POPUPWINDOW": the skinned popup-menu window.
struct TbsDataSkinPopupWindow {
    int WindowPictureIndex = -1, MaskPictureIndex = -1;
    TSkinPoint LTPoint, RTPoint, LBPoint, RBPoint;
    TSkinRect ItemsRect;
    TColor ScrollMarkerColor = 0, ScrollMarkerActiveColor = 0;
    bool TopStretch = false, LeftStretch = false, RightStretch = false, BottomStretch = false;
    void LoadFromIni(const TMemIniFile& ini);
};

// "HINTWINDOW": the skinned hint window.
struct TbsDataSkinHintWindow {
    int WindowPictureIndex = -1, MaskPictureIndex = -1;
    TSkinPoint LTPoint, RTPoint, LBPoint, RBPoint;
    TSkinRect ClRect;
    TbsSkinFont Font;
    bool TopStretch = false, LeftStretch = false, RightStretch = false, BottomStretch = false;
    void LoadFromIni(const TMemIniFile& ini);
};

class TbsSkinData : public TObject {
public:
    TbsSkinData() = default;
    ~TbsSkinData() override;
    TbsSkinData(const TbsSkinData&) = delete;
    TbsSkinData& operator=(const TbsSkinData&) = delete;

    // The platform window of the form that owns this skin data (HWND on Windows), so the
    // broadcast reaches it first; null when the owner is not a form.
    void* OwnerWindow = nullptr;

    // Storing a reference applies it at once. The caller keeps it alive or clears it.
    TbsCompressedStoredSkin* CompressedStoredSkin() const { return FCompressedStoredSkin; }
    void SetCompressedStoredSkin(TbsCompressedStoredSkin* value);
    TbsResourceStrData* ResourceStrData() const { return FResourceStrData; }
    void SetResourceStrData(TbsResourceStrData* value);
    // Called when a referenced component is destroyed.
    void Notification(const TObject* removed);

    // Loads a package; does nothing for an empty stored skin. A failure leaves the data
    // cleared and Empty, and the error propagates.
    void ApplyStoredSkin(TbsCompressedStoredSkin& stored);
    // The same for a package that is already inflated: the stream from its version field on.
    void ApplyPackage(TStream& package);
    // Reads a package file; a file whose version is above 3 leaves the skin as it is, and so
    // does a file that fails to read (length field invalid, file too short, unreadable), whose
    // error propagates. A corrupt compressed package fails after clearing, as ApplyStoredSkin.
    void LoadPackageFile(const std::string& path);
    void LoadPackageFile(const char* path) { LoadPackageFile(std::string(path)); }
    void LoadPackageFile(const std::filesystem::path& path);  // any file; errors name it in UTF-8
    void ClearSkin();

    int FindObjectIndex(const std::string& name) const;   // exact, case-sensitive; -1 none
    int FindControlIndex(const std::string& name) const;
    void BroadcastSkinMessage(unsigned message);

    bool Empty() const { return FEmpty; }
    int PackageVersion() const { return FPackageVersion; }
    // Distinct sections in the applied definition.
    int DefinitionSectionCount() const { return FSectionCount; }

    // Pictures.
    const TbsBitmap& Picture() const { return FPicture; }
    const TbsBitmap& InActivePicture() const { return FInActivePicture; }
    const TbsBitmap& MaskPicture() const { return FMask; }
    int ActivePictureCount() const { return static_cast<int>(FActivePictures.size()); }
    // The further picture of an index, or null when the index is outside the list.
    const TbsBitmap* ActivePicture(int index) const;
    std::string PictureName, InActivePictureName, MaskName;
    const TStringList& ActivePictureNames() const { return FActivePictureNames; }

    // Entries.
    int ObjectCount() const { return static_cast<int>(FObjects.size()); }
    TbsDataSkinObject* Object(int index) const { return FObjects.at(static_cast<size_t>(index)).get(); }
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TbsDataSkinControl* Control(int index) const { return FControls.at(static_cast<size_t>(index)).get(); }

    // "FORMINFO", adjusted.
    TSkinRect ButtonsRect, CaptionRect;
    int ButtonsOffset = 0;
    bool ButtonsInLeft = false, AutoRenderingInActiveImage = false;
    TbsInactiveEffect InActiveEffect = TbsInactiveEffect::ieBrightness;
    TbsDataSkinPopupWindow PopupWindow;
    TbsDataSkinHintWindow HintWindow;
    TSkinPoint LTPoint, RTPoint, LBPoint, RBPoint;
    int BGPictureIndex = -1, MDIBGPictureIndex = -1;
    bool MainMenuPopupUp = false;
    TSkinRect MaskRectArea;
    TSkinPoint HitTestLTPoint, HitTestRTPoint, HitTestLBPoint, HitTestRBPoint;
    TSkinRect ClRect;
    int BorderWidth = 0;
    bool TopStretch = false, LeftStretch = false, RightStretch = false, BottomStretch = false;

    // "VERSION".
    std::string SkinName, SkinAuthor, AuthorEmail, AuthorURL, SkinComments;

private:
    void ReadPackage(TStream& package);
    void LoadDefinition(const TMemIniFile& ini);
    void LoadFormInfo(const TMemIniFile& ini);

    TbsCompressedStoredSkin* FCompressedStoredSkin = nullptr;
    TbsResourceStrData* FResourceStrData = nullptr;
    bool FEmpty = true;
    int FPackageVersion = 0;
    int FSectionCount = 0;
    TbsBitmap FPicture, FInActivePicture, FMask;
    std::vector<std::unique_ptr<TbsBitmap>> FActivePictures;
    TStringList FActivePictureNames;
    std::vector<std::unique_ptr<TbsDataSkinObject>> FObjects;
    std::vector<std::unique_ptr<TbsDataSkinControl>> FControls;
};

}  // namespace corvelle
