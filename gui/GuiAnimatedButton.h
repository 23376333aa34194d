#pragma once
// The menus' clickable widget: three frame animations (out of focus, in
// focus, clicked), a sound when it gains the focus and one when clicked, and
// an optional drop shadow. A click (any mouse button, Space or Enter) puts it
// and every other animated button of its screen into the clicked state until
// the screen is reset. Frames are single images or numbered sets found on
// disk through a name containing "_FRAME".

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "engine/Timer.h"
#include "gui/GuiWidget.h"

class GLTexture;
class Sound;

class GuiAnimatedButton : public GuiWidget
{
public:
    GuiAnimatedButton();
    ~GuiAnimatedButton() override;

    // A click for every button, wherever the pointer is.
    void mousePressed(int x, int y, int button) override;
    // A click for Space (32) and Enter (13).
    void keyboardPressed(unsigned key) override;
    void windowRedrawing() override;
    void gainedFocus() override;
    void lostFocus() override;
    void reset() override;

    // Replace the frames of one state; state and frame are left alone.
    void setFramesOutOfFocus(std::string name);
    void setFramesInFocus(std::string name);
    void setFramesClicked(std::string name);
    // Appends the file names the name stands for: the upper-cased name itself,
    // or every file matching the name cut at its last "_FRAME" followed by
    // "*" and the extension, in the order the directory search lists them.
    static void findFrames(std::string name, std::list<std::string>& frames);

    void setOverSound(const std::string& fileName);
    void setClickedSound(const std::string& fileName);
    void setDropShadowColor(float r, float g, float b, float a);
    void setDropShadowOffset(float x, float y);

    void resetAnimation();
    // The shown frame of the current state, or null.
    GLTexture* getCurrentFrame();
    // At most one frame step per call; the time beyond a step is dropped.
    void runAnimation(float seconds, float framesPerSecond);

    std::vector<GLTexture*> framesOutOfFocus;
    std::vector<GLTexture*> framesInFocus;
    std::vector<GLTexture*> framesClicked;
    Sound* overSound;
    Sound* clickedSound;
    uint32_t currentFrame;
    float frameTime;
    float frameRate;
    uint32_t state;
    Timer timer;
    bool dropShadow;
    float dropShadowOffsetX;
    float dropShadowOffsetY;
    float dropShadowColor[4];

private:
    void click();
    std::vector<GLTexture*>* framesOfState();
    static void replaceFrames(std::vector<GLTexture*>& frames, const std::string& name);
    static void clearFrames(std::vector<GLTexture*>& frames);
};
