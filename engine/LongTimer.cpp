/*
 * Keeps a running millisecond total from the platform clock. update() adds the clock's advance
 * since lastClock, and unpause() moves lastClock to now so that paused time is never added.
 */
#include "engine/LongTimer.h"

#include "engine/CallTrace.h"
#include "platform/PlatformClock.h"

LongTimer::LongTimer()
{
    TRACE("LongTimer::LongTimer");
    reset();
}

void LongTimer::reset()
{
    TRACE("LongTimer::reset");
    elapsedMilliseconds = 0;
    lastClock = platform::clockMilliseconds();
}

void LongTimer::update()
{
    TRACE("LongTimer::update");
    const uint32_t now = platform::clockMilliseconds();
    elapsedMilliseconds += now - lastClock;
    lastClock = now;
}

void LongTimer::unpause()
{
    TRACE("LongTimer::unpause");
    lastClock = platform::clockMilliseconds();
}
