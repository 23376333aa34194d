#pragma once
// Shared by the fuzz targets whose code reads the game's clock (timers of
// menus, levels, the console): a clock that steps one millisecond at each
// reading instead of the real one, so that an input takes the same course on
// every run, however busy the machine.

#include <cstdint>

#include "platform/PlatformClock.h"

namespace fuzzclock
{

inline uint32_t steppingMilliseconds()
{
    static uint32_t now = 0;
    return ++now;
}

inline void useSteppingClock()
{
    platform::setClockSource(steppingMilliseconds);
}

} // namespace fuzzclock
