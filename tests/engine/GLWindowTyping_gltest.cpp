#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "support/GlTestWindow.h"
#include "engine/GLWindow.h"

// Typing arrives in bursts: by the time the game reads a key press, the Shift
// key that came with it may already be up again (fast typists, a slow frame,
// synthetic input). The character must follow the modifiers of the press
// itself, not whatever the keyboard holds when the event is finally handled.

namespace
{

struct TypingListener : GLWindowEventListener
{
    std::string typed;
    int presses = 0;
    void keyboardPressed(unsigned key) override
    {
        ++presses;
        char c = GLWindow::keyboardKeyToAscii(key);
        if (c)
            typed += c;
    }
};

class GLWindowTypingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::openWindow(800, 600);
        ASSERT_TRUE(GLWindow::exists());
        GLWindow::setEventListener(&listener);
        // Let the window's own start-up events go by before typing.
        gltest::pumpFor(50);
        listener.typed.clear();
        listener.presses = 0;
    }
    void TearDown() override { gltest::closeWindow(); }

    // Shift down, key down, key up, Shift up, all before the window looks.
    void typeShifted(unsigned long keysym)
    {
        gltest::sendKeysym(XK_Shift_L, true);
        gltest::sendKeysym(keysym, true);
        gltest::sendKeysym(keysym, false);
        gltest::sendKeysym(XK_Shift_L, false);
    }
    void typePlain(unsigned long keysym)
    {
        gltest::sendKeysym(keysym, true);
        gltest::sendKeysym(keysym, false);
    }

    TypingListener listener;
};

TEST_F(GLWindowTypingTest, ShiftedKeysHandledAfterShiftWentUpKeepTheirCase)
{
    typeShifted(XK_h);
    typePlain(XK_e);
    typeShifted(XK_l);
    typePlain(XK_l);
    typeShifted(XK_1);
    ASSERT_TRUE(gltest::pumpUntil([&] { return listener.typed.size() >= 5; }));
    gltest::pumpFor(20);
    EXPECT_EQ("HeLl!", listener.typed);
}

TEST_F(GLWindowTypingTest, AskingOutsideAKeyPressFollowsTheKeyboardAsItIsNow)
{
    // A press that has been released no longer lends its Shift to later
    // questions: the answer is the keyboard's present state.
    typeShifted(XK_a);
    ASSERT_TRUE(gltest::pumpUntil([&] { return listener.typed.size() >= 1; }));
    gltest::pumpFor(20);
    EXPECT_EQ("A", listener.typed);
    EXPECT_EQ('a', GLWindow::keyboardKeyToAscii(0x41));

    gltest::sendKeysym(XK_Shift_L, true);
    gltest::pumpFor(20);
    EXPECT_EQ('A', GLWindow::keyboardKeyToAscii(0x41));
    gltest::sendKeysym(XK_Shift_L, false);
    gltest::pumpFor(20);
    EXPECT_EQ('a', GLWindow::keyboardKeyToAscii(0x41));
}

} // namespace
