// Screens and the widget base: focus by pointer, keys and links, the event
// routing to the focused widget, and callbacks run at once or after a delay.
// Without a window the client area has no size, so window positions reach the
// widgets unchanged; the stretching onto 800 by 600 is tested with a window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/GuiScreen.h"
#include "gui/GuiWidget.h"
#include "tests/gui/GuiTestHelpers.h"

namespace
{

// Widgets and callbacks all append to this shared journal, so its order is the order in which the
// screen made its calls.
std::vector<std::string> journal;
// Counts destructor runs, so tests can see that the screen deletes the widgets it owns.
int widgetsDestroyed = 0;

// Notes every call the screen makes on it.
class RecordingWidget : public GuiWidget
{
public:
    // The name begins every journal entry, which tells apart calls on different widgets.
    explicit RecordingWidget(const std::string& name) : name(name) {}
    ~RecordingWidget() override { ++widgetsDestroyed; }
    void mouseMoved(int px, int py) override { note("moved", px, py); }
    void mousePressed(int px, int py, int button) override { note("pressed", px, py, button); }
    void mouseReleased(int px, int py, int button) override { note("released", px, py, button); }
    void keyboardPressed(unsigned key) override { note("key", static_cast<int>(key)); }
    void keyboardReleased(unsigned key) override { note("keyup", static_cast<int>(key)); }
    // Drawing, focus changes and reset are logged with the widget's name and the call only,
    // without arguments.
    void windowRedrawing() override { journal.push_back(name + " draw"); }
    void gainedFocus() override { journal.push_back(name + " gained"); }
    void lostFocus() override { journal.push_back(name + " lost"); }
    void reset() override { journal.push_back(name + " reset"); }

    // Arguments left at their default of −1 are omitted, giving "moved 10,20" but "key 13". Any
    // negative b or c would be left out in the same way.
    void note(const std::string& what, int a, int b = -1, int c = -1)
    {
        std::string entry = name + " " + what + " " + std::to_string(a);
        if (b >= 0)
            entry += "," + std::to_string(b);
        if (c >= 0)
            entry += "," + std::to_string(c);
        journal.push_back(entry);
    }

    std::string name;
};

// The cast assumes every widget passed to a callback is a RecordingWidget, which holds in these
// tests.
std::string nameOf(GuiWidget* widget)
{
    return static_cast<RecordingWidget*>(widget)->name;
}

// The "cb" prefix separates a callback's entry from the widget's own handler entry. A false result
// leaves any other queued callbacks in place.
bool pressedCallback(GuiWidget* widget, int x, int y, int button)
{
    journal.push_back("cb pressed " + nameOf(widget) + " " + std::to_string(x) + "," + std::to_string(y) + "," +
                      std::to_string(button));
    return false;
}
bool releasedCallback(GuiWidget* widget, int x, int y, int button)
{
    journal.push_back("cb released " + nameOf(widget) + " " + std::to_string(x) + "," + std::to_string(y) + "," +
                      std::to_string(button));
    return false;
}
bool movedCallback(GuiWidget* widget, int x, int y)
{
    journal.push_back("cb moved " + nameOf(widget) + " " + std::to_string(x) + "," + std::to_string(y));
    return false;
}
bool keyCallback(GuiWidget* widget, unsigned key)
{
    journal.push_back("cb key " + nameOf(widget) + " " + std::to_string(key));
    return false;
}
bool keyUpCallback(GuiWidget* widget, unsigned key)
{
    journal.push_back("cb keyup " + nameOf(widget) + " " + std::to_string(key));
    return false;
}
bool pressedCallbackActing(GuiWidget* widget, int, int, int)
{
    journal.push_back("cb acting " + nameOf(widget));
    return true;
}

class GuiScreenTest : public guitest::GuiTest
{
protected:
    // The journal and the counter are globals, so they must be reset for each test.
    void SetUp() override
    {
        guitest::GuiTest::SetUp();
        journal.clear();
        widgetsDestroyed = 0;
    }

    // The widget is allocated with new and handed to the screen, which deletes it when the window
    // closes or the screen is destroyed.
    RecordingWidget* add(const std::string& name, int x, int y, int w, int h)
    {
        RecordingWidget* widget = new RecordingWidget(name);
        widget->setPosition(x, y);
        widget->setSize(w, h);
        screen.addWidget(widget);
        return widget;
    }
    // Swapping both returns the collected entries and leaves the journal empty for the next check.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
    // A redraw after the clock moved on by the given time.
    void redrawAfter(uint32_t milliseconds)
    {
        guitest::ManualClock::advance(milliseconds);
        screen.windowRedrawing();
    }

    // A member of the fixture, so it is destroyed at the end of each test together with its
    // widgets.
    GuiScreen screen;
};

using Journal = std::vector<std::string>;

} // namespace

TEST(GuiWidgetTest, StartsWithItsDocumentedValuesAndClampsColourAndSize)
{
    GuiWidget widget;
    EXPECT_EQ(widget.width, 100);
    EXPECT_EQ(widget.height, 20);
    EXPECT_EQ(widget.x, 0);
    EXPECT_EQ(widget.y, 0);
    EXPECT_TRUE(widget.visible);
    EXPECT_TRUE(widget.enabled);
    EXPECT_FALSE(widget.hasFocus);
    EXPECT_EQ(widget.owner, nullptr);
    for (float c : widget.color)
        EXPECT_EQ(c, 1.0f);

    // A negative width becomes 0, and colour components are clamped into [0, 1]. Positions are
    // kept as given, even off-screen ones such as −30.
    widget.setSize(-5, 10);
    EXPECT_EQ(widget.width, 0);
    EXPECT_EQ(widget.height, 10);
    widget.setColor(2.0f, -1.0f, 0.5f, 1.0f);
    EXPECT_EQ(widget.color[0], 1.0f);
    EXPECT_EQ(widget.color[1], 0.0f);
    EXPECT_EQ(widget.color[2], 0.5f);
    EXPECT_EQ(widget.color[3], 1.0f);
    widget.setPosition(-30, 900);
    EXPECT_EQ(widget.x, -30);
    EXPECT_EQ(widget.y, 900);
}

TEST_F(GuiScreenTest, AddWidgetTakesOnlyUnownedWidgetsOnce)
{
    RecordingWidget* a = add("a", 0, 0, 10, 10);
    EXPECT_EQ(a->owner, &screen);
    // Adding the same widget twice and adding null both leave the list at one entry.
    screen.addWidget(a);
    screen.addWidget(nullptr);
    EXPECT_EQ(screen.widgets.size(), 1u);

    GuiScreen other;
    // A widget that already has an owner is refused by any other screen, and its owner stays the
    // same.
    other.addWidget(a);
    EXPECT_TRUE(other.widgets.empty());
    EXPECT_EQ(a->owner, &screen);

    // Refused focus requests: null, a widget of another screen, no owner.
    RecordingWidget* foreign = new RecordingWidget("foreign");
    other.addWidget(foreign);
    RecordingWidget loose("loose");
    // None of the three refused calls changes focus or the default, and none calls gainedFocus or
    // lostFocus, so the journal stays empty.
    screen.setFocusedWidget(nullptr);
    screen.setFocusedWidget(foreign);
    screen.setFocusedWidget(&loose);
    screen.setDefaultFocusWidget(foreign);
    screen.setDefaultFocusWidget(&loose);
    EXPECT_EQ(screen.focusedWidget, nullptr);
    EXPECT_EQ(screen.defaultFocusWidget, nullptr);
    EXPECT_FALSE(foreign->hasFocus);
    EXPECT_TRUE(take().empty());
}

TEST_F(GuiScreenTest, PointerHitTestIncludesTheTopLeftEdgesOnly)
{
    RecordingWidget* w = add("w", 100, 100, 200, 50);
    struct Case
    {
        int x, y;
        bool inside;
    };
    // A widget covers x in [100, 300) and y in [100, 150). The left and top edges are inside;
    // (300, 120) and (150, 150) lie just past the right and bottom edges.
    for (const Case& c : {Case{100, 100, true}, Case{299, 149, true}, Case{300, 120, false}, Case{150, 150, false},
                          Case{99, 120, false}, Case{150, 99, false}})
    {
        screen.mouseMoved(c.x, c.y);
        EXPECT_EQ(screen.focusedWidget == w, c.inside) << c.x << "," << c.y;
        EXPECT_EQ(w->hasFocus, c.inside) << c.x << "," << c.y;
    }
}

TEST_F(GuiScreenTest, PointerFocusGoesToTheFirstEnabledWidgetAndTakesItFromTheOthers)
{
    RecordingWidget* first = add("first", 0, 0, 100, 100);
    RecordingWidget* second = add("second", 50, 50, 100, 100);
    RecordingWidget* disabled = add("disabled", 300, 0, 100, 100);
    disabled->enabled = false;
    RecordingWidget* hidden = add("hidden", 500, 0, 100, 100);
    hidden->visible = false;

    screen.mouseMoved(120, 120); // only the second
    EXPECT_EQ(take(), (Journal{"second gained", "second moved 120,120"}));
    screen.mouseMoved(60, 60); // both: the first added wins
    // The newly hovered widget's gainedFocus runs before the old one's lostFocus, and the move is
    // delivered last.
    EXPECT_EQ(take(), (Journal{"first gained", "second lost", "first moved 60,60"}));
    EXPECT_EQ(screen.focusedWidget, first);
    EXPECT_FALSE(second->hasFocus);
    screen.mouseMoved(70, 70); // no change of focus, no second gainedFocus
    EXPECT_EQ(take(), (Journal{"first moved 70,70"}));

    screen.mouseMoved(350, 50); // a disabled widget is never hovered
    EXPECT_EQ(take(), (Journal{"first lost"}));
    EXPECT_EQ(screen.focusedWidget, nullptr);

    screen.mouseMoved(550, 50); // an invisible one is
    EXPECT_EQ(take(), (Journal{"hidden gained", "hidden moved 550,50"}));
    EXPECT_EQ(screen.focusedWidget, hidden);

    // Buttons and keys without a focused widget reach nobody.
    screen.mouseMoved(790, 590);
    take();
    screen.mousePressed(60, 60, 1);
    screen.mouseReleased(60, 60, 1);
    screen.keyboardReleased(65);
    screen.keyboardPressed(65);
    EXPECT_TRUE(take().empty());
}

TEST_F(GuiScreenTest, KeysFocusTheDefaultWidgetFirstAndThenFollowTheLinks)
{
    RecordingWidget* a = add("a", 0, 0, 100, 100);
    RecordingWidget* b = add("b", 0, 200, 100, 100);
    b->enabled = false;
    // A second link for the same key replaces the first, so key 40 leads from a to b.
    a->addFocusTraversal(40, a);
    a->addFocusTraversal(40, b); // the second target replaces the first
    a->keyboardPressedCallback = keyCallback;
    b->mousePressedCallback = pressedCallback;

    screen.keyboardPressed(40); // no default widget: nothing at all
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(screen.focusedWidget, nullptr);

    screen.setDefaultFocusWidget(a);
    screen.keyboardPressed(40); // only focuses the default widget
    EXPECT_EQ(take(), (Journal{"a gained"}));
    // The order is the widget's handler, then its callback, and only then the link's focus change.
    screen.keyboardPressed(40); // reaches it, runs its callback, then the link
    EXPECT_EQ(take(), (Journal{"a key 40", "cb key a 40", "a lost", "b gained"}));
    EXPECT_EQ(screen.focusedWidget, b);

    // The disabled widget has the focus by key; a press without a pointer move
    // goes to it wherever the pointer is, with every button value.
    screen.mousePressed(50, 50, 4);
    EXPECT_EQ(take(), (Journal{"b pressed 50,50,4", "cb pressed b 50,50,4"}));
    // Keys without a link and key releases move nothing.
    screen.keyboardPressed(38);
    screen.keyboardReleased(40);
    EXPECT_EQ(take(), (Journal{"b key 38", "b keyup 40"}));
    EXPECT_EQ(screen.focusedWidget, b);
}

namespace
{
GuiScreen* focusTarget = nullptr;
GuiWidget* focusTargetWidget = nullptr;
// The callback moves focus away from a while a is still handling the key. The screen then follows
// the link of the widget focused at that point, b's 9 → a, not a's 9 → c.
bool keyCallbackMovingFocus(GuiWidget* widget, unsigned key)
{
    journal.push_back("cb moving " + nameOf(widget) + " " + std::to_string(key));
    focusTarget->setFocusedWidget(focusTargetWidget);
    return true;
}
} // namespace

TEST_F(GuiScreenTest, TheLinkIsFollowedFromTheWidgetThatHasTheFocusAfterTheCallback)
{
    RecordingWidget* a = add("a", 0, 0, 10, 10);
    RecordingWidget* b = add("b", 20, 0, 10, 10);
    RecordingWidget* c = add("c", 40, 0, 10, 10);
    a->keyboardPressedCallback = keyCallbackMovingFocus;
    a->addFocusTraversal(9, c);
    b->addFocusTraversal(9, a);
    focusTarget = &screen;
    focusTargetWidget = b;
    screen.setFocusedWidget(a);
    take();
    screen.keyboardPressed(9);
    // The trace is a to b by the callback, then b to a by b's link. So c never gains focus, even
    // though a links to it.
    EXPECT_EQ(take(), (Journal{"a key 9", "cb moving a 9", "a lost", "b gained", "b lost", "a gained"}));
    EXPECT_EQ(screen.focusedWidget, a);
    EXPECT_FALSE(screen.delayedEventPending(a)); // the true result of an immediate call changes nothing
}

TEST_F(GuiScreenTest, ImmediateCallbacksRunInsideTheHandlerWithVirtualPositions)
{
    RecordingWidget* a = add("a", 0, 0, 100, 100);
    a->mousePressedCallback = pressedCallback;
    a->mouseReleasedCallback = releasedCallback;
    a->mouseMovedCallback = movedCallback;
    a->keyboardPressedCallback = keyCallback;
    a->keyboardReleasedCallback = keyUpCallback;
    // Any delay of zero or less runs the callback inside the event handler instead of queueing it.
    a->keyboardPressedDelay = -1.0f; // zero or less: at once
    screen.mouseMoved(10, 20);
    screen.mousePressed(11, 21, 1);
    screen.mouseReleased(12, 22, 2);
    screen.keyboardPressed(13);
    screen.keyboardReleased(14);
    // Each event logs the widget's handler first and its callback straight after, with the
    // positions passed unchanged.
    EXPECT_EQ(take(), (Journal{"a gained", "a moved 10,20", "cb moved a 10,20", "a pressed 11,21,1",
                               "cb pressed a 11,21,1", "a released 12,22,2", "cb released a 12,22,2", "a key 13",
                               "cb key a 13", "a keyup 14", "cb keyup a 14"}));
    EXPECT_FALSE(screen.delayedEventPending(a));
}

TEST_F(GuiScreenTest, DelayedCallbacksRunAtTheEndOfTheFirstRedrawPastTheirDelay)
{
    RecordingWidget* a = add("a", 0, 0, 100, 100);
    a->mousePressedCallback = pressedCallback;
    a->mousePressedDelay = 0.8f;
    // This redraw sets the reference time from which the queued press's delay is measured.
    screen.windowRedrawing();
    take();

    guitest::ManualClock::advance(100);
    screen.mouseMoved(5, 5);
    screen.mousePressed(5, 5, 1);
    EXPECT_EQ(take(), (Journal{"a gained", "a moved 5,5", "a pressed 5,5,1"}));
    EXPECT_TRUE(screen.delayedEventPending(a));

    // The press came at 100 ms, but the delay runs from the redraw before it: 100 + 700 = 800 ms,
    // equal to the 0.8 s delay, so the callback is due.
    redrawAfter(700); // 0.8 s since the redraw before the press: due now, after the widgets were drawn
    EXPECT_EQ(take(), (Journal{"a draw", "cb pressed a 5,5,1"}));
    EXPECT_FALSE(screen.delayedEventPending(a));

    // Measured from the last redraw, 799 ms is 1 ms short of 0.8 s. Adding 50 ms gives 849 ms,
    // which is due.
    screen.mousePressed(5, 5, 1);
    take();
    redrawAfter(799);
    EXPECT_EQ(take(), (Journal{"a draw"}));
    EXPECT_TRUE(screen.delayedEventPending(a));
    redrawAfter(50);
    EXPECT_EQ(take(), (Journal{"a draw", "cb pressed a 5,5,1"}));
    // A callback that has run leaves its queue, so a later redraw does not repeat it.
    redrawAfter(1000);
    EXPECT_EQ(take(), (Journal{"a draw"}));
}

TEST_F(GuiScreenTest, DueCallbacksRunQueueByQueueAndATrueResultDropsTheRest)
{
    RecordingWidget* a = add("a", 0, 0, 100, 100);
    a->keyboardPressedCallback = keyCallback;
    a->keyboardPressedDelay = 0.5f;
    a->mousePressedCallback = pressedCallback;
    a->mousePressedDelay = 0.5f;
    a->mouseReleasedCallback = releasedCallback;
    a->mouseReleasedDelay = 2.0f;
    screen.setFocusedWidget(a);
    screen.keyboardPressed(65);
    screen.mousePressed(1, 2, 1);
    screen.mouseReleased(1, 2, 1);
    take();
    // The key and press entries have 0.5 s delays and are due at exactly 0.5. The release entry's
    // 2 s delay is not due, so it stays pending.
    screen.runDelayedEvents(0.5f);
    // The key came first, but the mouse-pressed queue is walked first.
    EXPECT_EQ(take(), (Journal{"cb pressed a 1,2,1", "cb key a 65"}));
    EXPECT_TRUE(screen.delayedEventPending(a));

    // A true result drops every entry, due or not.
    a->mousePressedCallback = pressedCallbackActing;
    // The key's 0.1 s delay makes its entry due as well, yet it still never runs.
    a->keyboardPressedDelay = 0.1f;
    screen.mousePressed(1, 2, 1);
    screen.mousePressed(3, 4, 1);
    screen.keyboardPressed(66);
    take();
    // The first press entry returns true. Its second press and the due key entry are dropped,
    // along with the not-yet-due ones.
    screen.runDelayedEvents(0.5f);
    EXPECT_EQ(take(), (Journal{"cb acting a"}));
    EXPECT_FALSE(screen.delayedEventPending(a));
    EXPECT_TRUE(screen.mousePressedEvents.empty());
    EXPECT_TRUE(screen.mouseReleasedEvents.empty());
    EXPECT_TRUE(screen.keyboardPressedEvents.empty());
}

namespace
{
GuiScreen* clearingScreen = nullptr;
bool keyCallbackClearing(GuiWidget* widget, unsigned key)
{
    journal.push_back("cb clearing " + nameOf(widget) + " " + std::to_string(key));
    // Emptying every queue from inside a callback, in the middle of the walk that is running it.
    clearingScreen->clearDelayedEvents();
    return false;
}
} // namespace

TEST_F(GuiScreenTest, ACallbackThatEmptiesTheQueuesItselfEndsOnlyItsOwnQueue)
{
    RecordingWidget* a = add("a", 0, 0, 100, 100);
    clearingScreen = &screen;
    a->keyboardPressedCallback = keyCallbackClearing;
    a->keyboardPressedDelay = 0.2f;
    a->keyboardReleasedCallback = keyUpCallback;
    a->keyboardReleasedDelay = 0.2f;
    screen.setFocusedWidget(a);
    screen.keyboardPressed(1);
    screen.keyboardPressed(2);
    take();
    // Both key entries are due at 0.3 s, but the first callback empties the queues, so the second
    // key press never runs.
    screen.runDelayedEvents(0.3f);
    EXPECT_EQ(take(), (Journal{"cb clearing a 1"}));
    EXPECT_TRUE(screen.keyboardPressedEvents.empty());

    // Entries queued after the clear are walked on the next pass.
    screen.keyboardReleased(3);
    take();
    screen.runDelayedEvents(0.3f);
    EXPECT_EQ(take(), (Journal{"cb keyup a 3"}));
}

TEST_F(GuiScreenTest, ResetDropsFocusAndQueuesButLeavesTheFlagsAndTheDefault)
{
    RecordingWidget* a = add("a", 0, 0, 100, 100);
    RecordingWidget* b = add("b", 200, 0, 100, 100);
    a->mousePressedCallback = pressedCallback;
    a->mousePressedDelay = 1.0f;
    screen.setDefaultFocusWidget(b);
    screen.mouseMoved(10, 10);
    screen.mousePressed(10, 10, 1);
    take();

    // Each widget's reset runs in list order. The screen forgets its focused widget but does not
    // call lostFocus, so a keeps hasFocus set.
    screen.reset();
    EXPECT_EQ(take(), (Journal{"a reset", "b reset"}));
    EXPECT_EQ(screen.focusedWidget, nullptr);
    EXPECT_TRUE(a->hasFocus);
    EXPECT_FALSE(screen.delayedEventPending(a));
    EXPECT_EQ(screen.defaultFocusWidget, b);

    // Still flagged: the next move over it does not run gainedFocus again.
    screen.mouseMoved(20, 20);
    // Because a still has hasFocus set, hovering it again refocuses it without a gained entry.
    EXPECT_EQ(take(), (Journal{"a moved 20,20"}));
    EXPECT_EQ(screen.focusedWidget, a);
}

TEST_F(GuiScreenTest, DrawsOnlyVisibleWidgetsInListOrder)
{
    add("a", 0, 0, 10, 10);
    RecordingWidget* b = add("b", 0, 0, 10, 10);
    add("c", 0, 0, 10, 10);
    b->visible = false;
    screen.clearScreen = false;
    screen.swapBuffers = false;
    screen.windowRedrawing();
    // Widgets are drawn in the order they were added, and the invisible b is skipped.
    EXPECT_EQ(take(), (Journal{"a draw", "c draw"}));
}

TEST_F(GuiScreenTest, ClosingTheWindowDeletesEveryWidget)
{
    RecordingWidget* a = add("a", 0, 0, 10, 10);
    a->mousePressedCallback = pressedCallback;
    a->mousePressedDelay = 1.0f;
    add("b", 0, 0, 10, 10);
    screen.mouseMoved(1, 1);
    screen.mousePressed(1, 1, 1);
    // Both widgets are deleted, and the focus and queued press that named a are cleared along with
    // them.
    screen.windowClosed();
    EXPECT_EQ(widgetsDestroyed, 2);
    EXPECT_TRUE(screen.widgets.empty());
    // Nothing is left that names a deleted widget.
    EXPECT_EQ(screen.focusedWidget, nullptr);
    EXPECT_TRUE(screen.mousePressedEvents.empty());
    // These calls could only reach a deleted widget if some focus or queue entry still named one.
    // With everything cleared, they reach nobody.
    screen.runDelayedEvents(5.0f);
    screen.keyboardPressed(13);
}

TEST_F(GuiScreenTest, DestroyingTheScreenDeletesItsWidgets)
{
    {
        GuiScreen local;
        local.addWidget(new RecordingWidget("x"));
        local.addWidget(new RecordingWidget("y"));
    }
    // Leaving the block destroys the screen, and its destructor deletes both widgets it was given.
    EXPECT_EQ(widgetsDestroyed, 2);
}
