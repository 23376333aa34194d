// STAND-IN for the intro screen (see IntroScreen.h).
#include "gui/IntroScreen.h"

#include "engine/CallTrace.h"
#include "engine/GLWindow.h"

IntroScreen::IntroScreen() : running(false)
{
    TRACE("IntroScreen::IntroScreen");
}

IntroScreen::~IntroScreen()
{
    TRACE("IntroScreen::~IntroScreen");
}

void IntroScreen::run()
{
    TRACE("IntroScreen::run");
    // The intro ends at once until the video player screen exists.
    running = false;
}

void IntroScreen::mousePressed(int, int, int)
{
    TRACE("IntroScreen::mousePressed");
    running = false;
}

void IntroScreen::keyboardPressed(unsigned)
{
    TRACE("IntroScreen::keyboardPressed");
    running = false;
}

void IntroScreen::windowClosing()
{
    TRACE("IntroScreen::windowClosing");
    GLWindow::close();
}
