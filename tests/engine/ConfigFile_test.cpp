/*
 * Checks ConfigFile, which reads a text file of key = value pairs into a table keyed without
 * regard to case and hands the values back as strings, numbers or booleans. Each test writes its
 * file into a fresh temporary folder made in SetUp and removed in TearDown. The console is cleared
 * first, so a test can demand that its file printed nothing, or exactly the expected error.
 */
#include "engine/ConfigFile.h"
#include "engine/GLConsole.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace
{
class ConfigFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so the array must be writable, and root then takes
        // the name it made.
        char pattern[] = "/tmp/quenmere_config_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        GLConsole::clear();
    }

    void TearDown() override
    {
        const std::string command = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string write(const std::string& contents, const std::string& name = "test.cfg")
    {
        const std::string path = root + "/" + name;
        // Binary mode writes the text byte for byte, so tabs, carriage returns and NULs reach the
        // parser as given.
        std::ofstream out(path, std::ios::binary);
        out << contents;
        return path;
    }

    // Every key the file defines, read back through the public interface.
    static std::map<std::string, std::string> pairs(ConfigFile& config, std::initializer_list<const char*> keys)
    {
        std::map<std::string, std::string> found;
        for (const char* key : keys)
        {
            if (config.variableExists(key))
                found[key] = config.getVarAsString(key);
        }
        return found;
    }

    std::string root;
};

TEST_F(ConfigFileTest, PairsSurviveTheCleaningPasses)
{
    struct Case
    {
        std::string text;
        std::map<std::string, std::string> expected;
    };
    // The keys are upper case here because pairs() stores them under the names it was asked for.
    // Words with no = between them are dropped, only the word just before = is a key, and extra =
    // signs are passed over. A key with no value is dropped. When = follows a value, the chain's
    // last value goes to its first key, as a=b=c=d gives A=d.
    const Case cases[] = {
        {"a=b", {{"A", "b"}}},
        {"a = b", {{"A", "b"}}},
        {std::string("a\t=\r\nb"), {{"A", "b"}}},
        {"x = 1 y = 2", {{"X", "1"}, {"Y", "2"}}},
        {"x\n=\n\n1", {{"X", "1"}}},
        {"water settings\nx = 1", {{"X", "1"}}},
        {"= a = b", {{"A", "b"}}},
        {"a = = b", {{"A", "b"}}},
        {"a = = = b", {{"A", "b"}}},
        {"c = d\na =", {{"C", "d"}}},
        {"a b = c", {{"B", "c"}}},
        {"a = b c = d", {{"A", "b"}, {"C", "d"}}},
        {"a = b = c", {{"A", "c"}}},
        {"k = 1\nK = 2", {{"K", "2"}}},
        {"=", {}},
        {"= = =", {}},
        {"lonely", {}},
        {"a=b=c=d e=f", {{"A", "d"}, {"E", "f"}}},
    };
    for (const Case& c : cases)
    {
        ConfigFile config(write(c.text).c_str());
        EXPECT_EQ(pairs(config, {"A", "B", "C", "D", "E", "K", "X", "Y"}), c.expected) << c.text;
    }
    // None of these texts, however odd, prints a message to the console.
    EXPECT_EQ(GLConsole::getOutputText(), "");
}

TEST_F(ConfigFileTest, KeysIgnoreCaseAndValuesKeepIt)
{
    ConfigFile config(write("fontSize = 16\nfontTexture = gfx\\Font.tga\n").c_str());
    EXPECT_EQ(config.getVarAsInt("fontSize"), 16);
    EXPECT_EQ(config.getVarAsInt("FONTSIZE"), 16);
    EXPECT_EQ(config.getVarAsInt(std::string("fontsize")), 16);
    EXPECT_EQ(config.getVarAsString("FontTexture"), "gfx\\Font.tga");
    EXPECT_TRUE(config.variableExists(std::string("FONTTEXTURE")));
    EXPECT_FALSE(config.variableExists("fontColour"));
}

TEST_F(ConfigFileTest, TypedGettersConvertThroughTheStringHelpers)
{
    // The float reader gives 0 for an exponent, a leading plus or a second point, and the int
    // reader gives 0 for 1.5; only the word true, in any case, is a true boolean, and 1 is not.
    ConfigFile config(write("f1 = -.5 f2 = 1e3 f3 = +1 f4 = 1.2.3 i1 = 1.5 i2 = -7 "
                            "b1 = true b2 = True b3 = 1 b4 = FALSE")
                          .c_str());
    EXPECT_FLOAT_EQ(config.getVarAsFloat("f1"), -0.5f);
    EXPECT_EQ(config.getVarAsFloat("f2"), 0.0f);
    EXPECT_EQ(config.getVarAsFloat("f3"), 0.0f);
    EXPECT_EQ(config.getVarAsFloat(std::string("f4")), 0.0f);
    EXPECT_EQ(config.getVarAsInt("i1"), 0);
    EXPECT_EQ(config.getVarAsInt("i2"), -7);
    EXPECT_FLOAT_EQ(config.getVarAsFloat("i2"), -7.0f);
    EXPECT_TRUE(config.getVarAsBool("b1"));
    EXPECT_TRUE(config.getVarAsBool(std::string("b2")));
    EXPECT_FALSE(config.getVarAsBool("b3"));
    EXPECT_FALSE(config.getVarAsBool("b4"));

    // A missing key gives zero, false or an empty string and prints nothing.
    EXPECT_EQ(config.getVarAsInt("missing"), 0);
    EXPECT_EQ(config.getVarAsFloat("missing"), 0.0f);
    EXPECT_FALSE(config.getVarAsBool("missing"));
    EXPECT_EQ(config.getVarAsString("missing"), "");
    EXPECT_EQ(GLConsole::getOutputText(), "");
}

TEST_F(ConfigFileTest, NulByteEndsTheText)
{
    // The length 11 keeps the NUL and the b = 2 after it in the written file.
    ConfigFile config(write(std::string("a = 1\0b = 2", 11)).c_str());
    EXPECT_EQ(config.getVarAsInt("a"), 1);
    EXPECT_FALSE(config.variableExists("b"));
}

TEST_F(ConfigFileTest, FailuresPrintAndLeaveAnEmptyTable)
{
    ConfigFile empty(write("").c_str());
    EXPECT_FALSE(empty.variableExists("a"));
    EXPECT_EQ(GLConsole::getOutputText(), "");

    const std::string missing = root + "/missing.cfg";
    ConfigFile none(missing.c_str());
    EXPECT_EQ(GLConsole::getOutputText(), "\nCould not open config file: " + missing);

    GLConsole::clear();
    ConfigFile folder(root.c_str());
    EXPECT_EQ(GLConsole::getOutputText(), "\nCould not open config file: " + root);
    EXPECT_FALSE(folder.variableExists(""));

    GLConsole::clear();
    ConfigFile device("/dev/zero");
    EXPECT_EQ(GLConsole::getOutputText(), "\nCould not open config file: /dev/zero");

    GLConsole::clear();
    ConfigFile unnamed(static_cast<const char*>(nullptr));
    EXPECT_EQ(GLConsole::getOutputText(), "\nError in configuration Loader: no file name given");
}

TEST_F(ConfigFileTest, ReloadingStartsFromAnEmptyTable)
{
    ConfigFile config(write("a = 1 b = 2", "first.cfg").c_str());
    // A second load first empties the table, and a failed load leaves it empty.
    config.loadConfigFile(write("b = 3", "second.cfg").c_str());
    EXPECT_FALSE(config.variableExists("a"));
    EXPECT_EQ(config.getVarAsInt("b"), 3);
    config.loadConfigFile((root + "/gone.cfg").c_str());
    EXPECT_FALSE(config.variableExists("b"));

    ConfigFile cleared(write("a = 1").c_str());
    cleared.clear();
    EXPECT_FALSE(cleared.variableExists("a"));
    ConfigFile defaultConstructed;
    EXPECT_EQ(defaultConstructed.getVarAsString("a"), "");
}

TEST_F(ConfigFileTest, GamePathsResolveAgainstTheWorkingDirectory)
{
    ASSERT_EQ(mkdir((root + "/cfg").c_str(), 0777), 0);
    write("zoom = 2.5", "cfg/camera.cfg");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    // Backslashes and upper case in a game path still find cfg/camera.cfg relative to the working
    // directory.
    ConfigFile config("CFG\\Camera.CFG");
    // The working directory is restored before any check that could end the test early.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_FLOAT_EQ(config.getVarAsFloat("ZOOM"), 2.5f);
}

TEST_F(ConfigFileTest, SeparateTokensSplitsEqualsEverywhere)
{
    ConfigFile config;
    std::list<std::string> tokens{"old"};
    // The literal is split after the \x1b escape so that the d is not taken into the hex escape.
    config.separateTokens(" a=b\t==c \x1b" "d\x08", tokens);
    // Tokens are appended after old, each = becomes a token of its own even inside a word, and the
    // control characters part tokens as spaces do.
    EXPECT_EQ(tokens, (std::list<std::string>{"old", "a", "=", "b", "=", "=", "c", "d"}));
}
}
