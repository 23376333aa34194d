// Players who tilt the level without looking at the water must not win a
// shipped level: a level that they win does not ask the player to think.
// Each level meets the most dangerous few of each kind that the level sweep
// plays in full (build/tools/levelsweep): a constant tilt, a single switch
// and a regular swing may win only by losing more than three quarters of the
// water, and of the sweep's twenty random players at most one may win at all.
// One level's players alone: --gtest_filter='*trial4_still*'.

#include "support/EnteredFolder.h"

#include "game/Camera.h"
#include "menus/GameMenus.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/headless/ThoughtlessPlayer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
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
    EXPECT_LE(outcome.drops, kMostDropsKept) << play.level << " is won by " << play.player << " in " << outcome.seconds << " s keeping "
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
// hold the water on each side, and quick ones that shake it through. Each
// play that wins nothing lasts 480 s of game time, about 2 s of processor
// time.
#define THOUGHTLESS_PLAYERS                                                                                            \
    "const:-10", "const:-20", "const:-30", "const:-40", "switch:20,-30,20", "switch:30,-20,30", "switch:10,-40,45",    \
        "switch:40,-30,10", "switch:-30,20,60", "switch:-20,30,90", "swing:30,20,right", "swing:40,20,left",           \
        "swing:40,12,right", "swing:25,30,left", "swing:35,8,left", "swing:15,4,right"

// Random players hold random angles for random times: one may chance on the
// way through now and then, so the rule is a share, played out in full with
// the sweep's own twenty players.
constexpr unsigned kRandomPlayers = 20;
constexpr unsigned kMostRandomWins = 1;

class ThoughtlessRandomPlayersTest : public ThoughtlessPlayerTest
{
};

// Plays the player in a process of its own, forked from this one with the
// level just loaded, as the sweep does: each play starts from the very
// state the level loads to, whatever an earlier play left behind. False
// when the play's process failed.
bool playApart(HeadlessGame& game, ThoughtlessPlayer player, headless::Outcome& outcome)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        close(fds[0]);
        const headless::Outcome played = player.play(game, kLongestPlay);
        _exit(write(fds[1], &played, sizeof played) == ssize_t(sizeof played) ? 0 : 1);
    }
    close(fds[1]);
    const bool read = ::read(fds[0], &outcome, sizeof outcome) == ssize_t(sizeof outcome);
    close(fds[0]);
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && read;
}

TEST_P(ThoughtlessRandomPlayersTest, WinAtMostOneInTwenty)
{
    const Play& play = GetParam();
    ASSERT_TRUE(game.load(std::string("maps\\") + play.level + ".brel"));
    ASSERT_EQ(HeadlessGame::drops(), 128u);
    unsigned wins = 0;
    for (unsigned seed = 0; seed < kRandomPlayers; ++seed)
    {
        const ThoughtlessPlayer player = ThoughtlessPlayer::random(seed);
        headless::Outcome outcome;
        ASSERT_TRUE(playApart(game, player, outcome)) << player.name() << ": the play's process failed";
        if (outcome.won)
        {
            ++wins;
            std::printf("%s is won by %s in %.0f s keeping %u drops\n", play.level, player.name().c_str(),
                        outcome.seconds, outcome.drops);
        }
        else
        {
            EXPECT_TRUE(outcome.seconds >= kLongestPlay || outcome.drops == 0)
                << player.name() << ": the simulation stopped at " << outcome.seconds << " s";
        }
    }
    EXPECT_LE(wins, kMostRandomWins) << play.level << " is won by " << wins << " of " << kRandomPlayers
                                     << " random players";
}

// The sanitizer build, many times slower, would play these for hours.
#if defined(__SANITIZE_ADDRESS__)
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ThoughtlessPlayerTest);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ThoughtlessRandomPlayersTest);
#else
// The Long Tilt: the swing that won it before its waits (+-25 every 10 s), the
// swing that holds each way longest (15 s, short of either wait), and a
// switch that holds left for the bucket and then runs right.
INSTANTIATE_TEST_SUITE_P(testLevel, ThoughtlessPlayerTest,
                         ::testing::ValuesIn(playsOn("testLevel", {THOUGHTLESS_PLAYERS, "switch:30,-30,30", "swing:25,20,right",
                                                                   "swing:30,30,left"})), playName);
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
INSTANTIATE_TEST_SUITE_P(ShippedLevels, ThoughtlessRandomPlayersTest,
                         ::testing::Values(Play{"testLevel", "random"}, Play{"trial2_sieve", "random"},
                                           Play{"trial3_steamworks", "random"}, Play{"trial4_still", "random"},
                                           Play{"trial5_fans", "random"}, Play{"trial6_foundry", "random"}),
                         [](const ::testing::TestParamInfo<Play>& info) { return std::string(info.param.level); });
#endif

} // namespace
