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

// Taken at static initialisation, so the millisecond count starts near 0
// when the process starts, as the old tick counter did.
const uint64_t processStart = monotonicNanoseconds();

uint32_t (*clockSource)() = nullptr;
}

uint32_t clockMilliseconds()
{
    if (clockSource != nullptr)
        return clockSource();
    return static_cast<uint32_t>((monotonicNanoseconds() - processStart) / 1000000ull);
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
