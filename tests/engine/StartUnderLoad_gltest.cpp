// The start of a level as the game does it, many times over: the loading
// screen's thread draws with its own context on the window while the main
// thread builds the menus and loads a shipped level, uploading its textures
// into the shared name space. Run it under a CPU load to shake the timing
// (tools/startstress.sh does the same with the real game, for longer).
// QUENMERE_START_ROUNDS sets the number of rounds.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "support/GlTestWindow.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "engine/SplashScreen.h"
#include "level/Level.h"
#include "menus/GameMenus.h"
#include "platform/PlatformFile.h"

namespace
{

std::string dataFolder()
{
    return std::string(QUENMERE_BINARY_DIR) + "/data";
}

int rounds()
{
    const char* text = std::getenv("QUENMERE_START_ROUNDS");
    int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 6;
}

// Runs in the built data folder, as the game does.
class StartUnderLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct stat info;
        if (stat((dataFolder() + "/maps/testLevel.brel").c_str(), &info) != 0)
            GTEST_SKIP() << "the data folder is not built (target game_data)";
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(dataFolder().c_str()), 0);
        platform::clearPathCache();
        entered = true;
    }
    void TearDown() override
    {
        if (!entered)
            return;
        GameMenus::shutdown();
        gltest::closeWindow();
        EXPECT_EQ(chdir(cwd), 0);
        platform::clearPathCache();
    }
    char cwd[PATH_MAX] = {};
    bool entered = false;

    // Rounds of the game's level start; the loading screen's thread draws
    // through each when `withLoadingScreen` is set.
    void startLevels(bool withLoadingScreen)
    {
        gltest::openWindow(1024, 768);
        const char* levels[] = {"maps\\testLevel.brel", "maps\\trial3_steamworks.brel", "maps\\trial6_foundry.brel"};
        const int count = rounds();
        for (int round = 0; round < count; ++round)
        {
            if (withLoadingScreen)
                SplashScreen::run();
            // The menus are built anew every other round, so that their many
            // textures are uploaded while the loading screen draws too.
            GameMenus::initialise();
            EXPECT_TRUE(Level::load(levels[round % 3])) << levels[round % 3];
            SplashScreen::stop();
            EXPECT_FALSE(SplashScreen::running);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            Level::clear();
            if (round % 2 == 1)
                GameMenus::shutdown();
            gltest::pumpFor(5);
        }
    }
};

TEST_F(StartUnderLoad, LevelLoadsWhileTheLoadingScreenDraws)
{
    startLevels(true);
}

TEST_F(StartUnderLoad, LevelLoadsWithoutTheLoadingScreen)
{
    startLevels(false);
}

// The window changes its size while the loading screen draws and the main
// thread uploads textures: a window manager may apply the full-screen size
// late, in the middle of the first load.
TEST_F(StartUnderLoad, WindowResizedWhileTheLoadingScreenDraws)
{
    gltest::openWindow(800, 600);
    const int count = rounds();
    for (int round = 0; round < count; ++round)
    {
        SplashScreen::run();
        GameMenus::initialise();
        for (int i = 0; i < 6; ++i)
        {
            GLWindow::setClientSize(i % 2 ? 1280 : 800, i % 2 ? 1024 : 600);
            gltest::pumpFor(3);
        }
        EXPECT_TRUE(Level::load("maps\\trial6_foundry.brel"));
        SplashScreen::stop();
        Level::clear();
        GameMenus::shutdown();
    }
}

// The player closes the window while the first level loads. The loader's
// own pump carries the close out after the first polygon: the loading
// thread is stopped and the window and its context go, while the main
// thread still has the rest of the level to read, with textures of its
// own. The load must end as usual, so that the game can end after it.
TEST_F(StartUnderLoad, AWindowClosedDuringTheLoadLetsTheLoadFinish)
{
    const char* levels[] = {"maps\\testLevel.brel", "maps\\trial6_foundry.brel"};
    for (const char* level : levels)
    {
        SCOPED_TRACE(level);
        gltest::openWindow(1024, 768);
        SplashScreen::run();
        GameMenus::initialise();
        // Queued on the window's own connection, so the first pump reads it.
        gltest::sendCloseRequest();
        EXPECT_TRUE(Level::load(level));
        EXPECT_FALSE(GLWindow::exists());
        EXPECT_FALSE(SplashScreen::running);
        SplashScreen::stop();
        Level::clear();
        GameMenus::shutdown();
        gltest::closeWindow();
    }
}

} // namespace
