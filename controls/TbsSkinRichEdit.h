// The article pane: the system rich edit without its own border and scroll bars, driving
// linked skinned scroll bars instead.
#pragma once

#include "ComCtrls.h"
#include "TbsEditMenu.h"
#include "TbsSkinScrollBar.h"

namespace corvelle {

class TbsSkinRichEdit : public TCustomRichEdit {
public:
    explicit TbsSkinRichEdit(TComponent* owner);
    ~TbsSkinRichEdit() override;

    bool SkinSupport() const { return FSkinSupport; }
    void SetSkinSupport(bool value);
    TbsSkinScrollBar* VScrollBar() const { return FVScrollBar; }
    void SetVScrollBar(TbsSkinScrollBar* bar);
    TbsSkinScrollBar* HScrollBar() const { return FHScrollBar; }
    void SetHScrollBar(TbsSkinScrollBar* bar);
    TFont& DefaultFont() { return FDefaultFont; }
    TColor DefaultColor() const { return FDefaultColor; }
    void SetDefaultColor(TColor color);
    TbsSkinData* SkinData() const { return FSkinData.Get(); }
    void SetSkinData(TbsSkinData* data);
    const std::string& SkinDataName() const { return FSkinDataName; }
    void SetSkinDataName(const std::string& name) { FSkinDataName = name; }
    int SkinIndex() const { return FIndex; }

    virtual void LoadSkinItem();
    virtual void ApplySkin();
    // Copies the platform scroll ranges to the linked bars (see the class comment).
    void SyncScrollBars();
    // The edit menu of a right-click (or the context-menu key) in the pane.
    TbsEditMenu& EditMenu() { return FEditMenu; }
    bool EditCommandEnabled(TbsEditCommand command);
    void EditCommand(TbsEditCommand command);
    void WndProc(TMessage& message) override;

protected:
    void Change() override;
    void Notification(TComponent* component, TOperation operation) override;
    void Resize() override;

private:
    void SyncBar(TbsSkinScrollBar* bar, int kind, int extent);
    void ScrollTo(int kind, int position);

    bool FSkinSupport = false;
    TbsSkinScrollBar* FVScrollBar = nullptr;
    TbsSkinScrollBar* FHScrollBar = nullptr;
    TFont FDefaultFont;
    TColor FDefaultColor = clWindow;
    std::string FSkinDataName = "richedit";
    int FIndex = -1;
    bool FSyncing = false;
    TbsEditMenu FEditMenu;
    TbsSkinDataLink FSkinData;
};

}  // namespace corvelle
