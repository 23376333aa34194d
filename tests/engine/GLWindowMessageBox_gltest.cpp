// A box shown while the game runs takes the keyboard focus; when it closes the
// window has the focus again, is not minimised and takes keys, and the loss
// is not reported as the player switching away.

// gtest before Xlib, whose None macro would break gtest's own None.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/GlTestWindow.h"
#include "support/ServerView.h"
#include "engine/GLWindow.h"
#include "platform/MessageBox.h"

namespace
{

struct FocusListener : GLWindowEventListener
{
    std::vector<unsigned> pressed;
    int focusLosses = 0;
    void keyboardPressed(unsigned key) override { pressed.push_back(key); }
    void windowFocusLost() override { ++focusLosses; }
};

// Plays the player at the box: waits, on a connection of its own, until the
// box named `caption` has the keyboard focus, then presses Return in it.
class BoxDismisser
{
public:
    explicit BoxDismisser(const std::string& caption)
        : thread([this, caption] { run(caption); })
    {
    }
    ~BoxDismisser() { thread.join(); }
    bool boxHadFocus() const { return hadFocus.load(); }

private:
    void run(const std::string& caption)
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        // Return goes out even when the box did not get the focus, so that
        // a box that has it late still closes and the test can tell.
        hadFocus = gltest::focusedWindowNamed(display, caption.c_str()) != 0;
        KeyCode code = XKeysymToKeycode(display, XK_Return);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }

    std::atomic<bool> hadFocus{false};
    std::thread thread;
};

class GLWindowMessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::openWindow(800, 600);
        GLWindow::setEventListener(&listener);
        ASSERT_TRUE(gltest::pumpUntil([] { return GLWindow::hasFocus(); }));
        // The box must really be shown, whatever the test run asks for.
        const char* noDialogs = std::getenv("PLATFORM_NO_DIALOGS");
        if (noDialogs)
            savedNoDialogs = noDialogs;
        hadNoDialogs = noDialogs != nullptr;
        unsetenv("PLATFORM_NO_DIALOGS");
        platform::setDialogsEnabled(true);
    }
    void TearDown() override
    {
        platform::setDialogsEnabled(false);
        if (hadNoDialogs)
            setenv("PLATFORM_NO_DIALOGS", savedNoDialogs.c_str(), 1);
        gltest::closeWindow();
    }

    FocusListener listener;
    std::string savedNoDialogs;
    bool hadNoDialogs = false;
};

TEST_F(GLWindowMessageBoxTest, ClosedBoxLeavesTheWindowFocusedUnminimisedAndTakingKeys)
{
    struct Case
    {
        const char* caption;
        bool question;
    };
    const Case cases[] = {{"Scores not saved", false}, {"Really?", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.caption);
        {
            BoxDismisser dismisser(c.caption);
            if (c.question)
                EXPECT_TRUE(GLWindow::showQuestionBox("Go on?", c.caption));
            else
                GLWindow::showMessageBox("The high scores could not be saved.", c.caption);
            ASSERT_TRUE(dismisser.boxHadFocus());
        }
        gltest::pumpFor(150);
        EXPECT_EQ(0, listener.focusLosses);
        EXPECT_FALSE(GLWindow::isMinimised());
        EXPECT_TRUE(GLWindow::hasFocus());

        listener.pressed.clear();
        gltest::sendKeysym(XK_Escape, true);
        gltest::sendKeysym(XK_Escape, false);
        EXPECT_TRUE(gltest::pumpUntil([&] { return !listener.pressed.empty(); }));
        ASSERT_FALSE(listener.pressed.empty());
        EXPECT_EQ(0x1Bu, listener.pressed.front());
    }
}

// Only the box's own focus loss is forgiven: switching away afterwards still
// asks to minimise the game and is reported once.
TEST_F(GLWindowMessageBoxTest, FocusLossAfterTheBoxStillMinimises)
{
    gltest::OtherClient watcher;
    {
        BoxDismisser dismisser("Level not loaded");
        GLWindow::showMessageBox("The level could not be loaded.", "Level not loaded");
    }
    gltest::pumpFor(50);
    ASSERT_EQ(0, listener.focusLosses);
    EXPECT_EQ(0, watcher.minimiseRequestsSeen(GLWindow::windowHandle));

    unsigned long other = gltest::focusSecondWindow();
    EXPECT_TRUE(gltest::pumpUntil([&] { return listener.focusLosses > 0; }));
    gltest::pumpFor(50);
    EXPECT_EQ(1, listener.focusLosses);
    EXPECT_EQ(1, watcher.minimiseRequestsSeen(GLWindow::windowHandle, 1));
    gltest::destroySecondWindow(other);
}

} // namespace
