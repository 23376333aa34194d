/*
 * Watches the game running as a separate process, through an X connection that the test opens for
 * itself. connectToServer retries until the server accepts, and windowPicture samples a window's
 * pixels into a Picture laid out row by row. shareChanged and blueShareOfBottomQuarter measure
 * those samples, and the waits repeat these measurements until the main menu stands still or the
 * level moves. childEnded polls waitpid without blocking.
 */
#include "ProgramWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>
#include <utility>

#include "support/GlTestWindow.h"

namespace gltest
{

const char* const gameTitle = "Quenmere: Version 1.00";

namespace
{

// Returning 0 lets Xlib carry on; the refused call simply yields no result.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

void* connectToServer(int timeoutMs)
{
    Display* display = nullptr;
    waitUntil(
        [&] {
            // The server may refuse a connection for a moment, so the open is retried until the
            // timeout.
            display = XOpenDisplay(nullptr);
            return display != nullptr;
        },
        timeoutMs, 100);
    if (display)
        XSetErrorHandler(ignoreXErrors);
    return display;
}

Picture windowPicture(void* connection, unsigned long window, int spacing)
{
    Display* display = static_cast<Display*>(connection);
    Picture picture;
    if (!display || !window)
        return picture;
    // The window may not be viewable yet, or gone already, and Xlib's own
    // handler would end the test at the first refused request.
    XSync(display, False);
    // The XSync above sends earlier errors to the handler already in place, so only this read
    // meets the ignoring handler; the XSync below drains its errors before the old handler
    // returns.
    const XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
    XWindowAttributes attributes;
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, window, &attributes))
        image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image)
        return picture;
    for (int y = 0; y < attributes.height; y += spacing)
    {
        for (int x = 0; x < attributes.width; x += spacing)
            picture.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        ++picture.rows;
    }
    // Every row has the same count: with spacing 4, a 10 by 6 window gives x 0, 4, 8 and y 0, 4,
    // so 3 columns by 2 rows.
    picture.columns = picture.rows ? int(picture.pixels.size()) / picture.rows : 0;
    XDestroyImage(image);
    return picture;
}

Picture gamePicture(void* display, int spacing)
{
    return windowPicture(display, windowNamed(display, gameTitle), spacing);
}

double shareChanged(const Picture& before, const Picture& after)
{
    // An empty `before` also gives -1, so the division below never sees zero.
    if (before.pixels.empty() || before.columns != after.columns || before.rows != after.rows)
        return -1.0;
    size_t changed = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i)
        changed += before.pixels[i] != after.pixels[i] ? 1 : 0;
    return double(changed) / double(before.pixels.size());
}

double blueShareOfBottomQuarter(const Picture& picture)
{
    size_t blue = 0;
    size_t total = 0;
    // Starts three quarters of the way down: with 8 rows, rows 6 and 7.
    for (int y = picture.rows * 3 / 4; y < picture.rows; ++y)
    {
        for (int x = 0; x < picture.columns; ++x)
        {
            const unsigned long pixel = picture.pixels[size_t(y) * size_t(picture.columns) + size_t(x)];
            const int r = int((pixel >> 16) & 0xFF);
            const int g = int((pixel >> 8) & 0xFF);
            const int b = int(pixel & 0xFF);
            // Blue must exceed red by more than 30 and green by more than 15; 0x2050A0 (r 32, g
            // 80, b 160) counts.
            blue += (b > r + 30 && b > g + 15) ? 1 : 0;
            ++total;
        }
    }
    // An empty picture counts as all blue, so it never passes as the menu.
    return total ? double(blue) / double(total) : 1.0;
}

bool mainMenuShown(void* display, int timeoutMs)
{
    return waitUntil(
        [&] {
            const Picture before = gamePicture(display, 8);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const Picture after = gamePicture(display, 8);
            const double changed = shareChanged(before, after);
            // -1 (no window yet, or resized) or a change of 1% or more means the window is not
            // still.
            if (changed < 0.0 || changed >= 0.01)
                return false;
            size_t black = 0;
            for (unsigned long pixel : after.pixels)
                black += pixel == 0 ? 1 : 0;
            // Standing still is not enough: a mostly black window or water at the bottom means the
            // start or the loading screen.
            return black < after.pixels.size() / 2 && blueShareOfBottomQuarter(after) < 0.25;
        },
        timeoutMs, 0);
}

bool levelPlaying(void* display, int timeoutMs)
{
    // Taken before the first try, so the first look already has something to compare against.
    Picture last = gamePicture(display);
    double lastChange = 0.0;
    return waitUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Picture now = gamePicture(display);
            const double change = shareChanged(last, now);
            // Two changes above 5% in a row are needed, so a single jump does not count.
            const bool playing = change > 0.05 && lastChange > 0.05;
            last = std::move(now);
            lastChange = change;
            return playing;
        },
        timeoutMs, 0);
}

bool childEnded(pid_t pid, int& exitCode, int timeoutMs)
{
    return waitUntil(
        [&] {
            int status = 0;
            // WNOHANG returns 0 at once while the child still runs.
            if (waitpid(pid, &status, WNOHANG) != pid)
                return false;
            // A signal becomes 128 plus its number, as shells report it: SIGKILL (9) gives 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        timeoutMs);
}

} // namespace gltest
