#pragma once
// A menu page: owns its widgets, maps window pixels onto the 800 by 600
// virtual screen, keeps the focus, hands mouse and key events to the focused
// widget and runs the widget's callbacks at once or after their delay. The
// delays count down only while the screen is redrawn.
//
// In the game the menu switcher forwards the window's events to the current
// screen; run() is a modal loop that installs the screen as the window's
// listener itself.

#include <list>

#include "engine/GLWindowEventListener.h"
#include "engine/Timer.h"
#include "gui/GuiWidget.h"

class GuiScreen : public GLWindowEventListener
{
public:
    // A queued mouse-button callback with the arguments it was dispatched with.
    struct MouseButtonEvent
    {
        float remaining;
        GuiMouseCallback callback;
        GuiWidget* widget;
        int x;
        int y;
        int button;
    };
    struct MouseMoveEvent
    {
        float remaining;
        GuiMouseMoveCallback callback;
        GuiWidget* widget;
        int x;
        int y;
    };
    struct KeyEvent
    {
        float remaining;
        GuiKeyCallback callback;
        GuiWidget* widget;
        unsigned key;
    };

    GuiScreen();

    // Window positions in client pixels, keys as virtual-key codes.
    void mouseMoved(int x, int y) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void keyboardPressed(unsigned key) override;
    void keyboardReleased(unsigned key) override;
    void windowResized() override;
    void windowClosing() override;
    // Deletes every widget.
    void windowClosed() override;
    void windowRedrawing() override;

    virtual ~GuiScreen();
    // Resets every widget, drops the queued events and the focus, restarts
    // the timer. The default focus widget stays.
    virtual void reset();

    // Takes ownership, unless the widget is null, already listed or owned.
    void addWidget(GuiWidget* widget);
    // Refuses null, widgets of other screens and the focused widget itself.
    void setFocusedWidget(GuiWidget* widget);
    void setDefaultFocusWidget(GuiWidget* widget);
    bool delayedEventPending(GuiWidget* widget);
    void clearDelayedEvents();
    void runDelayedEvents(float seconds);

    // Modal loop: this screen is the window's listener until exit() or the
    // window is gone; the previous listener comes back afterwards.
    void run();
    void exit();

    float clearColor[3];
    bool clearScreen;
    bool swapBuffers;
    Timer timer;
    bool running;
    GuiWidget* focusedWidget;
    GuiWidget* defaultFocusWidget;
    std::list<GuiWidget*> widgets;
    std::list<MouseButtonEvent> mousePressedEvents;
    std::list<MouseButtonEvent> mouseReleasedEvents;
    std::list<MouseMoveEvent> mouseMovedEvents;
    std::list<KeyEvent> keyboardPressedEvents;
    std::list<KeyEvent> keyboardReleasedEvents;

private:
    // Client pixels to virtual-screen units.
    static void mapToVirtual(int x, int y, int& vx, int& vy);
    void dispatchMouseButton(std::list<MouseButtonEvent>& queue, GuiMouseCallback callback, float delay,
                             GuiWidget* widget, int x, int y, int button);
    void dispatchKey(std::list<KeyEvent>& queue, GuiKeyCallback callback, float delay, GuiWidget* widget,
                     unsigned key);
    void deleteWidgets();

    // Counts clearDelayedEvents calls, so that a queue walk notices when a
    // callback emptied the queues under it.
    unsigned clearCount = 0;
};
