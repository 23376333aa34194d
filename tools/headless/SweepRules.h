#pragma once
// What a level is held to by the level sweep (tools/levelsweep.cpp) and by
// the lean test that plays a few of the sweep's players in ./test
// (tests/data/ThoughtlessPlayers_test.cpp): the families of thoughtless
// players, how each is played, and the bounds on what they may win.
//
// A level asks the player to think when
// - no thoughtless player of any family wins it keeping more than
//   kMostDropsKept drops, and
// - each random family wins it with at most kMostRandomWinShare of its
//   seeds.
// Constant tilts, switches and swings are few and regular, so every one of
// them is held to the first bound alone: such a player may chance on a win
// only by losing most of the water.

#include "tools/headless/ThoughtlessPlayer.h"

#include <string>
#include <vector>

namespace headless
{

// The shipped levels, in the order they are played.
const std::vector<std::string>& shippedLevels();

// Every play runs at 16 ms frames (kSixtyHertz) until a win, until no water
// is left, or for this much game time: the time score runs out at 480 s.
constexpr float kLongestPlay = 480.0f;

constexpr unsigned kMostDropsKept = 32;
constexpr unsigned kRandomSeeds = 200;
constexpr double kMostRandomWinShare = 0.05;
// A random family's players in a quick sweep.
constexpr unsigned kQuickRandomSeeds = 5;
// The lean test's players of each family on each level.
constexpr unsigned kLeanPerFamily = 2;

// How the players of a random family draw each hold: its angle, from -40 to
// 40 in steps of 10 or anywhere between, and its length, from the shortest
// to the longest in steps of `holdStep` seconds. A family that leans to a
// side (+1 left, -1 right) takes kSidePercent of its angles from that
// side's 10 to 40 degrees (steps of 10), the rest from anywhere.
struct RandomHolds
{
    const char* name;
    float shortestHold;
    float longestHold;
    float holdStep;
    bool anyAngle;
    int side;
};
constexpr unsigned kSidePercent = 70;

// random, short, long, left, right, any.
const std::vector<RandomHolds>& randomFamilies();
const RandomHolds* randomFamilyNamed(const std::string& name);

// The players of one kind turned one way: "swing", "swing+keys",
// "random", "short+keys".
struct Family
{
    std::string name;
    ThoughtlessPlayer::Kind kind;
    ThoughtlessPlayer::Turn turn;
    const RandomHolds* holds; // the random families' draws, else null

    bool isRandom() const { return holds != nullptr; }
};

// Every family, each kind turned at once and then at keyboard speed.
const std::vector<Family>& families();
const Family* familyNamed(const std::string& name);
// The family a player belongs to.
const Family& familyOf(const ThoughtlessPlayer& player);

// A family's players: every one, or a coarse few (quick); a random family
// plays the seeds from 0 to seeds-1 (at most kQuickRandomSeeds when quick).
std::vector<ThoughtlessPlayer> playersOf(const Family& family, bool quick, unsigned seeds = kRandomSeeds);

// One play beyond the bounds whatever its family: a win keeping more than
// kMostDropsKept drops.
bool beyondBounds(const Outcome& outcome);

// A family's plays on one level, counted.
struct Tally
{
    unsigned played = 0;
    unsigned won = 0;
    unsigned wonBeyond = 0; // won keeping more than kMostDropsKept drops
    unsigned died = 0;      // plays whose process ended without an outcome
    void add(const Outcome* outcome); // null: the play died
};

// The bounds the family's tally breaks, each said in a few words; empty when
// it keeps them all.
std::vector<std::string> brokenBounds(const Family& family, const Tally& tally);

// Whether play `a` came closer to winning than `b`, for choosing the lean
// test's players: wins first, those keeping more water first; then the plays
// whose water got further along the level, as the trigger areas it set off
// tell (HeadlessGame::areasSetOff), the sooner the better, since a player who
// gets far early has the most time left to chance on the rest; then the
// water kept.
bool closerToWinning(const Outcome& a, const Outcome& b);

} // namespace headless
