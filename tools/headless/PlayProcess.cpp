/*
 * Runs one play in a child started by fork and exec, with its standard output sent through a pipe,
 * and reads back the outcome line it ends with. start launches the child, readSome drains what is
 * ready, and finish reads to the end, reaps the child and parses. outcomeLine and readOutcomeLine
 * are the writing and reading sides of that line.
 */
#include "tools/headless/PlayProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace headless
{

namespace
{

const char kOutcomeWord[] = "outcome";

} // namespace

std::string outcomeLine(const Outcome& o)
{
    // Nine significant digits give a float back bit for bit.
    char text[256];
    std::snprintf(text, sizeof text, "%s won=%d drops=%u seconds=%.9g comebacks=%u areas=%u last=%.9g",
                  kOutcomeWord, o.won ? 1 : 0, o.drops, double(o.seconds), o.comebacks, o.areas,
                  double(o.lastAreaSeconds));
    return text;
}

bool readOutcomeLine(const std::string& line, Outcome& o)
{
    int won = 0;
    int end = 0;
    const std::string format = std::string(kOutcomeWord) + " won=%d drops=%u seconds=%f comebacks=%u "
                                                           "areas=%u last=%f%n";
    // %n records how many characters were consumed and is not counted in the six, so trailing text
    // makes the line fail. Fields of o may already be written when false is returned.
    if (std::sscanf(line.c_str(), format.c_str(), &won, &o.drops, &o.seconds, &o.comebacks, &o.areas,
                    &o.lastAreaSeconds, &end) != 6 ||
        std::size_t(end) != line.size() || (won != 0 && won != 1))
        return false;
    o.won = won == 1;
    return true;
}

double cpuSecondsOf(const struct rusage& usage)
{
    return double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec) +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e6;
}

PlayProcess::PlayProcess(PlayProcess&& other) noexcept { *this = std::move(other); }

PlayProcess& PlayProcess::operator=(PlayProcess&& other) noexcept
{
    // Members start at -1 and empty, so the moved-from object neither closes nor waits. Assignment
    // hands this object's old process to other, whose destructor releases it.
    std::swap(pid, other.pid);
    std::swap(fd, other.fd);
    std::swap(printed, other.printed);
    return *this;
}

PlayProcess::~PlayProcess()
{
    // Closing the read end first means a child still writing is not left blocked on a full pipe
    // while it is waited for.
    if (fd >= 0)
        close(fd);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
}

bool PlayProcess::start(const PlayRequest& request)
{
    // Closed on exec: a play started later must not hold this one's output
    // open, or its end would never come.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> words = {request.program, "--data=" + request.data, "--play=" + request.player,
                                      "--outcome", request.level};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    pid = fork();
    if (pid < 0)
    {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0)
    {
        // dup2 gives the new descriptor no close-on-exec flag, so the write end survives exec as
        // standard output while both original ends close.
        dup2(fds[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        std::fprintf(stderr, "%s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    // Unless the parent closes its write end, the read would never see the end of output.
    close(fds[1]);
    fd = fds[0];
    printed.clear();
    return true;
}

bool PlayProcess::readSome()
{
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
    {
        printed.append(buffer, std::size_t(n));
        return false;
    }
    return n == 0 || errno != EINTR;
}

bool PlayProcess::finish(Outcome& outcome, double* cpuSeconds)
{
    // Output is drained before waiting so the child cannot block on a full pipe. Setting pid to -1
    // afterwards keeps the destructor from waiting again.
    while (!readSome())
        ;
    close(fd);
    fd = -1;
    int status = 0;
    struct rusage usage{};
    pid_t ended = -1;
    do
        ended = wait4(pid, &status, 0, &usage);
    while (ended < 0 && errno == EINTR);
    pid = -1;
    if (cpuSeconds)
        *cpuSeconds += cpuSecondsOf(usage);
    if (ended < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    // The outcome is the last line.
    std::string last = printed;
    while (!last.empty() && last.back() == '\n')
        last.pop_back();
    // With no newline left, rfind gives npos, and npos + 1 wraps to 0, erasing nothing. Output
    // ending in a log line, then the outcome line and a newline, leaves just the outcome line.
    last.erase(0, last.rfind('\n') + 1);
    return readOutcomeLine(last, outcome);
}

bool playApart(const PlayRequest& request, Outcome& outcome)
{
    PlayProcess play;
    return play.start(request) && play.finish(outcome);
}

} // namespace headless
