#pragma once
// The game run without a window, a sound device or a person, in a data
// folder: a level loaded as the game loads it, and the game loop driven
// frame by frame on a clock that moves only when a frame says so. The
// shipped-level tests and the level sweep (tools/levelsweep.cpp) play
// through it, so a level plays alike in both.

#include "engine/Vector2D.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace headless
{

// How often the player's screen shows a frame: a steady length, or one that
// wanders by up to `jitter` either way from frame to frame, or the whole
// milliseconds of `cadence` in turn (up to its first 0), as the millisecond
// clock reads a screen whose frames are no whole number of milliseconds.
struct FramePace
{
    const char* label;
    double milliseconds;
    double jitter;
    double cadence[4] = {};
};

const FramePace kSixtyHertz = {"16", 16.0, 0.0};

// While one exists, the game's millisecond clock is this object's: frames of
// any length move it, the exact time is kept, and the clock reads its whole
// milliseconds, as a real clock does at 75 frames a second (13 and 14 ms in
// turn). The time goes on from one object to the next in a process. The
// keys the game sees held are this object's too (holdTurnKey).
class HeadlessGame
{
public:
    HeadlessGame();
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // The services a level needs, started in the current folder, which must
    // be a data folder: textures without a graphics card and the surfaces
    // (without them every surface would be as slippery as ice).
    void start();
    // The level (a game path: "maps\\testLevel.brel" or an absolute one)
    // loaded as the game loads it; false when it did not start.
    bool load(const std::string& level);
    // The level and the services gone again.
    void stop();

    // The wandering frame lengths and the cadence from their start, as at
    // the start of a play.
    void restartPace();
    // One frame of the loop after the given time; returns the time the
    // simulation moved on by in it: the loop's update with its 1/30 s cap,
    // worked out from the accumulator as the loop leaves it.
    float frame(const FramePace& pace = kSixtyHertz);

    // The turn key held from the next frame on, as the window's key events
    // would leave it: +1 Left, -1 Right, 0 neither.
    void holdTurnKey(int direction);

    // The level clock's seconds, as the score counts them.
    static float levelSeconds();
    // Drops of water in the level, ice included.
    static unsigned drops();
    static bool won();
    // No drop and no ice left: the game brings the water back at the last
    // checkpoint within the same update, so this holds only when there is
    // nothing to bring back.
    static bool allWaterLost();
    // The middle of all the water, ice included.
    static Vector2D waterCentre();
    // The level's trigger areas (heaters, freezers, basins that call movers,
    // checkpoints, the whirlpool, ...; spikes aside) that the water has set
    // off since the level was loaded or restarted, each counted once: the
    // further the water gets along a level, the more of them.
    static unsigned areasSetOff();

private:
    static double& exactMilliseconds();
    static uint32_t readClock();
    static int& heldTurnKey();
    static bool keyHeld(unsigned key);

    uint32_t jitterState = 12345u;
    std::size_t cadenceFrame = 0;
};

} // namespace headless
