/*
 * Plays the intro video with its music in a modal loop that takes over the window's listener: each
 * pass pumps the window's events, which may clear running through the press handlers, then
 * advances and draws the video. The music stops and the previous listener returns however the loop
 * ends.
 */
#include "gui/IntroScreen.h"

#include "audio/MusicSystem.h"
#include "engine/CallTrace.h"
#include "engine/GLAviPlayer.h"
#include "engine/GLWindow.h"

IntroScreen::IntroScreen() : player(new GLAviPlayer("vid\\intro.avi")), running(false)
{
    TRACE("IntroScreen::IntroScreen");
}

IntroScreen::~IntroScreen()
{
    TRACE("IntroScreen::~IntroScreen");
    delete player;
}

void IntroScreen::run()
{
    TRACE("IntroScreen::run");
    GLWindowEventListener* previousListener = GLWindow::getEventListener();
    GLWindow::setEventListener(this);
    player->rewind();
    MusicSystem::play("vid\\intro.ogg", false);
    running = true;

    // No sleep of its own: the pace is the pump's and the buffer swap's.
    while (GLWindow::exists() && running && !player->isFinished())
    {
        GLWindow::requestRepaint();
        GLWindow::run();
        // A close during the pump leaves nothing to draw on.
        if (!GLWindow::exists())
            break;
        GLWindow::setCursor(GLWindow::mouseInClientArea() ? 0 : 1);
        player->play();
        player->draw();
    }

    MusicSystem::stop();
    GLWindow::setEventListener(previousListener);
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
    // Once the window is closed, GLWindow::exists() fails and run's loop ends.
    GLWindow::close();
}
