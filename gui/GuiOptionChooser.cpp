/*
 * Keeps a list of texts and an index into it, with two animated arrow buttons that it owns and
 * drives itself. Focus changes, reset, button state and shadow settings are passed on to both
 * arrows. Each redraw draws the current text centred, then places each arrow beside it at its
 * current frame's size. Keys and clicks move the index one step with no wrap, and the two sounds
 * are owned here and deleted when replaced or with the chooser.
 */
#include "gui/GuiOptionChooser.h"

#include "audio/Sound.h"
#include "engine/CallTrace.h"
#include "engine/GLTexture.h"
#include "platform/VirtualKeys.h"

namespace
{

// Alpha for an arrow that cannot move further, against 1 for one that can.
const float dimmedAlpha = 0.25f;

// An arrow's corner, truncated toward zero. A huge font size or text can put
// it beyond the int range, where a plain conversion is undefined: it stops at
// the range's ends instead.
int truncateCoordinate(float value)
{
    TRACE("truncateCoordinate");
    // NaN is caught by failing to equal itself and is placed at 0.
    if (!(value == value))
        return 0;
    // 2147483648 is the first float past the int maximum, which a float cannot hold exactly, so
    // anything from there up takes the top value.
    if (value >= 2147483648.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

GuiOptionChooser::GuiOptionChooser()
    : currentOption(0), fontSize(16.0f), dropShadow(false), dropShadowOffsetX(0.0f), dropShadowOffsetY(0.0f),
      dropShadowColor{0.0f, 0.0f, 0.0f, 1.0f}, overSound(nullptr), clickedSound(nullptr)
{
    TRACE("GuiOptionChooser::GuiOptionChooser");
    setColor(0.0f, 0.0f, 0.0f, 1.0f);
}

GuiOptionChooser::~GuiOptionChooser()
{
    TRACE("GuiOptionChooser::~GuiOptionChooser");
    // Deleting a null pointer does nothing, so a chooser without sounds needs no check here.
    delete overSound;
    delete clickedSound;
}

void GuiOptionChooser::addOption(const std::string& text)
{
    TRACE("GuiOptionChooser::addOption");
    options.push_back(text);
}

void GuiOptionChooser::setCurrentOption(uint32_t index)
{
    TRACE("GuiOptionChooser::setCurrentOption");
    uint32_t count = static_cast<uint32_t>(options.size());
    // Example: with 3 options, index 5 becomes 2 and index 1 stays 1; an empty list gives 0, which
    // windowRedrawing draws as no text.
    if (count == 0)
        currentOption = 0;
    else if (index < count)
        currentOption = index;
    else
        currentOption = count - 1;
}

void GuiOptionChooser::setFont(GLFont newFont)
{
    TRACE("GuiOptionChooser::setFont");
    font = newFont;
}

void GuiOptionChooser::setFontSize(float size)
{
    TRACE("GuiOptionChooser::setFontSize");
    if (size >= 4.0f)
        fontSize = size;
}

void GuiOptionChooser::setDropShadowColor(float r, float g, float b, float a)
{
    TRACE("GuiOptionChooser::setDropShadowColor");
    dropShadowColor[0] = r;
    dropShadowColor[1] = g;
    dropShadowColor[2] = b;
    dropShadowColor[3] = a;
    leftButton.setDropShadowColor(r, g, b, a);
    rightButton.setDropShadowColor(r, g, b, a);
}

void GuiOptionChooser::setDropShadowOffset(float offsetX, float offsetY)
{
    TRACE("GuiOptionChooser::setDropShadowOffset");
    dropShadowOffsetX = offsetX;
    dropShadowOffsetY = offsetY;
    leftButton.setDropShadowOffset(offsetX, offsetY);
    rightButton.setDropShadowOffset(offsetX, offsetY);
}

void GuiOptionChooser::setLeftButtonFramesOutOfFocus(std::string name)
{
    TRACE("GuiOptionChooser::setLeftButtonFramesOutOfFocus");
    leftButton.setFramesOutOfFocus(name);
}

void GuiOptionChooser::setLeftButtonFramesInFocus(std::string name)
{
    TRACE("GuiOptionChooser::setLeftButtonFramesInFocus");
    leftButton.setFramesInFocus(name);
}

void GuiOptionChooser::setLeftButtonFramesClicked(std::string name)
{
    TRACE("GuiOptionChooser::setLeftButtonFramesClicked");
    leftButton.setFramesClicked(name);
}

void GuiOptionChooser::setRightButtonFramesOutOfFocus(std::string name)
{
    TRACE("GuiOptionChooser::setRightButtonFramesOutOfFocus");
    rightButton.setFramesOutOfFocus(name);
}

void GuiOptionChooser::setRightButtonFramesInFocus(std::string name)
{
    TRACE("GuiOptionChooser::setRightButtonFramesInFocus");
    rightButton.setFramesInFocus(name);
}

void GuiOptionChooser::setRightButtonFramesClicked(std::string name)
{
    TRACE("GuiOptionChooser::setRightButtonFramesClicked");
    rightButton.setFramesClicked(name);
}

void GuiOptionChooser::setOverSound(const std::string& fileName)
{
    TRACE("GuiOptionChooser::setOverSound");
    delete overSound;
    // Stopped right after loading; only gainedFocus starts it, after rewinding it.
    overSound = new Sound(fileName);
    overSound->stop();
}

void GuiOptionChooser::setClickedSound(const std::string& fileName)
{
    TRACE("GuiOptionChooser::setClickedSound");
    delete clickedSound;
    clickedSound = new Sound(fileName);
    clickedSound->stop();
}

void GuiOptionChooser::setButtonStates(uint32_t newState)
{
    TRACE("GuiOptionChooser::setButtonStates");
    // Written straight into both arrows' state field without any call on them.
    leftButton.state = newState;
    rightButton.state = newState;
}

void GuiOptionChooser::reset()
{
    TRACE("GuiOptionChooser::reset");
    leftButton.reset();
    rightButton.reset();
}

void GuiOptionChooser::gainedFocus()
{
    TRACE("GuiOptionChooser::gainedFocus");
    // hasFocus is set before each gainedFocus call, in the same order GuiScreen uses, so each
    // arrow already sees itself focused inside the call.
    leftButton.hasFocus = true;
    leftButton.gainedFocus();
    rightButton.hasFocus = true;
    rightButton.gainedFocus();
    if (overSound)
    {
        // Rewound before playing, so the sound starts from the beginning at each gain of focus.
        overSound->setVolume(1.0f);
        overSound->rewind();
        overSound->play();
    }
}

void GuiOptionChooser::lostFocus()
{
    TRACE("GuiOptionChooser::lostFocus");
    leftButton.hasFocus = false;
    leftButton.lostFocus();
    rightButton.hasFocus = false;
    rightButton.lostFocus();
}

void GuiOptionChooser::keyboardPressed(unsigned key)
{
    TRACE("GuiOptionChooser::keyboardPressed");
    // Left at the first option and Right at the last do nothing; keys play no sound, unlike a
    // click.
    if (key == virtualKey::Left)
    {
        if (currentOption > 0)
            --currentOption;
    }
    else if (key == virtualKey::Right)
    {
        // Summed as size_t so that currentOption + 1 cannot wrap to 0 at the uint32_t maximum.
        if (static_cast<size_t>(currentOption) + 1 < options.size())
            ++currentOption;
    }
}

// Only the pointer's x counts: a click right of the centre line moves forward, and one at or left
// of it moves back, wherever the arrows are drawn.
void GuiOptionChooser::mousePressed(int pointerX, int, int)
{
    TRACE("GuiOptionChooser::mousePressed");
    // Example: x 100 and width 200 put the centre at 200; a click at 201 moves forward and one at
    // 200 moves back.
    float centre = static_cast<float>(x) + static_cast<float>(width) * 0.5f;
    uint32_t before = currentOption;
    if (static_cast<float>(pointerX) > centre)
    {
        if (static_cast<size_t>(currentOption) + 1 < options.size())
            ++currentOption;
    }
    else if (currentOption > 0)
        --currentOption;
    // The click sound plays only when the index really moved, so clicks at either end are silent.
    if (currentOption != before && clickedSound)
    {
        clickedSound->setVolume(1.0f);
        clickedSound->rewind();
        clickedSound->play();
    }
}

void GuiOptionChooser::windowRedrawing()
{
    TRACE("GuiOptionChooser::windowRedrawing");
    float centreX = static_cast<float>(x) + static_cast<float>(width) * 0.5f;
    float centreY = static_cast<float>(y) + static_cast<float>(height) * 0.5f;
    // An empty text is drawn when currentOption is out of range, as with no options.
    const std::string empty;
    const std::string& text = currentOption < options.size() ? options[currentOption] : empty;
    // The width is estimated as one font size per character, not measured; at size 16, "Easy"
    // counts as 64 wide and starts 32 left of the centre.
    float textWidth = static_cast<float>(text.size()) * fontSize;
    float textLeft = centreX - textWidth * 0.5f;
    // Half a font size above the centre, so one line sits about centred vertically.
    float textTop = centreY - fontSize * 0.5f;

    if (dropShadow)
        font.drawString(text.c_str(), textLeft + dropShadowOffsetX, textTop + dropShadowOffsetY, fontSize,
                        dropShadowColor[0], dropShadowColor[1], dropShadowColor[2], dropShadowColor[3]);
    font.drawString(text.c_str(), textLeft, textTop, fontSize, color[0], color[1], color[2], color[3]);

    // Arrows are placed from their current frame at every redraw, so they follow the text's
    // length; without a frame an arrow keeps its last position and size.
    if (GLTexture* frame = leftButton.getCurrentFrame())
    {
        int w = frame->width;
        int h = frame->height;
        // The left arrow's right edge meets the text's left edge, and the arrow is centred
        // vertically on the widget.
        leftButton.setPosition(truncateCoordinate(textLeft - static_cast<float>(w)),
                               truncateCoordinate(centreY - static_cast<float>(h) * 0.5f));
        leftButton.setSize(w, h);
    }
    // Set at every redraw from the index, so the dimming follows each step.
    leftButton.setColor(1.0f, 1.0f, 1.0f, currentOption > 0 ? 1.0f : dimmedAlpha);
    leftButton.windowRedrawing();

    if (GLTexture* frame = rightButton.getCurrentFrame())
    {
        int w = frame->width;
        int h = frame->height;
        // The right arrow starts at the text's estimated right edge.
        rightButton.setPosition(truncateCoordinate(centreX + textWidth * 0.5f),
                                truncateCoordinate(centreY - static_cast<float>(h) * 0.5f));
        rightButton.setSize(w, h);
    }
    bool hasNext = static_cast<size_t>(currentOption) + 1 < options.size();
    rightButton.setColor(1.0f, 1.0f, 1.0f, hasNext ? 1.0f : dimmedAlpha);
    rightButton.windowRedrawing();
}
