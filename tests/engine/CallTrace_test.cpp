/*
 * Checks the per-thread call trace. TRACE and TRACE_ON push a name onto the stack that
 * callTraceStack() returns and pop it when the scope ends. callTraceClear() resets the calling
 * thread's stack, so each test starts at depth 0.
 */
#include "engine/CallTrace.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CallTrace, ScopesPushAndPopInOrder)
{
    callTraceClear();
    {
        TRACE("outer");
        CallTraceStack* stack = callTraceStack();
        EXPECT_EQ(stack->depth, 1);
        EXPECT_STREQ(stack->names[0], "outer");
        {
            TRACE("inner");
            EXPECT_EQ(stack->depth, 2);
            EXPECT_STREQ(stack->names[1], "inner");
        }
        EXPECT_EQ(stack->depth, 1);
        // Entries above the depth keep their stale text.
        EXPECT_STREQ(stack->names[1], "inner");
    }
    EXPECT_EQ(callTraceStack()->depth, 0);
}

// A loop's scopes on the stack taken once before it record as TRACE does.
TEST(CallTrace, ScopesOnAStackTakenOnceRecordAsTraceDoes)
{
    callTraceClear();
    TRACE("loop owner");
    CallTraceStack* stack = callTraceStack();
    for (int i = 0; i < 3; ++i)
    {
        TRACE_ON(stack, "pair");
        EXPECT_EQ(stack->depth, 2);
        EXPECT_STREQ(stack->names[1], "pair");
        {
            TRACE("inside");
            EXPECT_EQ(stack->depth, 3);
        }
        EXPECT_EQ(stack->depth, 2);
    }
    EXPECT_EQ(stack->depth, 1);
    EXPECT_STREQ(stack->names[0], "loop owner");
}

TEST(CallTrace, DepthWrapsWithoutLeavingTheArray)
{
    callTraceClear();
    CallTraceStack* stack = callTraceStack();
    // From 65535 one push writes names[65535] and wraps depth to 0, and the pop brings it back to
    // 65535.
    stack->depth = 65535;
    {
        TRACE("last");
        EXPECT_EQ(stack->depth, 0);
        EXPECT_STREQ(stack->names[65535], "last");
    }
    EXPECT_EQ(stack->depth, 65535);
    // Clears again so the wrapped depth does not carry into later tests on this thread.
    callTraceClear();
}

TEST(CallTrace, EachThreadHasItsOwnStack)
{
    callTraceClear();
    TRACE("main thread");
    CallTraceStack* mainStack = callTraceStack();
    CallTraceStack* otherStack = nullptr;
    // 99 is a value the worker's own depth of 1 cannot be mistaken for.
    uint16_t otherDepth = 99;
    std::thread worker([&] {
        otherStack = callTraceStack();
        TRACE("worker");
        otherDepth = callTraceStack()->depth;
    });
    worker.join();
    EXPECT_NE(otherStack, mainStack);
    EXPECT_EQ(otherDepth, 1);
    EXPECT_EQ(mainStack->depth, 1);
}
