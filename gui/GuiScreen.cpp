/*
 * Runs one screen of widgets in an 800 by 600 virtual space. run makes the screen the window's
 * event listener and loops until exit. Each redraw scales the 2D view to virtual units, draws the
 * widgets, then counts down and runs delayed callbacks. Input is mapped back into virtual units
 * and goes to the focused widget, and focus follows the pointer. Widgets added here are owned and
 * deleted by the screen.
 */
#include "gui/GuiScreen.h"

#include <GL/gl.h>

#include <algorithm>

#include "engine/CallTrace.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"

namespace
{

const float virtualWidth = 800.0f;
const float virtualHeight = 600.0f;

// One coordinate stretched from the client size onto the virtual size. The
// result is kept inside the int range so that absurd input cannot overflow;
// without a client size there is nothing to stretch and the position stays.
int stretchCoordinate(int pixel, int clientSize, float virtualSize)
{
    TRACE("stretchCoordinate");
    // A zero or negative client size leaves the coordinate as given.
    if (clientSize <= 0)
        return pixel;
    // Example: pixel 640 on a 1280-wide client gives 640 * 800 / 1280 = 400.
    float value = roundFloat(static_cast<float>(pixel) * virtualSize / static_cast<float>(clientSize));
    // 2147483520 is the largest float below 2^31, so the cast below stays in range.
    if (value >= 2147483520.0f)
        return 2147483520;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

// Half-open: x counts and x + width does not, so two touching widgets never both claim the
// boundary.
bool underPointer(const GuiWidget* widget, int vx, int vy)
{
    TRACE("underPointer");
    // 64-bit sums: a widget at the edge of the int range must not wrap.
    return widget->x <= vx && static_cast<long long>(vx) < static_cast<long long>(widget->x) + widget->width &&
           widget->y <= vy && static_cast<long long>(vy) < static_cast<long long>(widget->y) + widget->height;
}

// Matched by widget pointer only, whatever the callback.
template <class Entry> bool queueHolds(const std::list<Entry>& queue, const GuiWidget* widget)
{
    TRACE("queueHolds");
    for (const Entry& entry : queue)
        if (entry.widget == widget)
            return true;
    return false;
}

} // namespace

GuiScreen::GuiScreen()
    : clearColor{0.0f, 0.0f, 0.0f}, clearScreen(true), swapBuffers(true), timer(), running(false),
      focusedWidget(nullptr), defaultFocusWidget(nullptr)
{
    TRACE("GuiScreen::GuiScreen");
    GLWindow::unRestrictMouse();
    timer.reset();
}

GuiScreen::~GuiScreen()
{
    TRACE("GuiScreen::~GuiScreen");
    deleteWidgets();
    clearDelayedEvents();
}

void GuiScreen::deleteWidgets()
{
    TRACE("GuiScreen::deleteWidgets");
    // The pointers name widgets that are about to go.
    focusedWidget = nullptr;
    defaultFocusWidget = nullptr;
    // Each widget is popped before it is deleted, so the list never holds a deleted pointer.
    while (!widgets.empty())
    {
        GuiWidget* widget = widgets.front();
        widgets.pop_front();
        delete widget;
    }
    // Queued entries would call back into deleted widgets.
    clearDelayedEvents();
}

void GuiScreen::mapToVirtual(int x, int y, int& vx, int& vy)
{
    TRACE("GuiScreen::mapToVirtual");
    vx = stretchCoordinate(x, GLWindow::getClientWidth(), virtualWidth);
    vy = stretchCoordinate(y, GLWindow::getClientHeight(), virtualHeight);
}

void GuiScreen::addWidget(GuiWidget* widget)
{
    TRACE("GuiScreen::addWidget");
    // A widget that already has an owner, this screen or another, is refused, so it cannot sit in
    // two screens' lists.
    if (!widget || widget->owner)
        return;
    if (std::find(widgets.begin(), widgets.end(), widget) != widgets.end())
        return;
    widgets.push_back(widget);
    widget->owner = this;
}

void GuiScreen::setFocusedWidget(GuiWidget* widget)
{
    TRACE("GuiScreen::setFocusedWidget");
    // Refocusing the current widget does nothing, so it gets no second gainedFocus.
    if (!widget || widget->owner != this || widget == focusedWidget)
        return;
    if (focusedWidget)
    {
        // The old widget loses focus before the new one gains it.
        focusedWidget->hasFocus = false;
        focusedWidget->lostFocus();
    }
    widget->hasFocus = true;
    widget->gainedFocus();
    focusedWidget = widget;
}

void GuiScreen::setDefaultFocusWidget(GuiWidget* widget)
{
    TRACE("GuiScreen::setDefaultFocusWidget");
    // Any other widget is ignored without a word.
    if (widget && widget->owner == this)
        defaultFocusWidget = widget;
}

bool GuiScreen::delayedEventPending(GuiWidget* widget)
{
    TRACE("GuiScreen::delayedEventPending");
    return queueHolds(mousePressedEvents, widget) || queueHolds(mouseReleasedEvents, widget) ||
           queueHolds(mouseMovedEvents, widget) || queueHolds(keyboardPressedEvents, widget) ||
           queueHolds(keyboardReleasedEvents, widget);
}

void GuiScreen::clearDelayedEvents()
{
    TRACE("GuiScreen::clearDelayedEvents");
    mousePressedEvents.clear();
    mouseReleasedEvents.clear();
    mouseMovedEvents.clear();
    keyboardPressedEvents.clear();
    keyboardReleasedEvents.clear();
    // The counter lets runQueue notice that a callback cleared the queues during its pass.
    ++clearCount;
}

namespace
{

// Runs the due entries of one queue. False when a callback asked to drop
// everything (the caller then stops the whole pass).
template <class Entry, class Call>
bool runQueue(std::list<Entry>& queue, float seconds, const unsigned& clearCount, Call call)
{
    TRACE("runQueue");
    typename std::list<Entry>::iterator it = queue.begin();
    while (it != queue.end())
    {
        // Example: an entry with a 0.5 s delay and redraws 0.2 s apart falls to 0.3, then 0.1,
        // then -0.1, and runs on the third redraw.
        it->remaining -= seconds;
        if (it->remaining > 0.0f)
        {
            ++it;
            continue;
        }
        // Copied and erased before the call, so the entry cannot run twice, even if the callback
        // adds to the queue.
        Entry due = *it;
        typename std::list<Entry>::iterator next = queue.erase(it);
        unsigned clearsBefore = clearCount;
        // A callback that returns true ends the whole pass, and runDelayedEvents then empties
        // every queue.
        if (call(due))
            return false;
        // Emptied by the callback: on with the next queue. Cleared and filled
        // again: the saved position is gone, and the new entries wait for the
        // next pass.
        if (queue.empty() || clearCount != clearsBefore)
            return true;
        it = next;
    }
    return true;
}

} // namespace

void GuiScreen::runDelayedEvents(float seconds)
{
    TRACE("GuiScreen::runDelayedEvents");
    bool goOn = runQueue(mousePressedEvents, seconds, clearCount, [](const MouseButtonEvent& e) {
        return e.callback && e.callback(e.widget, e.x, e.y, e.button);
    });
    if (goOn)
        goOn = runQueue(mouseReleasedEvents, seconds, clearCount, [](const MouseButtonEvent& e) {
            return e.callback && e.callback(e.widget, e.x, e.y, e.button);
        });
    if (goOn)
        goOn = runQueue(mouseMovedEvents, seconds, clearCount,
                        [](const MouseMoveEvent& e) { return e.callback && e.callback(e.widget, e.x, e.y); });
    if (goOn)
        goOn = runQueue(keyboardPressedEvents, seconds, clearCount,
                        [](const KeyEvent& e) { return e.callback && e.callback(e.widget, e.key); });
    if (goOn)
        goOn = runQueue(keyboardReleasedEvents, seconds, clearCount,
                        [](const KeyEvent& e) { return e.callback && e.callback(e.widget, e.key); });
    if (!goOn)
        clearDelayedEvents();
}

void GuiScreen::dispatchMouseButton(std::list<MouseButtonEvent>& queue, GuiMouseCallback callback, float delay,
                                    GuiWidget* widget, int x, int y, int button)
{
    TRACE("GuiScreen::dispatchMouseButton");
    if (!callback)
        return;
    // A zero or negative delay calls at once, before the caller returns.
    if (delay > 0.0f)
        queue.push_back(MouseButtonEvent{delay, callback, widget, x, y, button});
    else
        callback(widget, x, y, button);
}

void GuiScreen::dispatchKey(std::list<KeyEvent>& queue, GuiKeyCallback callback, float delay, GuiWidget* widget,
                            unsigned key)
{
    TRACE("GuiScreen::dispatchKey");
    if (!callback)
        return;
    if (delay > 0.0f)
        queue.push_back(KeyEvent{delay, callback, widget, key});
    else
        callback(widget, key);
}

void GuiScreen::mouseMoved(int x, int y)
{
    TRACE("GuiScreen::mouseMoved");
    int vx = 0;
    int vy = 0;
    mapToVirtual(x, y, vx, vy);

    // The first enabled widget in list order under the pointer wins, and every other widget that
    // has focus, including one focused by keys, loses it.
    GuiWidget* found = nullptr;
    for (GuiWidget* widget : widgets)
    {
        if (!widget)
            continue;
        if (!found && widget->enabled && underPointer(widget, vx, vy))
        {
            found = widget;
            if (!widget->hasFocus)
            {
                widget->hasFocus = true;
                widget->gainedFocus();
            }
            // Set directly, without setFocusedWidget's owner check.
            focusedWidget = widget;
        }
        else if (widget->hasFocus)
        {
            widget->hasFocus = false;
            widget->lostFocus();
        }
    }
    // With the pointer over no widget nothing is focused, so clicks are dropped until it moves
    // onto one.
    if (!found)
        focusedWidget = nullptr;

    // Only the focused widget sees the move, in virtual coordinates.
    if (focusedWidget)
    {
        GuiWidget* widget = focusedWidget;
        widget->mouseMoved(vx, vy);
        if (widget->mouseMovedCallback)
        {
            if (widget->mouseMovedDelay > 0.0f)
                mouseMovedEvents.push_back(
                    MouseMoveEvent{widget->mouseMovedDelay, widget->mouseMovedCallback, widget, vx, vy});
            else
                widget->mouseMovedCallback(widget, vx, vy);
        }
    }
}

void GuiScreen::mousePressed(int x, int y, int button)
{
    TRACE("GuiScreen::mousePressed");
    int vx = 0;
    int vy = 0;
    mapToVirtual(x, y, vx, vy);
    // Clicks go to the focused widget, which after any mouse move is the one under the pointer;
    // there is no hit test here.
    if (!focusedWidget)
        return;
    GuiWidget* widget = focusedWidget;
    // The widget handles the press itself before its callback is called or queued.
    widget->mousePressed(vx, vy, button);
    dispatchMouseButton(mousePressedEvents, widget->mousePressedCallback, widget->mousePressedDelay, widget, vx, vy,
                        button);
}

void GuiScreen::mouseReleased(int x, int y, int button)
{
    TRACE("GuiScreen::mouseReleased");
    int vx = 0;
    int vy = 0;
    mapToVirtual(x, y, vx, vy);
    if (!focusedWidget)
        return;
    GuiWidget* widget = focusedWidget;
    widget->mouseReleased(vx, vy, button);
    dispatchMouseButton(mouseReleasedEvents, widget->mouseReleasedCallback, widget->mouseReleasedDelay, widget, vx,
                        vy, button);
}

void GuiScreen::keyboardPressed(unsigned key)
{
    TRACE("GuiScreen::keyboardPressed");
    // With nothing focused, a key press only focuses the default widget and is otherwise dropped;
    // with no default nothing changes.
    if (!focusedWidget)
    {
        setFocusedWidget(defaultFocusWidget);
        return;
    }
    GuiWidget* widget = focusedWidget;
    widget->keyboardPressed(key);
    dispatchKey(keyboardPressedEvents, widget->keyboardPressedCallback, widget->keyboardPressedDelay, widget, key);
    // Read again because the callback may have moved or cleared focus; traversal runs on whichever
    // widget holds focus now.
    if (focusedWidget)
        focusedWidget->doFocusTraversal(static_cast<int>(key));
}

void GuiScreen::keyboardReleased(unsigned key)
{
    TRACE("GuiScreen::keyboardReleased");
    if (!focusedWidget)
        return;
    GuiWidget* widget = focusedWidget;
    widget->keyboardReleased(key);
    dispatchKey(keyboardReleasedEvents, widget->keyboardReleasedCallback, widget->keyboardReleasedDelay, widget, key);
}

void GuiScreen::windowResized()
{
    TRACE("GuiScreen::windowResized");
}

void GuiScreen::windowClosing()
{
    TRACE("GuiScreen::windowClosing");
    // Only asks the window to close; the widgets go in windowClosed.
    GLWindow::close();
}

void GuiScreen::windowClosed()
{
    TRACE("GuiScreen::windowClosed");
    deleteWidgets();
}

void GuiScreen::windowRedrawing()
{
    TRACE("GuiScreen::windowRedrawing");
    if (clearScreen)
        GLWindow::clearScreen(clearColor[0], clearColor[1], clearColor[2]);

    // Only the enable flags are saved, so the shade model set below is not undone by the pop.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);

    GLWindow::glBeginDraw2d();
    // Maps 800x600 onto the client size; on 1600x1200 each virtual unit is two pixels. A z scale
    // of 0 flattens depth.
    glScalef(static_cast<float>(GLWindow::getClientWidth()) / virtualWidth,
             static_cast<float>(GLWindow::getClientHeight()) / virtualHeight, 0.0f);

    // Drawn in list order, so later widgets paint over earlier ones.
    for (GuiWidget* widget : widgets)
        if (widget && widget->visible)
            widget->windowRedrawing();

    if (swapBuffers)
        GLWindow::swapBuffers();

    glPopAttrib();

    timer.update();
    // Delayed events run after drawing and the swap, counted down by the time since the last
    // redraw.
    runDelayedEvents(timer.elapsedSeconds);
}

void GuiScreen::reset()
{
    TRACE("GuiScreen::reset");
    for (GuiWidget* widget : widgets)
        if (widget)
            widget->reset();
    clearDelayedEvents();
    // Focus is dropped without any lostFocus call.
    focusedWidget = nullptr;
    timer.reset();
}

void GuiScreen::run()
{
    TRACE("GuiScreen::run");
    // The previous listener comes back after the loop, so a screen run from inside another hands
    // events back to it when done.
    GLWindowEventListener* previous = GLWindow::getEventListener();
    GLWindow::setEventListener(this);
    running = true;
    // Each pass requests a repaint and runs the window once; the loop ends on exit or once the
    // window is gone.
    while (running && GLWindow::exists())
    {
        GLWindow::requestRepaint();
        GLWindow::run();
    }
    GLWindow::setEventListener(previous);
}

void GuiScreen::exit()
{
    TRACE("GuiScreen::exit");
    // Only a flag: run returns after the current GLWindow::run pass.
    running = false;
}
