/*
 * Builds a temporary data folder holding TGA textures and a binary level made from the rich
 * fixture, moves the working directory into it, and loads the level while a real GL context is
 * open. It then checks that polygon textures were uploaded and that the animated object's two
 * frame files became distinct textures. Drawing every object layer and the triangle outlines must
 * leave no GL error, and the test then puts the directory back and deletes the folder.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GlTestWindow.h"
#include "support/TgaFixtures.h"
#include "engine/GLTexture.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/LevelObjectsManager.h"
#include "platform/PlatformFile.h"
#include "tests/level/LevelFixture.h"

namespace
{

// A real level with real textures in a data folder, loaded with the window's
// GL context: textures are uploaded, frame sets resolve to files, objects
// draw, and the polygons' triangle outlines draw, without GL errors.
TEST(LevelLoadGl, LoadsARealLevelWithTextures)
{
    // The starting directory is saved so the test can chdir back to it once the level is cleared.
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    char pattern[] = "/tmp/quenmere-levelgl-XXXXXX";
    std::string folder = mkdtemp(pattern);
    mkdir((folder + "/gfx").c_str(), 0755);
    mkdir((folder + "/maps").c_str(), 0755);
    // The two fish frame files differ in case, so the object reaches two frames only if frame
    // names are matched without regard to case.
    for (const char* name : {"stone.tga", "wood.tga", "sand.tga", "lamp.tga", "fish_frame01.tga", "FISH_FRAME02.TGA"})
        ASSERT_TRUE(tgatest::writeBytes(folder + "/gfx/" + name, tgatest::uncompressedTga(8, 4, true)));
    std::string bytes = leveltext::toBinary(levelfixture::richLevel());
    std::ofstream(folder + "/maps/testLevel.brel", std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // Cleared after each chdir so that path lookups resolve against the folder now in use.
    platform::clearPathCache();

    gltest::openWindow();
    // The path uses backslashes and a case unlike the files on disk, so the loader has to map it
    // onto the lower-case maps folder.
    ASSERT_TRUE(Level::load("MAPS\\testLevel.brel"));
    ASSERT_FALSE(Level::polygons.empty());
    const Polygon2D& floor = Level::polygons.front();
    // Stored texture names come back upper-cased with backslashes; 8 by 4 is the size of the
    // fixture image.
    EXPECT_EQ(floor.texture.fileName, "GFX\\STONE.TGA");
    EXPECT_EQ(floor.texture.width, 8);
    EXPECT_EQ(floor.texture.height, 4);
    EXPECT_NE(floor.texture.texId, 0u);
    EXPECT_NE(LevelBspTree::root, nullptr);

    ASSERT_EQ(LevelObjectsManager::animatedObjects.size(), 1u);
    const LevelObject& fish = LevelObjectsManager::animatedObjects.front();
    EXPECT_EQ(fish.frameCount, 2u);
    EXPECT_NE(fish.frames[0].texId, fish.frames[1].texId);

    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A bottom of 300 and a top of -150 make y grow downward on screen.
    glOrtho(-100, 500, 300, -150, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    // With culling off, every object is queued whatever its position under this projection.
    LevelObjectsManager::objectsCull = false;
    LevelObjectsManager::prepareDraw();
    for (LevelObjectsManager::LayerQueue& q : LevelObjectsManager::layerQueues)
    {
        LevelObjectsManager::drawLayer(q);
        EXPECT_TRUE(q.empty());
    }
    Level::drawTriangles = true;
    Level::debugDraw();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    // The level is cleared before the window closes, and the directory and path cache are restored
    // before the folder is removed.
    Level::clear();
    gltest::closeWindow();
    ASSERT_EQ(chdir(cwd), 0);
    platform::clearPathCache();
    std::filesystem::remove_all(folder);
}

} // namespace
