/*
 * Implements the widget base: its event and focus hooks only trace, so subclasses override just
 * what they need; the setters clamp colour and size; and focus traversal maps keys to target
 * widgets that the owning screen is asked to focus.
 */
#include "gui/GuiWidget.h"

#include "engine/CallTrace.h"
#include "gui/GuiScreen.h"

namespace
{

// The negated test sends not-a-number to 0 along with negatives; 1.5 becomes 1 and -0.2 becomes 0.
float clampUnit(float value)
{
    TRACE("clampUnit");
    if (!(value >= 0.0f))
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

} // namespace

// A visible, enabled, opaque white 100 by 20 widget at the origin, with no callbacks, zero delays
// and no owner.
GuiWidget::GuiWidget()
    : color{1.0f, 1.0f, 1.0f, 1.0f}, width(100), height(20), x(0), y(0), visible(true), enabled(true),
      hasFocus(false), mousePressedCallback(nullptr), mouseReleasedCallback(nullptr), mouseMovedCallback(nullptr),
      keyboardPressedCallback(nullptr), keyboardReleasedCallback(nullptr), mousePressedDelay(0.0f),
      mouseReleasedDelay(0.0f), mouseMovedDelay(0.0f), keyboardPressedDelay(0.0f), keyboardReleasedDelay(0.0f),
      owner(nullptr)
{
    TRACE("GuiWidget::GuiWidget");
}

GuiWidget::~GuiWidget()
{
    TRACE("GuiWidget::~GuiWidget");
}

void GuiWidget::mouseMoved(int, int)
{
    TRACE("GuiWidget::mouseMoved");
}

void GuiWidget::mousePressed(int, int, int)
{
    TRACE("GuiWidget::mousePressed");
}

void GuiWidget::mouseReleased(int, int, int)
{
    TRACE("GuiWidget::mouseReleased");
}

void GuiWidget::keyboardPressed(unsigned)
{
    TRACE("GuiWidget::keyboardPressed");
}

void GuiWidget::keyboardReleased(unsigned)
{
    TRACE("GuiWidget::keyboardReleased");
}

void GuiWidget::windowResized()
{
    TRACE("GuiWidget::windowResized");
}

void GuiWidget::windowClosing()
{
    TRACE("GuiWidget::windowClosing");
}

void GuiWidget::windowClosed()
{
    TRACE("GuiWidget::windowClosed");
}

void GuiWidget::windowRedrawing()
{
    TRACE("GuiWidget::windowRedrawing");
}

void GuiWidget::gainedFocus()
{
    TRACE("GuiWidget::gainedFocus");
}

void GuiWidget::lostFocus()
{
    TRACE("GuiWidget::lostFocus");
}

void GuiWidget::reset()
{
    TRACE("GuiWidget::reset");
}

void GuiWidget::setColor(float r, float g, float b, float a)
{
    TRACE("GuiWidget::setColor");
    color[0] = clampUnit(r);
    color[1] = clampUnit(g);
    color[2] = clampUnit(b);
    color[3] = clampUnit(a);
}

void GuiWidget::setPosition(int newX, int newY)
{
    TRACE("GuiWidget::setPosition");
    x = newX;
    y = newY;
}

void GuiWidget::setSize(int newWidth, int newHeight)
{
    TRACE("GuiWidget::setSize");
    width = newWidth < 0 ? 0 : newWidth;
    height = newHeight < 0 ? 0 : newHeight;
}

void GuiWidget::addFocusTraversal(int key, GuiWidget* target)
{
    TRACE("GuiWidget::addFocusTraversal");
    // A null target is stored as given; the screen's setFocusedWidget refuses it when the key is
    // used.
    focusTraversal[key] = target;
}

void GuiWidget::doFocusTraversal(int key)
{
    TRACE("GuiWidget::doFocusTraversal");
    // A widget without an owning screen has no focus to move.
    if (!owner)
        return;
    std::map<int, GuiWidget*>::const_iterator found = focusTraversal.find(key);
    // setFocusedWidget refuses a target of another screen or the widget already focused, so such
    // an entry changes nothing.
    if (found != focusTraversal.end())
        owner->setFocusedWidget(found->second);
}
