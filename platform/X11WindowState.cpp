/*
 * Tracks focus and the minimised state from focus, map, unmap and WM_STATE events. The focus
 * answer is cached until the next focus change. minimised combines the map state with WM_STATE.
 */
#include "platform/X11WindowState.h"

#include <unistd.h>

X11WindowState::X11WindowState(X11Connection& connection) : x(connection)
{
}

void X11WindowState::reset()
{
    hadFocus = false;
    iconified = false;
    wmStateIconic = false;
    focusKnown = false;
    focusLossReportedFrom = 0;
}

void X11WindowState::noteDestroyed()
{
    isMapped = false;
    iconified = false;
    wmStateIconic = false;
    hadFocus = false;
}

bool X11WindowState::hasFocus()
{
    Window focus = 0;
    int revert = 0;
    // A focus held by any other window, by PointerRoot or by None gives false.
    XGetInputFocus(x.display, &focus, &revert);
    return focus == x.window;
}

bool X11WindowState::hasFocusByEvents()
{
    if (!focusKnown)
    {
        // Only the first call after noteFocusChange makes a round trip.
        focusAnswer = hasFocus();
        focusKnown = true;
    }
    return focusAnswer;
}

void X11WindowState::noteFocusChange()
{
    focusKnown = false;
}

bool X11WindowState::isWindowFocusChange(const XFocusChangeEvent& event)
{
    return event.mode != NotifyGrab && event.mode != NotifyUngrab && event.detail != NotifyPointer &&
           event.detail != NotifyInferior;
}

void X11WindowState::noteFocusArrived()
{
    hadFocus = true;
}

bool X11WindowState::tellsFocusLoss(const XFocusChangeEvent& event) const
{
    // After forgiving from serial 50, a loss with serial 40 is not told, while one with serial 50
    // is told if the window had the focus.
    return hadFocus && event.serial >= focusLossReportedFrom;
}

void X11WindowState::forgiveFocusLossesBefore(unsigned long serial)
{
    focusLossReportedFrom = serial;
}

bool X11WindowState::minimised() const
{
    return iconified;
}

bool X11WindowState::mapped() const
{
    return isMapped;
}

void X11WindowState::awaitMapped()
{
    // Polls about two seconds at most, 1 ms apart, and stops early if the window is gone. Mapped
    // is set even when the wait runs out.
    for (int i = 0; i < 2000 && !x.windowGone(); ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x.display, x.window, &attributes) && attributes.map_state == IsViewable)
            break;
        usleep(1000);
    }
    isMapped = true;
}

void X11WindowState::noteUnmap(const XUnmapEvent& event)
{
    // Another client's word that the window is unmapped is no proof.
    if (event.window != x.window || event.send_event)
        return;
    isMapped = false;
    iconified = true;
}

void X11WindowState::noteMap(const XMapEvent& event)
{
    if (event.window != x.window)
        return;
    isMapped = true;
    // A map while WM_STATE is iconic keeps the window minimised.
    if (!wmStateIconic)
        iconified = false;
}

// The window manager's WM_STATE: iconic (minimised, mapped or not) or
// normal.
void X11WindowState::noteWmState()
{
    const long iconicState = 3;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Cleared first, so a missing or malformed property counts as normal.
    wmStateIconic = false;
    if (XGetWindowProperty(x.display, x.window, x.wmState, 0, 2, False, x.wmState, &type, &format, &items, &after,
                           &data) == Success &&
        data && format == 32 && items >= 1)
        wmStateIconic = reinterpret_cast<const long*>(data)[0] == iconicState;
    if (data)
        XFree(data);
    // An unmapped window counts as minimised even when WM_STATE is normal.
    iconified = wmStateIconic || !isMapped;
}
