#pragma once
// A handle on one worker thread. The thread is created suspended: its routine
// does not run before resume(). The destructor resumes a thread that was never
// resumed and waits until the routine has returned, so the routine must end on
// its own (signal it with a flag of your own).

#include <pthread.h>

#include <cstdint>

// The routine receives a null argument; its result is ignored.
typedef unsigned int (*ThreadRoutine)(void* argument);

class Thread
{
public:
    explicit Thread(ThreadRoutine routine);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void resume();
    // Only takes effect before the routine has started: a running POSIX thread
    // cannot be stopped from outside safely.
    void suspend();
    // -2 lowest, -1 below normal, 0 normal, 1 above normal, 2 highest; other
    // values change nothing. Kept only when the system accepts it.
    void setPriority(int priority);

    bool valid() const { return handle != nullptr; }
    int getPriority() const { return priority; }
    bool isSuspended() const { return suspended; }

    struct Shared;           // start gate shared with the running thread

    Shared* handle;          // null when creation failed
    pthread_t threadId;
    bool suspended;
    ThreadRoutine routine;
    int priority;
};
