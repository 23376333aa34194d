#include "menus/Menu_QuitGame.h"

#include "game/Game.h"
#include "engine/CallTrace.h"
#include "gui/GuiAnimatedButton.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"

Menu_QuitGame::Menu_QuitGame()
{
    TRACE("Menu_QuitGame::Menu_QuitGame");
    clearScreen = false;
    swapBuffers = false;
    MenuBuilder build(this, "cfg\\menu_quitGame.cfg");
    build.addPanel();
    build.addLogo();
    build.addLabel("quitLabel", "Quit game: are you sure?", "quitLabel_fontSize");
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

Menu_QuitGame::~Menu_QuitGame()
{
    TRACE("Menu_QuitGame::~Menu_QuitGame");
}

void Menu_QuitGame::restoreButton(GuiWidget* widget)
{
    TRACE("Menu_QuitGame::restoreButton");
    GuiAnimatedButton* button = dynamic_cast<GuiAnimatedButton*>(widget);
    if (!button)
        return;
    button->state = 1;
    button->resetAnimation();
}

void Menu_QuitGame::yesAction(GuiWidget* widget)
{
    TRACE("Menu_QuitGame::yesAction");
    restoreButton(widget);
    Game::stop();
}

void Menu_QuitGame::noAction(GuiWidget* widget)
{
    TRACE("Menu_QuitGame::noAction");
    restoreButton(widget);
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
}

bool Menu_QuitGame::yesButton_clicked(GuiWidget* widget, int, int, int)
{
    TRACE("Menu_QuitGame::yesButton_clicked");
    yesAction(widget);
    return true;
}

bool Menu_QuitGame::yesButton_pressed(GuiWidget* widget, unsigned key)
{
    TRACE("Menu_QuitGame::yesButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    yesAction(widget);
    return true;
}

bool Menu_QuitGame::noButton_clicked(GuiWidget* widget, int, int, int)
{
    TRACE("Menu_QuitGame::noButton_clicked");
    noAction(widget);
    return true;
}

bool Menu_QuitGame::noButton_pressed(GuiWidget* widget, unsigned key)
{
    TRACE("Menu_QuitGame::noButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    noAction(widget);
    return true;
}
