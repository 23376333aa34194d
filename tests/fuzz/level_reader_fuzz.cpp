// Fuzz target for the level reader: any bytes as a level file, read from
// memory with textures that need no GL context. A level that loads is also
// turned into its BSP tree and probed with ray casts and circle collisions,
// as the game does right after loading, and then played for two seconds of
// the game's own simulation steps: the level's water poured in at its start
// point, its movers, emitters, triggers and animations run on what was read.
// The game's settings files are in the working folder (tests/fuzz/run puts
// them there), so the water falls and flows as in the game.

#include <cstddef>
#include <cstdint>

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "level/CircleCollision.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/LevelLoader.h"
#include "level/SurfaceTypeManager.h"
#include "platform/MessageBox.h"
#include "tests/fuzz/FuzzClock.h"

namespace
{

// The game's step as its loop makes it at 75 frames a second.
const float frameStep = 1.0f / 75.0f;
const int playedSteps = 150;
const int fullWater = 128;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzclock::useSteppingClock();
    platform::setDialogsEnabled(false);
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
    SurfaceTypeManager::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GLConsole::clear();
    if (!LevelLoader::loadLevelFromMemory(data, size, "fuzz.brel"))
        return 0;
    Level::findDestructablePolygons();
    Level::findMoveablePolygons();
    LevelBspTree::create();
    Level::buildPolyNodeMap();
    Vector2D probes[] = {Level::waterStart, Level::cameraStart, Vector2D(0, 0), Vector2D(100, -50)};
    for (const Vector2D& from : probes)
        for (const Vector2D& to : probes)
        {
            Vector2D start = from, end = to;
            end.x += 1.0f;
            LevelBspTree::raycast(&start, &end);
        }
    for (const Vector2D& p : probes)
    {
        float centre[2] = {p.x, p.y};
        CircleCollision::collisionTestStatic(centre, 2.0f);
        CircleCollision::collisionTest(centre, 12.0f);
    }

    ParticleManager::initialise();
    Camera::position = Level::waterStart;
    Camera::shakeOffset = Vector2D(0.0f, 0.0f);
    Camera::angle = 0.0f;
    Camera::zoom = 1.0f;
    ParticleManager::createParticles(Level::waterStart.x, Level::waterStart.y, 10.0f, fullWater);
    for (int step = 0; step < playedSteps; ++step)
    {
        // A player tilting the level one way and then the other.
        Camera::angle = step < playedSteps / 2 ? 20.0f : -20.0f;
        Game::runSimulation(frameStep);
    }

    Level::reset();
    ParticleManager::shutdown();
    Level::clear();
    return 0;
}
