#pragma once
// Adds up milliseconds and can be paused, for the level clock. Pausing is not
// calling update(); unpause() drops the time since the last update.

#include <cstdint>

class LongTimer
{
public:
    LongTimer();
    void reset();
    void update();
    void unpause();

    uint32_t elapsedMilliseconds; // running total
    uint32_t lastClock;           // clock value when the total was last brought up to date
};
