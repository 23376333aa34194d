#include "menus/Menu_Restart.h"

#include <string>

#include "audio/MusicSystem.h"
#include "engine/GLWindow.h"
#include "game/Game.h"
#include "engine/CallTrace.h"
#include "gui/GuiAnimatedButton.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"

Menu_Restart::Menu_Restart()
{
    TRACE("Menu_Restart::Menu_Restart");
    clearScreen = false;
    swapBuffers = false;
    MenuBuilder build(this, "cfg\\menu_restart.cfg");
    build.addPanel();
    build.addLogo();
    build.addLabel("restartLabel", "Restart game: are you sure?", "restartLabel_fontSize");
    GuiAnimatedButton* yes = build.addButton("yesButton", yesButton_clicked, yesButton_pressed);
    GuiAnimatedButton* no = build.addButton("noButton", noButton_clicked, noButton_pressed);
    setDefaultFocusWidget(no);
    const int keyTab = 9;
    const int keyLeft = 37;
    const int keyRight = 39;
    no->addFocusTraversal(keyLeft, yes);
    no->addFocusTraversal(keyTab, yes);
    yes->addFocusTraversal(keyRight, no);
    yes->addFocusTraversal(keyTab, no);
}

Menu_Restart::~Menu_Restart()
{
    TRACE("Menu_Restart::~Menu_Restart");
}

void Menu_Restart::restoreButton(GuiWidget* widget)
{
    TRACE("Menu_Restart::restoreButton");
    GuiAnimatedButton* button = dynamic_cast<GuiAnimatedButton*>(widget);
    if (!button)
        return;
    button->state = 1;
    button->resetAnimation();
}

void Menu_Restart::yesAction(GuiWidget* widget)
{
    TRACE("Menu_Restart::yesAction");
    restoreButton(widget);
    MusicSystem::play(std::string(Game::music), true);
    Game::restartRequested = 1;
    GameMenus::setCurrentMenu(GameMenus::MENU_NONE);
    GLWindow::centerMouse();
}

void Menu_Restart::noAction(GuiWidget* widget)
{
    TRACE("Menu_Restart::noAction");
    restoreButton(widget);
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
}

bool Menu_Restart::yesButton_clicked(GuiWidget* widget, int, int, int)
{
    TRACE("Menu_Restart::yesButton_clicked");
    yesAction(widget);
    return true;
}

bool Menu_Restart::yesButton_pressed(GuiWidget* widget, unsigned key)
{
    TRACE("Menu_Restart::yesButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    yesAction(widget);
    return true;
}

bool Menu_Restart::noButton_clicked(GuiWidget* widget, int, int, int)
{
    TRACE("Menu_Restart::noButton_clicked");
    noAction(widget);
    return true;
}

bool Menu_Restart::noButton_pressed(GuiWidget* widget, unsigned key)
{
    TRACE("Menu_Restart::noButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    noAction(widget);
    return true;
}
