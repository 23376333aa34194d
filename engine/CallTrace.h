#pragma once
// The game's own record of which functions are running, read by the crash
// report. Every function of the game's classes opens with TRACE("Class::method").
//
// Each thread has its own stack so that the loading screen's thread never
// interleaves its entries with the main thread's. A stack holds 65536 entries
// so that every value of the 16-bit depth is a valid index.
//
// A scope opens in the innermost loops of the simulation, so reaching the
// stack, pushing and popping are all inline: a thread-local load, a test, two
// stores on entry and one decrement on return. The signal fences keep the
// compiler from folding a push into its pop or moving the body's work across
// them, so a fault anywhere in a function finds its entry counted.

#include <atomic>
#include <cstdint>

struct CallTraceStack
{
    static constexpr unsigned capacity = 65536;
    const char* names[capacity];
    uint16_t depth;
};

namespace calltrace_detail
{
// The calling thread's stack, null until it first records. Constant
// initialised, so every use is a plain thread-local load with no guard call.
inline thread_local CallTraceStack* threadStack = nullptr;

// Allocates (zeroed) and installs the calling thread's stack.
CallTraceStack* createThreadStack();
}

// The calling thread's stack; allocated (zeroed) on first use.
inline CallTraceStack* callTraceStack()
{
    CallTraceStack* stack = calltrace_detail::threadStack;
    if (__builtin_expect(stack == nullptr, 0))
        stack = calltrace_detail::createThreadStack();
    return stack;
}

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
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    ~CallTraceScope()
    {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        --stack->depth;
    }
    CallTraceScope(const CallTraceScope&) = delete;
    CallTraceScope& operator=(const CallTraceScope&) = delete;

private:
    CallTraceStack* stack;
};

#define TRACE_CONCAT2(a, b) a##b
#define TRACE_CONCAT(a, b) TRACE_CONCAT2(a, b)
#define TRACE(name) CallTraceScope TRACE_CONCAT(callTraceScope_, __LINE__)(name)
