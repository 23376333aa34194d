// levelsweep: plays levels with players who tilt without looking at the
// water, and says whether such a player wins them. The families of players
// and the bounds a level must keep are in tools/headless/SweepRules.h.
//
// Usage: levelsweep [options] [LEVEL ...]
//   LEVEL      a shipped level's name (trial4_still), a level file (.brel), or
//              a level's text (data/maps/trial4_still.txt), compiled here, so
//              a level can be swept without rebuilding; all six shipped
//              levels when none is given
//   --quick    a coarse few of each family, for trying a design quickly
//   --families=const,swing+keys,...   the families to play (all when not
//              given; --kinds= is the same)
//   --seeds=N  each random family's players (seeds 0 to N-1; 200 when not
//              given)
//   -j N       plays at once (4 when not given)
//   --wins     lists every player that wins
//   --lean     prints the lean test's lines for each level: the players of
//              each family who came closest to winning
//   --lean=FILE   writes them into the lean test's table too, in place of
//              the level's lines there (tests/data/ThoughtlessPlayers.txt)
//   --lean-within-bounds   takes the lean test's players only from those
//              who keep the bounds, so the table passes while a failing
//              level waits for its redesign
//   --play=PLAYER   plays one player (const:-20, switch:-40,30,20+keys,
//              swing:25,8,left, random:7, short:3+keys; see
//              tools/headless/ThoughtlessPlayer.h), printing the water every
//              second
//   --outcome  with --play: prints only the outcome, as one line
//   --data=DIR the data folder (build/data beside this program when not given)
//
// Each play runs in a process of its own: this program started anew with
// --play and --outcome, which loads the level as a fresh game does, so no
// play inherits anything from the sweep or another play. The exit status is
// 1 when a level fails, 2 when a level cannot be played.

#include "game/Camera.h"
#include "platform/PlatformFile.h"
#include "tools/LevelText.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/headless/LeanTable.h"
#include "tools/headless/PlayProcess.h"
#include "tools/headless/SweepRules.h"
#include "tools/headless/ThoughtlessPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using headless::Family;
using headless::HeadlessGame;
using headless::Outcome;
using headless::ThoughtlessPlayer;

struct Options
{
    bool quick = false;
    std::vector<const Family*> families;
    unsigned seeds = headless::kRandomSeeds;
    unsigned jobs = 4;
    std::string play;
    bool outcomeOnly = false;
    bool listWins = false;
    bool lean = false;
    std::string leanFile;
    bool leanWithinBounds = false;
    std::string data;
    std::vector<std::string> levels;
};

struct LevelToPlay
{
    std::string name;
    std::string gamePath; // as the game loads it
    std::string argument; // as a play's process is given it
    std::string compiled; // a file made here, removed at the end
};

// A play of the sweep and how it ended.
struct Play
{
    ThoughtlessPlayer player;
    bool finished = false; // false when the play's process died
    Outcome outcome;
};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

double wallSeconds()
{
    struct timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::vector<Play> playsFor(const Options& options)
{
    std::vector<Play> plays;
    for (const Family* family : options.families)
        for (const ThoughtlessPlayer& player : headless::playersOf(*family, options.quick, options.seeds))
            plays.push_back({player, false, {}});
    return plays;
}

// Plays every play, `jobs` at a time, each in a process of its own; adds
// their processor time to `cpu`.
void playAll(const LevelToPlay& level, const Options& options, std::vector<Play>& plays, double& cpu)
{
    const std::string program = fs::canonical("/proc/self/exe").string();
    std::vector<headless::PlayProcess> running;
    std::vector<std::size_t> runningPlay;
    std::size_t next = 0;
    std::size_t done = 0;
    const bool showProgress = isatty(STDERR_FILENO);
    while (done < plays.size())
    {
        while (running.size() < options.jobs && next < plays.size())
        {
            headless::PlayProcess process;
            if (!process.start({program, options.data, level.argument, plays[next].player.name()}))
            {
                std::perror("levelsweep: a play's process");
                std::exit(2);
            }
            running.push_back(std::move(process));
            runningPlay.push_back(next++);
        }
        std::vector<pollfd> outputs;
        for (const headless::PlayProcess& process : running)
            outputs.push_back({process.output(), POLLIN, 0});
        if (poll(outputs.data(), outputs.size(), -1) < 0)
            continue;
        for (std::size_t i = running.size(); i-- > 0;)
        {
            if (outputs[i].revents == 0 || !running[i].readSome())
                continue;
            Play& play = plays[runningPlay[i]];
            play.finished = running[i].finish(play.outcome, &cpu);
            running.erase(running.begin() + long(i));
            runningPlay.erase(runningPlay.begin() + long(i));
            ++done;
        }
        if (showProgress)
            std::fprintf(stderr, "\r%s: %zu of %zu plays", level.name.c_str(), done, plays.size());
    }
    if (showProgress)
        std::fprintf(stderr, "\r%*s\r", 60, "");
}

std::string describe(const Outcome& o)
{
    char text[128];
    if (o.won)
        std::snprintf(text, sizeof text, "won keeping %u drops in %.1f s", o.drops, double(o.seconds));
    else
        std::snprintf(text, sizeof text, "not won: %u trigger areas, the last at %.1f s; %u drops at the end",
                      o.areas, double(o.lastAreaSeconds), o.drops);
    return text;
}

// The family's plays, in the sweep's order.
std::vector<const Play*> playsOf(const Family& family, const std::vector<Play>& plays)
{
    std::vector<const Play*> mine;
    for (const Play& play : plays)
        if (&headless::familyOf(play.player) == &family)
            mine.push_back(&play);
    return mine;
}

// Prints one family's line; returns its broken bounds, each said with the
// family's name.
std::vector<std::string> reportFamily(const Family& family, const std::vector<const Play*>& plays)
{
    headless::Tally tally;
    const Play* best = nullptr;
    for (const Play* play : plays)
    {
        tally.add(play->finished ? &play->outcome : nullptr);
        if (play->finished && play->outcome.won &&
            (!best || headless::closerToWinning(play->outcome, best->outcome)))
            best = play;
    }
    std::vector<std::string> broken = headless::brokenBounds(family, tally);
    char bestText[96] = "-";
    if (best)
        std::snprintf(bestText, sizeof bestText, "%u drops in %.1f s by %s", best->outcome.drops,
                      double(best->outcome.seconds), best->player.name().c_str());
    std::string verdict = broken.empty() ? "ok" : "FAILS:";
    for (std::size_t i = 0; i < broken.size(); ++i)
        verdict += (i ? "; " : " ") + broken[i];
    std::printf("  %-12s %6u %5u %7u  %-46s %s\n", family.name.c_str(), tally.played, tally.won, tally.wonBeyond,
                bestText, verdict.c_str());
    for (std::string& b : broken)
        b = family.name + ": " + b;
    return broken;
}

void listWins(const std::vector<Play>& plays)
{
    for (const Play& play : plays)
        if (play.finished && play.outcome.won)
            std::printf("    win: %-30s %3u drops in %5.1f s, water back at a checkpoint %u times\n",
                        play.player.name().c_str(), play.outcome.drops, double(play.outcome.seconds),
                        play.outcome.comebacks);
}

// Prints the level's table; returns true when it keeps the bounds.
bool report(const LevelToPlay& level, const Options& options, const std::vector<Play>& plays)
{
    const std::string wonBeyond = "won>" + std::to_string(headless::kMostDropsKept);
    std::printf("  %-12s %6s %5s %7s  %-46s %s\n", "family", "played", "won", wonBeyond.c_str(), "best win", "verdict");
    std::vector<std::string> faults;
    for (const Family* family : options.families)
    {
        const std::vector<std::string> broken = reportFamily(*family, playsOf(*family, plays));
        faults.insert(faults.end(), broken.begin(), broken.end());
    }
    if (options.listWins)
        listWins(plays);
    std::printf("  verdict: %s ", level.name.c_str());
    if (faults.empty())
        std::printf("PASSES: no thoughtless player wins it beyond the bounds\n");
    else
    {
        std::printf("FAILS:");
        for (std::size_t i = 0; i < faults.size(); ++i)
            std::printf("%s %s", i ? ";" : "", faults[i].c_str());
        std::printf("\n");
    }
    return faults.empty();
}

// The lean test's lines for the level: the players of each family who came
// closest to winning, a comment after each saying how close. Players left
// out for winning beyond the bounds are told of in a comment line first.
std::vector<std::string> leanLines(const LevelToPlay& level, const Options& options, const std::vector<Play>& plays)
{
    std::vector<std::string> lines;
    std::size_t leftOut = 0;
    for (const Family* family : options.families)
    {
        std::vector<const Play*> mine = playsOf(*family, plays);
        const auto kept = std::stable_partition(mine.begin(), mine.end(), [&](const Play* p) {
            return p->finished && !(options.leanWithinBounds && headless::beyondBounds(p->outcome));
        });
        leftOut += std::size_t(std::count_if(kept, mine.end(), [](const Play* p) { return p->finished; }));
        mine.erase(kept, mine.end());
        std::stable_sort(mine.begin(), mine.end(), [](const Play* a, const Play* b) {
            return headless::closerToWinning(a->outcome, b->outcome);
        });
        for (std::size_t i = 0; i < mine.size() && i < headless::kLeanPerFamily; ++i)
            lines.push_back(headless::leanLine(level.name, mine[i]->player.name(), describe(mine[i]->outcome)));
    }
    if (leftOut > 0)
        lines.insert(lines.begin(), headless::leanNote(level.name, "left out, " + std::to_string(leftOut) +
                                                                       " players who win beyond the bounds "
                                                                       "(levelsweep --wins " + level.name + ")"));
    return lines;
}

// Sweeps one level: 0 when it passes, 1 when it fails, 2 when it cannot be
// played.
int sweepLevel(const LevelToPlay& level, const Options& options)
{
    std::vector<Play> plays = playsFor(options);
    const double started = wallSeconds();
    double cpu = 0.0;
    playAll(level, options, plays, cpu);
    std::printf("%s (%s): %zu plays%s, %.0f CPU s, %.0f s on %u processes\n", level.name.c_str(),
                level.gamePath.c_str(), plays.size(), options.quick ? " (quick)" : "", cpu, wallSeconds() - started,
                options.jobs);
    if (std::none_of(plays.begin(), plays.end(), [](const Play& p) { return p.finished; }))
    {
        std::fprintf(stderr, "levelsweep: %s (%s) cannot be played\n", level.name.c_str(), level.gamePath.c_str());
        return 2;
    }
    const bool passes = report(level, options, plays);
    if (options.lean)
    {
        const std::vector<std::string> lines = leanLines(level, options, plays);
        std::printf("  lean test:\n");
        for (const std::string& line : lines)
            std::printf("%s\n", line.c_str());
        if (!options.leanFile.empty() && !headless::replaceLeanLines(options.leanFile, level.name, lines))
        {
            std::fprintf(stderr, "levelsweep: cannot write %s\n", options.leanFile.c_str());
            return 2;
        }
    }
    std::fflush(stdout);
    return passes ? 0 : 1;
}

// Plays the one player asked for on the level, in this process: 0 when it
// played, 2 when the level does not load.
int playOne(const LevelToPlay& level, const Options& options, ThoughtlessPlayer player)
{
    HeadlessGame game;
    game.start();
    if (!game.load(level.gamePath))
    {
        std::fprintf(stderr, "levelsweep: %s (%s) does not load\n", level.name.c_str(), level.gamePath.c_str());
        game.stop();
        return 2;
    }
    if (options.outcomeOnly)
    {
        std::printf("%s\n", headless::outcomeLine(player.play(game, headless::kLongestPlay)).c_str());
        game.stop();
        return 0;
    }
    std::printf("%s with %s:\n", level.name.c_str(), player.name().c_str());
    const Outcome r = player.play(game, headless::kLongestPlay, [](float t, float wanted, const Outcome& sofar) {
        const Vector2D c = HeadlessGame::waterCentre();
        std::printf("t=%6.2f wanted=%6.1f angle=%6.1f centre=(%7.1f,%7.1f) drops=%3u comebacks=%u areas=%u\n", t,
                    wanted, Camera::angle, c.x, c.y, sofar.drops, sofar.comebacks, sofar.areas);
    });
    std::printf("%s with %s: %s, %u drops, %.1f s, water back at a checkpoint %u times, %u trigger areas "
                "set off (the last at %.1f s)\n",
                level.name.c_str(), player.name().c_str(), r.won ? "won" : "not won", r.drops, double(r.seconds),
                r.comebacks, r.areas, double(r.lastAreaSeconds));
    game.stop();
    return 0;
}

// The level the argument names, made playable: a text compiled into a file
// of its own, a file taken by its absolute path, a name found in the maps.
bool resolveLevel(const std::string& arg, LevelToPlay& level)
{
    const fs::path path(arg);
    level.name = path.stem().string();
    if (path.extension() == ".txt")
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            std::fprintf(stderr, "levelsweep: cannot read %s\n", arg.c_str());
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string bytes;
        try
        {
            bytes = leveltext::compile(text.str());
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "levelsweep: %s: %s\n", arg.c_str(), e.what());
            return false;
        }
        char pattern[] = "/tmp/levelsweep-XXXXXX.brel";
        const int fd = mkstemps(pattern, 5);
        if (fd < 0)
        {
            std::perror("levelsweep: a file for the compiled level");
            return false;
        }
        const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        close(fd);
        level.compiled = pattern;
        level.gamePath = level.argument = pattern;
        return written;
    }
    if (path.extension() == ".brel")
    {
        level.gamePath = level.argument = fs::absolute(path).string();
        return true;
    }
    level.gamePath = "maps\\" + arg + ".brel";
    level.argument = arg;
    return true;
}

bool parseFamilies(const std::string& list, std::vector<const Family*>& families)
{
    families.clear();
    std::stringstream in(list);
    std::string word;
    while (std::getline(in, word, ','))
    {
        const Family* family = headless::familyNamed(word);
        if (!family)
        {
            std::fprintf(stderr, "levelsweep: no family %s\n", word.c_str());
            return false;
        }
        families.push_back(family);
    }
    return !families.empty();
}

int usage()
{
    std::string names;
    for (const Family& family : headless::families())
        names += (names.empty() ? "" : ",") + family.name;
    std::fprintf(stderr,
                 "usage: levelsweep [--quick] [--families=LIST] [--seeds=N] [-j N] [--wins]\n"
                 "                  [--lean[=FILE]] [--lean-within-bounds] [--play=PLAYER [--outcome]]\n"
                 "                  [--data=DIR] [LEVEL ...]\n"
                 "families: %s\n",
                 names.c_str());
    return 2;
}

bool parseCount(const char* text, unsigned& value)
{
    char* end = nullptr;
    const unsigned long n = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || n > 100000)
        return false;
    value = unsigned(n);
    return true;
}

// False when an argument is not understood.
bool parseArguments(int argc, char** argv, Options& options)
{
    for (const Family& family : headless::families())
        options.families.push_back(&family);
    bool everyFamily = true;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const std::string value = arg.substr(std::min(arg.size(), arg.find('=') + 1));
        bool ok = true;
        if (arg == "--quick")
            options.quick = true;
        else if (startsWith(arg, "--families=") || startsWith(arg, "--kinds="))
        {
            ok = parseFamilies(value, options.families);
            everyFamily = false;
        }
        else if (startsWith(arg, "--seeds="))
            ok = parseCount(value.c_str(), options.seeds);
        else if (arg == "-j" && i + 1 < argc)
            ok = parseCount(argv[++i], options.jobs) && options.jobs > 0;
        else if (startsWith(arg, "-j") && arg.size() > 2)
            ok = parseCount(arg.c_str() + 2, options.jobs) && options.jobs > 0;
        else if (startsWith(arg, "--play="))
            options.play = value;
        else if (arg == "--outcome")
            options.outcomeOnly = true;
        else if (arg == "--wins")
            options.listWins = true;
        else if (arg == "--lean" || startsWith(arg, "--lean="))
        {
            options.lean = true;
            options.leanFile = arg == "--lean" ? "" : fs::absolute(value).string();
        }
        else if (arg == "--lean-within-bounds")
            options.leanWithinBounds = options.lean = true;
        else if (startsWith(arg, "--data="))
            options.data = fs::absolute(value).string();
        else if (!arg.empty() && arg[0] == '-')
            ok = false;
        else
            options.levels.push_back(arg);
        if (!ok)
            return false;
    }
    // The table must stay whole: only a full sweep of every family replaces a
    // level's lines in it.
    if (!options.leanFile.empty() && (options.quick || !everyFamily || options.seeds != headless::kRandomSeeds))
    {
        std::fprintf(stderr, "levelsweep: --lean=FILE needs the full sweep of every family\n");
        return false;
    }
    return !options.outcomeOnly || !options.play.empty();
}

// Runs `what` in a child process; its exit status, 2 when it died.
template <typename Function> int runApart(Function what)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0)
    {
        std::perror("levelsweep: fork");
        return 2;
    }
    if (pid == 0)
    {
        const int status = what();
        std::fflush(stdout);
        _exit(status);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

} // namespace

int main(int argc, char** argv)
{
    // A level that does not load would wait for a click on a message box.
    setenv("PLATFORM_NO_DIALOGS", "1", 0);
    Options options;
    if (!parseArguments(argc, argv, options))
        return usage();
    if (options.levels.empty())
        options.levels = headless::shippedLevels();

    ThoughtlessPlayer single = ThoughtlessPlayer::constant(0.0f);
    if (!options.play.empty() && !ThoughtlessPlayer::parse(options.play, single))
    {
        std::fprintf(stderr, "levelsweep: no such player: %s\n", options.play.c_str());
        return usage();
    }

    // Paths given are taken from where the program was started.
    std::vector<LevelToPlay> levels;
    for (const std::string& arg : options.levels)
    {
        LevelToPlay level;
        if (!resolveLevel(arg, level))
            return 2;
        levels.push_back(level);
    }
    if (options.data.empty())
        options.data = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "data").string();
    if (chdir(options.data.c_str()) != 0)
    {
        std::fprintf(stderr, "levelsweep: no data folder at %s\n", options.data.c_str());
        return 2;
    }
    platform::clearPathCache();

    // This process loads no level itself, so whatever it is asked to play
    // starts from the state a fresh game starts from: one player on one
    // level right here, one on several levels each in a child, and a sweep's
    // plays each in a process of its own.
    int status = 0;
    for (const LevelToPlay& level : levels)
    {
        int levelStatus = 0;
        if (options.play.empty())
            levelStatus = sweepLevel(level, options);
        else if (levels.size() == 1)
            levelStatus = playOne(level, options, single);
        else
            levelStatus = runApart([&] { return playOne(level, options, single); });
        if (levelStatus == 2)
            status = 2;
        else if (levelStatus == 1 && status == 0)
            status = 1;
    }
    for (const LevelToPlay& level : levels)
        if (!level.compiled.empty())
            std::remove(level.compiled.c_str());
    return status;
}
