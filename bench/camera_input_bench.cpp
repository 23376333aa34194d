// The camera's reading of keys and pointer in one update (Camera::doTurning
// with the window focused and the pointer over it), in a real window: needs
// an X display (run under xvfb-run). The message pump runs between updates,
// as in the game, outside the timed part.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/GLWindow.h"
#include "game/Camera.h"
#include "platform/MessageBox.h"

namespace
{

void pump(int milliseconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        GLWindow::run();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void BM_CameraInputPerUpdate(benchmark::State& state)
{
    if (!std::getenv("DISPLAY"))
    {
        state.SkipWithError("needs an X display");
        return;
    }
    platform::setDialogsEnabled(false);
    GLWindow::createWindow("Camera input", 800, 600);
    pump(100);
    GLWindow::centerMouse();
    pump(50);
    Camera::rotationSmooth = 0.5f;
    Camera::keyboardTurnSpeed = 20.0f;
    Camera::mouseTurnSpeed = 0.5f;
    Camera::maxAngle = 30.0f;
    bool focused = GLWindow::hasFocus();
    bool inside = GLWindow::mouseInClientArea();
    for (auto _ : state)
    {
        state.PauseTiming();
        GLWindow::run();
        state.ResumeTiming();
        Camera::doTurning(1.0f / 75.0f);
        benchmark::DoNotOptimize(Camera::angularVelocity);
    }
    state.counters["focused"] = focused ? 1 : 0;
    state.counters["pointer_inside"] = inside ? 1 : 0;
    GLWindow::close();
}
BENCHMARK(BM_CameraInputPerUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
