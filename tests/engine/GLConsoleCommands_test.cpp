// The console's own commands, run without a window: texts, the log switch,
// the texture reports (headless texture manager), memory and Map.

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "engine/GLTexture.h"
#include "game/Game.h"
#include "platform/PlatformMemory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
// Sixty-four asterisks between blank lines. Report commands print this rule above and below their
// heading.
const std::string rule = "\n\n" + std::string(64, '*') + "\n\n";

std::string title(const std::string& text)
{
    return rule + text + rule;
}

// Types a line into the console and runs it. The output is cleared first, so the returned text
// holds only that command's output.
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
    // A headless texture manager lets the textures in these tests be made without a GL context. It
    // is set up once for the whole suite.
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
    // Before each test, the command registry and the output are reset from whatever the previous
    // test left.
    void SetUp() override
    {
        GLConsole::clearCommands();
        GLConsole::clear();
    }
    // The console's state is static and shared between tests, so this stops logging, restores the
    // default log file name and empties the registry.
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
    // The lower-case "version" is matched, so command names ignore case. Any argument to a command
    // that takes none prints its usage line instead.
    EXPECT_EQ(run("Version"), "\nVersion is 1.00");
    EXPECT_EQ(run("version 2"), "\nUSAGE: Version < nothing >");
    EXPECT_EQ(run("Quit now"), "\nUSAGE: Quit < nothing >");

    // Key 13 (Enter) runs the input line. The cleared output shows Clear ran, and the line also
    // empties and is stored in history[0].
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
    // Only the total is compared exactly. Free and used are parsed and must add up to the total.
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
    // A file name unique to the process in the test temp folder. path outlives every command that
    // uses logFileName here.
    std::string path = ::testing::TempDir() + "quenmere_console_cmd_" + std::to_string(getpid()) + ".txt";
    GLConsole::logFileName = path.c_str();
    // Sequence: with no argument the state is reported. "true" starts the log and names the file.
    // "TRUE" only confirms, showing the value ignores case and a second start prints no log
    // message. "false" stops the log and names the file.
    EXPECT_EQ(run("LogConsole"), "\nLogConsole is false");
    EXPECT_EQ(run("LogConsole true"), "\nCommencing console log to " + path + "\nLogConsole is now true");
    EXPECT_EQ(run("LogConsole TRUE"), "\nLogConsole is now true");
    EXPECT_EQ(run("LogConsole false"),
              "\nLogging stopped. All output saved to " + path + "\nLogConsole is now false");
    std::remove(path.c_str());
}

TEST_F(GLConsoleCommands, WithoutAContextRendererAndExtensionsPrintOnlyTitles)
{
    // With no GL context, Renderer prints its heading alone and IsExtension finds nothing.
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

    // The list shows the name upper-cased, marked as failed, with its bit depth.
    EXPECT_EQ(run("TextureList"),
              title("Textures in use") + "\nGFX\\CONSOLE_TEST_MISSING.PNG (loading failed)  : 32 BIT");
    EXPECT_EQ(run("TextureQuality"), "\nTextureQuality is " + std::to_string(savedLevel));

    // The reload time must have its first dot after the heading exactly seven characters from the
    // end, so six characters follow that dot.
    std::string out = run("TextureReload");
    const std::string head = "\nTexture refresh complete.\nTime take to reload: ";
    ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
    EXPECT_EQ(out.find('.', head.size()), out.size() - 7) << out;
}

TEST_F(GLConsoleCommands, MapReportsRequestsOrRuns)
{
    // Map with no argument reports the current map name.
    Game::mapName = "maps\\testLevel.brel";
    EXPECT_EQ(run("Map"), "\nMap is maps\\testLevel.brel");

    // During a game the whole rest, spaces included, is requested for the frame's end.
    uint8_t savedRunning = Game::running;
    // While a game runs, Map prints nothing and stores the whole rest of the line as the request,
    // spaces included.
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

// Settings are read from "cfg//console.cfg" below the working directory.
class GLConsoleSettings : public GLConsoleCommands
{
protected:
    // Each test runs inside its own temp folder, so the relative cfg path and the log file land
    // there. TearDown removes them and changes back to the previous directory.
    std::string previousDirectory;
    std::string folder;

    void SetUp() override
    {
        GLConsoleCommands::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previousDirectory = cwd;
        folder = ::testing::TempDir() + "quenmere_console_cfg_" + std::to_string(getpid());
        mkdir(folder.c_str(), 0755);
        mkdir((folder + "/cfg").c_str(), 0755);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        GLConsole::shutdown();
        std::remove("cfg/console.cfg");
        std::remove("ConsoleLog.txt");
        rmdir("cfg");
        if (chdir(previousDirectory.c_str()) != 0)
            std::perror("chdir");
        rmdir(folder.c_str());
        GLConsoleCommands::TearDown();
    }
};

TEST_F(GLConsoleSettings, FontTextureDefaultsBeforeInitialise)
{
    // With no font texture set, getFontTexture gives the default name. setFontTexture replaces the
    // texture each time, and names come back upper-cased.
    delete GLConsole::fontTexture;
    GLConsole::fontTexture = nullptr;
    EXPECT_EQ(GLConsole::getFontTexture().fileName, "GFX\\DEFAULT.TGA");
    GLConsole::setFontTexture(GLTexture("gfx\\font.tga"));
    EXPECT_EQ(GLConsole::getFontTexture().fileName, "GFX\\FONT.TGA");
    GLConsole::setFontTexture(GLTexture("gfx\\other.tga"));
    EXPECT_EQ(GLConsole::getFontTexture().fileName, "GFX\\OTHER.TGA");
}

TEST_F(GLConsoleSettings, InitialiseReadsEveryKey)
{
    {
        // Keys are matched regardless of case (FONTSIZE), and several can share one line. A value
        // of -1 is stored as it is.
        std::ofstream cfg("cfg/console.cfg");
        cfg << "fontTextureName = gfx\\consoleFont.tga\n"
               "FONTSIZE = 12\n"
               "output_background_r = 0.1 output_background_g = 0.2 output_background_b = 0.3\n"
               "output_background_a = 0.4\n"
               "output_text_r = 0.5 output_text_g = 0.6 output_text_b = 0.7\n"
               "input_background_r = 0.8 input_background_g = 0.9 input_background_b = 1\n"
               "input_border_r = -1 input_border_g = 0.25 input_border_b = 0.75\n"
               "input_text_r = 1 input_text_g = 0 input_text_b = 0.5\n"
               "enableLogging = true\n";
    }
    // initialise drops earlier output and any added command. Only its 18 commands remain, without
    // EXTRA.
    GLConsole::print("dropped by initialise");
    GLConsole::addCommand("Extra", &GLConsole::conCmdClear);
    GLConsole::initialise();

    EXPECT_EQ(GLConsole::commands.count("EXTRA"), 0u);
    EXPECT_EQ(GLConsole::commands.size(), 18u);
    EXPECT_EQ(GLConsole::getFontTexture().fileName, "GFX\\CONSOLEFONT.TGA");
    EXPECT_EQ(GLConsole::fontSize, 12);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f,
                              1.0f, -1.0f, 0.25f, 0.75f, 1.0f, 0.0f, 0.5f};
    const float actual[] = {
        GLConsole::outputBackgroundColor[0], GLConsole::outputBackgroundColor[1],
        GLConsole::outputBackgroundColor[2], GLConsole::outputBackgroundColor[3],
        GLConsole::outputTextColor[0], GLConsole::outputTextColor[1], GLConsole::outputTextColor[2],
        GLConsole::inputBackgroundColor[0], GLConsole::inputBackgroundColor[1],
        GLConsole::inputBackgroundColor[2], GLConsole::inputBorderColor[0], GLConsole::inputBorderColor[1],
        GLConsole::inputBorderColor[2], GLConsole::inputTextColor[0], GLConsole::inputTextColor[1],
        GLConsole::inputTextColor[2]};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << i;
    EXPECT_TRUE(GLConsole::logging);
    EXPECT_EQ(GLConsole::getOutputText().find("dropped"), std::string::npos);
    EXPECT_NE(GLConsole::getOutputText().find("\nCommencing console log to ConsoleLog.txt"), std::string::npos);

    // Shut-down empties the registry and history and stops the log.
    GLConsole::history[0] = "x";
    GLConsole::historyIndex = 0;
    GLConsole::completionPrefix = "X";
    GLConsole::shutdown();
    EXPECT_TRUE(GLConsole::commands.empty());
    EXPECT_TRUE(GLConsole::history[0].empty());
    EXPECT_EQ(GLConsole::historyIndex, -1);
    EXPECT_TRUE(GLConsole::completionPrefix.empty());
    EXPECT_FALSE(GLConsole::logging);
    EXPECT_EQ(GLConsole::fontTexture, nullptr);
}

TEST_F(GLConsoleSettings, MissingFileGivesOnePixelCellsAndBlack)
{
    // With no console.cfg, fontSize drops from 8 to 1 and colours read as zero. Logging stays off,
    // yet a font texture is still made, and the printed message names the file.
    GLConsole::fontSize = 8;
    GLConsole::initialise();
    EXPECT_EQ(GLConsole::fontSize, 1);
    EXPECT_FLOAT_EQ(GLConsole::outputBackgroundColor[3], 0.0f);
    EXPECT_FLOAT_EQ(GLConsole::inputTextColor[0], 0.0f);
    EXPECT_FALSE(GLConsole::logging);
    ASSERT_NE(GLConsole::fontTexture, nullptr);
    EXPECT_NE(GLConsole::getOutputText().find("console.cfg"), std::string::npos) << GLConsole::getOutputText();
}

} // namespace
