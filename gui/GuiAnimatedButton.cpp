/*
 * Implements the animated menu button. Each redraw advances a timer, steps the animation of the
 * current state and draws that frame centred on the widget, with an optional shadow copy drawn
 * first. State 0 is out of focus, 1 is in focus and 2 is clicked. gainedFocus and click move the
 * state forward and restart the frames, runAnimation moves state 1 back to 0, and only reset
 * returns a clicked button to 0. The button owns its textures and sounds and frees them when they
 * are replaced or it is destroyed.
 */
#include "gui/GuiAnimatedButton.h"

#include <GL/gl.h>

#include "audio/Sound.h"
#include "engine/CallTrace.h"
#include "engine/GLTexture.h"
#include "engine/StringHelpers.h"
#include "gui/GuiScreen.h"
#include "platform/PlatformFile.h"
#include "platform/VirtualKeys.h"

GuiAnimatedButton::GuiAnimatedButton()
    : overSound(nullptr), clickedSound(nullptr), currentFrame(0), frameTime(0.0f), frameRate(10.0f), state(0),
      timer(), dropShadow(false), dropShadowOffsetX(0.0f), dropShadowOffsetY(0.0f),
      dropShadowColor{0.0f, 0.0f, 0.0f, 1.0f}
{
    // Frames step every 0.1 s at the default rate of 10 per second. The tint starts as opaque
    // white, so textures show unchanged.
    TRACE("GuiAnimatedButton::GuiAnimatedButton");
    setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

GuiAnimatedButton::~GuiAnimatedButton()
{
    TRACE("GuiAnimatedButton::~GuiAnimatedButton");
    delete overSound;
    delete clickedSound;
    clearFrames(framesOutOfFocus);
    clearFrames(framesInFocus);
    clearFrames(framesClicked);
}

void GuiAnimatedButton::clearFrames(std::vector<GLTexture*>& frames)
{
    TRACE("GuiAnimatedButton::clearFrames");
    // Deleting the textures invalidates any pointer returned earlier by getCurrentFrame.
    for (GLTexture* frame : frames)
        delete frame;
    frames.clear();
}

void GuiAnimatedButton::findFrames(std::string name, std::list<std::string>& frames)
{
    TRACE("GuiAnimatedButton::findFrames");
    // Example: gui\play_frame01.tga becomes GUI\PLAY_FRAME01.TGA, which gives the pattern
    // GUI\PLAY_FRAME*.TGA and the folder GUI\, and each found name is prefixed with that folder.
    // Without a dot the pattern ends at "*". When nothing matches, nothing is appended.
    slStringUpper(name);
    std::string::size_type mark = name.rfind("_FRAME");
    if (mark == std::string::npos)
    {
        frames.push_back(name);
        return;
    }
    std::string pattern = name.substr(0, mark) + "_FRAME*";
    std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos)
        pattern += name.substr(dot);
    std::string::size_type slash = pattern.rfind('\\');
    std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    for (const platform::DirectoryEntry& entry : platform::searchDirectory(pattern))
        frames.push_back(folder + entry.name);
}

void GuiAnimatedButton::replaceFrames(std::vector<GLTexture*>& frames, const std::string& name)
{
    TRACE("GuiAnimatedButton::replaceFrames");
    // The old textures are freed before the new ones load. The frame index is kept, so
    // getCurrentFrame checks it against the new count.
    clearFrames(frames);
    std::list<std::string> names;
    findFrames(name, names);
    for (const std::string& frameName : names)
        frames.push_back(new GLTexture(frameName));
}

void GuiAnimatedButton::setFramesOutOfFocus(std::string name)
{
    TRACE("GuiAnimatedButton::setFramesOutOfFocus");
    replaceFrames(framesOutOfFocus, name);
}

void GuiAnimatedButton::setFramesInFocus(std::string name)
{
    TRACE("GuiAnimatedButton::setFramesInFocus");
    replaceFrames(framesInFocus, name);
}

void GuiAnimatedButton::setFramesClicked(std::string name)
{
    TRACE("GuiAnimatedButton::setFramesClicked");
    replaceFrames(framesClicked, name);
}

void GuiAnimatedButton::setOverSound(const std::string& fileName)
{
    TRACE("GuiAnimatedButton::setOverSound");
    // The previous sound is freed first. The new one is stopped right after loading and is left
    // for gainedFocus to start.
    delete overSound;
    overSound = new Sound(fileName);
    overSound->stop();
}

void GuiAnimatedButton::setClickedSound(const std::string& fileName)
{
    TRACE("GuiAnimatedButton::setClickedSound");
    delete clickedSound;
    clickedSound = new Sound(fileName);
    clickedSound->stop();
}

void GuiAnimatedButton::setDropShadowColor(float r, float g, float b, float a)
{
    TRACE("GuiAnimatedButton::setDropShadowColor");
    dropShadowColor[0] = r;
    dropShadowColor[1] = g;
    dropShadowColor[2] = b;
    dropShadowColor[3] = a;
}

void GuiAnimatedButton::setDropShadowOffset(float offsetX, float offsetY)
{
    TRACE("GuiAnimatedButton::setDropShadowOffset");
    dropShadowOffsetX = offsetX;
    dropShadowOffsetY = offsetY;
}

void GuiAnimatedButton::resetAnimation()
{
    TRACE("GuiAnimatedButton::resetAnimation");
    currentFrame = 0;
    frameTime = 0.0f;
}

std::vector<GLTexture*>* GuiAnimatedButton::framesOfState()
{
    TRACE("GuiAnimatedButton::framesOfState");
    // Any state other than 0, 1 or 2 has no frames, so getCurrentFrame returns null and
    // runAnimation does nothing for it.
    switch (state)
    {
    case 0:
        return &framesOutOfFocus;
    case 1:
        return &framesInFocus;
    case 2:
        return &framesClicked;
    default:
        return nullptr;
    }
}

GLTexture* GuiAnimatedButton::getCurrentFrame()
{
    TRACE("GuiAnimatedButton::getCurrentFrame");
    std::vector<GLTexture*>* frames = framesOfState();
    // The index can be past the end when the frames were replaced by fewer or when a state has
    // none.
    if (!frames || currentFrame >= frames->size())
        return nullptr;
    return (*frames)[currentFrame];
}

void GuiAnimatedButton::runAnimation(float seconds, float framesPerSecond)
{
    TRACE("GuiAnimatedButton::runAnimation");
    std::vector<GLTexture*>* frames = framesOfState();
    // The negated comparison also turns away a NaN rate.
    if (!frames || !(framesPerSecond > 0.0f))
        return;
    float gathered = frameTime + seconds;
    // Example at 10 frames per second: 0.06 gathered plus 0.03 gives 0.09, which is kept; 0.09
    // plus 0.03 gives 0.12, which makes one step and restarts the gathered time at 0.
    if (gathered < 1.0f / framesPerSecond)
    {
        frameTime = gathered;
        return;
    }
    frameTime = 0.0f;
    uint32_t count = static_cast<uint32_t>(frames->size());
    // An empty list holds the frame at 0 (nothing is shown either way).
    uint32_t last = count > 0 ? count - 1 : 0;
    // Out of focus loops. In focus plays up to the last frame and holds while focused, then plays
    // back down once focus is gone and returns to state 0 on the step after frame 0. Clicked plays
    // to the last frame and holds. Example with four in-focus frames, left at frame 3: 2, 1, 0,
    // then state 0.
    switch (state)
    {
    case 0:
        ++currentFrame;
        if (currentFrame >= count)
            currentFrame = 0;
        break;
    case 1:
        if (hasFocus)
        {
            if (currentFrame < last)
                ++currentFrame;
            else
                currentFrame = last;
        }
        else if (currentFrame > 0)
            --currentFrame;
        else
            state = 0;
        break;
    default:
        if (currentFrame < last)
            ++currentFrame;
        else
            currentFrame = last;
        break;
    }
}

void GuiAnimatedButton::reset()
{
    TRACE("GuiAnimatedButton::reset");
    state = 0;
    resetAnimation();
}

void GuiAnimatedButton::gainedFocus()
{
    TRACE("GuiAnimatedButton::gainedFocus");
    // Only a button out of focus reacts, so regaining focus while clicked or during the in-focus
    // frames neither restarts them nor replays the sound. The sound starts only when it is not
    // already playing.
    if (state != 0)
        return;
    state = 1;
    resetAnimation();
    if (overSound && !overSound->isPlaying())
    {
        overSound->rewind();
        overSound->setVolume(1.0f);
        overSound->play();
    }
}

void GuiAnimatedButton::lostFocus()
{
    TRACE("GuiAnimatedButton::lostFocus");
}

void GuiAnimatedButton::click()
{
    TRACE("GuiAnimatedButton::click");
    // A second click has no effect; the state stays clicked until reset.
    if (state == 2)
        return;
    state = 2;
    resetAnimation();
    if (clickedSound)
    {
        clickedSound->rewind();
        clickedSound->setVolume(1.0f);
        clickedSound->play();
    }
    // Every other animated button with the same owner also switches to clicked, without playing
    // its click sound. The cast skips widgets of other types.
    if (!owner)
        return;
    for (GuiWidget* widget : owner->widgets)
    {
        GuiAnimatedButton* button = dynamic_cast<GuiAnimatedButton*>(widget);
        if (button && button->state != 2)
        {
            button->state = 2;
            button->resetAnimation();
        }
    }
}

void GuiAnimatedButton::mousePressed(int, int, int)
{
    TRACE("GuiAnimatedButton::mousePressed");
    click();
}

void GuiAnimatedButton::keyboardPressed(unsigned key)
{
    TRACE("GuiAnimatedButton::keyboardPressed");
    if (key == virtualKey::Space || key == virtualKey::Enter)
        click();
}

void GuiAnimatedButton::windowRedrawing()
{
    TRACE("GuiAnimatedButton::windowRedrawing");
    // The animation is stepped with the time since the timer's last update before the frame to
    // draw is chosen.
    timer.update();
    runAnimation(timer.elapsedSeconds, frameRate);

    GLTexture* frame = getCurrentFrame();
    if (!frame)
        return;

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, frame->texId);

    // The frame is drawn at its texture's own pixel size, centred on the widget rectangle, so it
    // can be larger or smaller than the widget. Example: a 100 by 40 widget at (10, 20) and a 64
    // by 32 texture give a quad from (28, 24) to (92, 56).
    float centreX = static_cast<float>(x) + static_cast<float>(width) * 0.5f;
    float centreY = static_cast<float>(y) + static_cast<float>(height) * 0.5f;
    float halfWidth = static_cast<float>(frame->width) * 0.5f;
    float halfHeight = static_cast<float>(frame->height) * 0.5f;

    // The shadow is the same texture tinted with the shadow colour and shifted by the offset. It
    // is drawn first so the button covers it.
    if (dropShadow)
    {
        float left = centreX - halfWidth + dropShadowOffsetX;
        float top = centreY - halfHeight + dropShadowOffsetY;
        float right = centreX + halfWidth + dropShadowOffsetX;
        float bottom = centreY + halfHeight + dropShadowOffsetY;
        glBegin(GL_QUADS);
        glColor4f(dropShadowColor[0], dropShadowColor[1], dropShadowColor[2], dropShadowColor[3]);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(left, top);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(right, top);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(right, bottom);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(left, bottom);
        glEnd();
    }

    float left = centreX - halfWidth;
    float top = centreY - halfHeight;
    float right = centreX + halfWidth;
    float bottom = centreY + halfHeight;
    glBegin(GL_QUADS);
    // The widget colour tints the texture; it is opaque white unless changed.
    glColor4f(color[0], color[1], color[2], color[3]);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, top);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(right, top);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(right, bottom);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(left, bottom);
    glEnd();
}
