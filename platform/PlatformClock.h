#pragma once
// Time for code that was written against a millisecond tick counter and a
// high-resolution performance counter.

#include <cstdint>

namespace platform
{

// Milliseconds of a monotonic clock (never the CPU time), counted from the
// first use of the clock in the process; wraps at 2^32 ms. Differences of two
// values taken with unsigned subtraction are exact across the wrap.
uint32_t clockMilliseconds();

// A monotonic high-resolution counter and its ticks per second.
uint64_t performanceCounter();
uint64_t performanceFrequency();

// Blocks the calling thread for at least the given milliseconds (0 yields).
void sleepMilliseconds(uint32_t milliseconds);

// For tests: replaces the source of clockMilliseconds() by the given function;
// nullptr restores the real clock. Not thread-safe; set it before use.
void setClockSource(uint32_t (*source)());

} // namespace platform
