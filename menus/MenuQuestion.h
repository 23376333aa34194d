#pragma once
// A yes/no question over the level: panel, logo, the question, and a yes and
// a no button with no in focus (Left/Right and Tab move between them). No
// returns to the menu shown before; what yes does is the asking menu's own.

#include <string>

#include "engine/CallTrace.h"
#include "gui/GuiWidget.h"
#include "menus/MenuBuilder.h"

class GuiScreen;

class MenuQuestion
{
public:
    // What the yes answer does once its button has acted.
    typedef void (*Answer)();

    // Builds the question on the screen from its menu file: the label
    // `labelName` (its font size from `labelName`_fontSize) and the buttons
    // "yesButton" and "noButton".
    template <Answer yes>
    static void build(GuiScreen* screen, const char* menuFile, const std::string& labelName, const char* question)
    {
        build(screen, menuFile, labelName, question, answerClicked<yes>, answerPressed<yes>);
    }

    // The pressed button shows its in-focus look again from its first frame,
    // so that the question looks as new when it is asked again.
    static void restoreButton(GuiWidget* button);
    // Returns to the menu shown before the question.
    static void answerNo();

private:
    static void build(GuiScreen* screen, const char* menuFile, const std::string& labelName, const char* question,
                      GuiMouseCallback yesClicked, GuiKeyCallback yesPressed);

    // A button's handlers: a click, or Enter or Space, gives the answer.
    template <Answer answer> static bool answerClicked(GuiWidget* button, int, int, int)
    {
        TRACE("MenuQuestion::answerClicked");
        restoreButton(button);
        answer();
        return true;
    }
    template <Answer answer> static bool answerPressed(GuiWidget* button, unsigned key)
    {
        TRACE("MenuQuestion::answerPressed");
        if (!MenuBuilder::isActivationKey(key))
            return false;
        restoreButton(button);
        answer();
        return true;
    }
};
