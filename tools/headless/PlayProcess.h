#pragma once
// A play in a process of its own that starts as a fresh game does: the level
// sweep's program started anew for it,
//     levelsweep --data=DIR --play=PLAYER --outcome LEVEL
// so nothing that the asking process did (levels loaded, draws from the
// game's one random generator, statics set) reaches the play. The sweep
// plays every player so and the lean test each of its players, so a
// player's outcome is the same there as in a `levelsweep --play=PLAYER LEVEL`
// typed by hand.

#include "tools/headless/ThoughtlessPlayer.h"

#include <string>
#include <sys/resource.h>
#include <sys/types.h>

namespace headless
{

// The one line `levelsweep --outcome` prints, and its reading; the numbers
// are written so that they read back exactly.
std::string outcomeLine(const Outcome& outcome);
bool readOutcomeLine(const std::string& line, Outcome& outcome);

struct PlayRequest
{
    std::string program; // the level sweep
    std::string data;    // the data folder
    std::string level;   // a level as the sweep takes it
    std::string player;  // as ThoughtlessPlayer::parse reads it
};

class PlayProcess
{
public:
    PlayProcess() = default;
    PlayProcess(PlayProcess&& other) noexcept;
    PlayProcess& operator=(PlayProcess&& other) noexcept;
    PlayProcess(const PlayProcess&) = delete;
    PlayProcess& operator=(const PlayProcess&) = delete;
    ~PlayProcess();

    // False when the process could not be started.
    bool start(const PlayRequest& request);
    // What the play prints comes through this, to be read (readSome) when
    // it is ready; it ends when the play's process does.
    int output() const { return fd; }
    // Reads what is ready; true once the output has ended.
    bool readSome();
    // Waits for the process (its processor time added to `cpuSeconds`) and
    // reads its outcome; false when it died or printed none.
    bool finish(Outcome& outcome, double* cpuSeconds = nullptr);

private:
    pid_t pid = -1;
    int fd = -1;
    std::string printed;
};

// Starts the play and waits for its outcome; false when it had none.
bool playApart(const PlayRequest& request, Outcome& outcome);

double cpuSecondsOf(const struct rusage& usage);

} // namespace headless
