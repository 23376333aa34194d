/*
 * Defines the fixed sets the level sweep plays and the rules it judges them by: the shipped
 * levels, the random hold families and the families built from them. playersOf expands a family
 * into its players and Tally counts a family's outcomes on a level. brokenBounds turns a tally
 * into the bounds it breaks, and closerToWinning orders two outcomes. The lists are function-local
 * statics, so pointers into them, such as Family::holds, stay valid for the whole program.
 */
#include "tools/headless/SweepRules.h"

#include <cstdio>
#include <tuple>

namespace headless
{

const std::vector<std::string>& shippedLevels()
{
    static const std::vector<std::string> all = {"testLevel",    "trial2_sieve", "trial3_steamworks",
                                                 "trial4_still", "trial5_fans",  "trial6_foundry"};
    return all;
}

const std::vector<RandomHolds>& randomFamilies()
{
    static const std::vector<RandomHolds> all = {
        {"random", 2.0f, 20.0f, 1.0f, false, 0}, // the first family, as it always played
        {"short", 0.3f, 3.0f, 0.1f, false, 0},   // a restless hand
        {"long", 20.0f, 90.0f, 1.0f, false, 0},  // a patient one: long enough for every wait
        {"left", 2.0f, 20.0f, 1.0f, false, +1},
        {"right", 2.0f, 20.0f, 1.0f, false, -1},
        {"any", 2.0f, 20.0f, 1.0f, true, 0}, // angles between the steps
    };
    return all;
}

const RandomHolds* randomFamilyNamed(const std::string& name)
{
    // The returned pointer points into the static list, so it can be compared by address, as
    // familyOf does.
    for (const RandomHolds& holds : randomFamilies())
        if (name == holds.name)
            return &holds;
    return nullptr;
}

namespace
{

const char* kindName(ThoughtlessPlayer::Kind kind)
{
    switch (kind)
    {
    case ThoughtlessPlayer::Kind::Constant:
        return "const";
    case ThoughtlessPlayer::Kind::Switch:
        return "switch";
    case ThoughtlessPlayer::Kind::Swing:
        return "swing";
    case ThoughtlessPlayer::Kind::Random:
        // Falls out of the switch, so Random and any value not listed both give random.
        break;
    }
    return "random";
}

std::vector<Family> allFamilies()
{
    using Kind = ThoughtlessPlayer::Kind;
    using Turn = ThoughtlessPlayer::Turn;
    std::vector<Family> kinds;
    // Three fixed kinds and six random families make nine. Each is listed once turned at once and
    // once with keys, making eighteen, with all the jump ones first.
    for (Kind kind : {Kind::Constant, Kind::Switch, Kind::Swing})
        kinds.push_back({kindName(kind), kind, Turn::Jump, nullptr});
    for (const RandomHolds& holds : randomFamilies())
        kinds.push_back({holds.name, Kind::Random, Turn::Jump, &holds});
    std::vector<Family> all;
    for (Turn turn : {Turn::Jump, Turn::Keys})
        for (Family family : kinds)
        {
            family.turn = turn;
            if (turn == Turn::Keys)
                family.name += "+keys";
            all.push_back(family);
        }
    return all;
}

std::vector<ThoughtlessPlayer> constants(bool quick)
{
    std::vector<ThoughtlessPlayer> players;
    // Full: -40 to 40 in fives, 17 tilts; quick: in tens, 9.
    for (int a = -40; a <= 40; a += quick ? 10 : 5)
        players.push_back(ThoughtlessPlayer::constant(float(a)));
    return players;
}

std::vector<ThoughtlessPlayer> switches(bool quick)
{
    // A switch between equal angles is a constant tilt, played as such.
    const std::vector<int> times = quick ? std::vector<int>{10, 30, 60} : std::vector<int>{5, 10, 20, 30, 45, 60, 90};
    std::vector<ThoughtlessPlayer> players;
    // Full: nine angles give 72 ordered unequal pairs, times 7 durations, for 504 players. Quick:
    // five angles give 20 pairs, times 3 durations, for 60.
    for (int a = -40; a <= 40; a += quick ? 20 : 10)
        for (int b = -40; b <= 40; b += quick ? 20 : 10)
            if (a != b)
                for (int t : times)
                    players.push_back(ThoughtlessPlayer::switching(float(a), float(b), float(t)));
    return players;
}

std::vector<ThoughtlessPlayer> swings(bool quick)
{
    const std::vector<int> periods =
        quick ? std::vector<int>{3, 6, 12, 20} : std::vector<int>{2, 3, 4, 6, 8, 10, 12, 16, 20, 30};
    std::vector<ThoughtlessPlayer> players;
    // Full: 6 angles, 10 periods and 2 sides make 120 players; quick: 3 angles (20, 30, 40), 4
    // periods and 2 sides make 24.
    for (int a = quick ? 20 : 15; a <= 40; a += quick ? 10 : 5)
        for (int p : periods)
            for (bool left : {true, false})
                players.push_back(ThoughtlessPlayer::swing(float(a), float(p), left));
    return players;
}

} // namespace

const std::vector<Family>& families()
{
    static const std::vector<Family> all = allFamilies();
    return all;
}

const Family* familyNamed(const std::string& name)
{
    for (const Family& family : families())
        if (family.name == name)
            return &family;
    return nullptr;
}

const Family& familyOf(const ThoughtlessPlayer& player)
{
    for (const Family& family : families())
        if (family.kind == player.kind() && family.turn == player.turn() && family.holds == player.randomFamily())
            return family;
    return families().front(); // every player belongs to one of them
}

std::vector<ThoughtlessPlayer> playersOf(const Family& family, bool quick, unsigned seeds)
{
    std::vector<ThoughtlessPlayer> players;
    switch (family.kind)
    {
    case ThoughtlessPlayer::Kind::Constant:
        players = constants(quick);
        break;
    case ThoughtlessPlayer::Kind::Switch:
        players = switches(quick);
        break;
    case ThoughtlessPlayer::Kind::Swing:
        players = swings(quick);
        break;
    case ThoughtlessPlayer::Kind::Random:
        // Quick caps the seeds at kQuickRandomSeeds but never raises them: 200 gives 5, and 3
        // gives 3.
        for (unsigned s = 0; s < (quick && seeds > kQuickRandomSeeds ? kQuickRandomSeeds : seeds); ++s)
            players.push_back(ThoughtlessPlayer::random(*family.holds, s));
        break;
    }
    for (ThoughtlessPlayer& player : players)
        player = player.turning(family.turn);
    return players;
}

bool beyondBounds(const Outcome& outcome) { return outcome.won && outcome.drops > kMostDropsKept; }

void Tally::add(const Outcome* outcome)
{
    ++played;
    // A died play still counts as played, so it weighs against the random win share.
    if (!outcome)
    {
        ++died;
        return;
    }
    won += outcome->won ? 1 : 0;
    wonBeyond += beyondBounds(*outcome) ? 1 : 0;
}

std::vector<std::string> brokenBounds(const Family& family, const Tally& tally)
{
    std::vector<std::string> broken;
    char text[128];
    if (tally.died > 0)
    {
        std::snprintf(text, sizeof text, "%u plays died", tally.died);
        broken.push_back(text);
    }
    if (tally.wonBeyond > 0)
    {
        std::snprintf(text, sizeof text, "%u wins keep >%u drops", tally.wonBeyond, kMostDropsKept);
        broken.push_back(text);
    }
    // Compared against the share of all plays: with 200 played, 10 wins keep the bound and 11
    // break it.
    if (family.isRandom() && double(tally.won) > kMostRandomWinShare * double(tally.played))
    {
        std::snprintf(text, sizeof text, "%u of %u win (at most %g%% may)", tally.won, tally.played,
                      kMostRandomWinShare * 100.0);
        broken.push_back(text);
    }
    return broken;
}

bool closerToWinning(const Outcome& a, const Outcome& b)
{
    if (a.won != b.won)
        return a.won;
    // Tuples compare left to right, and seconds are negated so the smaller time ranks higher. For
    // two wins keeping 40 drops, one at 100 s and one at 120 s, the 100 s play ranks closer.
    if (a.won)
        return std::make_tuple(a.drops, -a.seconds) > std::make_tuple(b.drops, -b.seconds);
    // Further along, sooner, keeping more water.
    return std::make_tuple(a.areas, -a.lastAreaSeconds, a.drops) >
           std::make_tuple(b.areas, -b.lastAreaSeconds, b.drops);
}

} // namespace headless
