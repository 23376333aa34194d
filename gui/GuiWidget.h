#pragma once
// Base of every widget of the menus: a rectangle on the 800 by 600 virtual
// screen with a colour, visibility, an enabled flag, the focus flag, five event
// callbacks with their own delays, the owning screen and the keys that move
// the focus to another widget. The owning GuiScreen feeds it events already
// mapped to virtual-screen units and draws it inside its 2D set-up.

#include <map>

#include "engine/GLWindowEventListener.h"

class GuiScreen;
class GuiWidget;

// Callbacks get the widget first. Their result counts only when they run from
// a screen's delayed queue: true there drops every other queued event.
typedef bool (*GuiMouseCallback)(GuiWidget* widget, int x, int y, int button);
typedef bool (*GuiMouseMoveCallback)(GuiWidget* widget, int x, int y);
typedef bool (*GuiKeyCallback)(GuiWidget* widget, unsigned key);

class GuiWidget : public GLWindowEventListener
{
public:
    GuiWidget();

    // Empty here; windowFocusLost keeps the listener's default.
    void mouseMoved(int x, int y) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void keyboardPressed(unsigned key) override;
    void keyboardReleased(unsigned key) override;
    void windowResized() override;
    void windowClosing() override;
    void windowClosed() override;
    void windowRedrawing() override;

    virtual ~GuiWidget();
    virtual void gainedFocus();
    virtual void lostFocus();
    virtual void reset();

    // Each component clamped to [0, 1].
    void setColor(float r, float g, float b, float a);
    // No clamping.
    void setPosition(int x, int y);
    // A negative size becomes 0.
    void setSize(int width, int height);
    // Pressing the key on this widget focuses the target (replaces an earlier
    // target of the same key; the target is not checked here).
    void addFocusTraversal(int key, GuiWidget* target);
    // Moves the owner's focus along the key's entry, if there is one.
    void doFocusTraversal(int key);

    float color[4];
    int width;
    int height;
    int x;
    int y;
    bool visible;
    bool enabled;
    bool hasFocus;
    GuiMouseCallback mousePressedCallback;
    GuiMouseCallback mouseReleasedCallback;
    GuiMouseMoveCallback mouseMovedCallback;
    GuiKeyCallback keyboardPressedCallback;
    GuiKeyCallback keyboardReleasedCallback;
    float mousePressedDelay;
    float mouseReleasedDelay;
    float mouseMovedDelay;
    float keyboardPressedDelay;
    float keyboardReleasedDelay;
    GuiScreen* owner;
    std::map<int, GuiWidget*> focusTraversal;
};
