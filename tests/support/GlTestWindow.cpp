/*
 * Drives the game's own window from tests under an X server. openWindow and closeWindow bring
 * GLWindow and the texture manager up and down together. The pump helpers call GLWindow::run again
 * and again, and the play helpers add Game::gameLoop, either inside waitUntil or in a timed loop.
 * Input goes in through XTest on the window's own Display connection, and each request ends in
 * XSync so the server holds the event before the caller pumps. Readback calls GL directly, so it
 * needs a window opened by openWindow.
 */
#include "GlTestWindow.h"

#include <GL/gl.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "game/Game.h"
#include "platform/MessageBox.h"

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

namespace gltest
{

namespace
{

// The window's Xlib connection, which GLWindow keeps as an untyped handle; every input helper does
// nothing when it is null.
Display* display()
{
    return static_cast<Display*>(GLWindow::instanceHandle);
}

} // namespace

void openWindow(int width, int height)
{
    // Turned off before the window is created, so a failure during creation prints instead of
    // blocking the test on a message box.
    platform::setDialogsEnabled(false);
    GLTextureManager::setHeadless(false);
    GLWindow::createWindow("Test window", width, height);
    GLTextureManager::initialise();
    // A short pump lets the new window's first events be handled before the test draws or reads
    // anything.
    pumpFor(50);
}

void closeWindow()
{
    // Textures go first, while the window's GL context they belong to still exists.
    GLTextureManager::shutdown();
    GLWindow::close();
}

bool pumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return waitUntil(
        [&] {
            // One pump pass per try, so the condition is checked after each batch of events is
            // handled.
            GLWindow::run();
            return condition();
        },
        timeoutMs, 2);
}

void pumpFor(int milliseconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The round trip brings every event the server owes the window before the first pass, and the
    // do-while makes at least one pass even for 0 ms.
    flushX();
    do
    {
        GLWindow::run();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

namespace
{

// One pass of Game::run's loop, about as often as vertical sync allows.
void playFrame()
{
    GLWindow::run();
    Game::gameLoop();
    // Without this pause the loop would spin far faster than the game's real frame rate.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

bool playUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // Set inside the check, so a window that closes ends the wait at once and can be told apart
    // from a condition that held.
    bool gone = false;
    const bool held = waitUntil(
        [&] {
            // Checked before playing, so no frame is played once the window is gone.
            gone = !GLWindow::exists();
            if (gone)
                return true;
            playFrame();
            return condition();
        },
        timeoutMs, 0);
    // waitUntil also sees true when the window has gone, and gone turns that case into false.
    return held && !gone;
}

void playFor(int milliseconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The deadline is checked only after a frame, so a live window always gets at least one frame;
    // a closed window ends the loop early.
    while (GLWindow::exists())
    {
        playFrame();
        if (std::chrono::steady_clock::now() >= end)
            break;
    }
}

void typeKeysym(unsigned long keysym)
{
    sendKeysym(keysym, true);
    sendKeysym(keysym, false);
}

void sendKeysym(unsigned long keysym, bool press)
{
    Display* d = display();
    if (!d)
        return;
    // Looked up in the server's current keymap; a keysym that no key carries gives code 0.
    KeyCode code = XKeysymToKeycode(d, keysym);
    XTestFakeKeyEvent(d, code, press ? True : False, CurrentTime);
    // Waits until the server has the fake event, so it is queued for the window before the caller
    // pumps.
    XSync(d, False);
}

void sendKeyByPosition(const char* xkbName, bool press)
{
    Display* d = display();
    if (!d)
        return;
    // The map gives the key code range, and the key names are then fetched into the same
    // description.
    XkbDescPtr xkb = XkbGetMap(d, 0, XkbUseCoreKbd);
    if (!xkb)
        return;
    int found = 0;
    if (XkbGetNames(d, XkbKeyNamesMask, xkb) == Success && xkb->names && xkb->names->keys)
    {
        // The scan goes on after a match, so if two codes share a name the highest one is used;
        // key names are fixed-length and may lack a terminator, hence strncmp.
        for (int code = xkb->min_key_code; code <= xkb->max_key_code; ++code)
            if (std::strncmp(xkb->names->keys[code].name, xkbName, XkbKeyNameLength) == 0)
                found = code;
    }
    // True frees the whole description, the names included.
    XkbFreeKeyboard(xkb, 0, True);
    // An unknown position name sends nothing.
    if (found)
    {
        XTestFakeKeyEvent(d, static_cast<unsigned>(found), press ? True : False, CurrentTime);
        XSync(d, False);
    }
}

void sendButton(unsigned xButton, bool press)
{
    Display* d = display();
    if (!d)
        return;
    XTestFakeButtonEvent(d, xButton, press ? True : False, CurrentTime);
    XSync(d, False);
}

void movePointerTo(int screenX, int screenY)
{
    Display* d = display();
    if (!d)
        return;
    // Root-window coordinates of the default screen, not coordinates relative to the game window.
    XTestFakeMotionEvent(d, DefaultScreen(d), screenX, screenY, CurrentTime);
    XSync(d, False);
}

void sendCloseRequest()
{
    Display* d = display();
    if (!d)
        return;
    // The WM_PROTOCOLS/WM_DELETE_WINDOW client message a window manager sends for the close
    // button, sent straight to the game window.
    XEvent event;
    // Zeroed so that the unused data words go out as 0.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = GLWindow::windowHandle;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, X delivers the event to the client that created the window.
    XSendEvent(d, GLWindow::windowHandle, False, NoEventMask, &event);
    XSync(d, False);
}

unsigned long focusSecondWindow()
{
    Display* d = display();
    if (!d)
        return 0;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 100, 100, 0, 0, 0);
    XMapRaised(d, w);
    // X accepts focus only for a viewable window, so the map must finish before XSetInputFocus.
    viewable(d, w);
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    return w;
}

void destroySecondWindow(unsigned long id)
{
    Display* d = display();
    // 0 is what focusSecondWindow returns without a display, so it is ignored.
    if (!d || !id)
        return;
    XDestroyWindow(d, id);
    XSync(d, False);
}

namespace
{

// Depth-first search below parentWindow. Each child's WM_NAME is compared before its own children
// are searched, and the search stops at the first match; 0 means none was found.
Window findUnder(Display* display, Window parentWindow, const char* name)
{
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    // The query fails for a window that has already gone; that subtree counts as not found.
    if (!XQueryTree(display, parentWindow, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title)
        {
            // A child with a different name leaves found at 0, so the search goes on down into it.
            found = std::strcmp(title, name) == 0 ? children[i] : 0;
            XFree(title);
        }
        if (!found)
            found = findUnder(display, children[i], name);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

unsigned long windowNamed(void* connection, const char* name)
{
    Display* d = static_cast<Display*>(connection);
    return d ? findUnder(d, DefaultRootWindow(d), name) : 0;
}

unsigned long focusedWindowNamed(void* connection, const char* name, int timeoutMs)
{
    Display* d = static_cast<Display*>(connection);
    Window found = 0;
    waitUntil(
        [&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(d, &focus, &revert);
            // Only focus on the named window itself counts; None, PointerRoot or a child of the
            // window does not.
            found = focus != 0 && focus == windowNamed(d, name) ? focus : 0;
            return found != 0;
        },
        timeoutMs);
    return found;
}

bool viewable(void* connection, unsigned long window, int timeoutMs)
{
    Display* d = static_cast<Display*>(connection);
    return waitUntil(
        [&] {
            XWindowAttributes attributes;
            return XGetWindowAttributes(d, window, &attributes) && attributes.map_state == IsViewable;
        },
        timeoutMs, 1);
}

void flushX()
{
    if (display())
        XSync(display(), False);
}

std::vector<uint8_t> readBackBuffer(int x, int y, int width, int height)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    int windowHeight = GLWindow::getClientHeight();
    // Makes the queued drawing complete before the read.
    glFinish();
    glReadBuffer(GL_BACK);
    // With alignment 1, each row is exactly width*4 bytes, the row size the flip below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(bytes.size());
    // y counts from the top but GL counts from the bottom: in a 600-high window, y 10 with height
    // 20 starts at GL row 570.
    glReadPixels(x, windowHeight - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run from the bottom; hand them out from the top.
    size_t row = static_cast<size_t>(width) * 4;
    for (int r = 0; r < height; ++r)
        std::memcpy(&bytes[r * row], &raw[(height - 1 - r) * row], row);
    return bytes;
}

std::vector<uint8_t> readTexture(uint32_t texId, int level, int& width, int& height)
{
    // The binding is left changed for the caller afterwards.
    glBindTexture(GL_TEXTURE_2D, texId);
    // Zeroed first, so a failed query leaves 0 rather than the caller's values.
    width = 0;
    height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    // Negative sizes count as 0, giving an empty result and no read.
    std::vector<uint8_t> bytes(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4);
    if (!bytes.empty())
    {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA_EXT, GL_UNSIGNED_BYTE, bytes.data());
    }
    return bytes;
}

} // namespace gltest
