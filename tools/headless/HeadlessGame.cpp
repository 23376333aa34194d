/*
 * Runs the game without a window by taking over two hooks the engine reads: the millisecond clock
 * and the held-key test. Both are backed by function-local statics that outlive any one object;
 * the constructor installs the hooks and the destructor removes them. A play calls start, load,
 * then frames, then stop, in that order. Each frame advances the exact clock by its pace, runs one
 * pass of the game loop and reports how far the simulation moved.
 */
#include "tools/headless/HeadlessGame.h"

#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "game/TriggerFunctions.h"
#include "game/TriggerManager.h"
#include "level/SurfaceTypeManager.h"
#include "menus/GameMenus.h"
#include "platform/PlatformClock.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <iterator>

namespace headless
{

HeadlessGame::HeadlessGame()
{
    platform::setClockSource(&HeadlessGame::readClock);
    GLWindow::setHeldKeySource(&HeadlessGame::keyHeld);
    heldTurnKey() = 0;
}

HeadlessGame::~HeadlessGame()
{
    GLWindow::setHeldKeySource(nullptr);
    platform::setClockSource(nullptr);
}

double& HeadlessGame::exactMilliseconds()
{
    // Starts at one second and is never reset, so a later object carries on where the last one
    // stopped.
    static double value = 1000.0;
    return value;
}

// Truncates: 16.667 ms frames from 1000 read 1016, 1033, 1050, because the fractions are kept in
// the exact value.
uint32_t HeadlessGame::readClock() { return uint32_t(exactMilliseconds()); }

int& HeadlessGame::heldTurnKey()
{
    static int direction = 0;
    return direction;
}

bool HeadlessGame::keyHeld(unsigned key)
{
    // A positive direction reports Left held and a negative one Right; zero, and every other key,
    // read as not held.
    return (key == virtualKey::Left && heldTurnKey() > 0) || (key == virtualKey::Right && heldTurnKey() < 0);
}

void HeadlessGame::holdTurnKey(int direction) { heldTurnKey() = direction; }

void HeadlessGame::start()
{
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
    SurfaceTypeManager::initialise();
    Game::paused = 0;
    Game::frameSampleCount = 0;
    Game::frameTimeSum = 0.0f;
    Game::frameTime = 0.0f;
}

bool HeadlessGame::load(const std::string& level)
{
    Game::initialise(level);
    return Game::running != 0 && Game::levelLoaded != 0;
}

void HeadlessGame::stop()
{
    Game::shutdown();
    GLTextureManager::shutdown();
    GLTextureManager::setHeadless(false);
}

void HeadlessGame::restartPace()
{
    jitterState = 12345u;
    cadenceFrame = 0;
}

float HeadlessGame::frame(const FramePace& pace)
{
    double ms = pace.milliseconds;
    if (pace.cadence[0] > 0.0)
    {
        // Counts the leading positive entries: {13, 14, 0, 0} gives length 2, so frames alternate
        // 13 and 14 ms in place of pace.milliseconds.
        std::size_t length = 1;
        while (length < std::size(pace.cadence) && pace.cadence[length] > 0.0)
            ++length;
        ms = pace.cadence[cadenceFrame++ % length];
    }
    if (pace.jitter > 0.0)
    {
        // A linear congruential step. The top 24 bits over 2^23 span 0 to 2, and less 1 gives -1
        // to 1, so the frame moves by at most jitter either way.
        jitterState = jitterState * 1664525u + 1013904223u;
        ms += pace.jitter * (double(jitterState >> 8) / double(1u << 23) - 1.0);
    }
    exactMilliseconds() += ms;
    const float before = Game::accumulatedTime;
    const bool simulating = Game::levelLoaded && GameMenus::getCurrentMenu() == 0 && !Game::paused &&
                            !Camera::movingTowardsWaypoint() && !GameRules::gameIsFinished();
    Game::gameLoop();
    const float gathered = before + Game::frameTime;
    // A frame counts only when the loop leaves the accumulator at zero after gathering at least
    // 1/75 s. For example, 0.008 carried plus 0.016 returns 0.024, while 0.05 is capped to 1/30.
    if (!simulating || Game::accumulatedTime != 0.0f || gathered < 1.0f / 75.0f)
        return 0.0f;
    return std::min(gathered, 1.0f / 30.0f);
}

float HeadlessGame::levelSeconds() { return GameRules::levelTimer.elapsedMilliseconds / 1000.0f; }

unsigned HeadlessGame::drops() { return GameRules::getParticleCount(); }

bool HeadlessGame::won() { return GameRules::finished != 0; }

bool HeadlessGame::allWaterLost()
{
    return ParticleManager::particles.empty() && ParticleGroupMover::particleGroups.empty();
}

Vector2D HeadlessGame::waterCentre()
{
    float x = 0.0f, y = 0.0f, n = 0.0f;
    for (const Particle& p : ParticleManager::particles)
    {
        x += p.position.x;
        y += p.position.y;
        n += 1.0f;
    }
    for (const ParticleGroup& g : ParticleGroupMover::particleGroups)
    {
        float m = float(g.members.size());
        x += g.centre.x * m;
        y += g.centre.y * m;
        n += m;
    }
    // Loose drops weigh one and groups weigh their member count: a drop at (0,0) and a
    // three-member group at (4,0) give (3,0).
    return n > 0.0f ? Vector2D(x / n, y / n) : Vector2D(0.0f, 0.0f);
}

unsigned HeadlessGame::areasSetOff()
{
    unsigned areas = 0;
    for (const Trigger& trigger : TriggerManager::triggers)
    {
        // Spikes are set off as readily on a wrong way as on the right one.
        const TriggerFunction does = trigger.triggerType->function;
        if (trigger.fireCount > 0 && does != trigFuncParticleKill && does != trigFuncParticleKillRandom)
            ++areas;
    }
    return areas;
}

} // namespace headless
