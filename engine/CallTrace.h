#pragma once
// The game's own record of which functions are running, read by the crash
// report. Every function of the game's classes opens with TRACE("Class::method").
//
// Each thread has its own stack so that the loading screen's thread never
// interleaves its entries with the main thread's. A stack holds 65536 entries
// so that every value of the 16-bit depth is a valid index.

#include <cstdint>

struct CallTraceStack
{
    static constexpr unsigned capacity = 65536;
    const char* names[capacity];
    uint16_t depth;
};

// The calling thread's stack; allocated (zeroed) on first use.
CallTraceStack* callTraceStack();

// The calling thread's stack, or null when it has never recorded anything.
// Never allocates, so the crash handler may call it.
const CallTraceStack* callTraceStackIfAny();

// Clears the calling thread's stack: all entries null, depth 0.
void callTraceClear();

class CallTraceScope
{
public:
    explicit CallTraceScope(const char* name) : stack(callTraceStack())
    {
        stack->names[stack->depth] = name;
        ++stack->depth;
    }
    ~CallTraceScope() { --stack->depth; }
    CallTraceScope(const CallTraceScope&) = delete;
    CallTraceScope& operator=(const CallTraceScope&) = delete;

private:
    CallTraceStack* stack;
};

#define TRACE_CONCAT2(a, b) a##b
#define TRACE_CONCAT(a, b) TRACE_CONCAT2(a, b)
#define TRACE(name) CallTraceScope TRACE_CONCAT(callTraceScope_, __LINE__)(name)
