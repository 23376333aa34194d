#include "platform/X11Connection.h"

#include <cstdio>
#include <mutex>

namespace
{

std::once_flag threadsOnce;

int x11ErrorHandler(Display* display, XErrorEvent* error)
{
    char text[256] = {0};
    XGetErrorText(display, error->error_code, text, sizeof text - 1);
    std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
                 error->minor_code, error->resourceid);
    return 0;
}

} // namespace

bool X11Connection::open()
{
    if (display)
        return true;
    std::call_once(threadsOnce, []() {
        XInitThreads();
        XSetErrorHandler(x11ErrorHandler);
    });
    display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    screen = DefaultScreen(display);
    root = RootWindow(display, screen);
    wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    netWmStateFullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    netWmStateAbove = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    netWmStateMaxH = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    netWmStateMaxV = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    netFrameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    utf8String = XInternAtom(display, "UTF8_STRING", False);
    netActiveWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    netSupportingWmCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    motifWmHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    wmState = XInternAtom(display, "WM_STATE", False);
    return true;
}

void X11Connection::close()
{
    if (display)
        XCloseDisplay(display);
    display = nullptr;
    window = 0;
}
