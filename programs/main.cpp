// Entry point shared by quenmere, quenmere-lowdetail and quenmere-highquality.
// QUENMERE_PRESET selects the graphics preset: 0 none, 1 low detail, 2 high quality.
#ifndef QUENMERE_PRESET
#define QUENMERE_PRESET 0
#endif

#include "audio/MusicSystem.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "engine/CallTrace.h"
#include "engine/ErrorHandler.h"
#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "game/Game.h"
#include "gui/IntroScreen.h"
#include "menus/HighScores.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <unistd.h>

namespace
{

// Runs in the child that the crash handler forks: the crashed process's
// allocator, Xlib and call-trace stack may be in any state there, so the
// child only turns into a fresh copy of this program, which shows the box
// (see main). Records nothing on the call trace for the same reason.
void startCrashMessageProgram(const char* caption, const char* text)
{
    char* const arguments[] = {const_cast<char*>("quenmere"), const_cast<char*>(ErrorHandler::reportBoxArgument),
                               const_cast<char*>(caption), const_cast<char*>(text), nullptr};
    execv("/proc/self/exe", arguments);
}

void showCrashMessage(const char* caption, const char* text)
{
    TRACE("showCrashMessage");
    platform::showMessageBox(text, caption);
}

void applyPresetAfterTextureManager()
{
    TRACE("applyPresetAfterTextureManager");
#if QUENMERE_PRESET == 1
    GLTextureManager::setTextureDetailLevel(2);
#endif
}

void applyPresetAfterSoundManager()
{
    TRACE("applyPresetAfterSoundManager");
#if QUENMERE_PRESET == 2
    if (!GLWindow::setAntiAliasingMode(8))
        if (!GLWindow::setAntiAliasingMode(4))
            GLWindow::setAntiAliasingMode(2);
    GLTextureManager::reloadAllTextures();
    GLTextureManager::setAnisotropicFilteringLevel(16);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    // A crashed game starts itself again with its report; that copy only
    // shows the box. It installs no crash handler: a fault there must not
    // start yet another box. Without a text there is nothing to report: no
    // box then, and the run ends with 1 at once, never the game.
    if (ErrorHandler::isReportBoxRun(argc, argv))
    {
        const char* text = ErrorHandler::reportBoxText(argc, argv);
        if (text[0] == '\0')
        {
            std::fprintf(stderr, "%s needs a caption and a report text; there is nothing to show.\n",
                         ErrorHandler::reportBoxArgument);
            return 1;
        }
        showCrashMessage(ErrorHandler::reportBoxCaption(argc, argv), text);
        return 0;
    }

    ErrorHandler::initialise();
    ErrorHandler::messageBoxHook = startCrashMessageProgram;
    TRACE("WinMain");

    GLWindow::createWindow("Quenmere: Version 1.00", 800, 600);
    GLWindow::center();
    GLWindow::setCursor(0);
    int screenHeight = GLWindow::getScreenHeight();
    int screenWidth = GLWindow::getScreenWidth();
    GLWindow::setFullscreen(true, screenWidth, screenHeight);
    GLWindow::enableVsync(true);

    GLTextureManager::initialise();
    applyPresetAfterTextureManager();
    GLConsole::initialise();
    MusicSystem::initialise();
    SoundSystem::initialise();
    SoundManager::initialise();
    applyPresetAfterSoundManager();

    IntroScreen* intro = new IntroScreen();
    intro->run();
    delete intro;

    HighScores::loadScores();
    // A table file that could not be read is told to the player, who would
    // otherwise only find the scores gone.
    if (!HighScores::refusedFileNotice.empty())
    {
        GLWindow::showMessageBox(HighScores::refusedFileNotice, "High scores");
        HighScores::refusedFileNotice.clear();
    }
    GLWindow::giveFocous();
    if (GLWindow::exists())
        Game::run("maps\\testLevel.brel");

    HighScores::saveScores();
    SoundManager::shutdown();
    SoundSystem::shutdown();
    MusicSystem::shutdown();
    GLConsole::shutdown();
    GLTextureManager::shutdown();
    // The desktop repaints itself under X11; there is nothing to ask for.
    return 0;
}
