/* Plays the real game at a fixed frame pace, whatever the machine draws:
 * preloaded into the game, it makes the monotonic clock (the game's timers
 * read it) advance by the same step at every buffer swap, so that each frame
 * lasts exactly FRAMECLOCK_MS milliseconds of game time (13.333 for a 75 Hz
 * screen, 16.667 for 60 Hz). While nothing is swapped for a quarter of a
 * second (a level loading, a message box) the clock runs with real time, so
 * that nothing waits for ever.
 *
 * Built as build/tools/libframeclock.so. Use:
 *   cd build/data && FRAMECLOCK_MS=13.333 LD_PRELOAD=../tools/libframeclock.so ../quenmere
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>

typedef int (*ClockFn)(clockid_t, struct timespec*);
typedef void (*SwapFn)(void*, unsigned long);

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int64_t stepNs = -1;
static int64_t shownNs;    /* the clock the game sees */
static int64_t realAtSwap; /* real time of the last swap, or of the start */
static int64_t shownAtSwap;

static int64_t realNow(void)
{
    static ClockFn real;
    struct timespec ts;
    if (!real)
        real = (ClockFn)dlsym(RTLD_NEXT, "clock_gettime");
    real(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

/* Called with the lock held. */
static void start(void)
{
    if (stepNs >= 0)
        return;
    const char* ms = getenv("FRAMECLOCK_MS");
    stepNs = (int64_t)((ms ? atof(ms) : 13.333333) * 1000000.0);
    realAtSwap = realNow();
    shownAtSwap = realAtSwap;
    shownNs = realAtSwap;
}

int clock_gettime(clockid_t id, struct timespec* ts)
{
    static ClockFn real;
    if (!real)
        real = (ClockFn)dlsym(RTLD_NEXT, "clock_gettime");
    if (id != CLOCK_MONOTONIC)
        return real(id, ts);
    pthread_mutex_lock(&lock);
    start();
    const int64_t idle = realNow() - realAtSwap;
    int64_t now = shownNs;
    if (idle > 250000000)
        now = shownAtSwap + idle;
    pthread_mutex_unlock(&lock);
    ts->tv_sec = (time_t)(now / 1000000000);
    ts->tv_nsec = (long)(now % 1000000000);
    return 0;
}

void glXSwapBuffers(void* display, unsigned long drawable)
{
    static SwapFn real;
    if (!real)
        real = (SwapFn)dlsym(RTLD_NEXT, "glXSwapBuffers");
    real(display, drawable);
    pthread_mutex_lock(&lock);
    start();
    const int64_t r = realNow();
    if (r - realAtSwap > 250000000)
        shownNs = shownAtSwap + (r - realAtSwap);
    shownNs += stepNs;
    realAtSwap = r;
    shownAtSwap = shownNs;
    pthread_mutex_unlock(&lock);
}
