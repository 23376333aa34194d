#pragma once
// A page of text over the level: panel, logo, a text file wrapped into a box,
// and a back button in focus that returns to the menu shown before.

#include <string>

class GuiScreen;
class GuiWidget;

class MenuTextPage
{
public:
    // Builds the page on the screen from its menu file: the text file named
    // by `textName`_text, wrapped at `textName`_w, placed at `textName`_x
    // and _y in the font size `textName`_fontSize, each line centred when
    // asked; the button "backButton".
    static void build(GuiScreen* screen, const char* menuFile, const std::string& textName, bool centred);

    static bool backButton_clicked(GuiWidget* widget, int x, int y, int button);
    static bool backButton_pressed(GuiWidget* widget, unsigned key);
};
