#include "platform/X11Connection.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace
{

std::once_flag threadsOnce;

// The connections open in this process, for the error handler, which Xlib
// calls with the display only.
std::mutex connectionsMutex;
std::vector<X11Connection*> connections;

// A request that fails every frame would print hundreds of lines a second;
// the first few of each kind say what went wrong.
const int linesShownPerKind = 3;

int x11ErrorHandler(Display* display, XErrorEvent* error)
{
    X11Connection* connection = nullptr;
    {
        std::lock_guard<std::mutex> lock(connectionsMutex);
        for (X11Connection* open : connections)
            if (open->display == display)
                connection = open;
    }
    if (connection && (connection->errorIsExpected(*error) || !connection->mayPrintError(*error)))
        return 0;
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
    {
        std::lock_guard<std::mutex> lock(connectionsMutex);
        connections.push_back(this);
    }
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
    {
        XCloseDisplay(display);
        std::lock_guard<std::mutex> lock(connectionsMutex);
        connections.erase(std::remove(connections.begin(), connections.end(), this), connections.end());
    }
    display = nullptr;
    adoptWindow(0);
}

void X11Connection::adoptWindow(Window made)
{
    window = made;
    ownWindow = made;
}

bool X11Connection::windowGone() const
{
    return window != 0 && goneWindow.load() == window;
}

void X11Connection::noteWindowGone()
{
    goneWindow = ownWindow.load();
}

bool X11Connection::quietly(Window resource, const std::function<void()>& requests)
{
    quietFailed = false;
    quietResource = resource;
    requests();
    quietResource = 0;
    return !quietFailed;
}

bool X11Connection::errorIsExpected(const XErrorEvent& error)
{
    const unsigned long resource = error.resourceid;
    if (resource != 0 && resource == quietResource.load())
    {
        quietFailed = true;
        return true;
    }
    if (resource != 0 && resource == goneWindow.load())
        return true;
    // GLX's BadDrawable is its third error (GLXBadDrawable).
    const bool badGlxDrawable = glxErrorBase >= 0 && error.error_code == glxErrorBase + 2;
    if ((error.error_code == BadWindow || error.error_code == BadDrawable || badGlxDrawable) && resource != 0 &&
        resource == ownWindow.load())
    {
        goneWindow = resource;
        return true;
    }
    return false;
}

bool X11Connection::mayPrintError(const XErrorEvent& error)
{
    const unsigned kind = (unsigned(error.error_code) << 16) | (unsigned(error.request_code) << 8) | error.minor_code;
    std::lock_guard<std::mutex> lock(errorsMutex);
    int& printed = errorsPrinted[kind];
    ++printed;
    if (printed == linesShownPerKind + 1)
        std::fprintf(stderr, "X error: more of the kind above (request %d.%d) are not shown\n", error.request_code,
                     error.minor_code);
    return printed <= linesShownPerKind;
}

// Mesa's software GLX, which a machine without a GPU driver and a virtual X
// server use, asks for the window's size with XGetGeometry as it draws and
// swaps, and reads the size whether or not the request failed. Once another
// client has destroyed the window the request fails, Mesa takes whatever its
// variables held for the size, and now and then its swap then waits for
// ever. Every caller in the process gets the real XGetGeometry here, but a
// failed one answers zeros: a window of no size, into which nothing is
// drawn, until the pump reads that the window is gone. The programs export
// this symbol (CMakeLists.txt), so the GL libraries, loaded later, bind to
// it rather than to Xlib's.
extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned int* width,
                               unsigned int* height, unsigned int* border, unsigned int* depth)
{
    using Query = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*, unsigned int*,
                             unsigned int*);
    static const Query xlibQuery = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "XGetGeometry"));
    const Status status = xlibQuery ? xlibQuery(display, drawable, root, x, y, width, height, border, depth) : 0;
    if (!status)
    {
        *root = 0;
        *x = 0;
        *y = 0;
        *width = 0;
        *height = 0;
        *border = 0;
        *depth = 0;
    }
    return status;
}
