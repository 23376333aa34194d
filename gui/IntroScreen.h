#pragma once
// The intro that plays once at start-up: the video "vid\intro.avi" with the
// music "vid\intro.ogg", in a modal loop of its own. It ends at the video's
// last frame, on any key or mouse button, or when the window is gone.
//
// Created with new, run once (or again: run rewinds), deleted by its creator.

#include "engine/GLWindowEventListener.h"

class GLAviPlayer;

class IntroScreen final : public GLWindowEventListener
{
public:
    IntroScreen();
    ~IntroScreen();
    void run();

    void mousePressed(int x, int y, int button) override;
    void keyboardPressed(unsigned key) override;
    void windowClosing() override;

    GLAviPlayer* player;
    bool running;
};
