// A play of the level sweep and the lean test runs in a process of its own
// (tools/headless/PlayProcess.h) and starts as a fresh game does, whatever
// the process that asks for it did before: its outcome is that of the same
// play in a game that nothing came before.

#include "support/EnteredFolder.h"

#include "engine/MathHelpers.h"
#include "tools/LevelText.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/headless/PlayProcess.h"
#include "tools/headless/SweepRules.h"
#include "tools/headless/ThoughtlessPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using headless::Outcome;
using headless::ThoughtlessPlayer;

const std::string kDataDir = std::string(QUENMERE_BINARY_DIR) + "/data";
const std::string kSweep = std::string(QUENMERE_BINARY_DIR) + "/tools/levelsweep";

// A box whose floor is the level's end: the water falls in and wins within
// a second, whatever the tilt, so a play costs little.
const char* const kCupLevel = R"(version 12
water 0 -100
camera 0 -100
polygon id=1 surface=3
  points -200 0  200 0  200 20  -200 20
polygon id=2 surface=3
  points -200 -300  -180 -300  -180 0  -200 0
polygon id=3 surface=3
  points 180 -300  200 -300  200 0  180 0
trigger type=801 corners=-180,-60,180,-60,180,0,-180,0
)";

class PlayProcessTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(kDataDir + "/cfg"))
            GTEST_SKIP() << "no built data folder";
        ASSERT_TRUE(std::filesystem::exists(kSweep)) << kSweep;
        level = (std::filesystem::temp_directory_path() / ("playprocess-" + std::to_string(getpid()) + ".brel"));
        std::ofstream(level, std::ios::binary) << leveltext::compile(kCupLevel);
    }
    void TearDown() override
    {
        if (!level.empty())
            std::filesystem::remove(level);
    }

    headless::PlayRequest request(const std::string& player) const { return {kSweep, kDataDir, level, player}; }

    // The play in a child of this process, which has loaded nothing yet:
    // a game as fresh as a new program's.
    Outcome playInFreshChild(const std::string& name) const
    {
        ThoughtlessPlayer player = ThoughtlessPlayer::constant(0.0f);
        EXPECT_TRUE(ThoughtlessPlayer::parse(name, player));
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            foldertest::EnteredFolder folder;
            headless::HeadlessGame game;
            if (!folder.enter(kDataDir))
                _exit(1);
            game.start();
            if (!game.load(level))
                _exit(1);
            const std::string line = headless::outcomeLine(player.play(game, headless::kLongestPlay)) + "\n";
            _exit(write(fds[1], line.data(), line.size()) == ssize_t(line.size()) ? 0 : 1);
        }
        close(fds[1]);
        std::string line;
        char buffer[256];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            line.append(buffer, std::size_t(n));
        close(fds[0]);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        Outcome outcome;
        EXPECT_TRUE(headless::readOutcomeLine(line.substr(0, line.find('\n')), outcome)) << line;
        return outcome;
    }

    std::string level;
};

void expectSame(const Outcome& a, const Outcome& b)
{
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.drops, b.drops);
    EXPECT_EQ(a.seconds, b.seconds);
    EXPECT_EQ(a.comebacks, b.comebacks);
    EXPECT_EQ(a.areas, b.areas);
    EXPECT_EQ(a.lastAreaSeconds, b.lastAreaSeconds);
}

TEST_F(PlayProcessTest, APlayApartIsAFreshGamesPlayWhateverCameBefore)
{
    const char* const players[] = {"const:-30", "swing:40,1,left+keys", "short:3+keys"};
    std::vector<Outcome> fresh;
    for (const char* player : players)
    {
        fresh.push_back(playInFreshChild(player));
        EXPECT_TRUE(fresh.back().won) << player;
    }
    // This process now loads the level and draws from the game's random
    // generator, as a sweep that played in it would have.
    {
        foldertest::EnteredFolder folder;
        ASSERT_TRUE(folder.enter(kDataDir));
        headless::HeadlessGame game;
        game.start();
        ASSERT_TRUE(game.load(level));
        ThoughtlessPlayer::constant(20.0f).play(game, 2.0f);
        for (int i = 0; i < 1000; ++i)
            randomFloat();
        game.stop();
    }
    for (std::size_t i = 0; i < std::size(players); ++i)
    {
        SCOPED_TRACE(players[i]);
        Outcome apart;
        ASSERT_TRUE(headless::playApart(request(players[i]), apart));
        expectSame(apart, fresh[i]);
    }
}

TEST_F(PlayProcessTest, APlayWithoutAnOutcomeIsNoPlay)
{
    Outcome outcome;
    EXPECT_FALSE(headless::playApart(request("sideways:3"), outcome));
    headless::PlayRequest missing = request("const:0");
    missing.level = level + ".missing.brel";
    EXPECT_FALSE(headless::playApart(missing, outcome));
    headless::PlayRequest noProgram = request("const:0");
    noProgram.program += ".missing";
    EXPECT_FALSE(headless::playApart(noProgram, outcome));
}

} // namespace
