/*
 * Builds the page shared by the credits and instructions screens. A MenuBuilder reads the menu
 * file and adds the panel, logo and back button, then a text box whose text comes from the file
 * that the menu file names. Both back handlers return to the previous menu.
 */
#include "menus/MenuTextPage.h"

#include "engine/CallTrace.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiScreen.h"
#include "gui/GuiTextBox.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"

void MenuTextPage::build(GuiScreen* screen, const char* menuFile, const std::string& textName, bool centred)
{
    TRACE("MenuTextPage::build");
    screen->clearScreen = false;
    screen->swapBuffers = false;
    MenuBuilder build(screen, menuFile);
    build.addPanel();
    build.addLogo();
    GuiAnimatedButton* back = build.addButton("backButton", backButton_clicked, backButton_pressed);
    screen->setDefaultFocusWidget(back);

    GuiTextBox* text = new GuiTextBox();
    text->setFont(build.getFont());
    text->centered = centred;
    build.applyTextStyle(text);
    text->setFontSize(build.menuFloat(textName + "_fontSize"));
    text->setPosition(build.menuInt(textName + "_x"), build.menuInt(textName + "_y"));
    // The height plays no part in a text box; the width must come before the
    // text so that the text wraps at it.
    text->setSize(build.menuInt(textName + "_w"), 1);
    // A missing or unreadable file gives empty text, which leaves the page with only its panel,
    // logo and button.
    text->setText(MenuBuilder::readTextFile(build.menuString(textName + "_text")));
    screen->addWidget(text);
}

bool MenuTextPage::backButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("MenuTextPage::backButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    return true;
}

// Other keys return false, so this handler leaves them unhandled.
bool MenuTextPage::backButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("MenuTextPage::backButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    return true;
}
