/*
 * Reads back one pixel of a window through XGetImage after an XSync, and splits it into red, green
 * and blue from bits 16, 8 and 0. A missing display or window, or a failed read, gives {-1, -1,
 * -1}.
 */
#include "ShownPixels.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "engine/GLWindow.h"

namespace showntest
{

std::vector<int> shownPixel(int x, int y)
{
    // Uses the game's own connection and window.
    return shownPixel(GLWindow::instanceHandle, GLWindow::windowHandle, x, y);
}

std::vector<int> shownPixel(void* connection, unsigned long window, int x, int y)
{
    Display* display = static_cast<Display*>(connection);
    if (!display || !window)
        return {-1, -1, -1};
    XSync(display, False);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {-1, -1, -1};
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
}

} // namespace showntest
