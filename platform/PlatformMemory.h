#pragma once
// The machine's physical memory figures, from /proc/meminfo.

#include <cstdint>

namespace platform
{

struct MemoryStatus
{
    uint64_t totalPhysical;      // bytes (MemTotal)
    uint64_t availablePhysical;  // bytes (MemAvailable, else MemFree)
};

// Fills the status; false (and both figures 0) when it cannot be read.
bool getMemoryStatus(MemoryStatus& status);

// Parses text in the format of /proc/meminfo; exposed for tests.
bool parseMemoryStatus(const char* text, MemoryStatus& status);

} // namespace platform
