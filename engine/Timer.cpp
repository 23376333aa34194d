#include "engine/Timer.h"

#include "platform/PlatformClock.h"

// Called every frame by several parts: no call-trace record here.

Timer::Timer()
{
    reset();
}

void Timer::reset()
{
    lastClock = platform::clockMilliseconds();
    elapsedMilliseconds = 0;
    elapsedSeconds = 0.0f;
}

void Timer::update()
{
    const uint32_t now = platform::clockMilliseconds();
    elapsedMilliseconds = now - lastClock;
    lastClock = now;
    elapsedSeconds = static_cast<float>(elapsedMilliseconds * 0.001);
    // A frame that took no measurable time still moves things forward.
    if (elapsedSeconds < 1e-8f)
        elapsedSeconds = 1e-8f;
}
