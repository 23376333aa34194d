#pragma once
// Where the game's window is and how large, as the configure, reparent and
// property events leave it: asked of the server only while a part is not
// known, never once per frame. Each group of fields below says what makes it
// stale.
//
// An event carries the serial of the last request of ours the server had
// begun when it happened; an event below the serial of an answer we asked
// for is older than that answer and does not overwrite it.

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>

#include "platform/X11Connection.h"

class X11WindowGeometry
{
public:
    explicit X11WindowGeometry(X11Connection& connection);

    // A new window of the given client size, not yet in a frame.
    void reset(int clientWidth, int clientHeight);
    // This window changed its own size, position or full screen, or the
    // focus changed: every part is asked again at its next use.
    void forget();

    // May be called from any thread (the loading screen reads it).
    void clientSize(int& width, int& height);
    void clientPosition(int& x, int& y);
    // The frame the window manager draws around the window (left, right,
    // top, bottom); none under a bare X server.
    void frameExtents(int& left, int& right, int& top, int& bottom);

    // The client size the size hints pin while the window may not be
    // resized.
    int pinnedWidth() const;
    int pinnedHeight() const;
    // This window asks for a client size; the request that asks it follows
    // and is numbered by noteSizeRequest.
    void pinSize(int width, int height);
    void noteSizeRequest(unsigned long serial);

    // True when a real configure gave the window a size other than the last
    // one told: width and height are then the new size.
    bool noteConfigure(const XConfigureEvent& event, int& width, int& height);
    void noteReparent(const XReparentEvent& event);
    void noteFrameExtentsChanged();

    // Full screen has no frame; leaving it, the window gets back the frame
    // it had before, but the manager says so only once it has carried the
    // change out (a stopped one never does). Until it says so, the frame
    // remembered on entering is the answer.
    void rememberFrame();
    void expectRememberedFrame();

private:
    void askFrameExtents();

    X11Connection& x;

    // The client size: from real configures (never a synthetic one, which
    // anyone may send), else the server's answer. Stale after forget(). The
    // loading screen's thread reads it too, so it is one atomic word (width
    // above, height below; 0 while not known).
    std::atomic<uint64_t> size{0};
    std::atomic<unsigned long> sizeAskedSerial{0};

    // The client area's top-left corner on the screen: from a configure in
    // root coordinates (a synthetic one, the window manager's word; a real
    // one while the parent is the root), else the server's answer. Stale
    // after forget(), after a reparent, and after a real configure inside a
    // frame (relative to the frame, it says nothing of the screen).
    bool positionKnown = false;
    int clientLeft = 0;
    int clientTop = 0;
    unsigned long positionAskedSerial = 0;
    bool parentIsRoot = true;

    // The frame extents: stale after forget(), a reparent, and a change of
    // _NET_FRAME_EXTENTS.
    bool extentsKnown = false;
    int extents[4] = {0, 0, 0, 0};
    // The frame before full screen, answered after leaving it until the
    // next change of _NET_FRAME_EXTENTS.
    int framed[4] = {0, 0, 0, 0};
    bool framedExpected = false;

    // The size the size hints pin: the last size asked for, or the size a
    // real configure gave the window since that request. A size read from
    // the server while the window manager is still carrying out an earlier
    // request would pin the wrong one.
    int pinned[2] = {0, 0};
    unsigned long sizeRequestSerial = 0;

    // The size last told as a resize.
    int toldWidth = 0;
    int toldHeight = 0;
};
