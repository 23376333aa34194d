/*
 * Builds the high-score screen over the level: a panel, the score table styled by hand in the
 * general text style, the logo, and a back button in focus that returns to the previous menu.
 */
#include "menus/Menu_HighScores.h"

#include "engine/CallTrace.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiHighScores.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"

Menu_HighScores::Menu_HighScores()
{
    TRACE("Menu_HighScores::Menu_HighScores");
    clearScreen = false;
    swapBuffers = false;
    // Reads cfg\menu_highScores.cfg and the general file; the builder is destroyed when the
    // constructor ends.
    MenuBuilder build(this, "cfg\\menu_highScores.cfg");
    build.addPanel();

    // The table takes the builder's colour and shadow fields directly rather than through
    // applyTextStyle, and reads its own entry and title font sizes from the menu file.
    GuiHighScores* list = new GuiHighScores();
    list->dropShadow = true;
    list->setDropShadowOffset(build.textShadowOffset[0], build.textShadowOffset[1]);
    list->setDropShadowColor(build.textShadowColor[0], build.textShadowColor[1], build.textShadowColor[2],
                             build.textShadowColor[3]);
    list->setColor(build.textColor[0], build.textColor[1], build.textColor[2], build.textColor[3]);
    list->setPosition(build.menuInt("highScores_x"), build.menuInt("highScores_y"));
    list->setFont(build.getFont());
    list->setEntryFontSize(build.menuFloat("highScores_entryFontSize"));
    list->setTitleFontSize(build.menuFloat("highScores_titleFontSize"));
    addWidget(list);

    build.addLogo();
    GuiAnimatedButton* back = build.addButton("backButton", backButton_clicked, backButton_pressed);
    setDefaultFocusWidget(back);
}

Menu_HighScores::~Menu_HighScores()
{
    TRACE("Menu_HighScores::~Menu_HighScores");
}

bool Menu_HighScores::backButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_HighScores::backButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    return true;
}

// Only Enter and Space go back; any other key returns false.
bool Menu_HighScores::backButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_HighScores::backButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    return true;
}
