/*
 * Builds the yes/no question screens and answers them: both buttons share one handler-pair
 * template, and the answer runs only after the pressed button is reset to its in-focus look.
 */
#include "menus/MenuQuestion.h"

#include "gui/GuiAnimatedButton.h"
#include "gui/GuiScreen.h"
#include "menus/GameMenus.h"
#include "platform/VirtualKeys.h"

void MenuQuestion::build(GuiScreen* screen, const char* menuFile, const std::string& labelName, const char* question,
                         GuiMouseCallback yesClicked, GuiKeyCallback yesPressed)
{
    TRACE("MenuQuestion::build");
    screen->clearScreen = false;
    screen->swapBuffers = false;
    MenuBuilder build(screen, menuFile);
    build.addPanel();
    build.addLogo();
    // The size key follows the label's name, e.g. "quitLabel" reads "quitLabel_fontSize".
    build.addLabel(labelName, question, labelName + "_fontSize");
    GuiAnimatedButton* yes = build.addButton("yesButton", yesClicked, yesPressed);
    GuiAnimatedButton* no = build.addButton("noButton", answerClicked<answerNo>, answerPressed<answerNo>);
    // No holds focus first, so activating the question with the focus left unchanged answers no.
    screen->setDefaultFocusWidget(no);
    no->addFocusTraversal(virtualKey::Left, yes);
    no->addFocusTraversal(virtualKey::Tab, yes);
    yes->addFocusTraversal(virtualKey::Right, no);
    yes->addFocusTraversal(virtualKey::Tab, no);
}

void MenuQuestion::restoreButton(GuiWidget* button)
{
    TRACE("MenuQuestion::restoreButton");
    // Any widget that is not an animated button, null included, is left as it is.
    GuiAnimatedButton* animated = dynamic_cast<GuiAnimatedButton*>(button);
    if (!animated)
        return;
    animated->state = 1;
    animated->resetAnimation();
}

void MenuQuestion::answerNo()
{
    TRACE("MenuQuestion::answerNo");
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
}
