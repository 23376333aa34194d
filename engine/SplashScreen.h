#pragma once
// The loading screen: while the main thread does long work without drawing
// (loading a level, applying new graphics settings), a thread of its own
// keeps the window alive with a background picture and an animated sprite
// with a drop shadow, redrawn every 25 ms with its own GL context on the main
// window. Input reaches nobody meanwhile.
//
// run() and stop() belong to the main thread. The two threads signal each
// other only through `running` (main to loading thread) and `ready` (loading
// to main thread).
//
// A close of the window while the loading screen runs (close button, Alt+F4,
// GLWindow::close) first stops and joins the loading thread and only then
// lets the window go, so the thread never draws on a window that is gone.

#include <atomic>

#include "engine/GLWindowEventListener.h"

class GLTexture;
class LevelObject;
class Thread;
struct X11GLContext;

class SplashScreen
{
public:
    static void run();
    static void stop();
    // The thread routine; not called directly.
    static unsigned int threadProc(void* argument);
    // The loading thread's 2D set-up on the remembered window: viewport =
    // its client area (each side 1 to 65535), client pixels with the origin
    // top left. False, setting nothing, when that window no longer exists.
    static bool setupViewport();
    // The sprite's clock for one drawing: `seconds` more on the frame time;
    // once that is above 1 / speed the frame moves on by one (back to 0 at
    // the frame count) and the frame time starts again at 0.
    static void advanceAnimation(LevelObject& animation, float seconds, float speed);

    // Shared between the threads.
    static std::atomic<bool> running;
    static std::atomic<bool> ready;

    // Main thread only.
    static Thread* thread;
    static GLWindowEventListener* savedListener;

    // Loading thread only.
    static unsigned long windowHandle;
    static X11GLContext* renderingContext;

private:
    // Stands in as the window's listener while loading: drops all input and
    // stops the loading thread before the window is destroyed.
    class InputSink : public GLWindowEventListener
    {
    public:
        void windowClosed() override;
    };

    static void joinThread();
    static InputSink inputSink;
    // Held by the main thread while the loading thread runs, so that the
    // shared default texture is always the main thread's record.
    static GLTexture* heldDefaultTexture;
};
