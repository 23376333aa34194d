#pragma once
// The map menu: the level files of the "maps" folder, found once when the
// menu is built, in an option chooser; the load button asks the game to load
// the chosen one at the end of the frame.

#include <list>
#include <string>

#include "gui/GuiScreen.h"

class GuiOptionChooser;

class Menu_LoadMap : public GuiScreen
{
public:
    Menu_LoadMap();
    ~Menu_LoadMap() override;

    // Fills mapList with the names matching "maps\*.brel", in the order the
    // folder search gives them.
    static void buildMapList();
    // Requests the chosen map as "maps\" and its file name.
    static void requestMap();

    static bool loadButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool loadButton_pressed(GuiWidget* widget, unsigned key);
    static bool backButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool backButton_pressed(GuiWidget* widget, unsigned key);

    // File names without the folder, e.g. "testLevel.brel".
    static std::list<std::string> mapList;
    // The chooser whose option i names the i-th entry of mapList; owned by
    // the screen; null once the screen is gone.
    static GuiOptionChooser* mapChooser;
};
