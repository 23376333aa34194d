#pragma once
// Measures the time between two calls, for frame steps and animations.
// Call update() once per frame and read the fields afterwards.

#include <cstdint>

class Timer
{
public:
    Timer();
    void reset();
    void update();

    uint32_t lastClock;           // clock value at the last reset or update (ms)
    uint32_t elapsedMilliseconds; // between the last two updates
    float elapsedSeconds;         // elapsedMilliseconds * 0.001, at least 1e-8 after an update
};
