#pragma once
// The pointer over the game's window: its cursor shapes, moves and
// confinement, and its position in client coordinates as the motion and
// crossing events leave it, so that a caller asking every frame makes no
// round trip.

#include <X11/Xlib.h>

#include "platform/X11Connection.h"

class X11Pointer
{
public:
    explicit X11Pointer(X11Connection& connection);

    // Shapes 0 none (hidden), 1 arrow, 2 crosshair; made once the display is
    // open, freed before it closes.
    void createCursors();
    void freeCursors();
    // A new window shows the arrow.
    void showArrowOnNewWindow();
    // Defines the shape on the window unless it is the shape there already:
    // the game sets its shape every frame.
    void setShape(int shape);

    // Asked of the server: the position on the screen and the buttons held
    // (1 left, 2 right, 4 middle).
    bool screenPosition(int& screenX, int& screenY, unsigned& buttonMask);
    void warp(int screenX, int screenY);
    void warpInClient(int x, int y);
    bool confine(int x, int y, int width, int height);
    void release();

    // The position in client coordinates, kept from the events. It goes
    // stale (and is asked again at its next use) when the window moves or
    // changes size, when the focus changes, after a warp to the screen,
    // when the pointer enters the window, and while another client holds
    // the pointer; motion queued from before a warp does not count.
    bool clientPosition(int& x, int& y);
    void forget();
    // Asks the server now; false when it cannot say.
    bool ask();
    int clientX() const;
    int clientY() const;
    void noteMotion(const XMotionEvent& motion);
    void noteLeave(const XCrossingEvent& crossing);
    void noteEnter(const XCrossingEvent& crossing);
    // A new window: no other client holds the pointer, and where the pointer
    // is in it is not known yet.
    void reset();

private:
    // Where the server has the pointer: on the screen, relative to a window,
    // and the button and modifier mask.
    bool query(Window relativeTo, int& screenX, int& screenY, int& windowX, int& windowY, unsigned& mask);
    void noteGrab(const XCrossingEvent& crossing);

    X11Connection& x;
    Cursor cursors[3] = {0, 0, 0};
    int shape = -1;   // the shape defined on the window
    Window confineWindow = 0;

    bool known = false;
    // Another client holds the pointer: no motion reaches this window.
    bool grabbedAway = false;
    int pointerX = 0;
    int pointerY = 0;
    unsigned long warpSerial = 0;
};
