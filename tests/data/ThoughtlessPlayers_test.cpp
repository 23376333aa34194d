// Players who tilt the level without looking at the water must not win a
// shipped level: a level that they win does not ask the player to think.
// Each level meets the most dangerous few of each kind that the level sweep
// plays in full (build/tools/levelsweep): a constant tilt, a single switch
// and a regular swing may win only by losing more than three quarters of the
// water, and none of six random players may win at all (the sweep allows one
// in twenty). One level's players alone: --gtest_filter='trial4_still/*'.

#include "support/EnteredFolder.h"

#include "game/Camera.h"
#include "menus/GameMenus.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/headless/ThoughtlessPlayer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using headless::HeadlessGame;
using headless::ThoughtlessPlayer;

const std::string kDataDir = std::string(QUENMERE_BINARY_DIR) + "/data";

constexpr float kLongestPlay = 480.0f;
constexpr unsigned kMostDropsKept = 32;

struct Play
{
    const char* level;
    const char* player; // as ThoughtlessPlayer::parse reads it
};

void PrintTo(const Play& play, std::ostream* os) { *os << play.level << " with " << play.player; }

class ThoughtlessPlayerTest : public ::testing::TestWithParam<Play>
{
public:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(kDataDir + "/maps"))
            GTEST_SKIP() << "no built data folder";
        ASSERT_TRUE(folder.enter(kDataDir));
        game.start();
    }
    void TearDown() override
    {
        if (folder.entered())
            game.stop();
    }

    HeadlessGame game;
    foldertest::EnteredFolder folder;
};

TEST_P(ThoughtlessPlayerTest, DoesNotWin)
{
    const Play& play = GetParam();
    ThoughtlessPlayer player = ThoughtlessPlayer::constant(0.0f);
    ASSERT_TRUE(ThoughtlessPlayer::parse(play.player, player)) << play.player;
    ASSERT_TRUE(game.load(std::string("maps\\") + play.level + ".brel"));
    ASSERT_EQ(HeadlessGame::drops(), 128u);
    const headless::Outcome outcome = player.play(game, kLongestPlay);
    if (!outcome.won)
    {
        // A play that stopped early with water left was no play at all.
        EXPECT_TRUE(outcome.seconds >= kLongestPlay || HeadlessGame::allWaterLost())
            << "the simulation stopped at " << outcome.seconds << " s";
        return;
    }
    const bool allowed = player.kind() != ThoughtlessPlayer::Kind::Random && outcome.drops <= kMostDropsKept;
    EXPECT_TRUE(allowed) << play.level << " is won by " << play.player << " in " << outcome.seconds << " s keeping "
                         << outcome.drops << " drops";
}

// The player in a test's name: "switch:-40,30,20" becomes switch_m40_30_20.
std::string playName(const ::testing::TestParamInfo<Play>& info)
{
    std::string name;
    for (const char* c = info.param.player; *c; ++c)
    {
        if (*c == '-')
            name += 'm';
        else if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else
            name += '_';
    }
    return name;
}

std::vector<Play> playsOn(const char* level, std::initializer_list<const char*> players)
{
    std::vector<Play> plays;
    for (const char* player : players)
        plays.push_back({level, player});
    return plays;
}

// The players most likely to win a level that asks for a wait on one side
// and then a quick way on to the other: tilts the way on, the steepest
// first; switches that hold the water left (in a basin, a cup) for a while
// and then go right, or go right and then hold left; swings slow enough to
// hold the water on each side, and quick ones that shake it through; and
// the sweep's first six random players. Each play that wins nothing lasts
// 480 s of game time, about 2 s of processor time.
#define THOUGHTLESS_PLAYERS                                                                                            \
    "const:-10", "const:-20", "const:-30", "const:-40", "switch:20,-30,20", "switch:30,-20,30", "switch:10,-40,45",    \
        "switch:40,-30,10", "switch:-30,20,60", "switch:-20,30,90", "swing:30,20,right", "swing:40,20,left",           \
        "swing:40,12,right", "swing:25,30,left", "swing:35,8,left", "swing:15,4,right", "random:0", "random:1",       \
        "random:2", "random:3", "random:4", "random:5"

// The sanitizer build, many times slower, would play these for hours.
#if defined(__SANITIZE_ADDRESS__)
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ThoughtlessPlayerTest);
#else
INSTANTIATE_TEST_SUITE_P(testLevel, ThoughtlessPlayerTest,
                         ::testing::ValuesIn(playsOn("testLevel", {THOUGHTLESS_PLAYERS})), playName);
INSTANTIATE_TEST_SUITE_P(trial2_sieve, ThoughtlessPlayerTest,
                         ::testing::ValuesIn(playsOn("trial2_sieve", {THOUGHTLESS_PLAYERS})), playName);
INSTANTIATE_TEST_SUITE_P(trial3_steamworks, ThoughtlessPlayerTest,
                         ::testing::ValuesIn(playsOn("trial3_steamworks", {THOUGHTLESS_PLAYERS})), playName);
INSTANTIATE_TEST_SUITE_P(trial4_still, ThoughtlessPlayerTest,
                         ::testing::ValuesIn(playsOn("trial4_still", {THOUGHTLESS_PLAYERS})), playName);
INSTANTIATE_TEST_SUITE_P(trial5_fans, ThoughtlessPlayerTest,
                         ::testing::ValuesIn(playsOn("trial5_fans", {THOUGHTLESS_PLAYERS})), playName);
INSTANTIATE_TEST_SUITE_P(trial6_foundry, ThoughtlessPlayerTest,
                         ::testing::ValuesIn(playsOn("trial6_foundry", {THOUGHTLESS_PLAYERS})), playName);
#endif

} // namespace
