/*
 * Manages the game window's pointer: three cursors indexed by shape, warps, and confinement
 * through an invisible override-redirect window plus a grab. It also keeps a cached client-area
 * position. The cache comes from motion and crossing events or a server query. warpSerial causes
 * events sent before the last warp to be ignored, and grabbedAway keeps the position uncached
 * while another client holds a grab.
 */
#include "platform/X11Pointer.h"

#include <X11/cursorfont.h>

#include <cstring>

X11Pointer::X11Pointer(X11Connection& connection) : x(connection)
{
}

void X11Pointer::createCursors()
{
    // Indexes are the shape numbers setShape takes: 1 arrow, 2 crosshair, 0 invisible.
    cursors[1] = XCreateFontCursor(x.display, XC_left_ptr);
    cursors[2] = XCreateFontCursor(x.display, XC_crosshair);
    // An all-zero 8x8 bitmap serves as both source and mask, so every pixel is transparent.
    static char blank[8] = {0};
    Pixmap empty = XCreateBitmapFromData(x.display, x.root, blank, 8, 8);
    XColor black;
    std::memset(&black, 0, sizeof black);
    cursors[0] = XCreatePixmapCursor(x.display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(x.display, empty);
}

void X11Pointer::freeCursors()
{
    // Empty entries are skipped.
    for (Cursor& c : cursors)
        if (c)
            XFreeCursor(x.display, c);
}

void X11Pointer::showArrowOnNewWindow()
{
    XDefineCursor(x.display, x.window, cursors[1]);
    // Recorded so that a later setShape(1) is a no-op.
    shape = 1;
}

void X11Pointer::setShape(int wanted)
{
    // Out-of-range or unchanged shapes are ignored. The flush shows the new cursor without waiting
    // for the next request.
    if (wanted < 0 || wanted > 2 || wanted == shape)
        return;
    shape = wanted;
    XDefineCursor(x.display, x.window, cursors[wanted]);
    XFlush(x.display);
}

bool X11Pointer::query(Window relativeTo, int& screenX, int& screenY, int& windowX, int& windowY, unsigned& mask)
{
    Window rootReturn;
    Window child;
    // False when the pointer is on another screen; the window coordinates are relative to
    // relativeTo.
    return XQueryPointer(x.display, relativeTo, &rootReturn, &child, &screenX, &screenY, &windowX, &windowY, &mask);
}

bool X11Pointer::screenPosition(int& screenX, int& screenY, unsigned& buttonMask)
{
    int rootX = 0;
    int rootY = 0;
    unsigned mask = 0;
    // Asked relative to the root, so the screen coordinates are the ones reported.
    if (!query(x.root, screenX, screenY, rootX, rootY, mask))
        return false;
    // Bits are ORed into the caller's mask as Windows numbers them (left 1, right 2, middle 4), so
    // the caller must clear it first.
    if (mask & Button1Mask)
        buttonMask |= 1;
    if (mask & Button3Mask)
        buttonMask |= 2;
    if (mask & Button2Mask)
        buttonMask |= 4;
    return true;
}

void X11Pointer::warp(int screenX, int screenY)
{
    // The serial is taken before the warp is sent; events with a lower serial predate the warp.
    warpSerial = NextRequest(x.display);
    XWarpPointer(x.display, None, x.root, 0, 0, 0, 0, screenX, screenY);
    // Synced so the warp is done; the position is left unknown because the screen point may lie
    // outside the client area.
    XSync(x.display, False);
    known = false;
}

// The position is known at once: the warp is ours.
void X11Pointer::warpInClient(int clientX, int clientY)
{
    warpSerial = NextRequest(x.display);
    XWarpPointer(x.display, None, x.window, 0, 0, 0, 0, clientX, clientY);
    XFlush(x.display);
    pointerX = clientX;
    pointerY = clientY;
}

bool X11Pointer::confine(int left, int top, int width, int height)
{
    // Any earlier confinement is undone first.
    release();
    XSetWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    // Override-redirect keeps a window manager from framing or moving the InputOnly window that
    // bounds the pointer.
    attributes.override_redirect = True;
    confineWindow = XCreateWindow(x.display, x.root, left, top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, 0, InputOnly, CopyFromParent, CWOverrideRedirect,
                                  &attributes);
    XMapWindow(x.display, confineWindow);
    // The confining window must be viewable when the grab is made, so the sync ensures it is
    // mapped before the grab.
    XSync(x.display, False);
    int result = XGrabPointer(x.display, x.window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                              GrabModeAsync, GrabModeAsync, confineWindow, None, CurrentTime);
    return result == GrabSuccess;
}

void X11Pointer::release()
{
    // With no confinement there is nothing to undo; the grab goes first, then the window.
    if (!x.display || !confineWindow)
        return;
    XUngrabPointer(x.display, CurrentTime);
    XDestroyWindow(x.display, confineWindow);
    confineWindow = 0;
    XFlush(x.display);
}

bool X11Pointer::clientPosition(int& clientX, int& clientY)
{
    // Served from the cache, or asked of the server when the cache is unknown.
    if (!known && !ask())
        return false;
    clientX = pointerX;
    clientY = pointerY;
    return true;
}

void X11Pointer::forget()
{
    known = false;
}

bool X11Pointer::ask()
{
    int screenX = 0;
    int screenY = 0;
    unsigned mask = 0;
    // Relative to the game window. During another client's grab the answer is used once but not
    // cached.
    if (!query(x.window, screenX, screenY, pointerX, pointerY, mask))
        return false;
    known = !grabbedAway;
    return true;
}

int X11Pointer::clientX() const
{
    return pointerX;
}

int X11Pointer::clientY() const
{
    return pointerY;
}

void X11Pointer::noteMotion(const XMotionEvent& motion)
{
    // Events sent before the last warp carry positions from before it.
    if (motion.serial < warpSerial)
        return;
    // Motion updates the coordinates but leaves known unchanged.
    pointerX = motion.x;
    pointerY = motion.y;
}

// Into the desktop or the window's own frame, the pointer is known to be out
// until it enters again. Over another window it may move over this one's
// rectangle without a word.
void X11Pointer::noteLeave(const XCrossingEvent& crossing)
{
    noteGrab(crossing);
    // Known only after a normal leave into an ancestor that comes after the last warp. The
    // crossing's coordinates lie outside the client area, so clientPosition reports the pointer as
    // out.
    known = crossing.mode == NotifyNormal && crossing.detail == NotifyAncestor && crossing.serial >= warpSerial;
    pointerX = crossing.x;
    pointerY = crossing.y;
}

void X11Pointer::noteEnter(const XCrossingEvent& crossing)
{
    noteGrab(crossing);
    // Unknown until asked again, as the translator does for enter events.
    known = false;
}

void X11Pointer::reset()
{
    grabbedAway = false;
    known = false;
}

void X11Pointer::noteGrab(const XCrossingEvent& crossing)
{
    // Grab crossings set the flag and ungrab crossings clear it; other crossings leave it as it
    // was.
    if (crossing.mode == NotifyGrab)
        grabbedAway = true;
    else if (crossing.mode == NotifyUngrab)
        grabbedAway = false;
}
