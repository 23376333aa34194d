#include "engine/GLWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/CallTrace.h"
#include "engine/StringHelpers.h"
#include "engine/Timer.h"
#include "platform/MessageBox.h"
#include "platform/VirtualKeys.h"
#include "platform/X11Window.h"

unsigned long GLWindow::windowHandle = 0;
X11Window* GLWindow::deviceContext = nullptr;
void* GLWindow::renderingContext = nullptr;
void* GLWindow::instanceHandle = nullptr;
GLWindowEventListener* GLWindow::eventListener = nullptr;
int GLWindow::mouseX = 0;
int GLWindow::mouseY = 0;
unsigned GLWindow::lastKeyPressed = 0;
bool GLWindow::fullscreen = false;
int GLWindow::cursorMode = 1;
int GLWindow::antiAliasingMode = 1;

namespace
{

// The platform window lives for the whole program (its display connection is
// kept across re-creations); deviceContext points at it while a window exists.
X11Window* platformWindow = nullptr;
bool repaintRequested = false;
// The keyboard focus: held (or never had), lost, or lost and answered by
// the pump, which asks once to minimise and tells the listener once per
// loss. Minimising is only a request: without a window manager (or with one
// that ignores it) the window stays visible, and asking again and telling
// the listener again at every pass would be wrong.
enum class Foreground
{
    Held,
    Lost,
    LossAnswered
};
Foreground foreground = Foreground::Held;

// Keys held without a window (setHeldKeySource), or null for the window's.
bool (*heldKeySource)(unsigned key) = nullptr;

// Double clicks: the second press of a quick pair is a message of its own
// that the listener never sees (press, release, release), as the game was
// written for. A pair is two presses of one button within 500 ms and 4 by 4
// pixels; the press after a double click starts a new pair.
const unsigned long doubleClickMilliseconds = 500;
const int doubleClickHalfSize = 2;
int lastPressButton = 0;
unsigned long lastPressTime = 0;
int lastPressX = 0;
int lastPressY = 0;

bool windowIsDoubleClick(const X11Event& event)
{
    TRACE("windowIsDoubleClick");
    bool pair = lastPressButton == event.button && event.time - lastPressTime <= doubleClickMilliseconds &&
                std::abs(event.x - lastPressX) <= doubleClickHalfSize &&
                std::abs(event.y - lastPressY) <= doubleClickHalfSize;
    if (pair)
    {
        lastPressButton = 0;
        return true;
    }
    lastPressButton = event.button;
    lastPressTime = event.time;
    lastPressX = event.x;
    lastPressY = event.y;
    return false;
}

// Keys that reach a Windows program as system keys, which the game never
// received: F10, Alt itself and anything pressed with Alt held.
bool windowIsSystemKey(const X11Event& event)
{
    TRACE("windowIsSystemKey");
    return event.altHeld || event.key == virtualKey::Alt || event.key == virtualKey::F10;
}

X11Window& windowPlatform()
{
    TRACE("windowPlatform");
    if (!platformWindow)
        platformWindow = new X11Window();
    return *platformWindow;
}

void windowFail(const char* text, const char* caption)
{
    TRACE("windowFail");
    platform::showMessageBox(text, caption);
    std::exit(1);
}

void windowAdoptHandles()
{
    TRACE("windowAdoptHandles");
    X11Window& w = windowPlatform();
    GLWindow::windowHandle = w.windowId();
    GLWindow::deviceContext = &w;
    GLWindow::renderingContext = w.mainContext();
    GLWindow::instanceHandle = w.displayHandle();
}

// Destroys the window and makes a new one with the given samples (1: the
// standard format), keeping title, position, size, cursor, resizability,
// full screen and listener. Returns the samples the new window really has,
// 0 when no window could be made at all.
int windowRecreate(int samples)
{
    TRACE("windowRecreate");
    std::string title = GLWindow::getTitle();
    int savedCursor = GLWindow::cursorMode;
    bool savedFullscreen = GLWindow::fullscreen;
    bool savedResizeable = GLWindow::isResizeable();
    int clientWidth = GLWindow::getClientWidth();
    int clientHeight = GLWindow::getClientHeight();
    int x = GLWindow::getX();
    int y = GLWindow::getY();
    GLWindowEventListener* listener = GLWindow::eventListener;
    // The destruction must reach nobody.
    GLWindow::eventListener = nullptr;
    GLWindow::windowDestroyed();

    X11Window& w = windowPlatform();
    X11Window::CreateResult result = w.create(title, clientWidth, clientHeight, samples);
    int got = samples;
    if (result != X11Window::Created && samples > 1)
    {
        result = w.create(title, clientWidth, clientHeight, 1);
        got = 1;
    }
    if (result != X11Window::Created)
    {
        GLWindow::eventListener = nullptr;
        return 0;
    }
    windowAdoptHandles();
    got = w.samples() > 1 ? w.samples() : 1;
    if (samples > 1 && got > 1)
        got = samples;
    GLWindow::antiAliasingMode = got;
    foreground = Foreground::Held;
    GLWindow::glBeginDraw2d();
    GLWindow::giveFocous();

    GLWindow::setPosition(x, y);
    GLWindow::setClientSize(clientWidth, clientHeight);
    GLWindow::setTitle(title);
    GLWindow::setCursor(savedCursor);
    GLWindow::eventListener = listener;
    GLWindow::setResizeable(savedResizeable);
    GLWindow::setFullscreen(savedFullscreen, clientWidth, clientHeight);
    return got;
}

} // namespace

void GLWindow::createWindow(const std::string& title, int width, int height)
{
    TRACE("GLWindow::createWindow");
    if (exists())
        return;
    X11Window& w = windowPlatform();
    X11Window::CreateResult result = w.create("Untitled window", width > 0 ? width : 320, height > 0 ? height : 240, 1,
                                                "TolvanesWindowClass");
    switch (result)
    {
    case X11Window::NoDisplay:
        windowFail("Unable to create window: couldn't get program handle.", "Game error");
        break;
    case X11Window::NoWindow:
        windowFail("Unable to create window.", "Error");
        break;
    case X11Window::NoPixelFormat:
        windowFail("Unable to create window: could not get the device context.", "Error");
        break;
    case X11Window::NoContext:
        windowFail("Unable to create window. Could not create an OpenGL rendering context.", "Error");
        break;
    case X11Window::Created:
        break;
    }
    windowAdoptHandles();
    antiAliasingMode = 1;
    fullscreen = false;
    repaintRequested = false;
    foreground = Foreground::Held;
    setCursor(1);
    mouseX = 0;
    mouseY = 0;
    glBeginDraw2d();
    lastKeyPressed = 0;
    giveFocous();
    center();
    setTitle(title);
    setClientSize(width, height);
    center();
}

void GLWindow::close()
{
    TRACE("GLWindow::close");
    if (!exists())
        return;
    if (eventListener)
        eventListener->windowClosed();
    windowDestroyed();
}

bool GLWindow::exists()
{
    TRACE("GLWindow::exists");
    return windowHandle != 0 && platformWindow && platformWindow->isOpen();
}

void GLWindow::windowDestroyed()
{
    TRACE("GLWindow::windowDestroyed");
    // Full screen never changed the video mode, so leaving it needs nothing
    // beyond forgetting the flag.
    fullscreen = false;
    if (platformWindow)
        platformWindow->destroy();
    instanceHandle = nullptr;
    windowHandle = 0;
    deviceContext = nullptr;
    renderingContext = nullptr;
    eventListener = nullptr;
    cursorMode = 1;
    repaintRequested = false;
    foreground = Foreground::Held;
}

void GLWindow::setEventListener(GLWindowEventListener* listener)
{
    TRACE("GLWindow::setEventListener");
    eventListener = listener;
}

GLWindowEventListener* GLWindow::getEventListener()
{
    TRACE("GLWindow::getEventListener");
    return eventListener;
}

void GLWindow::run()
{
    TRACE("GLWindow::run");
    if (!exists())
        return;
    bool redraw = false;
    X11Event event;
    while (exists() && platformWindow->pollEvent(event))
    {
        // Paint requests are gathered into one, delivered after the rest.
        if (event.type == X11Event::Paint)
            redraw = true;
        else
            windowProcedure(event);
    }
    if (!exists())
        return;
    if (redraw || repaintRequested)
    {
        repaintRequested = false;
        X11Event paint;
        paint.type = X11Event::Paint;
        windowProcedure(paint);
    }
    if (exists() && foreground == Foreground::Lost && !isMinimised())
    {
        foreground = Foreground::LossAnswered;
        minimize();
        if (eventListener)
            eventListener->windowFocusLost();
    }
}

void GLWindow::requestRepaint()
{
    TRACE("GLWindow::requestRepaint");
    if (exists())
        repaintRequested = true;
}

unsigned GLWindow::getLastKeyPressed()
{
    TRACE("GLWindow::getLastKeyPressed");
    unsigned key = lastKeyPressed;
    lastKeyPressed = 0;
    return key;
}

void GLWindow::windowProcedure(const X11Event& event)
{
    TRACE("GLWindow::windowProcedure");
    switch (event.type)
    {
    case X11Event::MouseMove:
        mouseX = event.x;
        mouseY = event.y;
        if (eventListener)
            eventListener->mouseMoved(event.x, event.y);
        break;
    case X11Event::ButtonDown:
        if (windowIsDoubleClick(event))
            break;
        mouseX = event.x;
        mouseY = event.y;
        if (eventListener)
            eventListener->mousePressed(event.x, event.y, event.button);
        break;
    case X11Event::ButtonUp:
        mouseX = event.x;
        mouseY = event.y;
        if (eventListener)
            eventListener->mouseReleased(event.x, event.y, event.button);
        break;
    case X11Event::KeyDown:
        if (windowIsSystemKey(event))
        {
            // Alt+F4 closes the window, also where no window manager does.
            if (event.altHeld && event.key == virtualKey::F4)
            {
                X11Event closeRequest;
                closeRequest.type = X11Event::CloseRequest;
                windowProcedure(closeRequest);
            }
            break;
        }
        lastKeyPressed = event.key;
        if (eventListener)
            eventListener->keyboardPressed(event.key);
        break;
    case X11Event::KeyUp:
        if (windowIsSystemKey(event))
            break;
        if (eventListener)
            eventListener->keyboardReleased(event.key);
        break;
    case X11Event::Resized:
        if (eventListener)
            eventListener->windowResized();
        break;
    case X11Event::CloseRequest:
        if (eventListener)
            eventListener->windowClosing();
        // The close button then destroys the window, unless the listener
        // already did.
        close();
        break;
    case X11Event::Paint:
        setCursor(mouseInClientArea() ? cursorMode : 1);
        if (eventListener)
            eventListener->windowRedrawing();
        break;
    case X11Event::FocusGained:
        foreground = Foreground::Held;
        break;
    case X11Event::FocusLost:
        if (foreground == Foreground::Held)
            foreground = Foreground::Lost;
        break;
    case X11Event::Destroyed:
        // Another program destroyed the window: gone as after the close
        // button, so every loop that pumps it ends.
        close();
        break;
    case X11Event::NoEvent:
        break;
    }
}

void GLWindow::setTitle(const std::string& title)
{
    TRACE("GLWindow::setTitle");
    if (exists())
        platformWindow->setTitle(title);
}

std::string GLWindow::getTitle()
{
    TRACE("GLWindow::getTitle");
    return exists() ? platformWindow->getTitle() : std::string();
}

bool GLWindow::isMinimised()
{
    TRACE("GLWindow::isMinimised");
    return exists() && platformWindow->isIconified();
}

bool GLWindow::isMaximised()
{
    TRACE("GLWindow::isMaximised");
    return exists() && platformWindow->isMaximized();
}

bool GLWindow::hasFocus()
{
    TRACE("GLWindow::hasFocus");
    return exists() && platformWindow->hasFocus();
}

void GLWindow::minimize()
{
    TRACE("GLWindow::minimize");
    if (exists())
        platformWindow->iconify();
}

void GLWindow::maximize()
{
    TRACE("GLWindow::maximize");
    if (exists())
        platformWindow->maximize(true);
}

void GLWindow::restore()
{
    TRACE("GLWindow::restore");
    if (!exists())
        return;
    if (platformWindow->isIconified())
        platformWindow->deiconify();
    else
        platformWindow->maximize(false);
}

void GLWindow::giveFocous()
{
    TRACE("GLWindow::giveFocous");
    if (exists())
        platformWindow->raiseAndFocus();
}

int GLWindow::getX()
{
    TRACE("GLWindow::getX");
    if (!exists())
        return 0;
    int left, right, top, bottom;
    platformWindow->frameExtents(left, right, top, bottom);
    return platformWindow->clientX() - left;
}

int GLWindow::getY()
{
    TRACE("GLWindow::getY");
    if (!exists())
        return 0;
    int left, right, top, bottom;
    platformWindow->frameExtents(left, right, top, bottom);
    return platformWindow->clientY() - top;
}

int GLWindow::getWidth()
{
    TRACE("GLWindow::getWidth");
    if (!exists())
        return 0;
    int left, right, top, bottom;
    platformWindow->frameExtents(left, right, top, bottom);
    return platformWindow->clientWidth() + left + right;
}

int GLWindow::getHeight()
{
    TRACE("GLWindow::getHeight");
    if (!exists())
        return 0;
    int left, right, top, bottom;
    platformWindow->frameExtents(left, right, top, bottom);
    return platformWindow->clientHeight() + top + bottom;
}

int GLWindow::getClientWidth()
{
    TRACE("GLWindow::getClientWidth");
    return exists() ? platformWindow->clientWidth() : 0;
}

int GLWindow::getClientHeight()
{
    TRACE("GLWindow::getClientHeight");
    return exists() ? platformWindow->clientHeight() : 0;
}

int GLWindow::getScreenWidth()
{
    TRACE("GLWindow::getScreenWidth");
    return exists() ? platformWindow->screenWidth() : 0;
}

int GLWindow::getScreenHeight()
{
    TRACE("GLWindow::getScreenHeight");
    return exists() ? platformWindow->screenHeight() : 0;
}

void GLWindow::setPosition(int x, int y)
{
    TRACE("GLWindow::setPosition");
    if (exists())
        platformWindow->moveOuter(x, y);
}

void GLWindow::setSize(int width, int height)
{
    TRACE("GLWindow::setSize");
    if (!exists() || width <= 0 || height <= 0)
        return;
    int left, right, top, bottom;
    platformWindow->frameExtents(left, right, top, bottom);
    int clientWidth = width - left - right;
    int clientHeight = height - top - bottom;
    platformWindow->resizeClient(clientWidth > 0 ? clientWidth : 1, clientHeight > 0 ? clientHeight : 1);
}

void GLWindow::setClientSize(int width, int height)
{
    TRACE("GLWindow::setClientSize");
    if (!exists() || width < 1 || height < 1)
        return;
    int left, right, top, bottom;
    platformWindow->frameExtents(left, right, top, bottom);
    setSize(width + left + right, height + top + bottom);
}

void GLWindow::center()
{
    TRACE("GLWindow::center");
    if (!exists())
        return;
    int x = getScreenWidth() / 2 - getWidth() / 2;
    int y = getScreenHeight() / 2 - getHeight() / 2;
    setPosition(x, y);
}

void GLWindow::setResizeable(bool on)
{
    TRACE("GLWindow::setResizeable");
    if (exists())
        platformWindow->setResizeable(on);
}

bool GLWindow::isResizeable()
{
    TRACE("GLWindow::isResizeable");
    return exists() && platformWindow->isResizeable();
}

void GLWindow::setFullscreen(bool on, int width, int height)
{
    TRACE("GLWindow::setFullscreen");
    if (!exists())
        return;
    // Full screen is a borderless window at (0, 0); the video mode is never
    // changed, so this cannot fail half-way. Under a window manager the
    // steps wait for its answers: one switch waits 1.2 s at most.
    platformWindow->beginChange(1200);
    if (on)
    {
        setClientSize(width, height);
        platformWindow->setCursorShape(1);
        platformWindow->setFullscreen(true);
        setClientSize(width, height);
        setPosition(0, 0);
        fullscreen = true;
    }
    else
    {
        platformWindow->setFullscreen(false);
        setClientSize(width, height);
        // Centred by the size asked: a manager that has not carried the
        // resize out yet still shows the full-screen size, which would
        // centre the window at (0, 0).
        int left, right, top, bottom;
        platformWindow->frameExtents(left, right, top, bottom);
        setPosition(getScreenWidth() / 2 - (width + left + right) / 2,
                    getScreenHeight() / 2 - (height + top + bottom) / 2);
        fullscreen = false;
    }
    platformWindow->endChange();
}

bool GLWindow::isFullscreen()
{
    TRACE("GLWindow::isFullscreen");
    return fullscreen;
}

void GLWindow::setCursor(int mode)
{
    TRACE("GLWindow::setCursor");
    if (mode < 0 || mode > 2)
        return;
    cursorMode = mode;
    if (exists())
        platformWindow->setCursorShape(mode);
}

int GLWindow::getCursor()
{
    TRACE("GLWindow::getCursor");
    return cursorMode;
}

bool GLWindow::mouseInClientArea()
{
    TRACE("GLWindow::mouseInClientArea");
    // Asked every frame: answered from the pointer's motion and crossing
    // events, the server only where they may not have told it.
    if (!exists())
        return false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    return platformWindow->pointerInClientByEvents(x, y, width, height);
}

int GLWindow::getClientCenterX()
{
    TRACE("GLWindow::getClientCenterX");
    if (!exists())
        return 0;
    return platformWindow->clientX() + platformWindow->clientWidth() / 2 - 1;
}

int GLWindow::getClientCenterY()
{
    TRACE("GLWindow::getClientCenterY");
    if (!exists())
        return 0;
    return platformWindow->clientY() + platformWindow->clientHeight() / 2 - 1;
}

int GLWindow::getMouseScreenX()
{
    TRACE("GLWindow::getMouseScreenX");
    int x = 0;
    int y = 0;
    unsigned buttons = 0;
    if (platformWindow)
        platformWindow->pointerPosition(x, y, buttons);
    return x;
}

int GLWindow::getMouseScreenY()
{
    TRACE("GLWindow::getMouseScreenY");
    int x = 0;
    int y = 0;
    unsigned buttons = 0;
    if (platformWindow)
        platformWindow->pointerPosition(x, y, buttons);
    return y;
}

void GLWindow::centerMouse()
{
    TRACE("GLWindow::centerMouse");
    // Exactly where getClientCenterX/Y say, so that a camera steered by the
    // pointer's distance from the centre does not drift.
    if (exists())
        platformWindow->warpPointer(getClientCenterX(), getClientCenterY());
}

void GLWindow::moveMouse(int dx, int dy)
{
    TRACE("GLWindow::moveMouse");
    if (!platformWindow)
        return;
    int x = 0;
    int y = 0;
    unsigned buttons = 0;
    if (platformWindow->pointerPosition(x, y, buttons))
        platformWindow->warpPointer(x + dx, y + dy);
}

void GLWindow::restrictMouse(int x, int y, int width, int height)
{
    TRACE("GLWindow::restrictMouse");
    if (exists())
        platformWindow->confinePointer(x, y, width, height);
}

void GLWindow::unRestrictMouse()
{
    TRACE("GLWindow::unRestrictMouse");
    if (platformWindow)
        platformWindow->releasePointer();
}

bool GLWindow::mouseButtonPressed(int button)
{
    TRACE("GLWindow::mouseButtonPressed");
    if (!platformWindow || (button != 1 && button != 2 && button != 4))
        return false;
    int x = 0;
    int y = 0;
    unsigned buttons = 0;
    platformWindow->pointerPosition(x, y, buttons);
    return (buttons & static_cast<unsigned>(button)) != 0;
}

bool GLWindow::keyboardKeyPressed(unsigned key)
{
    TRACE("GLWindow::keyboardKeyPressed");
    return platformWindow && platformWindow->keyHeld(key);
}

bool GLWindow::keyHeldByEvents(unsigned key)
{
    TRACE("GLWindow::keyHeldByEvents");
    if (heldKeySource)
        return heldKeySource(key);
    return exists() && platformWindow->keyHeldByEvents(key);
}

void GLWindow::setHeldKeySource(bool (*source)(unsigned key))
{
    TRACE("GLWindow::setHeldKeySource");
    heldKeySource = source;
}

bool GLWindow::hasFocusByEvents()
{
    TRACE("GLWindow::hasFocusByEvents");
    return exists() && platformWindow->hasFocusByEvents();
}

bool GLWindow::mouseOffsetFromCenter(int& dx, int& dy)
{
    TRACE("GLWindow::mouseOffsetFromCenter");
    dx = dy = 0;
    if (!exists())
        return false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const bool inside = platformWindow->pointerInClientByEvents(x, y, width, height);
    dx = x - (width / 2 - 1);
    dy = y - (height / 2 - 1);
    return inside;
}

void GLWindow::centerMouseByEvents()
{
    TRACE("GLWindow::centerMouseByEvents");
    if (!exists())
        return;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    platformWindow->pointerInClientByEvents(x, y, width, height);
    platformWindow->warpPointerInClient(width / 2 - 1, height / 2 - 1);
}

bool GLWindow::keyboardKeyToggled(unsigned key)
{
    TRACE("GLWindow::keyboardKeyToggled");
    return platformWindow && platformWindow->keyToggled(key);
}

char GLWindow::keyboardKeyToAscii(unsigned key)
{
    TRACE("GLWindow::keyboardKeyToAscii");
    return platformWindow ? platformWindow->keyToAscii(key) : 0;
}

namespace
{

// A box takes the keyboard focus while it is open. The window takes it back
// when the box closes, here rather than at every caller, and the loss does not
// count as the player switching away: the pump would minimise the game.
void windowFocusAfterBox()
{
    TRACE("windowFocusAfterBox");
    if (GLWindow::exists() && platform::dialogsEnabled())
        platformWindow->reclaimFocus();
}

} // namespace

void GLWindow::showMessageBox(const std::string& text, const std::string& caption)
{
    TRACE("GLWindow::showMessageBox");
    platform::showMessageBox(text, caption);
    windowFocusAfterBox();
}

bool GLWindow::showQuestionBox(const std::string& text, const std::string& caption)
{
    TRACE("GLWindow::showQuestionBox");
    bool yes = platform::showQuestionBox(text, caption);
    windowFocusAfterBox();
    return yes;
}

// There is no file dialog on a bare X display; the game never opens one, so
// these answer as a cancelled dialog would.
std::string GLWindow::showOpenFileBox()
{
    TRACE("GLWindow::showOpenFileBox");
    return std::string();
}

std::string GLWindow::showOpenFileBox(const std::vector<std::pair<std::string, std::string>>& filters)
{
    TRACE("GLWindow::showOpenFileBox");
    (void)filters;
    return std::string();
}

std::string GLWindow::showSaveFileBox()
{
    TRACE("GLWindow::showSaveFileBox");
    return std::string();
}

std::string GLWindow::showSaveFileBox(const std::vector<std::pair<std::string, std::string>>& filters)
{
    TRACE("GLWindow::showSaveFileBox");
    (void)filters;
    return std::string();
}

bool GLWindow::setAntiAliasingMode(int samples)
{
    TRACE("GLWindow::setAntiAliasingMode");
    if (!exists())
        return false;
    if (samples < 0)
        return false;
    int n = samples == 0 ? 1 : samples;
    if (n == antiAliasingMode)
        return true;
    if (n == 1)
    {
        disableWindowAA();
        return true;
    }
    int old = antiAliasingMode;
    if (enableWindowAA(n))
        return true;
    // A refused count leaves the window as it was; only a re-creation that
    // fell back to the standard format needs the old mode back.
    if (old > 1 && antiAliasingMode != old)
        enableWindowAA(old);
    return false;
}

int GLWindow::getAntiAliasingMode()
{
    TRACE("GLWindow::getAntiAliasingMode");
    return antiAliasingMode;
}

bool GLWindow::enableWindowAA(int samples)
{
    TRACE("GLWindow::enableWindowAA");
    if (!exists() || samples < 2)
        return false;
    // A count the device does not offer leaves the window untouched.
    if (!platformWindow->multisampleAvailable(samples))
        return false;
    return windowRecreate(samples) == samples;
}

void GLWindow::disableWindowAA()
{
    TRACE("GLWindow::disableWindowAA");
    if (exists())
        windowRecreate(1);
}

bool GLWindow::antiAliasingModeAvailable(int samples)
{
    TRACE("GLWindow::antiAliasingModeAvailable");
    if (samples <= 1)
        return true;
    std::string name = "GL_ARB_multisample";
    if (!extensionSupported(name))
        return false;
    return windowPlatform().multisampleAvailable(samples);
}

void GLWindow::enableVsync(bool on)
{
    TRACE("GLWindow::enableVsync");
    if (exists())
        platformWindow->setSwapInterval(on ? 1 : 0);
}

bool GLWindow::vsyncEnabled()
{
    TRACE("GLWindow::vsyncEnabled");
    if (!exists())
        return true;
    int interval = platformWindow->getSwapInterval();
    return interval < 0 || interval > 0;
}

bool GLWindow::extensionSupported(std::string& name)
{
    TRACE("GLWindow::extensionSupported");
    const GLubyte* text = glGetString(GL_EXTENSIONS);
    if (!text)
        return false;
    std::string extensions(reinterpret_cast<const char*>(text));
    slStringUpper(extensions);
    slStringUpper(name);
    std::list<std::string> words;
    slSeparateArgs(extensions.c_str(), words);
    for (const std::string& word : words)
        if (word == name)
            return true;
    return false;
}

void GLWindow::getExtensionList(std::list<std::string>& list)
{
    TRACE("GLWindow::getExtensionList");
    const GLubyte* text = glGetString(GL_EXTENSIONS);
    if (text)
        slSeparateArgs(reinterpret_cast<const char*>(text), list);
}

namespace
{

// The game's frames set their viewport here, where every frame begins to
// draw, from the client size the window has: a resize by the player, by the
// window manager or by a full-screen switch shows in the next frame, and a
// size asked for that the window did not get is never drawn into. (The
// loading screen draws in a context of its own and sets that context's
// viewport itself.) Answers the client size (0 by 0 without a window); the
// viewport is at least one pixel.
void windowViewportToClient(int& width, int& height)
{
    TRACE("windowViewportToClient");
    width = GLWindow::getClientWidth();
    height = GLWindow::getClientHeight();
    glViewport(0, 0, width > 1 ? width : 1, height > 1 ? height : 1);
}

} // namespace

void GLWindow::glBeginDraw2d()
{
    TRACE("GLWindow::glBeginDraw2d");
    int clientWidth = 0;
    int clientHeight = 0;
    windowViewportToClient(clientWidth, clientHeight);
    float width = static_cast<float>(clientWidth);
    float height = static_cast<float>(clientHeight);
    if (width < 1.0f)
        width = 1.0f;
    if (height < 1.0f)
        height = 1.0f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2.0f / width, -2.0f / height, 1.0f);
    glTranslatef(-width / 2.0f, -height / 2.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLWindow::glBeginDraw3d(float fovy, float zNear, float zFar)
{
    TRACE("GLWindow::glBeginDraw3d");
    int clientWidth = 0;
    int clientHeight = 0;
    windowViewportToClient(clientWidth, clientHeight);
    float width = static_cast<float>(clientWidth);
    float height = static_cast<float>(clientHeight);
    if (width <= 0.0f || height <= 0.0f)
    {
        width = 0.01f;
        height = 0.01f;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovy, width / height, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLWindow::glPushState()
{
    TRACE("GLWindow::glPushState");
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void GLWindow::glPopState()
{
    TRACE("GLWindow::glPopState");
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
}

void GLWindow::clearScreen(float r, float g, float b)
{
    TRACE("GLWindow::clearScreen");
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLWindow::swapBuffers()
{
    TRACE("GLWindow::swapBuffers");
    if (exists())
        platformWindow->swapBuffers();
}

void GLWindow::glCircle(float x, float y, float radius, int segments)
{
    TRACE("GLWindow::glCircle");
    if (segments <= 0)
        return;
    float step = 6.2831855f / static_cast<float>(segments);
    glBegin(GL_LINES);
    for (int i = 0; i < segments; ++i)
    {
        float a0 = static_cast<float>(i) * step;
        float a1 = static_cast<float>(i + 1) * step;
        glVertex2f(x + std::cos(a0) * radius, y + std::sin(a0) * radius);
        glVertex2f(x + std::cos(a1) * radius, y + std::sin(a1) * radius);
    }
    glEnd();
}

void GLWindow::setGamma(float gamma)
{
    TRACE("GLWindow::setGamma");
    // The display's gamma ramp is not ours to change under X without the
    // video-mode extension, which the game does not link; the game never
    // calls this.
    (void)gamma;
}

void GLWindow::fadeScreen(float seconds)
{
    TRACE("GLWindow::fadeScreen");
    if (!(seconds > 0.0f) || !exists())
        return;
    GLWindowEventListener* listener = eventListener;
    eventListener = nullptr;

    int width = getClientWidth();
    int height = getClientHeight();
    // The last frame is kept in memory instead of an accumulation buffer,
    // which the window's format does not need to have.
    std::vector<unsigned char> frame(static_cast<size_t>(width > 0 ? width : 1) * (height > 0 ? height : 1) * 4);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    glDrawBuffer(GL_BACK);
    glBeginDraw2d();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    float total = seconds < 10.0f ? seconds : 10.0f;
    float remaining = total;
    Timer timer;
    timer.reset();
    while (remaining > 0.0f && exists())
    {
        run();
        if (!exists())
            break;
        glRasterPos2i(0, height);
        glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f - remaining / total);
        glBegin(GL_QUADS);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(static_cast<float>(width), 0.0f);
        glVertex2f(static_cast<float>(width), static_cast<float>(height));
        glVertex2f(0.0f, static_cast<float>(height));
        glEnd();
        swapBuffers();
        timer.update();
        remaining -= timer.elapsedSeconds;
    }
    if (exists())
    {
        glPopAttrib();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    eventListener = listener;
}
