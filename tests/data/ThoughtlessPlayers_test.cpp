// Players who tilt the level without looking at the water must not win a
// shipped level beyond the bounds of tools/headless/SweepRules.h: a level
// that they win does not ask the player to think. The level sweep
// (build/tools/levelsweep) plays thousands of them on a level; this test
// plays the few of each family who came closest to winning in the level's
// last full sweep, as the table ThoughtlessPlayers.txt beside this file
// lists them. The sweep writes a level's lines there:
//     build/tools/levelsweep -j6 --lean=tests/data/ThoughtlessPlayers.txt trial4_still
// Each play runs in a process of its own, the sweep's program started anew
// (tools/headless/PlayProcess.h), so it ends here as it did in the sweep.
// One level's players alone: --gtest_filter='*Thoughtless*trial4_still*'.

#include "tools/headless/LeanTable.h"
#include "tools/headless/PlayProcess.h"
#include "tools/headless/SweepRules.h"
#include "tools/headless/ThoughtlessPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace headless
{
void PrintTo(const LeanPlay& play, std::ostream* os) { *os << play.level << " with " << play.player; }
} // namespace headless

namespace
{

using headless::ThoughtlessPlayer;

const std::string kDataDir = std::string(QUENMERE_BINARY_DIR) + "/data";
const std::string kSweep = std::string(QUENMERE_BINARY_DIR) + "/tools/levelsweep";
const std::string kTable = std::string(QUENMERE_SOURCE_DIR) + "/tests/data/ThoughtlessPlayers.txt";

using Play = headless::LeanPlay;

const headless::LeanTable& table()
{
    static const headless::LeanTable read = headless::readLeanTable(kTable);
    return read;
}

// The table is whole: every shipped level meets the closest few of every
// family, each player once.
TEST(ThoughtlessPlayersTable, GivesEveryLevelTheClosestFewOfEveryFamily)
{
    const headless::LeanTable& t = table();
    for (const std::string& fault : t.faults)
        ADD_FAILURE() << kTable << ": " << fault;
    std::map<std::string, std::map<std::string, unsigned>> perFamily;
    std::set<std::string> seen;
    for (const Play& play : t.plays)
    {
        const std::vector<std::string>& levels = headless::shippedLevels();
        EXPECT_NE(std::find(levels.begin(), levels.end(), play.level), levels.end())
            << "line " << play.line << ": no shipped level " << play.level;
        EXPECT_TRUE(seen.insert(play.level + " " + play.player).second) << "line " << play.line << " again";
        ThoughtlessPlayer player = ThoughtlessPlayer::constant(0.0f);
        ThoughtlessPlayer::parse(play.player, player);
        ++perFamily[play.level][headless::familyOf(player).name];
    }
    for (const std::string& level : headless::shippedLevels())
        for (const headless::Family& family : headless::families())
            EXPECT_EQ(perFamily[level][family.name], headless::kLeanPerFamily) << level << ", " << family.name;
}

class ThoughtlessPlayerTest : public ::testing::TestWithParam<Play>
{
public:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(kDataDir + "/maps"))
            GTEST_SKIP() << "no built data folder";
    }
};

TEST_P(ThoughtlessPlayerTest, DoesNotWinBeyondTheBounds)
{
    const Play& play = GetParam();
    headless::Outcome outcome;
    ASSERT_TRUE(headless::playApart({kSweep, kDataDir, play.level, play.player}, outcome))
        << play.player << " on " << play.level << ": the play's process gave no outcome";
    // As the sweep would have it, for comparing with its table.
    std::printf("%s with %s: %s\n", play.level.c_str(), play.player.c_str(), headless::outcomeLine(outcome).c_str());
    if (!outcome.won)
    {
        // A play that stopped early with water left was no play at all.
        EXPECT_TRUE(outcome.seconds >= headless::kLongestPlay || outcome.drops == 0)
            << "the simulation stopped at " << outcome.seconds << " s";
        return;
    }
    EXPECT_FALSE(headless::beyondBounds(outcome))
        << play.level << " is won by " << play.player << " in " << outcome.seconds << " s keeping " << outcome.drops
        << " drops (at most " << headless::kMostDropsKept << " may be kept)";
}

// The level and the player in a test's name: trial4_still with
// "switch:-40,30,20+keys" becomes trial4_still_switch_m40_30_20_keys.
std::string playName(const ::testing::TestParamInfo<Play>& info)
{
    std::string name = info.param.level + "_";
    for (char c : info.param.player)
    {
        if (c == '-')
            name += 'm';
        else if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else
            name += '_';
    }
    return name;
}

// The sanitizer build, many times slower, would play these for hours.
#if defined(__SANITIZE_ADDRESS__)
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ThoughtlessPlayerTest);
#else
INSTANTIATE_TEST_SUITE_P(Lean, ThoughtlessPlayerTest, ::testing::ValuesIn(table().plays), playName);
#endif

} // namespace
