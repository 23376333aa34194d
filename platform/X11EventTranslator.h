#pragma once
// The game window's X events, translated into the window's own events
// (client-area pixels, Windows button numbers and virtual-key codes) and
// queued for the pump; on the way each event keeps the window's state (the
// keyboard, the pointer, the geometry, the focus and minimised state) up to
// date. One handler per kind of event.

#include <X11/Xlib.h>

#include <deque>
#include <functional>

#include "platform/X11Connection.h"
#include "platform/X11Keyboard.h"
#include "platform/X11Pointer.h"
#include "platform/X11Window.h"
#include "platform/X11WindowGeometry.h"
#include "platform/X11WindowState.h"

class X11EventTranslator
{
public:
    X11EventTranslator(X11Connection& connection, X11Keyboard& keyboard, X11Pointer& pointer,
                       X11WindowGeometry& geometry, X11WindowState& state);

    // The next translated event: when none is queued, takes every pending
    // event of the window without blocking until one translates. False when
    // there is none.
    bool next(X11Event& event);
    // For the waits for a window manager's answer: reads the window's events
    // as they come until `answers` holds for one (it sees each event before
    // the event is translated), for at most `milliseconds`; every event read
    // is translated and queued as the pump would, so the pump still gets it.
    // What is pending is read at least once. False when no event answered
    // in time or the window is gone.
    bool pumpUntil(const std::function<bool(const XEvent&)>& answers, int milliseconds);
    // The window changed its own size, position or full screen: its geometry
    // is asked again at its next use, and so is the pointer's position in
    // the client area, which moves with the window.
    void forgetGeometry();
    // Drops what is queued (the window is gone or new).
    void clear();

private:
    // Takes one pending event of the window (none of another), without
    // blocking.
    bool take(XEvent& event);
    // Keeps the state the event tells and queues what it translates into.
    void translate(XEvent& event);
    bool onMotion(const XMotionEvent& event, X11Event& out);
    bool onLeave(const XCrossingEvent& event, X11Event& out);
    bool onEnter(const XCrossingEvent& event, X11Event& out);
    bool onButton(const XButtonEvent& event, X11Event& out);
    bool onKeyPress(const XKeyEvent& event, X11Event& out);
    bool onKeyRelease(const XKeyEvent& event, X11Event& out);
    bool onConfigure(const XConfigureEvent& event, X11Event& out);
    bool onReparent(const XReparentEvent& event, X11Event& out);
    bool onProperty(const XPropertyEvent& event, X11Event& out);
    bool onClientMessage(const XClientMessageEvent& event, X11Event& out);
    bool onExpose(const XExposeEvent& event, X11Event& out);
    bool onFocusIn(const XFocusChangeEvent& event, X11Event& out);
    bool onFocusOut(const XFocusChangeEvent& event, X11Event& out);
    bool onUnmap(const XUnmapEvent& event, X11Event& out);
    bool onMap(const XMapEvent& event, X11Event& out);
    bool onDestroy(const XDestroyWindowEvent& event, X11Event& out);
    bool isAutoRepeatRelease(const XKeyEvent& event);
    bool noteFocusChange(const XFocusChangeEvent& event);

    X11Connection& x;
    X11Keyboard& keyboard;
    X11Pointer& pointer;
    X11WindowGeometry& geometry;
    X11WindowState& state;
    std::deque<X11Event> pending;
    // The window's end was told (Destroyed is told once).
    bool goneTold = false;
};
