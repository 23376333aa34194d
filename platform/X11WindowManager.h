#pragma once
// What the game's window asks of the window manager, when one runs: its
// decorations, size hints, full screen, maximised state and activation, and
// the waits for the manager's answers. Under a manager a size, position or
// state the window asks for is only a request, carried out (or changed)
// later; reading the geometry before the manager has answered gives the old
// one (a window centred by its old size, size hints pinned to it).
// Without a manager (a bare X server) nothing here waits.

#include <X11/Xlib.h>

#include <chrono>
#include <functional>

#include "platform/X11Connection.h"
#include "platform/X11EventTranslator.h"
#include "platform/X11WindowGeometry.h"

class X11WindowManager
{
public:
    X11WindowManager(X11Connection& connection, X11WindowGeometry& geometry, X11EventTranslator& events);

    // A new window: resizeable, not full screen.
    void reset();
    // An EWMH window manager runs: the root's _NET_SUPPORTING_WM_CHECK names
    // a window whose own _NET_SUPPORTING_WM_CHECK names itself. A manager
    // that died leaves the root's property behind, naming a window gone with
    // it. Two round trips: asked before a wait, never per frame.
    bool running();

    // The steps of one change of the window (full screen on or off, with its
    // resizes and move) share one wait for the manager: `milliseconds` in
    // all, and none after one answer has not come. A manager that answers
    // nothing (stopped) costs the change one wait at most.
    void beginChange(int milliseconds);
    void endChange();
    // Since the start: the waits for the manager's answer begun, and those
    // of them that ran out before it came.
    int waitsBegun() const;
    int waitsUnanswered() const;

    // Full screen is a borderless window covering the screen, plus the
    // manager's full-screen state; returns once the manager has set it.
    void setFullscreen(bool on);
    bool fullscreen() const;
    // A window that may not be resized (or is full screen) has its size
    // hints pinned to the geometry's pinned size.
    void setResizeable(bool on);
    bool resizeable() const;
    void applySizeHints();
    void maximize(bool on);
    bool maximized();
    // Asks the manager to activate the window, as a task bar does.
    void activate();

    // The answer to a move (ICCCM: a real configure, or a synthetic one when
    // the manager moved only the frame) and to a resize (a real configure,
    // or a synthetic one with the asked size when nothing changed).
    void awaitMove(unsigned long request);
    void awaitResize(unsigned long request, int width, int height);

private:
    void sendNetWmState(bool add, Atom first, Atom second);
    void sendToManager(Atom type, long first, long second, long third, long fourth);
    bool hasNetWmState(Atom state);
    void setDecorations(bool on);
    bool requestsRedirected();
    bool awaitEvent(const std::function<bool(const XEvent&)>& answers, int timeoutMs);
    void awaitFullscreenState(bool on, unsigned long request, bool configureComes);
    Window supportingWmCheck(Window holder);

    X11Connection& x;
    X11WindowGeometry& geometry;
    X11EventTranslator& events;
    bool isResizeable = true;
    bool isFullscreen = false;

    bool inChange = false;
    bool changeUnanswered = false;
    std::chrono::steady_clock::time_point changeDeadline;
    int begun = 0;
    int unanswered = 0;
};
