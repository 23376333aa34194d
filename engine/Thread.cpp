/*
 * Wraps a pthread that is created suspended. The new thread records its kernel thread id, reports
 * it, and then blocks on a shared condition variable until resume() or the destructor releases it.
 * The constructor waits for that id so that setPriority() can use it at once. The handle stays
 * null when any creation step fails, and then resume, suspend, setPriority and the destructor
 * return at once. The destructor releases a thread that never started, joins it and frees the
 * shared block.
 */
#include "engine/Thread.h"

#include "engine/ErrorHandler.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <mutex>

// A thread that drives GL and image decoders needs far more than the 64 KiB
// that would do elsewhere.
static const size_t threadStackSize = 1024 * 1024;

// The state both sides of the start handshake touch, guarded by mutex and freed by the destructor
// only after the join.
struct Thread::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    bool tidKnown = false;
    bool released = false;
    pid_t tid = 0;
    ThreadRoutine routine = nullptr;
};

namespace
{
void* threadStart(void* argument)
{
    Thread::Shared* shared = static_cast<Thread::Shared*>(argument);
    ErrorHandler::installAlternateStack();
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        // gettid gives the kernel thread id that setpriority needs, which a pthread_t is not.
        shared->tid = static_cast<pid_t>(syscall(SYS_gettid));
        shared->tidKnown = true;
        shared->changed.notify_all();
        // Created suspended: nothing runs before resume().
        shared->changed.wait(lock, [shared] { return shared->released; });
    }
    if (shared->routine != nullptr)
        shared->routine(nullptr);
    return nullptr;
}

// Thread priorities map onto the per-thread nice value.
int niceForPriority(int priority)
{
    // Example: priority 2 gives nice -10 and priority -2 gives nice 10. With a thread id,
    // setpriority on Linux changes that thread alone.
    return -5 * priority;
}
}

Thread::Thread(ThreadRoutine routine_)
    : handle(nullptr), threadId(), suspended(true), routine(routine_), priority(0)
{
    Shared* shared = new Shared;
    shared->routine = routine_;

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
    {
        delete shared;
        return;
    }
    size_t stackSize = threadStackSize;
    // A stack size below the system minimum is raised to that minimum.
    if (stackSize < static_cast<size_t>(PTHREAD_STACK_MIN))
        stackSize = static_cast<size_t>(PTHREAD_STACK_MIN);
    pthread_attr_setstacksize(&attributes, stackSize);
    const int result = pthread_create(&threadId, &attributes, threadStart, shared);
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        delete shared;
        return;
    }
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        // Blocks until the new thread has stored its id, so tid is valid whenever handle is set.
        shared->changed.wait(lock, [shared] { return shared->tidKnown; });
    }
    handle = shared;
}

Thread::~Thread()
{
    if (handle == nullptr)
        return;
    if (suspended)
        resume();
    // A routine that has not started yet runs now; the destructor waits for it.
    if (handle != nullptr)
    {
        std::lock_guard<std::mutex> lock(handle->mutex);
        handle->released = true;
        handle->changed.notify_all();
    }
    // Waits for the routine to return before the shared block it uses is freed.
    pthread_join(threadId, nullptr);
    delete handle;
    handle = nullptr;
}

void Thread::resume()
{
    if (handle == nullptr || routine == nullptr || !suspended)
        return;
    suspended = false;
    std::lock_guard<std::mutex> lock(handle->mutex);
    handle->released = true;
    handle->changed.notify_all();
}

void Thread::suspend()
{
    if (handle == nullptr || routine == nullptr || suspended)
        return;
    suspended = true;
}

void Thread::setPriority(int newPriority)
{
    if (newPriority < -2 || newPriority > 2 || handle == nullptr)
        return;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(handle->tid), niceForPriority(newPriority)) == 0)
        priority = newPriority;
}
