// The console's own commands, run without a window: texts, the log switch,
// the texture reports (headless texture manager), memory and Map.

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "engine/GLTexture.h"
#include "game/Game.h"
#include "platform/PlatformMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const std::string rule = "\n\n" + std::string(64, '*') + "\n\n";

std::string title(const std::string& text)
{
    return rule + text + rule;
}

std::string run(const char* line)
{
    GLConsole::clear();
    std::strncpy(GLConsole::inputLine, line, GLConsole::inputLineSize - 1);
    GLConsole::runCommand();
    return GLConsole::getOutputText();
}

class GLConsoleCommands : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
    }
    static void TearDownTestSuite()
    {
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
    }
    void SetUp() override
    {
        GLConsole::clearCommands();
        GLConsole::clear();
    }
    void TearDown() override
    {
        GLConsole::disableLogging();
        GLConsole::logFileName = "ConsoleLog.txt";
        GLConsole::commands.clear();
        GLConsole::clear();
    }
};

TEST_F(GLConsoleCommands, VersionClearAndQuitTexts)
{
    EXPECT_EQ(run("Version"), "\nVersion is 1.00");
    EXPECT_EQ(run("version 2"), "\nUSAGE: Version < nothing >");
    EXPECT_EQ(run("Quit now"), "\nUSAGE: Quit < nothing >");

    GLConsole::print("something");
    std::strcpy(GLConsole::inputLine, "Clear");
    GLConsole::cursorPosition = 5;
    GLConsole::keyPressed(13);
    EXPECT_EQ(GLConsole::getOutputText(), "");
    EXPECT_EQ(GLConsole::inputLine[0], '\0');
    EXPECT_EQ(GLConsole::history[0], "Clear");
}

TEST_F(GLConsoleCommands, MemoryReportsSixtyFourBitFigures)
{
    platform::MemoryStatus status = {0, 0};
    ASSERT_TRUE(platform::getMemoryStatus(status));
    std::string out = run("Memory");
    const std::string head = title("Memory usage") + "\nSystem memory usage: \n\nTotal : " +
                             std::to_string(status.totalPhysical) + "\t bytes\nFree  : ";
    ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
    // Free and used change from moment to moment; their shape and sum do not.
    unsigned long long freeBytes = 0, usedBytes = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + head.size(), "%llu\t bytes\nUsed  : %llu", &freeBytes, &usedBytes), 2);
    EXPECT_EQ(freeBytes + usedBytes, status.totalPhysical);
    EXPECT_EQ(out.substr(out.size() - 8), "\t bytes\n");
}

TEST_F(GLConsoleCommands, LogConsoleSwitchesTheLogOnce)
{
    std::string path = ::testing::TempDir() + "quenmere_console_cmd_" + std::to_string(getpid()) + ".txt";
    GLConsole::logFileName = path.c_str();
    EXPECT_EQ(run("LogConsole"), "\nLogConsole is false");
    EXPECT_EQ(run("LogConsole true"), "\nCommencing console log to " + path + "\nLogConsole is now true");
    EXPECT_EQ(run("LogConsole TRUE"), "\nLogConsole is now true");
    EXPECT_EQ(run("LogConsole false"),
              "\nLogging stopped. All output saved to " + path + "\nLogConsole is now false");
    std::remove(path.c_str());
}

TEST_F(GLConsoleCommands, WithoutAContextRendererAndExtensionsPrintOnlyTitles)
{
    EXPECT_EQ(run("Renderer"), title("Graphics renderer"));
    EXPECT_EQ(run("IsExtension"), "\nUSAGE: IsExtension  < string >");
    EXPECT_EQ(run("IsExtension GL_ARB_multisample"), "\nExtension not found.");
}

TEST_F(GLConsoleCommands, TextureReportsScaleForTheDetailLevel)
{
    // A missing file becomes the 16 by 16 checkerboard: 1024 bytes counted.
    GLTexture missing("gfx\\console_test_missing.png");
    ASSERT_EQ(GLTextureManager::getTextureBytesUsed(), 1024);
    uint32_t savedLevel = GLTextureManager::textureDetailLevel;
    struct
    {
        uint32_t level;
        const char* figure;
    } const cases[] = {{0, "1365"}, {1, "682"}, {2, "341"}, {3, "1365"}};
    for (const auto& c : cases)
    {
        GLTextureManager::textureDetailLevel = c.level;
        EXPECT_EQ(run("TextureMemory"), title("Texture memory used") + c.figure + " bytes") << c.level;
    }
    GLTextureManager::textureDetailLevel = savedLevel;

    EXPECT_EQ(run("TextureList"),
              title("Textures in use") + "\nGFX\\CONSOLE_TEST_MISSING.PNG (loading failed)  : 32 BIT");
    EXPECT_EQ(run("TextureQuality"), "\nTextureQuality is " + std::to_string(savedLevel));

    std::string out = run("TextureReload");
    const std::string head = "\nTexture refresh complete.\nTime take to reload: ";
    ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
    EXPECT_EQ(out.find('.', head.size()), out.size() - 7) << out;
}

TEST_F(GLConsoleCommands, MapReportsRequestsOrRuns)
{
    Game::mapName = "maps\\testLevel.brel";
    EXPECT_EQ(run("Map"), "\nMap is maps\\testLevel.brel");

    // During a game the whole rest, spaces included, is requested for the frame's end.
    uint8_t savedRunning = Game::running;
    Game::running = 1;
    Game::mapRequested = 0;
    EXPECT_EQ(run("Map maps\\my level.brel"), "");
    EXPECT_EQ(Game::mapRequested, 1);
    EXPECT_EQ(Game::requestedMap, "maps\\my level.brel");

    // With no game running it starts one, which returns at once without a window.
    Game::running = 0;
    Game::mapRequested = 0;
    run("Map maps\\other.brel");
    EXPECT_EQ(Game::mapRequested, 0);
    Game::running = savedRunning;
}

} // namespace
