#pragma once
// STAND-IN for the intro screen until the GUI toolkit lands: run() returns
// at once without playing the video. The GUI work replaces this file with
// the real intro (video, music, key or click to skip).

#include "engine/GLWindowEventListener.h"

class IntroScreen final : public GLWindowEventListener
{
public:
    IntroScreen();
    ~IntroScreen();
    void run();

    void mousePressed(int x, int y, int button) override;
    void keyboardPressed(unsigned key) override;
    void windowClosing() override;

    bool running;
};
