/*
 * Maps a kind word from the "SKINOBJECTS" list to a new skin object carrying the given name, with
 * every member at its default. Matching is exact and case-sensitive, and any other word gives
 * null. Nothing is read here: the caller still calls LoadFromIni to fill the object.
 */
#include "SkinObjects.h"

namespace corvelle {

std::unique_ptr<TbsDataSkinObject> CreateSkinObject(const std::string& kind, const std::string& name) {
    if (kind == "menuitem") return std::make_unique<TbsDataSkinMenuItem>(name);
    if (kind == "mainmenubaritem") return std::make_unique<TbsDataSkinMainMenuBarItem>(name);
    if (kind == "stdbutton") return std::make_unique<TbsDataSkinStdButton>(name);
    if (kind == "mainmenubarbutton") return std::make_unique<TbsDataSkinMainMenuBarButton>(name);
    if (kind == "button") return std::make_unique<TbsDataSkinButton>(name);
    if (kind == "caption") return std::make_unique<TbsDataSkinCaption>(name);
    if (kind == "animate") return std::make_unique<TbsDataSkinAnimate>(name);
    if (kind == "userobject") return std::make_unique<TbsDataUserObject>(name);
    return nullptr;
}

}  // namespace corvelle
