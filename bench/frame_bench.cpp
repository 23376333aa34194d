// One frame of the game as the player runs it, in a real window: a pass of
// the message pump, then Game::gameLoop (an update with the simulation step,
// the drawing and the buffer swap), in the first level with the menus closed
// and the water rocked one way and the other. Needs an X display (run under
// xvfb-run -s "-screen 0 1280x1024x24"). Each iteration plays 300 frames
// from a fresh start of the level on a clock that advances 16 ms a frame, so
// every frame runs one update and both sides of a comparison play the very
// same frames. Reports the time per frame and the X round trips per frame:
// the replies Xlib waited for, the game's and the GL driver's (counted by
// taking over Xlib's _XReply in this program), and the game's own timings of
// the simulation and of the drawing calls. The data folder is
// QUENMERE_DATA_DIR or else the build's own.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

#include "BenchDataFolder.h"
#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "menus/GameMenus.h"
#include "platform/MessageBox.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFile.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlibint.h>

namespace
{

std::atomic<long> xReplies{0};

} // namespace

// Every synchronous X request ends here, whoever made it; this definition
// comes before Xlib's own, which it calls.
extern "C" Status _XReply(Display* display, xReply* reply, int extra, Bool discard)
{
    using Reply = Status (*)(Display*, xReply*, int, Bool);
    static const Reply xlibReply = reinterpret_cast<Reply>(dlsym(RTLD_NEXT, "_XReply"));
    xReplies.fetch_add(1, std::memory_order_relaxed);
    return xlibReply(display, reply, extra, discard);
}

namespace
{

const int framesPerRun = 300;

uint32_t clockNow = 1000;
uint32_t readClock()
{
    return clockNow;
}

void frame(int i)
{
    // Two and a half seconds each way; the pointer rests at the centre, so the
    // camera's own turning adds nothing.
    Camera::angle = (i / 150) % 2 == 0 ? -30.0f : 30.0f;
    Camera::angularVelocity = 0.0f;
    clockNow += 16;
    GLWindow::run();
    Game::gameLoop();
}

// The level as the player meets it: loaded, the menu closed and the camera's
// opening glide to the water finished.
bool startLevel()
{
    Game::paused = 0;
    Game::initialise("maps\\testLevel.brel");
    GameMenus::setCurrentMenu(0);
    for (int i = 0; i < 2000 && Camera::state == 0 && GLWindow::exists(); ++i)
    {
        clockNow += 16;
        GLWindow::run();
        Game::gameLoop();
    }
    GLWindow::centerMouse();
    return Game::running && Camera::state != 0 && GLWindow::exists();
}

void BM_GameFrame(benchmark::State& state)
{
    if (!std::getenv("DISPLAY"))
    {
        state.SkipWithError("needs an X display");
        return;
    }
    char previous[4096];
    if (!getcwd(previous, sizeof(previous)) || chdir(benchDataFolder().c_str()) != 0)
    {
        state.SkipWithError("no data folder");
        return;
    }
    platform::clearPathCache();
    platform::setDialogsEnabled(false);
    platform::setClockSource(&readClock);
    GLWindow::createWindow("Frame benchmark", int(state.range(0)), int(state.range(1)));
    GLTextureManager::initialise();
    GLConsole::initialise();

    long replies = 0;
    long frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!startLevel())
        {
            state.SkipWithError("the level did not start");
            break;
        }
        const long repliesBefore = xReplies.load();
        state.ResumeTiming();
        for (int i = 0; i < framesPerRun; ++i)
            frame(i);
        state.PauseTiming();
        replies += xReplies.load() - repliesBefore;
        frames += framesPerRun;
        if (GLWindow::isMinimised())
            state.SkipWithError("the window lost the focus and was minimised");
        state.ResumeTiming();
    }
    state.counters["per_frame"] = benchmark::Counter(double(framesPerRun), benchmark::Counter::kIsIterationInvariantRate |
                                                                                benchmark::Counter::kInvert);
    // The game's own means over its last 32 frames (nanosecond ticks): the
    // simulation step, and the drawing calls before the buffer swap.
    state.counters["simulation_ms"] = Game::simTimeMean * 1e-6;
    state.counters["drawing_calls_ms"] = Game::drawTimeMean * 1e-6;
    state.counters["x_round_trips_per_frame"] = frames > 0 ? double(replies) / double(frames) : 0.0;

    Game::shutdown();
    GLConsole::shutdown();
    GLTextureManager::shutdown();
    GLWindow::close();
    platform::setClockSource(nullptr);
    if (chdir(previous) != 0)
        std::abort();
    platform::clearPathCache();
}
BENCHMARK(BM_GameFrame)->Args({800, 600})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
