#pragma once
// Receiver of the window's events. The game, the GUI screens and widgets, the
// intro and the name-entry dialog take turns as the window's one listener.
//
// Coordinates are client-area pixels (origin top-left, y downwards), buttons
// are 1 left, 2 right, 4 middle, keys are Windows virtual-key codes.
// Deliberately no virtual destructor: listeners are never deleted through it.

class GLWindowEventListener
{
public:
    virtual void mouseMoved(int x, int y) { (void)x; (void)y; }
    virtual void mousePressed(int x, int y, int button) { (void)x; (void)y; (void)button; }
    virtual void mouseReleased(int x, int y, int button) { (void)x; (void)y; (void)button; }
    virtual void keyboardPressed(unsigned key) { (void)key; }
    virtual void keyboardReleased(unsigned key) { (void)key; }
    virtual void windowResized() {}
    virtual void windowClosing() {}
    virtual void windowClosed() {}
    virtual void windowRedrawing() {}
    virtual void windowFocusLost() {}
};
