// The skinned frame's run-time objects: caption, caption buttons, animations and user
// objects made from the skin's objects (or the default frame's buttons), with their mouse
// states and morphing. Each draws its picture into the composed frame piece it lies on.
#pragma once

#include <windows.h>

#include <string>

#include "Controls.h"
#include "FrameGeometry.h"
#include "SkinObjects.h"

namespace corvelle {

class TbsSkinForm;
class TMenuItem;

class TbsActiveSkinObject {
public:
    // data null: a button of the default frame.
    TbsActiveSkinObject(TbsSkinForm* parent, TbsDataSkinObject* data, const TbsFrameItem& item);
    virtual ~TbsActiveSkinObject() = default;

    TbsSkinForm* Parent() const { return FParent; }
    TbsDataSkinObject* Data() const { return FData; }
    const std::string& Name() const { return FName; }
    std::string Hint;
    TbsFrameItem::TKind Kind() const { return FKind; }
    TbsStdCommand Command() const { return FCommand; }

    RECT ObjectRect{};  // in window coordinates
    TSkinRect SkinRect, ActiveSkinRect, InActiveSkinRect;
    bool Active = false;     // under the mouse (or, for the caption, the form is active)
    bool Morphing = false;
    TbsMorphKind MorphKind = TbsMorphKind::mkDefault;
    double MorphKf = 0;
    bool Enabled = true, Visible = true;
    bool MouseIn = false;
    bool RectInAPicture = false;  // the images lie in the state picture, not the frame picture

    // Virtual operations, in their slot order.
    virtual bool NeedsMorphStep() const;
    // Draws the object's images into piece, whose origin lies at (0, originY) of the window.
    virtual void Draw(TPixelImage& piece, int originY, bool fullRedraw);
    virtual void DblClick() {}
    virtual void MouseDown(int x, int y, TMouseButton button) {}
    virtual void MouseUp(int x, int y, TMouseButton button) {}
    virtual void MouseMove(int x, int y) {}
    virtual void MouseEnter();
    virtual void MouseLeave();

    // Moves the morph factor one 0.2 step toward the current state.
    void MorphStep();
    void SetActive(bool value);

protected:
    // The picture the object's rectangles refer to.
    const TPixelImage* SourcePicture() const;
    void DrawRect(TPixelImage& piece, int originY, const TSkinRect& from) const;
    // Normal and active images blended by the morph kind at MorphKf.
    void DrawMorph(TPixelImage& piece, int originY, const TSkinRect& normal, const TSkinRect& active) const;

    TbsSkinForm* FParent;
    TbsDataSkinObject* FData;
    std::string FName;
    TbsFrameItem::TKind FKind;
    TbsStdCommand FCommand = TbsStdCommand::cmDefault;
    const TPixelImage* FStatePicture = nullptr;
};

class TbsSkinButtonObject : public TbsActiveSkinObject {
public:
    TbsSkinButtonObject(TbsSkinForm* parent, TbsDataSkinObject* data, const TbsFrameItem& item);
    TSkinRect DownRect, DisableSkinRect;
    bool Down = false;
    TMenuItem* MenuItem = nullptr;

    void Draw(TPixelImage& piece, int originY, bool fullRedraw) override;
    void MouseDown(int x, int y, TMouseButton button) override;
    void MouseUp(int x, int y, TMouseButton button) override;
    void MouseMove(int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;

protected:
    // The normal, active, down and inactive rectangles for the button's present state.
    virtual void StateRects(TSkinRect& normal, TSkinRect& active, TSkinRect& down, TSkinRect& inactive) const;
    virtual void Run() {}
};

class TbsSkinStdButtonObject : public TbsSkinButtonObject {
public:
    TbsSkinStdButtonObject(TbsSkinForm* parent, TbsDataSkinObject* data, const TbsFrameItem& item);
    TSkinRect RestoreRect, RestoreActiveRect, RestoreDownRect, RestoreInActiveRect;
    // Maximize while maximized, minimize while minimized, roll-up while rolled up.
    bool Restored() const;
    void DblClick() override;
    void MouseDown(int x, int y, TMouseButton button) override;

protected:
    void StateRects(TSkinRect& normal, TSkinRect& active, TSkinRect& down, TSkinRect& inactive) const override;
    void Run() override;
};

class TbsSkinCaptionObject : public TbsActiveSkinObject {
public:
    TbsSkinCaptionObject(TbsSkinForm* parent, TbsDataSkinObject* data, const TbsFrameItem& item);
    void Draw(TPixelImage& piece, int originY, bool fullRedraw) override;
    // The caption text, drawn after the pictures (canvas origin: the window's top-left).
    void DrawText(TCanvas& canvas, int originY);
    // The text as shown now (shortened with "..." when it does not fit).
    std::string ShownText;

private:
    RECT TextRect() const;
};

class TbsSkinAnimateObject : public TbsActiveSkinObject {
public:
    TbsSkinAnimateObject(TbsSkinForm* parent, TbsDataSkinObject* data, const TbsFrameItem& item);
    int CountFrames = 1;
    bool Cycle = false, ButtonStyle = false;
    int TimerInterval = 50;
    void Draw(TPixelImage& piece, int originY, bool fullRedraw) override;
    void MouseUp(int x, int y, TMouseButton button) override;
};

class TbsUserObject : public TbsActiveSkinObject {
public:
    using TbsActiveSkinObject::TbsActiveSkinObject;
    void Draw(TPixelImage&, int, bool) override {}
};

}  // namespace corvelle
