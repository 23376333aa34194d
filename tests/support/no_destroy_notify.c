/* Preloaded into the game by a destroyed-window test: the game's event pump
 * (XCheckIfEvent) never takes a DestroyNotify, so a window another program
 * destroys is known gone only from the errors of the game's own requests on
 * it, as when those errors come before the event is read.
 *
 * Built as build/tests/libno_destroy_notify.so. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>

typedef Bool (*Predicate)(Display*, XEvent*, XPointer);
typedef Bool (*CheckIfEventFn)(Display*, XEvent*, Predicate, XPointer);

static CheckIfEventFn realCheckIfEvent;

__attribute__((constructor)) static void findReal(void)
{
    realCheckIfEvent = (CheckIfEventFn)dlsym(RTLD_NEXT, "XCheckIfEvent");
}

struct Asked
{
    Predicate predicate;
    XPointer argument;
};

static Bool notDestroyNotify(Display* display, XEvent* event, XPointer argument)
{
    const struct Asked* asked = (const struct Asked*)argument;
    return event->type != DestroyNotify && asked->predicate(display, event, asked->argument);
}

Bool XCheckIfEvent(Display* display, XEvent* event, Predicate predicate, XPointer argument)
{
    struct Asked asked = {predicate, argument};
    return realCheckIfEvent(display, event, notDestroyNotify, (XPointer)&asked);
}
