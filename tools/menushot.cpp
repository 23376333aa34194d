// Takes screenshots of the menus as a player sees them over a level: opens
// the game window at the given size, loads the level, lets the water play for
// a moment, then shows each menu over it in turn, then the finish animation,
// the level-finished screen with its figures counted up, and the name entry
// with a name being typed. Every picture is a 32-bit TGA file named
// <prefix>_<screen>.tga. Runs in the data folder, like the game; needs an X
// display (Xvfb will do).
//
// Usage: menushot <level> <output prefix> <width> <height>
//   menushot maps\testLevel.brel shots/testLevel_800x600 800 600

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "level/SurfaceTypeManager.h"
#include "menus/GameMenus.h"
#include "menus/HighScores.h"
#include "platform/PlatformClock.h"
#include "gen/Screenshot.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

uint32_t g_now = 1000;
uint32_t manualClock() { return g_now; }

// The last drawn frame, still in the back buffer after the swap.
bool capture(const std::string& path)
{
    bool ok = shot::captureWindow(path);
    if (!ok)
        std::fprintf(stderr, "menushot: cannot write %s\n", path.c_str());
    return ok;
}

void frame()
{
    g_now += 16;
    GLWindow::run();
    Game::gameLoop();
}

void frames(int count)
{
    for (int f = 0; f < count && GLWindow::exists(); ++f)
        frame();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: menushot <level> <output prefix> <width> <height>\n");
        return 2;
    }
    std::string level = argv[1];
    std::string prefix = argv[2];
    int width = std::atoi(argv[3]);
    int height = std::atoi(argv[4]);

    platform::setClockSource(&manualClock);
    GLWindow::createWindow("Quenmere: menu shot", width, height);
    if (!GLWindow::exists())
    {
        std::fprintf(stderr, "menushot: no window\n");
        return 1;
    }
    GLTextureManager::initialise();
    GLConsole::initialise();
    HighScores::loadScores();
    // As Game::run does, so that the water in the shot runs over the real
    // surfaces.
    SurfaceTypeManager::initialise();
    Game::initialise(level);
    if (Game::mapName != level)
    {
        std::fprintf(stderr, "menushot: %s did not load\n", level.c_str());
        return 1;
    }
    if (GLWindow::getClientWidth() != width || GLWindow::getClientHeight() != height)
        std::fprintf(stderr, "menushot: the window is %dx%d, not %dx%d\n", GLWindow::getClientWidth(),
                     GLWindow::getClientHeight(), width, height);

    // The glide to the water and a moment of play, so that the menus are
    // seen over the level as a player opens them.
    GameMenus::setCurrentMenu(0);
    for (int f = 0; f < 1500 && Camera::state == 0 && GLWindow::exists(); ++f)
        frame();
    frames(60);

    bool ok = true;
    const std::pair<int, const char*> menus[] = {
        {1, "main"},         {2, "ingame"},      {3, "options"}, {4, "highscores"}, {5, "instructions"},
        {6, "quit"},         {7, "loadmap"},     {8, "credits"}, {10, "restart"},
    };
    for (const auto& [id, name] : menus)
    {
        GameMenus::setCurrentMenu(id);
        frames(20);
        ok = capture(prefix + "_" + name + ".tga") && ok;
    }

    // The finish animation half way through its fade-in.
    GameMenus::setCurrentMenu(0);
    frames(2);
    GameRules::finished = 1;
    for (int f = 0; f < 10 && GLWindow::exists(); ++f)
    {
        GameRules::finishTimeRemaining = GameRules::finishAnimationTime * 0.3f;
        frame();
    }
    ok = capture(prefix + "_finish.tga") && ok;

    // The level-finished screen with every figure counted up.
    GameRules::finishTimeRemaining = 0.0f;
    GameMenus::setCurrentMenu(9);
    frames(600);
    ok = capture(prefix + "_finished.tga") && ok;

    // The name entry over it, a name half typed.
    {
        HighScores dialog(GameMenus::menus[9 - 1]);
        for (char c : std::string("Marit"))
            dialog.typeCharacter(c);
        for (int f = 0; f < 20; ++f)
        {
            g_now += 16;
            dialog.windowRedrawing();
        }
        ok = capture(prefix + "_nameentry.tga") && ok;
    }

    GameMenus::setCurrentMenu(0);
    Game::shutdown();
    GLConsole::shutdown();
    GLTextureManager::shutdown();
    GLWindow::close();
    return ok ? 0 : 1;
}
