// Takes a screenshot of a level as the game draws it: opens the game window,
// loads the level, lets the water play for a while with the view held at a
// tilt, and saves the picture as a 32-bit TGA. With "overview" it looks at
// the whole level through the free camera instead of following the water.
// Runs in the data folder, like the game; needs an X display (Xvfb will do).
//
// Usage: levelshot [--frame=MS] <level> <output.tga> [plan] [overview x y zoom]
//   plan: ANGLE:SECONDS,ANGLE:SECONDS,... held one after the other (degrees;
//   positive tilts the water to the left), or "menu" for the main menu
//   --frame: the length of a frame in milliseconds (16 when not given;
//   13.333 plays as a 75 Hz screen does, an update every second frame)
//   levelshot maps\testLevel.brel shots/still.tga -30:3,30:4
//   levelshot maps\testLevel.brel shots/still_all.tga 0:0 overview 1000 -200 0.35

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "level/SurfaceTypeManager.h"
#include "menus/GameMenus.h"
#include "platform/PlatformClock.h"
#include "gen/Screenshot.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

double g_now = 1000.0;
uint32_t manualClock() { return uint32_t(g_now); }

} // namespace

int main(int argc, char** argv)
{
    double frameMilliseconds = 16.0;
    if (argc > 1 && std::strncmp(argv[1], "--frame=", 8) == 0)
    {
        frameMilliseconds = std::atof(argv[1] + 8);
        --argc;
        ++argv;
    }
    if (argc < 3 || frameMilliseconds <= 0.0)
    {
        std::fprintf(stderr, "usage: levelshot [--frame=MS] <level> <output.tga> [plan] [overview x y zoom]\n");
        return 2;
    }
    std::string level = argv[1];
    std::string output = argv[2];
    std::vector<std::pair<float, float>> plan;   // angle, seconds
    for (const char* p = argc > 3 ? argv[3] : "0:5"; p && *p;)
    {
        float a = 0.0f, t = 0.0f;
        if (std::sscanf(p, "%f:%f", &a, &t) == 2)
            plan.emplace_back(a, t);
        p = std::strchr(p, ',');
        if (p)
            ++p;
    }
    bool overview = argc > 7 && std::strcmp(argv[4], "overview") == 0;

    platform::setClockSource(&manualClock);
    GLWindow::createWindow("Quenmere: level shot", 1024, 768);
    if (!GLWindow::exists())
    {
        std::fprintf(stderr, "levelshot: no window\n");
        return 1;
    }
    GLTextureManager::initialise();
    GLConsole::initialise();
    SurfaceTypeManager::initialise();
    Game::initialise(level);
    if (Game::mapName != level)
    {
        std::fprintf(stderr, "levelshot: %s did not load\n", level.c_str());
        return 1;
    }

    // A level load shows the main menu; "menu" as the plan keeps it open
    // for a picture of it, any other plan closes it and plays.
    bool keepMenu = argc > 3 && std::strcmp(argv[3], "menu") == 0;
    if (!keepMenu)
        GameMenus::setCurrentMenu(0);

    auto frame = [frameMilliseconds] {
        g_now += frameMilliseconds;
        GLWindow::run();
        Game::gameLoop();
    };
    // The glide to the water, then the play.
    if (keepMenu)
        plan.assign(1, std::make_pair(0.0f, 1.5f));
    for (int f = 0; f < 100000 && !keepMenu && Camera::state == 0 && GLWindow::exists(); ++f)
        frame();
    for (const auto& [angle, seconds] : plan)
        for (int f = 0; f < int(seconds * 1000.0 / frameMilliseconds) && GLWindow::exists(); ++f)
        {
            Camera::angle = angle;
            Camera::angularVelocity = 0.0f;
            frame();
        }
    if (overview)
    {
        Game::paused = 1;
        Game::freeCamera = 1;
        Game::freeCameraOffset[0] = float(std::atof(argv[5]));
        Game::freeCameraOffset[1] = float(std::atof(argv[6]));
        Game::freeCameraZoom = float(std::atof(argv[7]));
        Camera::angle = 0.0f;
    }
    for (int f = 0; f < 3; ++f)
        frame();
    if (!GLWindow::exists())
        return 1;

    bool ok = shot::captureWindow(output);
    Game::shutdown();
    GLConsole::shutdown();
    GLTextureManager::shutdown();
    GLWindow::close();
    if (!ok)
        std::fprintf(stderr, "levelshot: cannot write %s\n", output.c_str());
    return ok ? 0 : 1;
}
