/*
 * Caches the window's client size, screen position and frame extents, and asks the server for each
 * only while no event has supplied it. noteConfigure and noteReparent fill or clear these caches.
 * Each getter records the serial of its own request, so that a configure still queued from before
 * that answer cannot overwrite it. The size is packed into one atomic word, so another thread
 * reads width and height together.
 */
#include "platform/X11WindowGeometry.h"

#include <X11/Xatom.h>

X11WindowGeometry::X11WindowGeometry(X11Connection& connection) : x(connection)
{
}

void X11WindowGeometry::reset(int clientWidth, int clientHeight)
{
    toldWidth = clientWidth;
    toldHeight = clientHeight;
    // Pinning the new size here means size hints applied before any configure already hold it.
    pinSize(clientWidth, clientHeight);
    // A zero serial lets every configure pass the serial tests below.
    sizeRequestSerial = 0;
    forget();
    parentIsRoot = true;
    sizeAskedSerial = 0;
    positionAskedSerial = 0;
    framedExpected = false;
}

void X11WindowGeometry::forget()
{
    size = 0;
    positionKnown = false;
    extentsKnown = false;
}

void X11WindowGeometry::clientSize(int& width, int& height)
{
    uint64_t known = size.load(std::memory_order_relaxed);
    // Zero means unknown. For 800x600 the packed word is (800 << 32) | 600. If XGetGeometry fails,
    // both outputs are 0 and the next call asks again.
    if (known == 0)
    {
        Window rootReturn;
        int left = 0, top = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        // Taken before the call, this is the serial of XGetGeometry itself, so a configure
        // numbered from it on is at least as new as the answer.
        sizeAskedSerial = NextRequest(x.display);
        if (XGetGeometry(x.display, x.window, &rootReturn, &left, &top, &w, &h, &border, &depth))
        {
            known = (uint64_t(w) << 32) | h;
            size = known;
        }
    }
    width = int(known >> 32);
    height = int(known & 0xFFFFFFFFu);
}

void X11WindowGeometry::clientPosition(int& left, int& top)
{
    if (!positionKnown)
    {
        positionAskedSerial = NextRequest(x.display);
        Window child;
        // Translating (0, 0) to the root gives the client corner on the screen. On failure the
        // position stays unknown, 0 is returned, and the next call asks again.
        positionKnown = XTranslateCoordinates(x.display, x.window, x.root, 0, 0, &clientLeft, &clientTop, &child);
    }
    left = positionKnown ? clientLeft : 0;
    top = positionKnown ? clientTop : 0;
}

void X11WindowGeometry::frameExtents(int& left, int& right, int& top, int& bottom)
{
    // Until noteFrameExtentsChanged clears this, the frame saved by rememberFrame answers without
    // a round trip.
    if (framedExpected)
    {
        left = framed[0];
        right = framed[1];
        top = framed[2];
        bottom = framed[3];
        return;
    }
    if (!extentsKnown)
    {
        askFrameExtents();
        // The cache is marked known even when the property is absent, so a window without a
        // manager asks once and then answers zeros.
        extentsKnown = true;
    }
    left = extents[0];
    right = extents[1];
    top = extents[2];
    bottom = extents[3];
}

int X11WindowGeometry::pinnedWidth() const
{
    return pinned[0];
}

int X11WindowGeometry::pinnedHeight() const
{
    return pinned[1];
}

void X11WindowGeometry::pinSize(int width, int height)
{
    pinned[0] = width;
    pinned[1] = height;
}

void X11WindowGeometry::noteSizeRequest(unsigned long serial)
{
    sizeRequestSerial = serial;
}

bool X11WindowGeometry::noteConfigure(const XConfigureEvent& event, int& width, int& height)
{
    if (!event.send_event)
    {
        if (event.serial >= sizeAskedSerial.load(std::memory_order_relaxed))
            size = (uint64_t(unsigned(event.width)) << 32) | unsigned(event.height);
        // A configure older than the last size request reflects an earlier request, so it does not
        // pin.
        if (event.serial >= sizeRequestSerial)
            pinSize(event.width, event.height);
    }
    if (event.serial >= positionAskedSerial)
    {
        // A frame's window manager tells a move of the frame by a synthetic
        // event in root coordinates; a real one is relative to the parent.
        positionKnown = event.send_event || parentIsRoot;
        // The event's x and y are the outer corner of the border. With x 100 and border 2, the
        // client area starts at 102.
        clientLeft = event.x + event.border_width;
        clientTop = event.y + event.border_width;
    }
    // If the last size told was 800x600, a configure of 800x600 returns false, while 1024x768
    // returns true and becomes the size told.
    if (event.send_event || (event.width == toldWidth && event.height == toldHeight))
        return false;
    toldWidth = width = event.width;
    toldHeight = height = event.height;
    return true;
}

// Taken into a window manager's frame, or out of it.
void X11WindowGeometry::noteReparent(const XReparentEvent& event)
{
    parentIsRoot = event.parent == x.root;
    positionKnown = false;
    extentsKnown = false;
}

void X11WindowGeometry::noteFrameExtentsChanged()
{
    extentsKnown = false;
    framedExpected = false;
}

void X11WindowGeometry::rememberFrame()
{
    // If framedExpected is already set, this copies framed onto itself and leaves it unchanged.
    frameExtents(framed[0], framed[1], framed[2], framed[3]);
}

void X11WindowGeometry::expectRememberedFrame()
{
    framedExpected = true;
}

void X11WindowGeometry::askFrameExtents()
{
    // Zeroing first means a failed or malformed read leaves no frame.
    for (int& side : extents)
        side = 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x.display, x.window, x.netFrameExtents, 0, 4, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32 && items == 4)
    {
        // Xlib hands format-32 items back as longs, even where long is 64 bits.
        const long* values = reinterpret_cast<const long*>(data);
        for (int i = 0; i < 4; ++i)
            extents[i] = static_cast<int>(values[i]);
    }
    if (data)
        XFree(data);
}
