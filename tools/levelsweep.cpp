// levelsweep: plays levels with players who tilt without looking at the
// water, and says whether such a player wins them. A level that asks the
// player to think is won by none of the constant tilts, single switches and
// regular swings keeping more than a quarter of the water (32 drops), and by
// at most one random player in twenty.
//
// Usage: levelsweep [options] [LEVEL ...]
//   LEVEL      a shipped level's name (trial4_still), a level file (.brel), or
//              a level's text (data/maps/trial4_still.txt), compiled here, so
//              a level can be swept without rebuilding; all six shipped
//              levels when none is given
//   --quick    a coarse few of each kind, for trying a design quickly
//   --kinds=const,switch,swing,random   the kinds of player to play
//   --seeds=N  random players (from seeds 0 to N-1; 20 when not given)
//   -j N       plays at once, each in a process of its own (4 when not given)
//   --play=PLAYER   plays one player (const:-20, switch:-40,30,20,
//              swing:25,8,left, random:7; see tools/headless/ThoughtlessPlayer.h)
//              printing where the water is every second
//   --wins     lists every player that wins
//   --data=DIR the data folder (build/data beside this program when not given)
//
// Every play runs at 16 ms frames until a win, until no water is left, or
// for 480 s of game time. The game keeps its state in statics, so each level
// is loaded in a process of its own, and each play runs in a process forked
// from that one, and sends its result back through a pipe. The exit status is 1 when a level fails, 2 when
// a level cannot be played.

#include "platform/PlatformFile.h"
#include "tools/LevelText.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/headless/ThoughtlessPlayer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using headless::HeadlessGame;
using headless::ThoughtlessPlayer;

constexpr float kLongestPlay = 480.0f;
constexpr unsigned kMostDropsKept = 32;

const char* const kShippedLevels[] = {"testLevel",    "trial2_sieve", "trial3_steamworks",
                                      "trial4_still", "trial5_fans",  "trial6_foundry"};
const char* const kKindNames[] = {"const", "switch", "swing", "random"};

struct Options
{
    bool quick = false;
    bool kinds[4] = {true, true, true, true};
    unsigned seeds = 20;
    unsigned jobs = 4;
    std::string play;
    bool listWins = false;
    std::string data;
    std::vector<std::string> levels;
};

struct LevelToPlay
{
    std::string name;
    std::string gamePath;
    std::string compiled; // a file made here, removed at the end
};

// What a play sends back: plain data, written in one piece.
struct Result
{
    bool finished = false; // false when the play's process died
    headless::Outcome outcome;
};

int kindIndex(ThoughtlessPlayer::Kind kind) { return int(kind); }

// The players of the sweep: every one of each kind, or a coarse few.
std::vector<ThoughtlessPlayer> playersFor(const Options& options)
{
    std::vector<ThoughtlessPlayer> players;
    const bool quick = options.quick;
    if (options.kinds[0])
        for (int a = -40; a <= 40; a += quick ? 10 : 5)
            players.push_back(ThoughtlessPlayer::constant(float(a)));
    if (options.kinds[1])
    {
        // A switch between equal angles is a constant tilt, played above.
        const std::vector<int> times = quick ? std::vector<int>{10, 30, 60} : std::vector<int>{5, 10, 20, 30, 45, 60, 90};
        for (int a = -40; a <= 40; a += quick ? 20 : 10)
            for (int b = -40; b <= 40; b += quick ? 20 : 10)
                if (a != b)
                    for (int t : times)
                        players.push_back(ThoughtlessPlayer::switching(float(a), float(b), float(t)));
    }
    if (options.kinds[2])
    {
        const std::vector<int> periods =
            quick ? std::vector<int>{3, 6, 12, 20} : std::vector<int>{2, 3, 4, 6, 8, 10, 12, 16, 20, 30};
        for (int a = quick ? 20 : 15; a <= 40; a += quick ? 10 : 5)
            for (int p : periods)
                for (bool left : {true, false})
                    players.push_back(ThoughtlessPlayer::swing(float(a), float(p), left));
    }
    if (options.kinds[3])
    {
        const unsigned seeds = quick ? std::min(options.seeds, 5u) : options.seeds;
        for (unsigned s = 0; s < seeds; ++s)
            players.push_back(ThoughtlessPlayer::random(s));
    }
    return players;
}

double cpuSeconds(const struct rusage& usage)
{
    return double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec) +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e6;
}

double wallSeconds()
{
    struct timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Plays every player on the level loaded in `game`, `jobs` at a time, each
// in a child process; adds the children's processor time to `cpu`.
std::vector<Result> playAll(HeadlessGame& game, const std::vector<ThoughtlessPlayer>& players, unsigned jobs,
                            double& cpu)
{
    struct Running
    {
        pid_t pid;
        int fd;
        std::size_t index;
    };
    std::vector<Result> results(players.size());
    std::vector<Running> running;
    auto reapOne = [&]() {
        int status = 0;
        struct rusage usage{};
        const pid_t pid = wait4(-1, &status, 0, &usage);
        if (pid < 0)
        {
            std::perror("levelsweep: wait");
            std::exit(2);
        }
        auto it = std::find_if(running.begin(), running.end(), [pid](const Running& r) { return r.pid == pid; });
        if (it == running.end())
            return;
        cpu += cpuSeconds(usage);
        Result r;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && read(it->fd, &r, sizeof r) == ssize_t(sizeof r))
            results[it->index] = r;
        close(it->fd);
        running.erase(it);
    };
    for (std::size_t i = 0; i < players.size(); ++i)
    {
        while (running.size() >= jobs)
            reapOne();
        int fds[2];
        if (pipe(fds) != 0)
        {
            std::perror("levelsweep: pipe");
            std::exit(2);
        }
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0)
        {
            std::perror("levelsweep: fork");
            std::exit(2);
        }
        if (pid == 0)
        {
            close(fds[0]);
            Result r;
            ThoughtlessPlayer player = players[i];
            r.outcome = player.play(game, kLongestPlay);
            r.finished = true;
            const bool sent = write(fds[1], &r, sizeof r) == ssize_t(sizeof r);
            _exit(sent ? 0 : 1);
        }
        close(fds[1]);
        running.push_back({pid, fds[0], i});
    }
    while (!running.empty())
        reapOne();
    return results;
}

// One kind's count for the summary.
struct KindSummary
{
    unsigned played = 0;
    unsigned won = 0;
    unsigned wonKeeping = 0; // won keeping more than 32 drops
    unsigned failed = 0;     // plays whose process died
    int best = -1;           // the index of the win keeping most water
};

// Prints the level's summary; returns true when it keeps the rules.
bool report(const LevelToPlay& level, const std::vector<ThoughtlessPlayer>& players,
            const std::vector<Result>& results, bool listWins)
{
    KindSummary kinds[4];
    for (std::size_t i = 0; i < players.size(); ++i)
    {
        KindSummary& k = kinds[kindIndex(players[i].kind())];
        ++k.played;
        if (!results[i].finished)
        {
            ++k.failed;
            continue;
        }
        const headless::Outcome& r = results[i].outcome;
        if (!r.won)
            continue;
        ++k.won;
        if (r.drops > kMostDropsKept)
            ++k.wonKeeping;
        if (k.best < 0 || r.drops > results[std::size_t(k.best)].outcome.drops)
            k.best = int(i);
    }
    std::vector<std::string> faults;
    for (int kind = 0; kind < 4; ++kind)
    {
        const KindSummary& k = kinds[kind];
        if (k.played == 0)
            continue;
        std::printf("  %-6s %4u played, %4u won, %4u won keeping >%u drops", kKindNames[kind], k.played, k.won,
                    k.wonKeeping, kMostDropsKept);
        if (k.best >= 0)
        {
            const headless::Outcome& r = results[std::size_t(k.best)].outcome;
            std::printf("; best: %u drops in %.1f s by %s", r.drops, r.seconds,
                        players[std::size_t(k.best)].name().c_str());
        }
        if (k.failed)
            std::printf("; %u plays died", k.failed);
        std::printf("\n");
        char fault[128];
        if (k.failed)
        {
            std::snprintf(fault, sizeof fault, "%u %s plays died", k.failed, kKindNames[kind]);
            faults.push_back(fault);
        }
        if (kind < 3 && k.wonKeeping > 0)
        {
            std::snprintf(fault, sizeof fault, "%u %s wins keep >%u drops", k.wonKeeping, kKindNames[kind],
                          kMostDropsKept);
            faults.push_back(fault);
        }
        if (kind == 3 && k.won * 20 > k.played)
        {
            std::snprintf(fault, sizeof fault, "%u of %u random players win (at most 1 in 20 may)", k.won, k.played);
            faults.push_back(fault);
        }
    }
    if (listWins)
        for (std::size_t i = 0; i < players.size(); ++i)
            if (results[i].outcome.won)
            {
                const headless::Outcome& r = results[i].outcome;
                std::printf("    win: %-22s %3u drops in %5.1f s, water back at a checkpoint %u times\n",
                            players[i].name().c_str(), r.drops, r.seconds, r.comebacks);
            }
    std::printf("  verdict: %s ", level.name.c_str());
    if (faults.empty())
        std::printf("PASSES: no thoughtless player wins it\n");
    else
    {
        std::printf("FAILS:");
        for (std::size_t i = 0; i < faults.size(); ++i)
            std::printf("%s %s", i ? ";" : "", faults[i].c_str());
        std::printf("\n");
    }
    return faults.empty();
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
        level.gamePath = pattern;
        return written;
    }
    if (path.extension() == ".brel")
    {
        level.gamePath = fs::absolute(path).string();
        return true;
    }
    level.gamePath = "maps\\" + arg + ".brel";
    return true;
}

bool parseKinds(const std::string& list, bool kinds[4])
{
    std::fill(kinds, kinds + 4, false);
    std::stringstream in(list);
    std::string word;
    while (std::getline(in, word, ','))
    {
        auto it = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                               [&word](const char* name) { return word == name; });
        if (it == std::end(kKindNames))
            return false;
        kinds[it - std::begin(kKindNames)] = true;
    }
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: levelsweep [--quick] [--kinds=const,switch,swing,random] [--seeds=N] [-j N]\n"
                         "                  [--play=PLAYER] [--wins] [--data=DIR] [LEVEL ...]\n");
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

} // namespace

// Sweeps one level (or plays the one player asked for on it); 0 when it
// passes, 1 when it fails, 2 when it cannot be played.
int sweepLevel(const LevelToPlay& level, const Options& options, const std::vector<ThoughtlessPlayer>& players,
               ThoughtlessPlayer single)
{
    HeadlessGame game;
    const double started = wallSeconds();
    struct rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const double selfBefore = cpuSeconds(self);
    game.start();
    if (!game.load(level.gamePath))
    {
        std::fprintf(stderr, "levelsweep: %s (%s) does not load\n", level.name.c_str(), level.gamePath.c_str());
        game.stop();
        return 2;
    }
    if (!options.play.empty())
    {
        std::printf("%s with %s:\n", level.name.c_str(), single.name().c_str());
        const headless::Outcome r =
            single.play(game, kLongestPlay, [](float t, float angle, const headless::Outcome& sofar) {
                const Vector2D c = HeadlessGame::waterCentre();
                std::printf("t=%6.2f angle=%4.0f centre=(%7.1f,%7.1f) drops=%3u comebacks=%u\n", t, angle, c.x,
                            c.y, sofar.drops, sofar.comebacks);
            });
        std::printf("%s with %s: %s, %u drops, %.1f s, water back at a checkpoint %u times\n", level.name.c_str(),
                    single.name().c_str(), r.won ? "won" : "not won", r.drops, r.seconds, r.comebacks);
        game.stop();
        return 0;
    }
    double cpu = 0.0;
    const std::vector<Result> results = playAll(game, players, options.jobs, cpu);
    game.stop();
    getrusage(RUSAGE_SELF, &self);
    cpu += cpuSeconds(self) - selfBefore;
    std::printf("%s (%s): %zu plays%s, %.0f CPU s, %.0f s on %u processes\n", level.name.c_str(),
                level.gamePath.c_str(), players.size(), options.quick ? " (quick)" : "", cpu,
                wallSeconds() - started, options.jobs);
    const bool passes = report(level, players, results, options.listWins);
    std::fflush(stdout);
    return passes ? 0 : 1;
}

int main(int argc, char** argv)
{
    // A level that does not load would wait for a click on a message box.
    setenv("PLATFORM_NO_DIALOGS", "1", 0);
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--quick")
            options.quick = true;
        else if (arg.rfind("--kinds=", 0) == 0)
        {
            if (!parseKinds(arg.substr(8), options.kinds))
                return usage();
        }
        else if (arg.rfind("--seeds=", 0) == 0)
        {
            if (!parseCount(arg.c_str() + 8, options.seeds))
                return usage();
        }
        else if (arg == "-j" && i + 1 < argc)
        {
            if (!parseCount(argv[++i], options.jobs) || options.jobs == 0)
                return usage();
        }
        else if (arg.rfind("-j", 0) == 0 && arg.size() > 2)
        {
            if (!parseCount(arg.c_str() + 2, options.jobs) || options.jobs == 0)
                return usage();
        }
        else if (arg.rfind("--play=", 0) == 0)
            options.play = arg.substr(7);
        else if (arg == "--wins")
            options.listWins = true;
        else if (arg.rfind("--data=", 0) == 0)
            options.data = arg.substr(7);
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else
            options.levels.push_back(arg);
    }
    if (options.levels.empty())
        options.levels.assign(std::begin(kShippedLevels), std::end(kShippedLevels));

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

    const std::vector<ThoughtlessPlayer> players = playersFor(options);
    // The game's one random generator runs on from program start through
    // every level loaded (and the water a load lays out draws from it), so a
    // level swept after another would start from another state than the
    // tests and a fresh game give it: each level is swept in a process of
    // its own, forked before anything was loaded.
    int status = 0;
    for (const LevelToPlay& level : levels)
    {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0)
        {
            std::perror("levelsweep: fork");
            status = 2;
            break;
        }
        if (pid == 0)
        {
            const int levelStatus = sweepLevel(level, options, players, single);
            std::fflush(stdout);
            _exit(levelStatus);
        }
        int childStatus = 0;
        const int levelStatus =
            waitpid(pid, &childStatus, 0) == pid && WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : 2;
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
