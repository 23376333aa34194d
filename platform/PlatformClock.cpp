#include "platform/PlatformClock.h"

#include <cerrno>
#include <ctime>

namespace platform
{

namespace
{
uint64_t monotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// Taken at the first use, not as a global initialiser: timers that are
// themselves globals may read the clock before this file's globals exist.
uint64_t processStart()
{
    static const uint64_t start = monotonicNanoseconds();
    return start;
}

// Starts the count at static initialisation when nothing asked earlier.
const uint64_t startedEarly = processStart();

uint32_t (*clockSource)() = nullptr;
}

uint32_t clockMilliseconds()
{
    if (clockSource != nullptr)
        return clockSource();
    const uint64_t start = processStart();
    return static_cast<uint32_t>((monotonicNanoseconds() - start) / 1000000ull);
}

uint64_t performanceCounter()
{
    return monotonicNanoseconds();
}

uint64_t performanceFrequency()
{
    return 1000000000ull;
}

void sleepMilliseconds(uint32_t milliseconds)
{
    timespec request{};
    request.tv_sec = static_cast<time_t>(milliseconds / 1000);
    request.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

void setClockSource(uint32_t (*source)())
{
    clockSource = source;
}

} // namespace platform
