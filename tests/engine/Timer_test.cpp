/*
 * Drives the engine's timers with a hand-set clock and its threads with real sleeps. TimerTest
 * installs fakeClock as the platform clock source before each test and hands null back afterwards,
 * so Timer and LongTimer read fakeNow whenever they are constructed, updated, reset or unpaused.
 * Timer reports the span since its previous update, while LongTimer adds spans into a running
 * total, drops paused time and records itself on the call trace. The thread tests share three
 * atomics with their routines, which each test sets as it needs before creating a thread.
 */
#include "engine/CallTrace.h"
#include "engine/LongTimer.h"
#include "engine/Thread.h"
#include "engine/Timer.h"
#include "platform/PlatformClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace
{
// A clock the tests move by hand.
uint32_t fakeNow = 0;
// Returns whatever the test last stored; being 32 bits wide, it lets the wrap test run the clock
// past 0xFFFFFFFF.
uint32_t fakeClock()
{
    return fakeNow;
}

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::setClockSource(&fakeClock); }
    void TearDown() override { platform::setClockSource(nullptr); }
};

// Construction takes the clock into lastClock with nothing elapsed; each update measures from the
// previous reading, and reset restarts from the current one.
TEST_F(TimerTest, UpdatesMeasureTheTimeSinceThePreviousUpdate)
{
    fakeNow = 1000;
    Timer timer;
    EXPECT_EQ(timer.lastClock, 1000u);
    EXPECT_EQ(timer.elapsedMilliseconds, 0u);
    EXPECT_EQ(timer.elapsedSeconds, 0.0f);

    fakeNow = 2500;
    timer.update();
    EXPECT_EQ(timer.elapsedMilliseconds, 1500u);
    EXPECT_FLOAT_EQ(timer.elapsedSeconds, 1.5f);

    // With no time passed the milliseconds are 0, but the seconds come out as 1e-8 rather than
    // zero.
    timer.update();  // same millisecond
    EXPECT_EQ(timer.elapsedMilliseconds, 0u);
    EXPECT_EQ(timer.elapsedSeconds, 1e-8f);

    fakeNow = 2517;
    timer.update();
    EXPECT_EQ(timer.elapsedMilliseconds, 17u);
    EXPECT_FLOAT_EQ(timer.elapsedSeconds, 0.017f);

    fakeNow = 5000;
    timer.reset();
    EXPECT_EQ(timer.elapsedMilliseconds, 0u);
    EXPECT_EQ(timer.elapsedSeconds, 0.0f);
    fakeNow = 5040;
    timer.update();
    EXPECT_EQ(timer.elapsedMilliseconds, 40u);
}

// Unsigned subtraction carries the span across the wrap: 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32,
// that is 32 ms, for both timers.
TEST_F(TimerTest, ElapsedTimesSurviveTheClockWrap)
{
    fakeNow = 0xFFFFFFF0u;
    Timer timer;
    LongTimer level;
    fakeNow = 0x10u;
    timer.update();
    level.update();
    EXPECT_EQ(timer.elapsedMilliseconds, 0x20u);
    EXPECT_EQ(level.elapsedMilliseconds, 0x20u);
}

// LongTimer keeps a running total: 1000 ms by the first update, then unpause moves its reference
// to 5000, so the 4000 paused ms are dropped and the update at 6000 adds only 1000, giving 2000.
// reset zeroes the total and takes the current clock.
TEST_F(TimerTest, LongTimerSkipsPausedTime)
{
    fakeNow = 0;
    LongTimer level;
    fakeNow = 1000;
    level.update();
    EXPECT_EQ(level.elapsedMilliseconds, 1000u);
    fakeNow = 5000;  // paused: no updates until now
    level.unpause();
    fakeNow = 6000;
    level.update();
    EXPECT_EQ(level.elapsedMilliseconds, 2000u);
    level.reset();
    EXPECT_EQ(level.elapsedMilliseconds, 0u);
    EXPECT_EQ(level.lastClock, 6000u);
}

TEST_F(TimerTest, LongTimerRecordsOnTheCallTraceAndTimerDoesNot)
{
    // Each recording function writes its name just above the current depth.
    CallTraceStack* stack = callTraceStack();
    // The slot just above the current depth is cleared first, so any write by Timer::update would
    // show; LongTimer::update must fill it with its name and leave depth as it found it.
    const uint16_t depth = stack->depth;
    stack->names[depth] = nullptr;
    Timer timer;
    timer.update();
    EXPECT_EQ(stack->names[depth], nullptr);
    LongTimer level;
    level.update();
    ASSERT_NE(stack->names[depth], nullptr);
    EXPECT_STREQ(stack->names[depth], "LongTimer::update");
    EXPECT_EQ(stack->depth, depth);
}

// Atomic because the test thread and the created thread read and write these concurrently.
std::atomic<int> runs(0);
std::atomic<bool> started(false);
std::atomic<bool> finish(false);
// Receives a byte of deepRoutine's frame, so the test can check that the fill reached the frame's
// far end.
char bigFrame[1];

// Checks that it got a null argument, signals that it started, then waits for finish before
// counting its run.
unsigned int countingRoutine(void* argument)
{
    EXPECT_EQ(argument, nullptr);
    started = true;
    while (!finish)
        platform::sleepMilliseconds(1);
    ++runs;
    return 0;
}

unsigned int deepRoutine(void*)
{
    // Half a megabyte of stack: far beyond what 64 KiB would hold.
    volatile char frame[512 * 1024];
    // The frame is volatile and its last byte is copied out, so the whole fill must really be
    // written to the thread's stack.
    std::memset(const_cast<char*>(frame), 1, sizeof(frame));
    bigFrame[0] = frame[sizeof(frame) - 1];
    ++runs;
    return 0;
}

// A new thread stays suspended with priority 0 and must not run within 30 ms; after resume it must
// start within about two seconds, and leaving the scope waits for it.
TEST(ThreadTest, StartsSuspendedAndRunsOnlyAfterResume)
{
    runs = 0;
    started = false;
    finish = false;
    {
        Thread thread(&countingRoutine);
        ASSERT_TRUE(thread.valid());
        EXPECT_TRUE(thread.isSuspended());
        EXPECT_EQ(thread.getPriority(), 0);
        platform::sleepMilliseconds(30);
        EXPECT_FALSE(started);
        thread.resume();
        EXPECT_FALSE(thread.isSuspended());
        for (int i = 0; i < 2000 && !started; ++i)
            platform::sleepMilliseconds(1);
        EXPECT_TRUE(started);
        finish = true;
    }  // joins
    EXPECT_EQ(runs, 1);
}

// finish is set first so the routine returns at once; destroying the thread still runs the routine
// exactly once and waits for it to end.
TEST(ThreadTest, DestroyingANeverResumedThreadRunsItAndWaits)
{
    runs = 0;
    finish = true;
    {
        Thread thread(&countingRoutine);
    }
    EXPECT_EQ(runs, 1);
}

TEST(ThreadTest, HasRoomForLargeStackFrames)
{
    runs = 0;
    {
        Thread thread(&deepRoutine);
        thread.resume();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(bigFrame[0], 1);
}

// Priorities of 3 and -3 are refused and leave 0, while -1 and -2 are taken; finish is already
// set, so the routine returns as soon as it runs.
TEST(ThreadTest, PriorityOnlyWithinRangeAndWhenAccepted)
{
    finish = true;
    Thread thread(&countingRoutine);
    thread.setPriority(3);
    EXPECT_EQ(thread.getPriority(), 0);
    thread.setPriority(-3);
    EXPECT_EQ(thread.getPriority(), 0);
    thread.setPriority(-1);  // lowering is always allowed
    EXPECT_EQ(thread.getPriority(), -1);
    thread.setPriority(-2);
    EXPECT_EQ(thread.getPriority(), -2);
    thread.resume();
}

// A thread made without a routine ignores resume and stays suspended, and a later suspend on it
// must not fail.
TEST(ThreadTest, NullRoutineIsHarmless)
{
    Thread thread(nullptr);
    thread.resume();
    EXPECT_TRUE(thread.isSuspended());
    thread.suspend();
}
}
