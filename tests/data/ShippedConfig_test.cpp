// The shipped configuration files, read from the source tree with the game's
// own reader: every key that a reader of the game takes is there, in the
// form and range the game needs, and nothing else hides in the files.

#include "ShippedDataKeys.h"

#include "engine/ConfigFile.h"
#include "engine/StringHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace
{

// Maps a game path to its file in the source tree: backslashes become slashes and the path is
// placed under QUENMERE_SOURCE_DIR + "/data/", so "cfg\\menu_main.cfg" becomes <source
// dir>/data/cfg/menu_main.cfg.
std::string sourcePath(const std::string& gamePath)
{
    std::string p = gamePath;
    std::replace(p.begin(), p.end(), '\\', '/');
    return std::string(QUENMERE_SOURCE_DIR) + "/data/" + p;
}

// Reads the file as raw bytes, so the line test sees the text exactly as stored. A file that
// cannot be opened gives an empty string.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Lists the .cfg files directly inside data/cfg/fx, without subfolders. Each is named as the game
// names it, with backslashes, so sourcePath can map it back. Only an exact ".cfg" extension
// counts. Sorting fixes the order in which failures are reported. A missing folder gives an empty
// list, which the emitter test rejects.
std::vector<std::string> emitterFiles()
{
    std::vector<std::string> out;
    std::filesystem::path dir = std::string(QUENMERE_SOURCE_DIR) + "/data/cfg/fx";
    if (std::filesystem::is_directory(dir))
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".cfg")
                out.push_back("cfg\\fx\\" + e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// With lo 0, hi 120 and openLo set, 0 fails while 0.5 and 120 pass. A NaN fails either lower
// comparison, so it counts as out of range.
bool inRange(const shipped::Key& k, float v)
{
    if (k.openLo ? !(v > k.lo) : !(v >= k.lo))
        return false;
    return v <= k.hi;
}

} // namespace

TEST(ShippedConfig, EveryKeyItsReadersUseIsPresent)
{
    for (const shipped::File& f : shipped::configFiles())
    {
        std::string path = sourcePath(f.path);
        // ASSERT ends the whole test at the first file that is not shipped, so the key checks of
        // later files do not run.
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << f.path << " is not shipped";
        ConfigFile cfg(path.c_str());
        for (const shipped::Key& k : f.keys)
            EXPECT_TRUE(cfg.variableExists(k.name)) << f.path << " lacks " << k.name;
    }
}

TEST(ShippedConfig, ValuesHaveTheFormAndRangeTheGameNeeds)
{
    for (const shipped::File& f : shipped::configFiles())
    {
        std::string path = sourcePath(f.path);
        ConfigFile cfg(path.c_str());
        for (const shipped::Key& k : f.keys)
        {
            if (!cfg.variableExists(k.name))
                continue;   // reported by the presence test
            // The raw text is read first so the form checks judge exactly what is written, before
            // any conversion.
            std::string v = cfg.getVarAsString(k.name);
            // Any failure in the switch then reports the file, the key and the raw value.
            SCOPED_TRACE(f.path + ": " + k.name + " = " + v);
            switch (k.kind)
            {
            case shipped::Kind::Number:
                // A value the string helpers do not take as a number reads as 0.
                ASSERT_TRUE(slStringIsNumeric(v));
                // The form check above stops a non-numeric value, which would otherwise pass any
                // range that contains 0.
                EXPECT_TRUE(inRange(k, cfg.getVarAsFloat(k.name))) << "outside " << k.lo << " .. " << k.hi;
                break;
            case shipped::Kind::Integer:
                // An integer that passes is converted to float for inRange. Bounds such as 4 and
                // 64 are exact in float.
                ASSERT_TRUE(slStringIsInteger(v));
                EXPECT_TRUE(inRange(k, float(cfg.getVarAsInt(k.name))));
                break;
            case shipped::Kind::Boolean:
                EXPECT_TRUE(slStringIsBoolean(v));
                break;
            case shipped::Kind::File:
                // A File value must contain a backslash and must not contain "_FRAME" in any
                // letter case. A FrameSet value must contain "_FRAME".
                EXPECT_NE(v.find('\\'), std::string::npos) << "files are named by game paths";
                EXPECT_EQ(shipped::upper(v).find("_FRAME"), std::string::npos) << "a single file, not a frame set";
                break;
            case shipped::Kind::FrameSet:
                EXPECT_NE(shipped::upper(v).find("_FRAME"), std::string::npos);
                break;
            }
        }
    }
}

// The reader has no comment syntax: a stray '=' in a note, or a misspelt key,
// would silently change or lose a setting. Every line is a comment, blank,
// or exactly "key = value" with a key the game reads.
TEST(ShippedConfig, EveryLineIsACommentOrOneKnownSetting)
{
    for (const shipped::File& f : shipped::configFiles())
    {
        // Upper-casing both sides lets a line's key match its listed name whatever its letter
        // case.
        std::set<std::string> known;
        for (const shipped::Key& k : f.keys)
            known.insert(shipped::upper(k.name));
        std::istringstream lines(readText(sourcePath(f.path)));
        std::string line;
        int number = 0;
        while (std::getline(lines, line))
        {
            ++number;
            SCOPED_TRACE(f.path + ":" + std::to_string(number) + ": " + line);
            // Splitting on whitespace turns "key=value" into one word, so it fails the three-word
            // rule, and a value containing spaces gives more than three words.
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string s; words >> s;)
                w.push_back(s);
            // w[0] has at least one character because >> yields no empty words. A line whose first
            // word starts with '#' is treated as a comment.
            if (w.empty() || w[0][0] == '#')
            {
                EXPECT_EQ(line.find('='), std::string::npos);
                continue;
            }
            // ASSERT stops the whole test at the first malformed line.
            ASSERT_EQ(w.size(), 3u);
            EXPECT_EQ(w[1], "=");
            EXPECT_TRUE(known.count(shipped::upper(w[0]))) << "the game does not read " << w[0];
        }
    }
}

TEST(ShippedConfig, DisturbanceThresholdsRiseFromLevelOneToThree)
{
    ConfigFile cfg(sourcePath("cfg\\game_sfx.cfg").c_str());
    for (const char* kind : {"ice", "water"})
    {
        // Builds names such as "ice_disturbance_level1_speed". The comparisons are strict, so two
        // equal thresholds fail.
        std::string p = std::string(kind) + "_disturbance_level";
        float l1 = cfg.getVarAsFloat(p + "1_speed"), l2 = cfg.getVarAsFloat(p + "2_speed"), l3 = cfg.getVarAsFloat(p + "3_speed");
        EXPECT_LT(l1, l2) << kind;
        EXPECT_LT(l2, l3) << kind;
    }
}

TEST(ShippedEmitterSettings, GroupsAreWholeAndValuesUsable)
{
    std::vector<std::string> files = emitterFiles();
    // Fails here so the loop cannot pass while checking nothing.
    ASSERT_FALSE(files.empty());
    for (const std::string& name : files)
    {
        SCOPED_TRACE(name);
        ConfigFile cfg(sourcePath(name).c_str());
        // Each group must be complete in each file, even though the reader would fall back to its
        // defaults. A file with gravity_1 but no gravity_2 fails.
        for (const auto& group : shipped::emitterGroups())
        {
            size_t present = 0;
            for (const std::string& k : group)
                present += cfg.variableExists(k) ? 1 : 0;
            EXPECT_EQ(present, group.size()) << "incomplete group starting with " << group[0];
        }
        // Textures: texture1 onwards without a gap, at least one of them.
        int textures = 0;
        // Counts texture1, texture2 and so on up to the first absent one, at most 8. With
        // texture1, texture2 and texture4, the count is 2, and the loop below reports a gap before
        // texture4.
        while (textures < 8 && cfg.variableExists("texture" + std::to_string(textures + 1)))
            ++textures;
        EXPECT_GE(textures, 1);
        for (int k = textures + 1; k <= 8; ++k)
            EXPECT_FALSE(cfg.variableExists("texture" + std::to_string(k))) << "gap before texture" << k;

        // The form is checked first, then the range 1 to 4096.
        EXPECT_TRUE(slStringIsInteger(cfg.getVarAsString("burstSize")));
        int burst = cfg.getVarAsInt("burstSize");
        EXPECT_GE(burst, 1);
        EXPECT_LE(burst, 4096);
        EXPECT_GE(cfg.getVarAsFloat("frequency"), 0.001f);
        for (const char* k : {"liveTime_1", "liveTime_2", "size_1", "size_2"})
            EXPECT_GT(cfg.getVarAsFloat(k), 0.0f) << k;
        for (const char* k : {"active", "useAlphaBlending"})
            EXPECT_TRUE(slStringIsBoolean(cfg.getVarAsString(k))) << k;
        // These values get a form check only, with no range.
        for (const char* k : {"frequency", "spread", "gravity_1", "gravity_2", "velocity_1", "velocity_2", "color_1_a", "color_2_a"})
            EXPECT_TRUE(slStringIsNumeric(cfg.getVarAsString(k))) << k;
    }
}
