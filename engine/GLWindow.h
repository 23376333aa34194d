#pragma once
// The program's one top-level window with its OpenGL context, input and
// message pump. Everything is static: there is never more than one window.
// All operations run on the main thread; the loading screen's thread only
// uses windowHandle, deviceContext and the client size. It makes its own GL
// context on the window like this (platform/X11Window.h):
//     X11Window* surface = GLWindow::deviceContext;
//     X11GLContext* context = surface->createSharedContext();  // null on failure
//     surface->makeCurrent(context);   // on the loading thread
//     ... draw ...; surface->swapBuffers();
//     surface->makeCurrent(nullptr); surface->deleteContext(context);
// The context shares texture names with the main one, so texture ids are
// valid in both. Never change the anti-aliasing mode while it runs.

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "engine/GLWindowEventListener.h"

class X11Window;
struct X11Event;

class GLWindow
{
public:
    // Handles. windowHandle is the X window id (0 when there is none);
    // deviceContext is the platform window that owns the drawing surface
    // (null when there is none); renderingContext is the main thread's GL
    // context (opaque); instanceHandle is the display connection (opaque).
    static unsigned long windowHandle;
    static X11Window* deviceContext;
    static void* renderingContext;
    static void* instanceHandle;

    static GLWindowEventListener* eventListener;
    static int mouseX;
    static int mouseY;
    static unsigned lastKeyPressed;
    static bool fullscreen;
    static int cursorMode;
    static int antiAliasingMode;

    // Lifetime
    static void createWindow(const std::string& title, int width, int height);
    static void close();
    static bool exists();
    static void windowDestroyed();

    // Events and the pump
    static void setEventListener(GLWindowEventListener* listener);
    static GLWindowEventListener* getEventListener();
    static void run();
    static void requestRepaint();
    static unsigned getLastKeyPressed();
    static void windowProcedure(const X11Event& event);

    // Window state and geometry. Size, position and state are those the
    // message pump's events left, so reading them every frame costs no round
    // trip to the window system; a change made by the player or the window
    // manager shows after the next pump pass (run). The window system is
    // asked only where they may be stale: after the window changed them
    // itself, and once after a focus change.
    static void setTitle(const std::string& title);
    static std::string getTitle();
    static bool isMinimised();
    static bool isMaximised();
    static bool hasFocus();
    static void minimize();
    static void maximize();
    static void restore();
    static void giveFocous();
    static int getX();
    static int getY();
    static int getWidth();
    static int getHeight();
    static int getClientWidth();
    static int getClientHeight();
    static int getScreenWidth();
    static int getScreenHeight();
    static void setPosition(int x, int y);
    static void setSize(int width, int height);
    static void setClientSize(int width, int height);
    static void center();
    static void setResizeable(bool on);
    static bool isResizeable();
    static void setFullscreen(bool on, int width, int height);
    static bool isFullscreen();

    // Cursor and mouse. Cursor modes: 0 hidden (the game draws its own
    // pointer), 1 arrow, 2 crosshair; other values change nothing.
    // mouseInClientArea follows the pointer's events like the geometry.
    static void setCursor(int mode);
    static int getCursor();
    static bool mouseInClientArea();
    static int getClientCenterX();
    static int getClientCenterY();
    static int getMouseScreenX();
    static int getMouseScreenY();
    static void centerMouse();
    static void moveMouse(int dx, int dy);
    static void restrictMouse(int x, int y, int width, int height);
    static void unRestrictMouse();
    static bool mouseButtonPressed(int button);

    // Keyboard (Windows virtual-key codes)
    static bool keyboardKeyPressed(unsigned key);
    static bool keyboardKeyToggled(unsigned key);
    static char keyboardKeyToAscii(unsigned key);

    // For readers that ask every frame (the camera): the keyboard, focus and
    // pointer as the message pump's events left them. The window system is
    // asked only when that may be stale, so a frame's reading costs no round
    // trips. The answers are those of keyboardKeyPressed and hasFocus; the
    // offset is the pointer's from the client centre that getClientCenterX
    // and getClientCenterY give and centerMouse uses.
    static bool keyHeldByEvents(unsigned key);
    static bool hasFocusByEvents();
    static bool mouseOffsetFromCenter(int& dx, int& dy);
    static void centerMouseByEvents();
    // For tests and tools that run the game without a window (the headless
    // game of tools/headless): keyHeldByEvents answers what the given
    // function says instead of the window; nullptr gives the window back.
    static void setHeldKeySource(bool (*source)(unsigned key));

    // Dialogs: always printed to stderr, shown as a small dialog when a
    // display is there.
    static void showMessageBox(const std::string& text, const std::string& caption);
    static bool showQuestionBox(const std::string& text, const std::string& caption);
    static std::string showOpenFileBox();
    static std::string showOpenFileBox(const std::vector<std::pair<std::string, std::string>>& filters);
    static std::string showSaveFileBox();
    static std::string showSaveFileBox(const std::vector<std::pair<std::string, std::string>>& filters);

    // Anti-aliasing (re-creates the window and its context on a change; the
    // callers then reload textures and rebuild display lists).
    static bool setAntiAliasingMode(int samples);
    static int getAntiAliasingMode();
    static bool enableWindowAA(int samples);
    static void disableWindowAA();
    static bool antiAliasingModeAvailable(int samples);

    // Vertical sync
    static void enableVsync(bool on);
    static bool vsyncEnabled();

    // Extensions (the name is upper-cased in place)
    static bool extensionSupported(std::string& name);
    static void getExtensionList(std::list<std::string>& list);

    // Drawing. A frame begins with glBeginDraw2d or glBeginDraw3d, which set
    // the viewport to the client size the window has: a resize shows from the
    // next frame on. Nothing else here sets it; the loading screen's own
    // context sets its own.
    static void glBeginDraw2d();
    static void glBeginDraw3d(float fovy, float zNear, float zFar);
    static void glPushState();
    static void glPopState();
    static void clearScreen(float r, float g, float b);
    static void swapBuffers();
    static void glCircle(float x, float y, float radius, int segments);
    static void setGamma(float gamma);
    static void fadeScreen(float seconds);
};
