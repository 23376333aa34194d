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
// stores on entry and one store on return. The stores are volatile: the
// compiler may neither fold a push into its pop nor drop an entry of a
// function whose body it inlined, so the crash handler finds every running
// function counted.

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
    explicit CallTraceScope(const char* name) : CallTraceScope(callTraceStack(), name) {}
    // A scope on the calling thread's stack as the caller already holds it.
    // A function whose loops open scopes takes the stack once, before its
    // loops: taking it may call (the first time on a thread), and a call in
    // a loop, even one never made, keeps the loop's floating-point values in
    // memory, since no vector register survives a call.
    CallTraceScope(CallTraceStack* threadStack, const char* name) : stack(threadStack), depth(stack->depth)
    {
        static_cast<const char* volatile*>(stack->names)[depth] = name;
        static_cast<volatile uint16_t&>(stack->depth) = static_cast<uint16_t>(depth + 1);
    }
    // Scopes nest, so the depth on return is the one found on entry plus one;
    // storing the entry value back spares a reload.
    ~CallTraceScope() { static_cast<volatile uint16_t&>(stack->depth) = depth; }
    CallTraceScope(const CallTraceScope&) = delete;
    CallTraceScope& operator=(const CallTraceScope&) = delete;

private:
    CallTraceStack* stack;
    uint16_t depth;
};

#define TRACE_CONCAT2(a, b) a##b
#define TRACE_CONCAT(a, b) TRACE_CONCAT2(a, b)
#define TRACE(name) CallTraceScope TRACE_CONCAT(callTraceScope_, __LINE__)(name)
// TRACE on a stack already taken by callTraceStack() on this thread.
#define TRACE_ON(stack, name) CallTraceScope TRACE_CONCAT(callTraceScope_, __LINE__)(stack, name)
