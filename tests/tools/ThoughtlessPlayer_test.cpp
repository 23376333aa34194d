// The thoughtless players of the level sweep and the lean test: their text
// forms, their families and draws, the bounds a level is held to, the lean
// test's table, and the keyboard hand that turns the view through the
// game's own turning.

#include "support/EnteredFolder.h"

#include "engine/GLWindow.h"
#include "game/Camera.h"
#include "platform/VirtualKeys.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/headless/LeanTable.h"
#include "tools/headless/PlayProcess.h"
#include "tools/headless/SweepRules.h"
#include "tools/headless/ThoughtlessPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using headless::Family;
using headless::Outcome;
using headless::ThoughtlessPlayer;

TEST(ThoughtlessPlayerText, ReadsBackWhatItWrites)
{
    for (const char* text :
         {"const:-20", "const:12.5+keys", "switch:-40,30,20", "switch:10,-40,45+keys", "swing:25,8,left",
          "swing:40,16,right+keys", "random:7", "random:4294967295+keys", "short:0", "long:199+keys", "left:3",
          "right:3+keys", "any:150"})
    {
        ThoughtlessPlayer player = ThoughtlessPlayer::constant(0.0f);
        ASSERT_TRUE(ThoughtlessPlayer::parse(text, player)) << text;
        EXPECT_EQ(player.name(), text);
        const bool keys = std::string(text).find("+keys") != std::string::npos;
        EXPECT_EQ(player.turn(), keys ? ThoughtlessPlayer::Turn::Keys : ThoughtlessPlayer::Turn::Jump) << text;
    }
}

TEST(ThoughtlessPlayerText, RefusesWhatNamesNoPlayer)
{
    for (const char* text : {"", "const", "const:", "const:x", "const:1,2", "const:1+key", "const:1+keys+keys",
                             "+keys", "switch:1,2", "swing:30,0,left", "swing:30,8,up", "random:-1", "random:",
                             "random:1.5", "random:4294967296", "short:x", "sideways:3", "Random:3"})
    {
        ThoughtlessPlayer player = ThoughtlessPlayer::constant(0.0f);
        EXPECT_FALSE(ThoughtlessPlayer::parse(text, player)) << text;
    }
}

// Every player of every family comes back to that family from its name, so
// a win the sweep lists is replayed (--play) and counted where it belongs.
TEST(ThoughtlessFamilies, EachPlayerIsOfItsFamilyByItsName)
{
    std::set<std::string> familyNames;
    for (const Family& family : headless::families())
    {
        EXPECT_TRUE(familyNames.insert(family.name).second) << family.name;
        EXPECT_EQ(headless::familyNamed(family.name), &family);
        for (bool quick : {false, true})
        {
            const std::vector<ThoughtlessPlayer> players = headless::playersOf(family, quick);
            ASSERT_FALSE(players.empty()) << family.name;
            if (family.isRandom())
            {
                EXPECT_EQ(players.size(), quick ? headless::kQuickRandomSeeds : headless::kRandomSeeds);
            }
            std::set<std::string> names;
            for (const ThoughtlessPlayer& player : players)
            {
                EXPECT_TRUE(names.insert(player.name()).second) << player.name() << " twice in " << family.name;
                ThoughtlessPlayer again = ThoughtlessPlayer::constant(0.0f);
                ASSERT_TRUE(ThoughtlessPlayer::parse(player.name(), again)) << player.name();
                EXPECT_EQ(&headless::familyOf(again), &family) << player.name();
            }
            if (quick)
            {
                EXPECT_LT(players.size(), headless::playersOf(family, false).size()) << family.name;
            }
        }
    }
    // Each kind is played both ways: 3 regular kinds and 6 random families.
    EXPECT_EQ(headless::families().size(), 2u * (3u + headless::randomFamilies().size()));
    for (const char* name : {"const", "swing+keys", "random", "short", "long+keys", "left", "right+keys", "any"})
        EXPECT_NE(headless::familyNamed(name), nullptr) << name;
}

// What a random family's players hold, sampled every 0.1 s of 480 s over its
// 200 seeds.
struct HeldAngles
{
    double leftShare = 0.0;  // of the time at 10 to 40 degrees
    double rightShare = 0.0; // at -40 to -10
    double offStep = 0.0;    // between the steps of 10 degrees
    float shortestRun = 1e9f; // the shortest time between two changes of angle
    double meanRun = 0.0;
    bool withinLimits = true;
};

HeldAngles sample(const headless::RandomHolds& family)
{
    HeldAngles held;
    double samples = 0.0, runs = 0.0, runTime = 0.0;
    for (uint32_t seed = 0; seed < headless::kRandomSeeds; ++seed)
    {
        ThoughtlessPlayer player = ThoughtlessPlayer::random(family, seed);
        float last = player.angleAt(0.0f);
        float changed = 0.0f;
        for (int step = 1; step <= 4800; ++step)
        {
            const float t = float(step) * 0.1f;
            const float a = player.angleAt(t);
            held.withinLimits = held.withinLimits && a >= -40.0f && a <= 40.0f;
            samples += 1.0;
            held.leftShare += a >= 10.0f ? 1.0 : 0.0;
            held.rightShare += a <= -10.0f ? 1.0 : 0.0;
            held.offStep += std::fmod(std::fabs(a), 10.0f) != 0.0f ? 1.0 : 0.0;
            if (a != last)
            {
                if (changed > 0.0f)
                {
                    held.shortestRun = std::min(held.shortestRun, t - changed);
                    runs += 1.0;
                    runTime += t - changed;
                }
                changed = t;
                last = a;
            }
        }
    }
    held.leftShare /= samples;
    held.rightShare /= samples;
    held.offStep /= samples;
    held.meanRun = runTime / runs;
    return held;
}

// The share of the time a random family holds the view at 10 to 40 degrees
// to one side (+1 left, -1 right): a family that leans takes kSidePercent of
// its holds from its side and the rest from anywhere, where four of the
// nine steps lie on each side (or 30 of the 80 degrees, between the steps).
double expectedShare(const headless::RandomHolds& family, int side)
{
    const double anywhere = family.anyAngle ? 30.0 / 80.0 : 4.0 / 9.0;
    if (family.side == 0)
        return anywhere;
    const double leaning = headless::kSidePercent / 100.0;
    return (family.side == side ? leaning : 0.0) + (1.0 - leaning) * anywhere;
}

TEST(ThoughtlessFamilies, RandomFamiliesHoldWhatTheyPromise)
{
    for (const headless::RandomHolds& family : headless::randomFamilies())
    {
        SCOPED_TRACE(family.name);
        const HeldAngles held = sample(family);
        EXPECT_TRUE(held.withinLimits);
        const double slack = 0.04;
        EXPECT_NEAR(held.leftShare, expectedShare(family, +1), slack);
        EXPECT_NEAR(held.rightShare, expectedShare(family, -1), slack);
        EXPECT_EQ(held.offStep > 0.9, family.anyAngle);
        EXPECT_EQ(held.offStep == 0.0, !family.anyAngle);
        // A change of angle comes only at the end of a hold; holds of the
        // same angle in a row make longer runs.
        EXPECT_GE(held.shortestRun, family.shortestHold - 0.11f);
        EXPECT_LT(held.meanRun, 2.0 * family.longestHold);
        EXPECT_GT(held.meanRun, family.shortestHold);
    }
}

TEST(SweepRules, ASingleWinIsBeyondTheBoundsOnlyKeepingMoreThan32Drops)
{
    struct Case
    {
        bool won;
        unsigned drops;
        bool beyond;
    };
    for (const Case& c : {Case{true, 33, true}, Case{true, 128, true}, Case{true, 32, false}, Case{true, 1, false},
                          Case{false, 128, false}})
    {
        Outcome o;
        o.won = c.won;
        o.drops = c.drops;
        EXPECT_EQ(headless::beyondBounds(o), c.beyond) << c.won << " " << c.drops;
    }
}

TEST(SweepRules, FamiliesBreakTheBoundsAsTheSweepCountsThem)
{
    struct Case
    {
        const char* family;
        unsigned played, won, wonBeyond, died;
        std::size_t broken;
    };
    const Case cases[] = {
        {"const", 17, 3, 0, 0, 0},          // wins that lose most of the water
        {"switch+keys", 504, 1, 1, 0, 1},   // one win keeping too much
        {"swing", 120, 0, 0, 1, 1},         // a play that died says nothing
        {"random", 200, 10, 0, 0, 0},       // 5% of the seeds
        {"short+keys", 200, 11, 0, 0, 1},   // more than 5%
        {"any", 200, 11, 2, 0, 2},          // both
        {"left", 5, 1, 0, 0, 1},            // a quick sweep's share
        {"right", 5, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const Family* family = headless::familyNamed(c.family);
        ASSERT_NE(family, nullptr) << c.family;
        headless::Tally tally;
        for (unsigned i = 0; i < c.played; ++i)
        {
            Outcome o;
            o.won = i < c.won;
            o.drops = i < c.wonBeyond ? 40 : 20;
            tally.add(i >= c.played - c.died ? nullptr : &o);
        }
        EXPECT_EQ(tally.won, c.won) << c.family;
        EXPECT_EQ(tally.wonBeyond, c.wonBeyond) << c.family;
        EXPECT_EQ(headless::brokenBounds(*family, tally).size(), c.broken) << c.family;
    }
}

Outcome outcome(bool won, unsigned drops, float seconds, unsigned areas, float lastArea)
{
    Outcome o;
    o.won = won;
    o.drops = drops;
    o.seconds = seconds;
    o.areas = areas;
    o.lastAreaSeconds = lastArea;
    return o;
}

TEST(SweepRules, TheLeanTestTakesThePlayersClosestToWinning)
{
    // From closest to furthest.
    const std::vector<Outcome> order = {
        outcome(true, 40, 300.0f, 20, 290.0f), // keeps the most water
        outcome(true, 12, 200.0f, 20, 190.0f),
        outcome(true, 12, 250.0f, 22, 190.0f), // as much, later
        outcome(false, 3, 480.0f, 30, 400.0f), // furthest of those that lost
        outcome(false, 128, 480.0f, 18, 100.0f),
        outcome(false, 128, 480.0f, 18, 300.0f), // as far, later
        outcome(false, 90, 480.0f, 18, 300.0f),  // as far as soon, less water
        outcome(false, 128, 480.0f, 4, 0.0f),
    };
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = 0; j < order.size(); ++j)
            EXPECT_EQ(headless::closerToWinning(order[i], order[j]), i < j) << i << " against " << j;
}

TEST(PlayOutcome, ItsLineReadsBackBitForBit)
{
    const Outcome o = outcome(true, 117, 123.456789f, 23, 0.1f + 0.2f);
    Outcome back;
    ASSERT_TRUE(headless::readOutcomeLine(headless::outcomeLine(o), back)) << headless::outcomeLine(o);
    EXPECT_EQ(back.won, o.won);
    EXPECT_EQ(back.drops, o.drops);
    EXPECT_EQ(back.seconds, o.seconds);
    EXPECT_EQ(back.areas, o.areas);
    EXPECT_EQ(back.lastAreaSeconds, o.lastAreaSeconds);
    const std::string line = headless::outcomeLine(o);
    for (const std::string& broken : {std::string(), line.substr(0, line.find(" areas")), line + " more", "won " + line,
                                      std::string("outcome won=2") + line.substr(line.find(" drops"))})
        EXPECT_FALSE(headless::readOutcomeLine(broken, back)) << broken;
}

// The sweep writes a level's lines of the lean table anew and leaves the
// rest as it was; the test reads back what it wrote.
TEST(LeanTable, ALevelsLinesAreWrittenAnewInTheirPlace)
{
    const std::string file = std::filesystem::temp_directory_path() / ("leantable-" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream out(file);
        out << "# the table\n"
            << "\n"
            << "trial2_sieve const:-40 # old\n"
            << "# trial2_sieve: an old note\n"
            << "trial2_sieve random:3\n"
            << "trial4_still swing:40,16,left+keys   # stays\n";
    }
    const std::vector<std::string> sieve = {headless::leanNote("trial2_sieve", "a new note"),
                                            headless::leanLine("trial2_sieve", "any:7+keys", "close"),
                                            headless::leanLine("trial2_sieve", "switch:10,-40,45", "closer")};
    ASSERT_TRUE(headless::replaceLeanLines(file, "trial2_sieve", sieve));
    ASSERT_TRUE(headless::replaceLeanLines(file, "trial6_foundry", {headless::leanLine("trial6_foundry", "long:1", "")}));

    const headless::LeanTable table = headless::readLeanTable(file);
    EXPECT_TRUE(table.faults.empty());
    std::vector<std::string> plays;
    for (const headless::LeanPlay& play : table.plays)
        plays.push_back(play.level + " " + play.player + " @" + std::to_string(play.line));
    EXPECT_EQ(plays, (std::vector<std::string>{"trial2_sieve any:7+keys @4", "trial2_sieve switch:10,-40,45 @5",
                                               "trial4_still swing:40,16,left+keys @6", "trial6_foundry long:1 @7"}));
    std::ifstream in(file);
    std::string first, second, third;
    std::getline(in, first);
    std::getline(in, second);
    std::getline(in, third);
    EXPECT_EQ(first, "# the table");
    EXPECT_EQ(third, "# trial2_sieve: a new note");
    std::filesystem::remove(file);
}

TEST(LeanTable, LinesThatNameNoPlayAreFaults)
{
    const std::string file = std::filesystem::temp_directory_path() / ("leantable-faults-" + std::to_string(getpid()) + ".txt");
    std::ofstream(file) << "testLevel\ntestLevel const:-40 const:-30\ntestLevel sideways:3 # no such\n"
                           "testLevel const:-40\n";
    const headless::LeanTable table = headless::readLeanTable(file);
    EXPECT_EQ(table.faults.size(), 3u);
    EXPECT_EQ(table.plays.size(), 1u);
    std::filesystem::remove(file);
    EXPECT_EQ(headless::readLeanTable(file).faults.size(), 1u); // no file at all
}

// The keyboard hand turns the view through Camera::doTurning with the
// shipped camera settings, holding the keys of the headless game.
class KeyboardHandTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        const std::string data = std::string(QUENMERE_BINARY_DIR) + "/data";
        if (!std::filesystem::is_directory(data + "/cfg"))
            GTEST_SKIP() << "no built data folder";
        ASSERT_TRUE(folder.enter(data));
        Camera::initialise();
        ASSERT_GT(Camera::keyboardTurnSpeed, 0.0f);
    }

    // Steers from `from` towards `to` for `seconds` at 16 ms frames; returns
    // when the view first came within a degree of `to`.
    float steer(float from, float to, float seconds)
    {
        Camera::angle = from;
        Camera::angularVelocity = 0.0f;
        float arrived = -1.0f;
        for (float t = 0.0f; t < seconds; t += frame)
        {
            game->holdTurnKey(ThoughtlessPlayer::turnKeyTowards(to, Camera::angle, Camera::angularVelocity, frame));
            Camera::doTurning(frame);
            if (arrived < 0.0f && std::fabs(Camera::angle - to) <= 1.0f)
                arrived = t + frame;
        }
        return arrived;
    }

    static constexpr float frame = 0.016f;
    foldertest::EnteredFolder folder;
    std::optional<headless::HeadlessGame> game{std::in_place};
};

TEST_F(KeyboardHandTest, TheViewSettlesNearTheTargetAtKeyboardSpeed)
{
    struct Case
    {
        float from, to;
    };
    for (const Case& c : {Case{0, 25}, Case{0, -17.3f}, Case{-40, 40}, Case{40, -40}, Case{12, 13.5f}, Case{30, -5},
                          Case{-20, -20.4f}})
    {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        const float arrived = steer(c.from, c.to, 4.0f);
        ASSERT_GE(arrived, 0.0f) << "never came near; at " << Camera::angle;
        // No faster than the keyboard turns.
        EXPECT_GE(arrived, (std::fabs(c.to - c.from) - 1.0f) / Camera::keyboardTurnSpeed);
        // Settled: within half a frame's turn, still, and the keys let go,
        // but at the view's stop, which is held against.
        const bool atStop = std::fabs(c.to) >= Camera::maxAngle;
        EXPECT_NEAR(Camera::angle, c.to, atStop ? 0.0f : 0.5f * Camera::keyboardTurnSpeed * frame);
        EXPECT_NEAR(Camera::angularVelocity, 0.0f, 0.01f);
        EXPECT_EQ(GLWindow::keyHeldByEvents(virtualKey::Left), atStop && c.to > 0.0f);
        EXPECT_EQ(GLWindow::keyHeldByEvents(virtualKey::Right), atStop && c.to < 0.0f);
    }
}

TEST_F(KeyboardHandTest, ATargetThatMovesOnIsFollowedWithoutHunting)
{
    // A swing's change comes while the view is still on its way: the hand
    // turns back at once and settles, pressing each key in one stretch.
    steer(0.0f, 30.0f, 0.5f);
    ASSERT_GT(Camera::angle, 5.0f);
    int presses = 0;
    int held = 0;
    for (float t = 0.0f; t < 3.0f; t += frame)
    {
        const int key = ThoughtlessPlayer::turnKeyTowards(-20.0f, Camera::angle, Camera::angularVelocity, frame);
        if (key != 0 && key != held)
            ++presses;
        held = key;
        game->holdTurnKey(key);
        Camera::doTurning(frame);
    }
    EXPECT_NEAR(Camera::angle, -20.0f, 0.6f);
    EXPECT_LE(presses, 2);
}

TEST_F(KeyboardHandTest, WithoutTheHeadlessGameNoKeyIsHeld)
{
    game->holdTurnKey(+1);
    EXPECT_TRUE(GLWindow::keyHeldByEvents(virtualKey::Left));
    EXPECT_FALSE(GLWindow::keyHeldByEvents(virtualKey::Right));
    game.reset();
    // The keys are the window's again, and there is none.
    EXPECT_FALSE(GLWindow::keyHeldByEvents(virtualKey::Left));
    Camera::angle = 0.0f;
    Camera::angularVelocity = 0.0f;
    Camera::doTurning(frame);
    EXPECT_EQ(Camera::angle, 0.0f);
}

} // namespace
