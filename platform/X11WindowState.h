#pragma once
// Whether the game's window has the keyboard focus and whether it is
// minimised, as the focus, map and property events leave it. Each group of
// fields below says what makes it stale.

#include <X11/Xlib.h>

#include "platform/X11Connection.h"

class X11WindowState
{
public:
    explicit X11WindowState(X11Connection& connection);

    // A new window: never focused, not minimised, no focus loss forgiven.
    void reset();
    // The window is gone.
    void noteDestroyed();

    // The focus, asked of the server.
    bool hasFocus();
    // The focus as the events left it: asked of the server once after each
    // focus change.
    bool hasFocusByEvents();
    void noteFocusChange();
    // Grabs and the pointer's wanderings move the focus without the player
    // switching windows; such changes are not told.
    static bool isWindowFocusChange(const XFocusChangeEvent& event);
    void noteFocusArrived();
    // A loss is told only after the window had the focus, and not when it
    // happened before the last forgiveFocusLossesBefore.
    bool tellsFocusLoss(const XFocusChangeEvent& event) const;
    // A dialog of ours held the focus: its losses, still queued with lower
    // serials, are not the player switching away.
    void forgiveFocusLossesBefore(unsigned long serial);

    // Minimised is what the server says: the window unmapped, or iconic by
    // the window manager's WM_STATE. A request to minimise changes nothing
    // here, since a server without a window manager never carries it out.
    bool minimised() const;
    bool mapped() const;
    // Creation waits (never long) for a window manager to map the window.
    void awaitMapped();
    void noteUnmap(const XUnmapEvent& event);
    void noteMap(const XMapEvent& event);
    void noteWmState();

private:
    X11Connection& x;

    bool hadFocus = false;
    // Stale after every focus change.
    bool focusKnown = false;
    bool focusAnswer = false;
    // Focus losses with a lower serial happened before a dialog of ours
    // gave the focus back.
    unsigned long focusLossReportedFrom = 0;

    // From MapNotify and UnmapNotify (the server's own, never a forwarded
    // one), and from the WM_STATE property whenever it changes.
    bool iconified = false;
    bool isMapped = false;
    bool wmStateIconic = false;
};
