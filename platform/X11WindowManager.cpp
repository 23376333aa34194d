#include "platform/X11WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>

namespace
{

const long motifHintsDecorations = 1L << 1;

} // namespace

X11WindowManager::X11WindowManager(X11Connection& connection, X11WindowGeometry& geometry, X11EventTranslator& events)
    : x(connection), geometry(geometry), events(events)
{
}

void X11WindowManager::reset()
{
    isFullscreen = false;
    isResizeable = true;
}

bool X11WindowManager::running()
{
    const Window check = supportingWmCheck(x.root);
    return check != 0 && supportingWmCheck(check) == check;
}

// The window a _NET_SUPPORTING_WM_CHECK property names, 0 when there is none
// or the holder itself is gone (a dead manager's window: that failure is the
// answer, not an error to print).
Window X11WindowManager::supportingWmCheck(Window holder)
{
    Window named = 0;
    x.quietly(holder, [&]() {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x.display, holder, x.netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type, &format,
                               &items, &after, &data) == Success &&
            data && format == 32 && items == 1)
            named = static_cast<Window>(reinterpret_cast<const long*>(data)[0]);
        if (data)
            XFree(data);
    });
    return named;
}

void X11WindowManager::beginChange(int milliseconds)
{
    inChange = true;
    changeUnanswered = false;
    changeDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

void X11WindowManager::endChange()
{
    inChange = false;
    changeUnanswered = false;
}

int X11WindowManager::waitsBegun() const
{
    return begun;
}

int X11WindowManager::waitsUnanswered() const
{
    return unanswered;
}

void X11WindowManager::setFullscreen(bool on)
{
    const bool managed = running();
    if (on && !isFullscreen)
        geometry.rememberFrame();
    else if (!on && isFullscreen && managed)
        geometry.expectRememberedFrame();
    isFullscreen = on;
    setDecorations(!on);
    if (managed && hasNetWmState(x.netWmStateFullscreen) != on)
    {
        // A window that has the screen's size already is not resized by
        // the manager: no configure comes.
        int width = 0;
        int height = 0;
        geometry.clientSize(width, height);
        const bool configureComes =
            !on || width != DisplayWidth(x.display, x.screen) || height != DisplayHeight(x.display, x.screen);
        unsigned long request = NextRequest(x.display);
        sendNetWmState(on, x.netWmStateFullscreen, 0);
        sendNetWmState(on, x.netWmStateAbove, 0);
        XSync(x.display, False);
        awaitFullscreenState(on, request, configureComes);
    }
    if (on)
        XRaiseWindow(x.display, x.window);
    XSync(x.display, False);
    events.forgetGeometry();
}

bool X11WindowManager::fullscreen() const
{
    return isFullscreen;
}

void X11WindowManager::setResizeable(bool on)
{
    isResizeable = on;
}

bool X11WindowManager::resizeable() const
{
    return isResizeable;
}

void X11WindowManager::applySizeHints()
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    hints->flags = PWinGravity;
    hints->win_gravity = NorthWestGravity;
    if (!isResizeable || isFullscreen)
    {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = geometry.pinnedWidth();
        hints->min_height = hints->max_height = geometry.pinnedHeight();
    }
    XSetWMNormalHints(x.display, x.window, hints);
    XFree(hints);
}

void X11WindowManager::maximize(bool on)
{
    if (!running())
        return;
    sendNetWmState(on, x.netWmStateMaxH, x.netWmStateMaxV);
    XFlush(x.display);
}

bool X11WindowManager::maximized()
{
    return hasNetWmState(x.netWmStateMaxH) && hasNetWmState(x.netWmStateMaxV);
}

void X11WindowManager::activate()
{
    if (running())
        sendToManager(x.netActiveWindow, 1, CurrentTime, 0, 0);
}

void X11WindowManager::awaitMove(unsigned long request)
{
    if (requestsRedirected())
        awaitEvent([&](const XEvent& event) { return event.type == ConfigureNotify && event.xany.serial >= request; },
                   500);
}

// A synthetic configure of an earlier change may still come; only one with
// the asked size says "nothing to change".
void X11WindowManager::awaitResize(unsigned long request, int width, int height)
{
    if (requestsRedirected())
        awaitEvent([&](const XEvent& event) {
            return event.type == ConfigureNotify && event.xany.serial >= request &&
                   (!event.xconfigure.send_event ||
                    (event.xconfigure.width == width && event.xconfigure.height == height));
        }, 500);
}

void X11WindowManager::sendNetWmState(bool add, Atom first, Atom second)
{
    sendToManager(x.netWmState, add ? 1 : 0, static_cast<long>(first), static_cast<long>(second), 1);
}

// EWMH: a client message about this window, sent to the root where the
// manager listens.
void X11WindowManager::sendToManager(Atom type, long first, long second, long third, long fourth)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = x.window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[2] = third;
    event.xclient.data.l[3] = fourth;
    XSendEvent(x.display, x.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

bool X11WindowManager::hasNetWmState(Atom state)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(x.display, x.window, x.netWmState, 0, 64, False, XA_ATOM, &type, &format, &items, &after,
                           &data) == Success &&
        data && format == 32)
    {
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < items; ++i)
            found = found || static_cast<Atom>(atoms[i]) == state;
    }
    if (data)
        XFree(data);
    return found;
}

void X11WindowManager::setDecorations(bool on)
{
    long hints[5] = {motifHintsDecorations, 0, on ? 1 : 0, 0, 0};
    XChangeProperty(x.display, x.window, x.motifWmHints, x.motifWmHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

// Whether a window manager holds the root's redirection: then this window's
// own moves and resizes go to it as requests.
bool X11WindowManager::requestsRedirected()
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(x.display, x.root, &attributes) &&
           (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

// Reads this window's events until one answers a request of ours, for at
// most timeoutMs (and not past the change's deadline); everything read
// meanwhile is translated as the pump would, so the pump still gets it. True
// when the answer came. Within a change, once an answer has not come, no
// wait begins.
bool X11WindowManager::awaitEvent(const std::function<bool(const XEvent&)>& answers, int timeoutMs)
{
    if (inChange && changeUnanswered)
        return false;
    const auto now = std::chrono::steady_clock::now();
    auto end = now + std::chrono::milliseconds(timeoutMs);
    if (inChange && changeDeadline < end)
        end = changeDeadline;
    ++begun;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    if (events.pumpUntil(answers, left > 0 ? static_cast<int>(left) : 0))
        return true;
    ++unanswered;
    changeUnanswered = true;
    return false;
}

// A full-screen change is done when the manager has set the state and moved
// the window into or out of its frame's place: sizing before that would be
// undone by the manager restoring the size the window had before full screen.
// The configure may come before the state or after it.
void X11WindowManager::awaitFullscreenState(bool on, unsigned long request, bool configureComes)
{
    bool stateSet = false;
    bool configured = false;
    auto note = [&](const XEvent& event) {
        if (event.xany.serial < request)
            return false;
        if (event.type == PropertyNotify && event.xproperty.atom == x.netWmState)
            stateSet = hasNetWmState(x.netWmStateFullscreen) == on;
        else if (event.type == ConfigureNotify && !event.xconfigure.send_event)
            configured = true;
        return stateSet;
    };
    if (!awaitEvent(note, 1000) || configured || !configureComes)
        return;
    awaitEvent([&](const XEvent& event) { return note(event) && configured; }, 200);
}
