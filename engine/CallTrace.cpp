#include "engine/CallTrace.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

// A pointer, not the array itself, is thread-local (see the header): the
// stacks are large and most threads (audio callbacks, decoders) never record
// anything.

namespace
{
// Frees a finished thread's stack. The main thread's stack is never freed: it
// must outlive static destructors and the crash handler.
pthread_key_t stackKey;
pthread_once_t stackKeyOnce = PTHREAD_ONCE_INIT;

void freeStack(void* stack)
{
    std::free(stack);
}

void createStackKey()
{
    pthread_key_create(&stackKey, freeStack);
}
}

CallTraceStack* calltrace_detail::createThreadStack()
{
    CallTraceStack* stack = static_cast<CallTraceStack*>(std::calloc(1, sizeof(CallTraceStack)));
    if (stack == nullptr)
        std::abort();
    threadStack = stack;
    pthread_once(&stackKeyOnce, createStackKey);
    pthread_setspecific(stackKey, stack);
    return stack;
}

const CallTraceStack* callTraceStackIfAny()
{
    return calltrace_detail::threadStack;
}

void callTraceClear()
{
    CallTraceStack* stack = callTraceStack();
    std::memset(stack->names, 0, sizeof(stack->names));
    stack->depth = 0;
}
