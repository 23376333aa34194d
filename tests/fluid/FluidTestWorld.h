#pragma once
// A small world for the fluid tests: a temporary working folder with its own
// "cfg\water.cfg", the camera at the origin looking straight, the generator
// at its start, empty fluid managers and, on request, a level made of boxes.

#include "engine/GLConsole.h"
#include "engine/MathHelpers.h"
#include "fluid/FxParticleManager.h"
#include "fluid/MoverManager.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "fluid/ParticleMover.h"
#include "game/Camera.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/Polygon2D.h"
#include "platform/PlatformFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fluidtest
{

// Settings used by most tests; each test may overwrite single values.
inline const char* defaultWaterCfg()
{
    return "gravity = 400\n"
           "roomTemperature = 20\n"
           "heatTransferRate = 0.1\n"
           "steamRiseRate = 1.5\n"
           "steamScatterRate = 2\n"
           "particleKillTime = 1\n"
           "particleGroupInterpolation = 0.05\n"
           "groupExpandSpeed = 0.1\n"
           "iceGravityStrenght = 1\n";
}

class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/quenmere-fluid-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        path = made ? made : "/tmp";
        char cwd[4096];
        previous = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        EXPECT_EQ(chdir(path.c_str()), 0);
        platform::clearPathCache();
    }
    ~TempFolder()
    {
        if (chdir(previous.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << previous;
        std::string command = "rm -rf '" + path + "'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << path;
        platform::clearPathCache();
    }
    // Writes a file below the folder; the name uses '/' separators.
    void write(const std::string& name, const std::string& text)
    {
        const std::string full = path + "/" + name;
        const std::string::size_type slash = full.rfind('/');
        std::string command = "mkdir -p '" + full.substr(0, slash) + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ofstream out(full, std::ios::binary);
        out << text;
        platform::clearPathCache();
    }

    std::string path;
    std::string previous;
};

inline void resetCamera()
{
    Camera::position = Vector2D(0.0f, 0.0f);
    Camera::shakeOffset = Vector2D(0.0f, 0.0f);
    Camera::angle = 0.0f;
    Camera::zoom = 1.0f;
}

// A solid axis-aligned box; its outline runs so that the interior lies to the
// left of each edge.
inline Polygon2D makeBox(float x0, float y0, float x1, float y1, unsigned int id = 0, float friction = 1.0f)
{
    Polygon2D polygon;
    polygon.id = id;
    polygon.addPoint(x0, y0);
    polygon.addPoint(x1, y0);
    polygon.addPoint(x1, y1);
    polygon.addPoint(x0, y1);
    polygon.setFrictionLevel(friction);
    return polygon;
}

// Fluid managers freshly initialised from the given settings, with the
// camera at the origin and the generator at its start.
class FluidWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.write("cfg/water.cfg", waterCfg());
        resetCamera();
        LevelBspTree::clear();
        Level::polygons.clear();
        MoverManager::initialise();
        ParticleManager::initialise();
        setRandomState(0);
        GLConsole::clear();
    }
    void TearDown() override
    {
        ParticleManager::shutdown();
        MoverManager::shutdown();
        FxParticleManager::shutdown();
        LevelBspTree::clear();
        Level::polygons.clear();
        resetCamera();
    }
    virtual std::string waterCfg() const { return defaultWaterCfg(); }

    // Level walls: the static tree is built from Level::polygons.
    void addWall(const Polygon2D& polygon) { Level::polygons.push_back(polygon); }
    void buildTree() { LevelBspTree::create(); }
    // Four walls 20 units thick around the free box (x0, y0)-(x1, y1).
    void buildBoxLevel(float x0, float y0, float x1, float y1)
    {
        addWall(makeBox(x0 - 20.0f, y1, x1 + 20.0f, y1 + 20.0f, 0, 0.9f)); // floor
        addWall(makeBox(x0 - 20.0f, y0 - 20.0f, x1 + 20.0f, y0, 0, 0.9f)); // ceiling
        addWall(makeBox(x0 - 20.0f, y0, x0, y1, 0, 0.9f));                 // left
        addWall(makeBox(x1, y0, x1 + 20.0f, y1, 0, 0.9f));                 // right
        buildTree();
    }

    Particle& addParticle(float x, float y, float vx = 0.0f, float vy = 0.0f, float temperature = 20.0f)
    {
        Particle p;
        p.position = Vector2D(x, y);
        p.oldPositions[0] = p.oldPositions[1] = p.oldPositions[2] = p.position;
        p.velocity = Vector2D(vx, vy);
        p.temperature = temperature;
        ParticleManager::particles.push_front(p);
        return ParticleManager::particles.front();
    }

    TempFolder folder;
};

inline uint32_t floatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

} // namespace fluidtest
