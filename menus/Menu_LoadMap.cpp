/*
 * Builds the map menu: the maps folder is rescanned into the static mapList, whose names fill an
 * option chooser in list order, under a load button and a back button. The handlers are static, so
 * they reach the screen only through the static members. Load walks mapList up to the chooser's
 * current index and passes that name, with the folder put back in front, to Game::map. Back
 * returns to the menu that GameMenus reports as the last one.
 */
#include "menus/Menu_LoadMap.h"

#include <vector>

#include "engine/CallTrace.h"
#include "game/Game.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiOptionChooser.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"
#include "platform/PlatformFile.h"

std::list<std::string> Menu_LoadMap::mapList;
GuiOptionChooser* Menu_LoadMap::mapChooser = nullptr;

Menu_LoadMap::Menu_LoadMap()
{
    TRACE("Menu_LoadMap::Menu_LoadMap");
    clearScreen = false;
    swapBuffers = false;
    MenuBuilder build(this, "cfg\\menu_loadMap.cfg");
    // The list is built before the chooser is filled, so option i and the i-th list entry name the
    // same map; requestMap depends on that match.
    buildMapList();
    build.addPanel();
    build.addLogo();
    build.addLabel("mapLabel", "Choose Map to load", "labelFontSizes");

    mapChooser = new GuiOptionChooser();
    for (const std::string& name : mapList)
        mapChooser->addOption(name);
    // The chooser clamps this: the second map, the only one, or none.
    build.setupChooser(mapChooser, "mapChooser", 1);
    addWidget(mapChooser);

    GuiAnimatedButton* load = build.addButton("loadButton", loadButton_clicked, loadButton_pressed);
    GuiAnimatedButton* back = build.addButton("backButton", backButton_clicked, backButton_pressed);
    setDefaultFocusWidget(back);
    GuiWidget* column[] = {load, back};
    MenuBuilder::linkColumn(column, 2);
}

Menu_LoadMap::~Menu_LoadMap()
{
    TRACE("Menu_LoadMap::~Menu_LoadMap");
    // The screen deletes the chooser; the map list stays for the next build.
    mapChooser = nullptr;
}

void Menu_LoadMap::buildMapList()
{
    TRACE("Menu_LoadMap::buildMapList");
    // Cleared first, so a second build of the menu does not repeat every name.
    mapList.clear();
    std::vector<platform::DirectoryEntry> found = platform::searchDirectory("maps\\*.brel");
    for (const platform::DirectoryEntry& entry : found)
        mapList.push_back(entry.name);
}

void Menu_LoadMap::requestMap()
{
    TRACE("Menu_LoadMap::requestMap");
    std::string name;
    // Once the destructor has nulled the chooser, index 0 is used, which is the first map.
    unsigned index = mapChooser ? mapChooser->currentOption : 0;
    std::list<std::string>::const_iterator entry = mapList.begin();
    // The walk stops at the list's end. With {"a.brel", "b.brel"} and index 1 the request is
    // "maps\b.brel"; an index past the last entry leaves the name empty.
    for (unsigned i = 0; i < index && entry != mapList.end(); ++i)
        ++entry;
    if (entry != mapList.end())
        name = *entry;
    Game::map("maps\\" + name);
}

bool Menu_LoadMap::loadButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_LoadMap::loadButton_clicked");
    requestMap();
    return true;
}

bool Menu_LoadMap::loadButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_LoadMap::loadButton_pressed");
    // Keys other than activation keys return false and request nothing.
    if (!MenuBuilder::isActivationKey(key))
        return false;
    requestMap();
    return true;
}

bool Menu_LoadMap::backButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_LoadMap::backButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    return true;
}

bool Menu_LoadMap::backButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_LoadMap::backButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    return true;
}
