#pragma once
// Shows the level time when the water reaches a checkpoint, or, when that
// checkpoint was reached before since the level was loaded, how much faster
// or slower than last time: one line near the top of the screen that fades
// in and then out. Static only.

#include <cstdint>
#include <map>
#include <string>

#include "engine/Timer.h"

struct Trigger;
class GLFont;

class CheckPointTimesManager
{
public:
    // Reads "cfg\checkPoints.cfg"; every checkpoint counts as not yet visited.
    static void initialise();
    static void shutdown();
    static void recordTime(Trigger* trigger, uint32_t milliseconds);
    static void draw();
    // mm:ss:hh; whole hours are dropped.
    static std::string formatTime(uint32_t milliseconds);

    // What the line shows.
    enum DisplayMode
    {
        displayNothing = 0,
        displayTimeFadingIn = 1,
        displayTimeFadingOut = 2,
        displayDifferenceFadingIn = 3,
        displayDifferenceFadingOut = 4
    };

    // Level time of the last visit of each checkpoint trigger.
    static std::map<Trigger*, uint32_t> recordedTimes;
    static GLFont* font;
    static float fontSize;
    static float fontColor[4];
    static float slowerFontColor[4];
    static float fasterFontColor[4];
    static float yPosition;
    static float fadeTime;
    static int32_t displayMode;
    static float remaining;
    static uint32_t currentTime;
    static uint32_t previousTime;
    static Timer displayTimer;
};
