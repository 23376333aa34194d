// Fuzz target for the level reader: any bytes as a level file, read from
// memory with textures that need no GL context. A level that loads is also
// turned into its BSP tree and probed with ray casts and circle collisions,
// as the game does right after loading.

#include <cstddef>
#include <cstdint>

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "level/CircleCollision.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/LevelLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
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
    Level::reset();
    Level::clear();
    return 0;
}
