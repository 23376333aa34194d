/*
 * Tests how surface frictions load from a config file and how the force manager creates, counts
 * and stores forces. writeSurfaces writes the given text into a temporary folder's
 * cfg/surfaces.cfg, enters that folder so SurfaceTypeManager::initialise reads it, then returns
 * and removes the folder. Each call reloads the frictions from scratch. The Forces fixture
 * initialises ForceManager before each test and shuts it down after.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "engine/GLConsole.h"
#include "fluid/ForceManager.h"
#include "level/SurfaceTypeManager.h"
#include "platform/PlatformFile.h"

namespace
{

void writeSurfaces(const std::string& text)
{
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    char pattern[] = "/tmp/quenmere-surfaces-XXXXXX";
    std::string folder = mkdtemp(pattern);
    mkdir((folder + "/cfg").c_str(), 0755);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before initialise reads it.
    std::ofstream(folder + "/cfg/surfaces.cfg") << text;
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // The path cache is cleared after each chdir so paths resolve against the current folder
    // rather than the one cached earlier.
    platform::clearPathCache();
    SurfaceTypeManager::initialise();
    ASSERT_EQ(chdir(cwd), 0);
    platform::clearPathCache();
    std::filesystem::remove_all(folder);
}

TEST(SurfaceTypes, FrictionsFromConfig)
{
    writeSurfaces("surfaceFriction_wood = 0.5\n");
    EXPECT_EQ(SurfaceTypeManager::getSurfaceTypeFriction(2), 0.5f);
    for (int t : {1, 3, 4, 5})
        EXPECT_EQ(SurfaceTypeManager::getSurfaceTypeFriction(t), 0.0f) << t;

    // Out-of-range values clamp into 0..1: sand's 1.7 becomes 1.0 and metal's -3 becomes 0.0. The
    // upper-case key still sets stone.
    writeSurfaces("surfaceFriction_sand = 1.7\nsurfaceFriction_metal = -3\nSURFACEFRICTION_STONE = 0.25\n");
    EXPECT_EQ(SurfaceTypeManager::getSurfaceTypeFriction(5), 1.0f);
    EXPECT_EQ(SurfaceTypeManager::getSurfaceTypeFriction(1), 0.0f);
    EXPECT_EQ(SurfaceTypeManager::getSurfaceTypeFriction(3), 0.25f);

    // Types outside 1..5 are invalid and report a friction of 1.0.
    for (int t : {0, 6, -1, 1000})
    {
        EXPECT_FALSE(SurfaceTypeManager::validSurfaceType(t));
        EXPECT_EQ(SurfaceTypeManager::getSurfaceTypeFriction(t), 1.0f);
    }
    for (int t = 1; t <= 5; ++t)
        EXPECT_TRUE(SurfaceTypeManager::validSurfaceType(t));
}

class Forces : public ::testing::Test
{
protected:
    void SetUp() override { ForceManager::initialise(); }
    void TearDown() override { ForceManager::shutdown(); }
};

TEST_F(Forces, CreateCommandAndCount)
{
    ForceManager::addForce(1, 0, 0, 1, 0, 5);
    ForceManager::addForce(1, 0, 0, 0, 2, 5);
    ForceManager::addForce(2, 0, 0, 0, 0, 5);
    // Fields are id, x, y, dir_x, dir_y and strength, in that order.
    ForceManager::conCmdForceCreate("9 10 -20 0 0 7.5");
    EXPECT_EQ(ForceManager::conCmdForceCount(), 4);
    const Force& f = ForceManager::forces.back();
    EXPECT_EQ(f.id, 9);
    EXPECT_EQ(f.position, Vector2D(10, -20));
    EXPECT_EQ(f.direction, Vector2D(1, 0));
    EXPECT_EQ(f.strength, 7.5f); // as typed, not ten times
    EXPECT_TRUE(f.active);
    // The second force was given direction (0, 2) and is stored normalised as (0, 1).
    EXPECT_EQ((++ForceManager::forces.begin())->direction, Vector2D(0, 1));

    const std::string usage = "\nUSAGE: MoveForceCreate  < id : integer > < x : number > < y : number >"
                              " < dir_x : number > < dir_y : number > < strenght : number >";
    // The rejected lines have a fractional id, five fields, seven fields and a non-number. Each
    // prints the usage text and adds no force.
    for (const char* line : {"2.5 0 0 1 0 1", "1 0 0 1 0", "1 0 0 1 0 1 2", "1 a 0 1 0 1"})
    {
        GLConsole::clear();
        ForceManager::conCmdForceCreate(line);
        EXPECT_EQ(GLConsole::getOutputText(), usage) << line;
    }
    EXPECT_EQ(ForceManager::conCmdForceCount(), 4);
}

TEST_F(Forces, InitialiseEmptiesAndDrawToggle)
{
    ForceManager::addForce(1, 0, 0, 1, 0, 5);
    EXPECT_TRUE(ForceManager::conCmdForceDraw(true, true));
    EXPECT_TRUE(ForceManager::conCmdForceDraw(false, false));
    GLConsole::clear();
    // Initialising a running manager first shuts it down, which drops its forces and resets the
    // draw flag.
    ForceManager::initialise();
    EXPECT_EQ(GLConsole::getOutputText(), "\nShutting down force manager.\nInitialising force manager.");
    EXPECT_TRUE(ForceManager::forces.empty());
    EXPECT_FALSE(ForceManager::forceDraw);
    // Records keep their addresses while others are added.
    ForceManager::addForce(1, 0, 0, 1, 0, 5);
    const Force* first = &ForceManager::forces.front();
    for (int i = 0; i < 100; ++i)
        ForceManager::addForce(i, 0, 0, 1, 0, 5);
    EXPECT_EQ(first, &ForceManager::forces.front());
}

} // namespace
