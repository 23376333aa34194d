/*
 * Tests the platform clock and memory helpers. clockMilliseconds must follow wall time across a
 * sleep, not processor time, and neither it nor performanceCounter may ever decrease. A test clock
 * source must be able to replace the real clock and be removed again. Meminfo-style text must be
 * parsed into 64-bit byte counts.
 */
#include "platform/PlatformClock.h"
#include "platform/PlatformMemory.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
TEST(PlatformClock, CountsWallTimeNotProcessorTime)
{
    // Reading the CPU clock next to the wall clock tells the two apart: a 60 ms sleep must show at
    // least 60 ms elapsed but under 30 ms of processor time.
    const uint32_t before = platform::clockMilliseconds();
    const std::clock_t cpuBefore = std::clock();
    platform::sleepMilliseconds(60);
    // Unsigned subtraction keeps the elapsed value right even if the millisecond count wrapped
    // between the two reads.
    const uint32_t elapsed = platform::clockMilliseconds() - before;
    const double cpuMilliseconds = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_GE(elapsed, 60u);
    // The 2000 ms upper bound leaves room for a slow or loaded machine.
    EXPECT_LT(elapsed, 2000u);
    // Sleeping costs no processor time: a CPU clock would show almost nothing.
    EXPECT_LT(cpuMilliseconds, 30.0);
}

TEST(PlatformClock, NeverRunsBackwards)
{
    uint32_t last = platform::clockMilliseconds();
    uint64_t lastCounter = platform::performanceCounter();
    // Each of 10000 back-to-back reads must be no smaller than the one before.
    for (int i = 0; i < 10000; ++i)
    {
        const uint32_t now = platform::clockMilliseconds();
        const uint64_t counter = platform::performanceCounter();
        ASSERT_GE(now, last);
        ASSERT_GE(counter, lastCounter);
        last = now;
        lastCounter = counter;
    }
    // The counter is expected to tick in nanoseconds, 1000000000 per second.
    EXPECT_EQ(platform::performanceFrequency(), 1000000000u);
}

// Test clock source that always reports 4242 ms.
uint32_t fixedClock()
{
    return 4242;
}

TEST(PlatformClock, TestSourceReplacesAndRestoresTheClock)
{
    platform::setClockSource(&fixedClock);
    EXPECT_EQ(platform::clockMilliseconds(), 4242u);
    // Passing nullptr puts the real clock back; its reading must stay under 4242 ms plus one hour
    // (3600000 ms).
    platform::setClockSource(nullptr);
    EXPECT_LT(platform::clockMilliseconds(), 4242u + 3600000u);
}

TEST(PlatformMemory, ParsesMeminfoIn64Bits)
{
    platform::MemoryStatus status{};
    // 16 TiB does not fit in 32 bits.
    const char* big = "MemTotal:       17179869184 kB\nMemFree:          1000 kB\nMemAvailable:   8589934592 kB\n";
    // Values given in kB come out in bytes, multiplied by 1024.
    ASSERT_TRUE(platform::parseMemoryStatus(big, status));
    EXPECT_EQ(status.totalPhysical, 17179869184ull * 1024);
    EXPECT_EQ(status.availablePhysical, 8589934592ull * 1024);

    // Without MemAvailable, the available figure falls back to MemFree: 1024 kB gives 1048576
    // bytes.
    const char* old = "MemTotal: 2048 kB\nMemFree: 1024 kB\nBuffers: 5 kB\n";
    ASSERT_TRUE(platform::parseMemoryStatus(old, status));
    EXPECT_EQ(status.availablePhysical, 1024u * 1024u);

    // Without MemTotal the parse fails and resets the status: totalPhysical, set to 2048 kB by the
    // previous call, reads 0 afterwards.
    EXPECT_FALSE(platform::parseMemoryStatus("MemFree: 1 kB\n", status));
    EXPECT_EQ(status.totalPhysical, 0u);
    EXPECT_FALSE(platform::parseMemoryStatus("MemTotal: kB\nMemFree: 1 kB\n", status));
    EXPECT_FALSE(platform::parseMemoryStatus(nullptr, status));
    // A key must match whole: "MemTotalX" is not "MemTotal".
    EXPECT_FALSE(platform::parseMemoryStatus("MemTotalX: 5 kB\nMemFree: 1 kB\n", status));
}

TEST(PlatformMemory, ReadsThisMachine)
{
    platform::MemoryStatus status{};
    // Reads the live machine: it must report more than 16 MiB, with available no larger than
    // total.
    ASSERT_TRUE(platform::getMemoryStatus(status));
    EXPECT_GT(status.totalPhysical, 16ull * 1024 * 1024);
    EXPECT_LE(status.availablePhysical, status.totalPhysical);
}
}
