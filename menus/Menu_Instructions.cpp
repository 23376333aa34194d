#include "menus/Menu_Instructions.h"

#include "engine/CallTrace.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiTextBox.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"

Menu_Instructions::Menu_Instructions()
{
    TRACE("Menu_Instructions::Menu_Instructions");
    clearScreen = false;
    swapBuffers = false;
    MenuBuilder build(this, "cfg\\menu_instructions.cfg");
    build.addPanel();
    build.addLogo();
    GuiAnimatedButton* back = build.addButton("backButton", backButton_clicked, backButton_pressed);
    setDefaultFocusWidget(back);

    GuiTextBox* text = new GuiTextBox();
    text->setFont(build.getFont());
    build.applyTextStyle(text);
    text->setFontSize(build.menuFloat("instructionsText_fontSize"));
    text->setPosition(build.menuInt("instructionsText_x"), build.menuInt("instructionsText_y"));
    // The height plays no part in a text box; the width must come before the
    // text so that the text wraps at it.
    text->setSize(build.menuInt("instructionsText_w"), 1);
    text->setText(MenuBuilder::readTextFile(build.menuString("instructionsText_text")));
    addWidget(text);
}

Menu_Instructions::~Menu_Instructions()
{
    TRACE("Menu_Instructions::~Menu_Instructions");
}

bool Menu_Instructions::backButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_Instructions::backButton_clicked");
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    return true;
}

bool Menu_Instructions::backButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_Instructions::backButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
    return true;
}
