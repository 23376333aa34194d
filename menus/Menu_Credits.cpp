#include "menus/Menu_Credits.h"

#include "engine/CallTrace.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiTextBox.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"

Menu_Credits::Menu_Credits()
{
    TRACE("Menu_Credits::Menu_Credits");
    clearScreen = false;
    swapBuffers = false;
    MenuBuilder build(this, "cfg\\menu_credits.cfg");
    build.addPanel();
    build.addLogo();
    GuiAnimatedButton* back = build.addButton("backButton", backButton_clicked, backButton_pressed);
    setDefaultFocusWidget(back);

    GuiTextBox* text = new GuiTextBox();
    text->setFont(build.getFont());
    text->centered = true;
    build.applyTextStyle(text);
    text->setFontSize(build.menuFloat("creditsText_fontSize"));
    text->setPosition(build.menuInt("creditsText_x"), build.menuInt("creditsText_y"));
    // The height plays no part in a text box; the width must come before the
    // text so that the text wraps at it.
    text->setSize(build.menuInt("creditsText_w"), 1);
    text->setText(MenuBuilder::readTextFile(build.menuString("creditsText_text")));
    addWidget(text);
}

Menu_Credits::~Menu_Credits()
{
    TRACE("Menu_Credits::~Menu_Credits");
}

bool Menu_Credits::backButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_Credits::backButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    return true;
}

bool Menu_Credits::backButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_Credits::backButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    return true;
}
