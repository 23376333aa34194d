/*
 * Drives the static GLWindow against a live X server: each test opens an 800x600 window through
 * the gltest helpers, attaches a RecordingListener, feeds synthetic keyboard, pointer and focus
 * input, pumps the event loop and then checks both the callbacks the listener saw and the state
 * GLWindow reports when polled. SetUp must run first, because the listener can only be attached
 * once the window exists, and TearDown closes the window so that each test starts from none. Later
 * tests cover full screen, anti-aliasing re-creation, a shared GL context used on a second thread,
 * X error handling, pointer confinement and screen fading.
 */
#include <GL/gl.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GlTestWindow.h"
#include "support/ServerView.h"
#include "engine/GLWindow.h"

#ifndef GL_SAMPLES_ARB
// Defined here only when the GL header lacks it, so that the sample-count queries below still
// compile.
#define GL_SAMPLES_ARB 0x80A9
#endif

namespace
{

// Logs every callback it gets: mouse presses, mouse releases and window closing arrive in order as
// strings in events, key codes are kept per kind, and the rest is kept as counters or as the last
// position seen.
struct RecordingListener : GLWindowEventListener
{
    // Holds "press N", "release N", "closing" and "closed" in the order they arrived, so that a
    // test can compare the whole sequence at once.
    std::vector<std::string> events;
    std::vector<unsigned> pressed;
    std::vector<unsigned> released;
    // Starts at -1, so that a test waiting for a real position such as (10, 20) cannot pass before
    // any motion has arrived.
    int lastX = -1;
    int lastY = -1;
    int lastButton = 0;
    int redraws = 0;
    int focusLosses = 0;

    void mouseMoved(int x, int y) override
    {
        lastX = x;
        lastY = y;
    }
    void mousePressed(int x, int y, int button) override
    {
        events.push_back("press " + std::to_string(button));
        lastX = x;
        lastY = y;
        lastButton = button;
    }
    void mouseReleased(int x, int y, int button) override
    {
        events.push_back("release " + std::to_string(button));
        lastX = x;
        lastY = y;
    }
    void keyboardPressed(unsigned key) override { pressed.push_back(key); }
    void keyboardReleased(unsigned key) override { released.push_back(key); }
    void windowClosing() override { events.push_back("closing"); }
    void windowClosed() override { events.push_back("closed"); }
    void windowRedrawing() override { ++redraws; }
    void windowFocusLost() override { ++focusLosses; }
};

// Each test gets a new window and a new listener. The listener lives in the fixture, so it stays
// valid for as long as the window holds a pointer to it.
class GLWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::openWindow(800, 600);
        ASSERT_TRUE(GLWindow::exists());
        // Attached after the window exists; startup events handled before this point reach no
        // listener.
        GLWindow::setEventListener(&listener);
    }
    // Also runs after tests that have already closed the window;
    // CloseButtonGivesClosingThenClosedAndEndsTheWindow shows that a second close does nothing.
    void TearDown() override { gltest::closeWindow(); }

    // Works back from the client centre to the client's left edge on screen. With a width of 800
    // the centre lies 399 pixels right of the left edge (see
    // CenterMouseWarpsExactlyToTheClientCentre), so the left edge is centre + 1 - 400.
    int clientScreenX() { return GLWindow::getClientCenterX() + 1 - GLWindow::getClientWidth() / 2; }
    int clientScreenY() { return GLWindow::getClientCenterY() + 1 - GLWindow::getClientHeight() / 2; }

    RecordingListener listener;
};

TEST_F(GLWindowTest, OpensWithTheClientSizeCentredOnTheScreen)
{
    EXPECT_EQ(800, GLWindow::getClientWidth());
    EXPECT_EQ(600, GLWindow::getClientHeight());
    int screenW = GLWindow::getScreenWidth();
    int screenH = GLWindow::getScreenHeight();
    ASSERT_GT(screenW, 800);
    // getWidth and getHeight give the outer window size, not the client size, so the frame is what
    // gets centred; for example a 1920-wide screen and an 800-wide window give an x of 960 - 400 =
    // 560.
    EXPECT_EQ(screenW / 2 - GLWindow::getWidth() / 2, GLWindow::getX());
    EXPECT_EQ(screenH / 2 - GLWindow::getHeight() / 2, GLWindow::getY());
    EXPECT_EQ("Test window", GLWindow::getTitle());
    // A new window starts at anti-aliasing mode 1 and cursor mode 1.
    EXPECT_EQ(1, GLWindow::getAntiAliasingMode());
    EXPECT_EQ(1, GLWindow::getCursor());

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(800, viewport[2]);
    EXPECT_EQ(600, viewport[3]);

    // A second creation changes nothing.
    unsigned long handle = GLWindow::windowHandle;
    // A window already exists, so this call must keep the handle, the size and the title.
    GLWindow::createWindow("Other", 320, 200);
    EXPECT_EQ(handle, GLWindow::windowHandle);
    EXPECT_EQ(800, GLWindow::getClientWidth());
    EXPECT_EQ("Test window", GLWindow::getTitle());
}

TEST_F(GLWindowTest, CloseButtonGivesClosingThenClosedAndEndsTheWindow)
{
    // Sends what a window manager's close button would send; the window then goes away only while
    // the pump runs.
    gltest::sendCloseRequest();
    ASSERT_TRUE(gltest::pumpUntil([] { return !GLWindow::exists(); }));
    EXPECT_EQ((std::vector<std::string>{"closing", "closed"}), listener.events);
    // Closing also detaches the listener, and the handle and the sizes read as zero from then on.
    EXPECT_EQ(nullptr, GLWindow::getEventListener());
    EXPECT_EQ(0u, GLWindow::windowHandle);
    EXPECT_EQ(0, GLWindow::getClientWidth());
    EXPECT_EQ(0, GLWindow::getScreenWidth());
    // Closing again, pumping and querying a window that is gone is harmless.
    GLWindow::close();
    // Neither the pump nor the queries may send the listener a second "closing"/"closed" pair.
    GLWindow::run();
    EXPECT_FALSE(GLWindow::isMinimised());
    EXPECT_EQ((std::vector<std::string>{"closing", "closed"}), listener.events);
}

// Each X key must arrive as the code in the table. A key is sent either by keysym or, when
// position is set, by its named keyboard position; the keypad's Home keysym gives 0x24, the same
// code that KeypadFollowsNumLock names Home.
TEST_F(GLWindowTest, KeysArriveAsVirtualKeyCodes)
{
    struct Case
    {
        unsigned long keysym;
        const char* position;
        unsigned expected;
    };
    const Case cases[] = {
        {XK_a, nullptr, 0x41},      {XK_z, nullptr, 0x5A},      {XK_5, nullptr, 0x35},
        {XK_Left, nullptr, 0x25},   {XK_Down, nullptr, 0x28},   {XK_Escape, nullptr, 0x1B},
        {XK_Return, nullptr, 0x0D}, {XK_space, nullptr, 0x20},  {XK_Pause, nullptr, 0x13},
        {XK_F1, nullptr, 0x70},     {XK_Next, nullptr, 0x22},   {XK_Delete, nullptr, 0x2E},
        {XK_Shift_L, nullptr, 0x10}, {0, "TLDE", 0xDF},  {XK_KP_Home, nullptr, 0x24},
    };
    for (const Case& c : cases)
    {
        listener.pressed.clear();
        listener.released.clear();
        if (c.position)
            gltest::sendKeyByPosition(c.position, true);
        else
            gltest::sendKeysym(c.keysym, true);
        // Prints the expected code in hex on failure, so that it can be matched against the table.
        ASSERT_TRUE(gltest::pumpUntil([&] { return !listener.pressed.empty(); })) << std::hex << c.expected;
        EXPECT_EQ(c.expected, listener.pressed.front());
        EXPECT_TRUE(GLWindow::keyboardKeyPressed(c.expected)) << std::hex << c.expected;
        EXPECT_EQ(c.expected, GLWindow::getLastKeyPressed());
        // Reading the last key press clears it, so a second read straight away gives 0.
        EXPECT_EQ(0u, GLWindow::getLastKeyPressed());
        if (c.position)
            gltest::sendKeyByPosition(c.position, false);
        else
            gltest::sendKeysym(c.keysym, false);
        ASSERT_TRUE(gltest::pumpUntil([&] { return !listener.released.empty(); }));
        EXPECT_EQ(c.expected, listener.released.front());
        // After the release, the key no longer shows in the polled key state.
        EXPECT_FALSE(GLWindow::keyboardKeyPressed(c.expected));
    }
}

TEST_F(GLWindowTest, KeyToAsciiHonoursShiftAndCapsLock)
{
    EXPECT_EQ('a', GLWindow::keyboardKeyToAscii(0x41));
    EXPECT_EQ('1', GLWindow::keyboardKeyToAscii(0x31));
    EXPECT_EQ(' ', GLWindow::keyboardKeyToAscii(0x20));
    // Keys with no character give 0 instead of a letter.
    EXPECT_EQ(0, GLWindow::keyboardKeyToAscii(0x25));  // arrow
    EXPECT_EQ(0, GLWindow::keyboardKeyToAscii(0x70));  // F1
    EXPECT_EQ(0, GLWindow::keyboardKeyToAscii(0x07));  // no key at all

    // pumpFor lets the window take in the Shift press before the polled conversion reads the
    // modifier state.
    gltest::sendKeysym(XK_Shift_L, true);
    gltest::pumpFor(20);
    EXPECT_EQ('A', GLWindow::keyboardKeyToAscii(0x41));
    EXPECT_EQ('!', GLWindow::keyboardKeyToAscii(0x31));
    gltest::sendKeysym(XK_Shift_L, false);
    gltest::pumpFor(20);
    EXPECT_EQ('a', GLWindow::keyboardKeyToAscii(0x41));

    EXPECT_FALSE(GLWindow::keyboardKeyToggled(0x14));
    gltest::sendKeysym(XK_Caps_Lock, true);
    gltest::sendKeysym(XK_Caps_Lock, false);
    gltest::pumpFor(20);
    EXPECT_TRUE(GLWindow::keyboardKeyToggled(0x14));
    EXPECT_EQ('A', GLWindow::keyboardKeyToAscii(0x41));
    // Caps Lock changes only letters: the digit key stays '1', while Shift turned it into '!'.
    EXPECT_EQ('1', GLWindow::keyboardKeyToAscii(0x31));
    // Caps Lock is pressed a second time because the lock state belongs to the X server and would
    // carry over into later tests.
    gltest::sendKeysym(XK_Caps_Lock, true);
    gltest::sendKeysym(XK_Caps_Lock, false);
    gltest::pumpFor(20);
    EXPECT_FALSE(GLWindow::keyboardKeyToggled(0x14));
}

TEST_F(GLWindowTest, KeypadFollowsNumLock)
{
    unsigned code = 0;
    // A listener local to this test that records only the last key pressed; it writes through a
    // pointer into the test's own variable.
    struct Keypad7 : GLWindowEventListener
    {
        unsigned* code;
        void keyboardPressed(unsigned key) override { *code = key; }
    } keypad;
    keypad.code = &code;
    GLWindow::setEventListener(&keypad);
    gltest::sendKeyByPosition("KP7", true);
    gltest::sendKeyByPosition("KP7", false);
    // With Num Lock off, the keypad's 7 reports the code the comment below names Home.
    ASSERT_TRUE(gltest::pumpUntil([&] { return code != 0; }));
    EXPECT_EQ(0x24u, code);  // Home
    gltest::sendKeysym(XK_Num_Lock, true);
    gltest::sendKeysym(XK_Num_Lock, false);
    gltest::pumpFor(20);
    code = 0;
    gltest::sendKeyByPosition("KP7", true);
    gltest::sendKeyByPosition("KP7", false);
    // Skips 0x90 in case the earlier Num Lock press reaches this listener only after code has been
    // reset to 0.
    ASSERT_TRUE(gltest::pumpUntil([&] { return code != 0 && code != 0x90; }));
    EXPECT_EQ(0x67u, code);  // numpad 7
    EXPECT_TRUE(GLWindow::keyboardKeyToggled(0x90));
    EXPECT_EQ('7', GLWindow::keyboardKeyToAscii(0x67));
    // The keypad code 0x67 gives '7', but 0x24 gives no character even though the keypad produced
    // it with Num Lock off.
    EXPECT_EQ(0, GLWindow::keyboardKeyToAscii(0x24)) << "Home is the main key, not the keypad's 7";
    // Num Lock is turned back off for later tests.
    gltest::sendKeysym(XK_Num_Lock, true);
    gltest::sendKeysym(XK_Num_Lock, false);
    gltest::pumpFor(20);
    // keypad is destroyed when the test returns, so the window is given back the fixture's
    // listener first.
    GLWindow::setEventListener(&listener);
}

TEST_F(GLWindowTest, InsertToggleStartsOffAndFlipsPerPress)
{
    // Insert starts off. Each press and release flips it, so after passes 0, 1 and 2 it reads on,
    // off, on.
    EXPECT_FALSE(GLWindow::keyboardKeyToggled(0x2D));
    for (int i = 0; i < 3; ++i)
    {
        listener.released.clear();
        gltest::sendKeysym(XK_Insert, true);
        gltest::sendKeysym(XK_Insert, false);
        // Waiting for the release makes sure both events of this press have been handled before
        // the toggle is read.
        ASSERT_TRUE(gltest::pumpUntil([&] { return !listener.released.empty(); }));
        EXPECT_EQ(i % 2 == 0, GLWindow::keyboardKeyToggled(0x2D)) << i;
    }
}

TEST_F(GLWindowTest, HeldKeyRepeatsPressesWithoutReleases)
{
    gltest::sendKeysym(XK_b, true);
    // Holding the key long enough for the server's auto-repeat to send at least three presses; any
    // number beyond that is accepted.
    gltest::pumpUntil([&] { return listener.pressed.size() >= 3; });
    gltest::sendKeysym(XK_b, false);
    gltest::pumpUntil([&] { return !listener.released.empty(); });
    ASSERT_GE(listener.pressed.size(), 3u) << "the server did not auto-repeat";
    for (unsigned key : listener.pressed)
        EXPECT_EQ(0x42u, key);
    // However many presses the repeat produced, exactly one release arrives.
    EXPECT_EQ(std::vector<unsigned>{0x42u}, listener.released);
}

TEST_F(GLWindowTest, MouseGivesClientCoordinatesAndWindowsButtonNumbers)
{
    int cx = clientScreenX();
    int cy = clientScreenY();
    gltest::movePointerTo(cx + 10, cy + 20);
    // Positions are relative to the client area: a pointer at the client's left edge + 10 reads as
    // x 10.
    ASSERT_TRUE(gltest::pumpUntil([&] { return listener.lastX == 10 && listener.lastY == 20; }));
    EXPECT_EQ(10, GLWindow::mouseX);
    EXPECT_EQ(20, GLWindow::mouseY);
    EXPECT_TRUE(GLWindow::mouseInClientArea());

    // X buttons 1, 3 and 2 should become 1, 2 and 4. Buttons 4, 5 and 8 must produce no press or
    // release events, so the six events expected all come from the first three buttons.
    const unsigned xButtons[] = {1, 3, 2, 4, 5, 8};
    for (unsigned b : xButtons)
    {
        gltest::sendButton(b, true);
        gltest::sendButton(b, false);
    }
    gltest::pumpUntil([&] { return listener.events.size() >= 6; });
    EXPECT_EQ((std::vector<std::string>{"press 1", "release 1", "press 2", "release 2", "press 4", "release 4"}),
              listener.events);

    gltest::sendButton(3, true);
    // No pump runs here: mouseButtonPressed is read straight after the flush, and X button 3 held
    // down must read as button 2 and as nothing else.
    gltest::flushX();
    EXPECT_TRUE(GLWindow::mouseButtonPressed(2));
    EXPECT_FALSE(GLWindow::mouseButtonPressed(1));
    EXPECT_FALSE(GLWindow::mouseButtonPressed(3));
    gltest::sendButton(3, false);

    // The pointer's leaving reaches the window with the next pump pass.
    gltest::movePointerTo(cx - 5, cy + 20);
    EXPECT_TRUE(gltest::pumpUntil([] { return !GLWindow::mouseInClientArea(); }));
}

TEST_F(GLWindowTest, CenterMouseWarpsExactlyToTheClientCentre)
{
    GLWindow::centerMouse();
    EXPECT_EQ(GLWindow::getClientCenterX(), GLWindow::getMouseScreenX());
    EXPECT_EQ(GLWindow::getClientCenterY(), GLWindow::getMouseScreenY());
    // For the 800x600 client the centre is pixel 399, 299 counted from the top-left client pixel,
    // that is 800 / 2 - 1 and 600 / 2 - 1.
    EXPECT_EQ(clientScreenX() + 399, GLWindow::getClientCenterX());
    EXPECT_EQ(clientScreenY() + 299, GLWindow::getClientCenterY());
    // Doing it again does not move the pointer: no drift.
    GLWindow::centerMouse();
    EXPECT_EQ(GLWindow::getClientCenterX(), GLWindow::getMouseScreenX());
    // moveMouse moves by an offset from the pointer's current place, here the centre, and not to
    // an absolute position.
    GLWindow::moveMouse(7, -3);
    EXPECT_EQ(GLWindow::getClientCenterX() + 7, GLWindow::getMouseScreenX());
    EXPECT_EQ(GLWindow::getClientCenterY() - 3, GLWindow::getMouseScreenY());
}

TEST_F(GLWindowTest, RepaintRequestsGiveOneRedrawPerPass)
{
    // Lets the redraws caused by the window's own exposure go by, so that only the requests below
    // are counted.
    gltest::pumpFor(30);
    listener.redraws = 0;
    GLWindow::requestRepaint();
    // Two requests before one pass still give one redraw, and the pass after that gives none
    // because the requests have been used up.
    GLWindow::requestRepaint();
    GLWindow::run();
    EXPECT_EQ(1, listener.redraws);
    GLWindow::run();
    EXPECT_EQ(1, listener.redraws);

    // The paint keeps the remembered cursor mode only with the pointer inside.
    GLWindow::setCursor(0);
    gltest::movePointerTo(clientScreenX() + 100, clientScreenY() + 100);
    GLWindow::requestRepaint();
    GLWindow::run();
    EXPECT_EQ(0, GLWindow::getCursor());
    gltest::movePointerTo(clientScreenX() - 10, clientScreenY() - 10);
    GLWindow::requestRepaint();
    GLWindow::run();
    EXPECT_EQ(1, GLWindow::getCursor());
}

// Without a window manager the request to minimise is never carried out (a
// window manager's test shows it done): each loss of the focus asks once and
// is told once, however often the pump runs while the focus is away.
TEST_F(GLWindowTest, FocusLossAsksToMinimiseOnceAndReportsOnce)
{
    // Another client connected to the same server, used to count the minimise requests the window
    // sends about itself.
    gltest::OtherClient watcher;
    ASSERT_TRUE(gltest::pumpUntil([] { return GLWindow::hasFocus(); }));
    gltest::pumpFor(30);
    ASSERT_EQ(0, listener.focusLosses);
    watcher.minimiseRequestsSeen(GLWindow::windowHandle);

    // Moves the focus to a second top-level window; the handle it returns is needed to destroy
    // that window again.
    unsigned long other = gltest::focusSecondWindow();
    ASSERT_TRUE(gltest::pumpUntil([&] { return listener.focusLosses > 0; }));
    gltest::pumpFor(100);
    EXPECT_EQ(1, listener.focusLosses);
    // Even with 100 more pump passes while the focus is away, only one request and one report are
    // seen.
    EXPECT_EQ(1, watcher.minimiseRequestsSeen(GLWindow::windowHandle, 1));
    EXPECT_FALSE(GLWindow::isMinimised());
    EXPECT_FALSE(GLWindow::hasFocus());

    // Getting the focus back ends this loss; a second loss is reported
    // again, once.
    GLWindow::restore();
    GLWindow::giveFocous();
    ASSERT_TRUE(gltest::pumpUntil([] { return !GLWindow::isMinimised() && GLWindow::hasFocus(); }));
    gltest::pumpFor(30);
    EXPECT_EQ(1, listener.focusLosses);
    gltest::destroySecondWindow(other);
    other = gltest::focusSecondWindow();
    ASSERT_TRUE(gltest::pumpUntil([&] { return listener.focusLosses > 1; }));
    gltest::pumpFor(100);
    EXPECT_EQ(2, listener.focusLosses);
    // The check after the second loss also expects one request.
    EXPECT_EQ(1, watcher.minimiseRequestsSeen(GLWindow::windowHandle, 1));
    gltest::destroySecondWindow(other);
}

TEST_F(GLWindowTest, FullScreenCoversTheScreenAndRestoresTheWindow)
{
    int screenW = GLWindow::getScreenWidth();
    int screenH = GLWindow::getScreenHeight();
    // Asks for a full-screen client exactly the size of the screen; the window then sits at 0, 0.
    GLWindow::setFullscreen(true, screenW, screenH);
    gltest::pumpFor(30);
    EXPECT_TRUE(GLWindow::isFullscreen());
    EXPECT_EQ(screenW, GLWindow::getClientWidth());
    EXPECT_EQ(screenH, GLWindow::getClientHeight());
    EXPECT_EQ(0, GLWindow::getX());
    EXPECT_EQ(0, GLWindow::getY());
    // The next frame draws into the whole screen.
    GLWindow::glBeginDraw2d();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(screenW, viewport[2]);

    // Leaving full screen brings back the given client size, and the window is centred again as
    // when it was opened.
    GLWindow::setFullscreen(false, 800, 600);
    gltest::pumpFor(30);
    EXPECT_FALSE(GLWindow::isFullscreen());
    EXPECT_EQ(800, GLWindow::getClientWidth());
    EXPECT_EQ(600, GLWindow::getClientHeight());
    EXPECT_EQ(screenW / 2 - GLWindow::getWidth() / 2, GLWindow::getX());
    EXPECT_EQ(screenH / 2 - GLWindow::getHeight() / 2, GLWindow::getY());
}

TEST_F(GLWindowTest, SizeSettersIgnoreEmptySizesAndCursorIgnoresUnknownModes)
{
    // A width of 0 or a height of -1 is ignored as a whole: the other, valid value is not applied
    // either.
    GLWindow::setClientSize(0, 600);
    GLWindow::setClientSize(640, -1);
    EXPECT_EQ(800, GLWindow::getClientWidth());
    EXPECT_EQ(600, GLWindow::getClientHeight());
    GLWindow::setClientSize(640, 480);
    EXPECT_EQ(640, GLWindow::getClientWidth());
    EXPECT_EQ(480, GLWindow::getClientHeight());

    // Modes 0, 1 and 2 are accepted, as this file shows; 3 and -1 leave mode 2 in place.
    GLWindow::setCursor(2);
    GLWindow::setCursor(3);
    GLWindow::setCursor(-1);
    EXPECT_EQ(2, GLWindow::getCursor());

    // New windows can be resized.
    EXPECT_TRUE(GLWindow::isResizeable());
    GLWindow::setResizeable(false);
    EXPECT_FALSE(GLWindow::isResizeable());
}

TEST_F(GLWindowTest, AntiAliasingChangesKeepTheWindowState)
{
    GLWindow::setTitle("Kept title");
    GLWindow::setCursor(2);
    int x = GLWindow::getX();
    int y = GLWindow::getY();

    // A new sample count re-creates the window; the checks below require that the title, size,
    // position, cursor mode and listener all come through, and that no closing or closed events
    // are sent.
    ASSERT_TRUE(GLWindow::setAntiAliasingMode(4));
    EXPECT_EQ(4, GLWindow::getAntiAliasingMode());
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES_ARB, &samples);
    EXPECT_EQ(4, samples);
    EXPECT_TRUE(GLWindow::exists());
    EXPECT_EQ("Kept title", GLWindow::getTitle());
    EXPECT_EQ(800, GLWindow::getClientWidth());
    EXPECT_EQ(600, GLWindow::getClientHeight());
    EXPECT_EQ(x, GLWindow::getX());
    EXPECT_EQ(y, GLWindow::getY());
    EXPECT_EQ(2, GLWindow::getCursor());
    EXPECT_EQ(&listener, GLWindow::getEventListener());
    EXPECT_TRUE(listener.events.empty()) << "the re-creation must reach no listener";

    // The same count re-creates nothing.
    unsigned long handle = GLWindow::windowHandle;
    // Asking again for the count already in use returns true and keeps the same window handle.
    EXPECT_TRUE(GLWindow::setAntiAliasingMode(4));
    EXPECT_EQ(handle, GLWindow::windowHandle);

    // Refused counts keep the old mode and everything else.
    for (int refused : {-1, -4, 1000})
    {
        // Negative counts and 1000 are refused with false, and nothing is re-created.
        EXPECT_FALSE(GLWindow::setAntiAliasingMode(refused)) << refused;
        EXPECT_EQ(4, GLWindow::getAntiAliasingMode());
        EXPECT_EQ(handle, GLWindow::windowHandle) << "nothing was re-created";
        EXPECT_TRUE(GLWindow::exists());
        EXPECT_EQ("Kept title", GLWindow::getTitle());
        EXPECT_EQ(800, GLWindow::getClientWidth());
        EXPECT_EQ(600, GLWindow::getClientHeight());
        EXPECT_EQ(&listener, GLWindow::getEventListener());
    }

    // 0 means off.
    EXPECT_TRUE(GLWindow::setAntiAliasingMode(0));
    // Asking for 0 turns multisampling off, which reads back as mode 1 with zero GL samples.
    EXPECT_EQ(1, GLWindow::getAntiAliasingMode());
    samples = -1;
    glGetIntegerv(GL_SAMPLES_ARB, &samples);
    EXPECT_EQ(0, samples);
    EXPECT_EQ("Kept title", GLWindow::getTitle());
    EXPECT_EQ(&listener, GLWindow::getEventListener());

    // The new window works: input still arrives.
    gltest::sendKeysym(XK_c, true);
    gltest::sendKeysym(XK_c, false);
    ASSERT_TRUE(gltest::pumpUntil([&] { return !listener.released.empty(); }));
    // 0x43 is the code the table in KeysArriveAsVirtualKeyCodes gives the keysym c; it shows that
    // the re-created window still gets input.
    EXPECT_EQ(0x43u, listener.pressed.front());
}

TEST_F(GLWindowTest, AntiAliasingInFullScreenStaysFullScreen)
{
    int screenW = GLWindow::getScreenWidth();
    int screenH = GLWindow::getScreenHeight();
    GLWindow::setFullscreen(true, screenW, screenH);
    // Re-creating the window for anti-aliasing keeps it full screen, at the screen's size and at x
    // 0.
    ASSERT_TRUE(GLWindow::setAntiAliasingMode(2));
    EXPECT_TRUE(GLWindow::isFullscreen());
    EXPECT_EQ(screenW, GLWindow::getClientWidth());
    EXPECT_EQ(screenH, GLWindow::getClientHeight());
    EXPECT_EQ(0, GLWindow::getX());
}

TEST_F(GLWindowTest, ExtensionLookupIsWholeWordAndIgnoresCase)
{
    std::list<std::string> extensions;
    GLWindow::getExtensionList(extensions);
    ASSERT_FALSE(extensions.empty());
    std::string first = extensions.front();
    std::string lower = first;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Matching ignores case: the lower-cased name of an extension the driver lists is still found.
    EXPECT_TRUE(GLWindow::extensionSupported(lower));
    EXPECT_NE(std::string::npos, lower.find("GL_")) << "the name is upper-cased in place";
    // The name less its last character must not match, so a prefix of a listed name does not count
    // as that extension.
    std::string prefix = first.substr(0, first.size() - 1);
    EXPECT_FALSE(GLWindow::extensionSupported(prefix));
    std::string none = "GL_NOT_AN_EXTENSION";
    EXPECT_FALSE(GLWindow::extensionSupported(none));
}

TEST_F(GLWindowTest, Draw2dMapsClientPixelsTopLeftFirst)
{
    // Sets up a 2D projection in client pixels, with the origin at the top left, before anything
    // is drawn.
    GLWindow::glBeginDraw2d();
    GLWindow::clearScreen(0.0f, 0.0f, 0.0f);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(10.0f, 20.0f);
    glVertex2f(30.0f, 20.0f);
    glVertex2f(30.0f, 30.0f);
    glVertex2f(10.0f, 30.0f);
    glEnd();
    // The quad covers x 10 to 30 and y 20 to 30, so pixel (15, 25) is inside and (15, 35) is just
    // below it; reading the red channel shows which one was painted.
    std::vector<uint8_t> inside = gltest::readBackBuffer(15, 25, 1, 1);
    std::vector<uint8_t> outside = gltest::readBackBuffer(15, 35, 1, 1);
    EXPECT_EQ(255, inside[0]);
    EXPECT_EQ(0, outside[0]);

    // glCircle with 4 segments is a diamond through the four axis points.
    GLWindow::clearScreen(0.0f, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    // The points are (140.5, 100.5), (100.5, 140.5), (60.5, 100.5) and (100.5, 60.5). Pixel (120,
    // 120) has its centre at (120.5, 120.5), where |dx| + |dy| = 40, which puts it on an edge.
    GLWindow::glCircle(100.5f, 100.5f, 40.0f, 4);
    EXPECT_EQ(255, gltest::readBackBuffer(120, 120, 1, 1)[1]);   // on the edge (x+20, y+20)
    EXPECT_EQ(0, gltest::readBackBuffer(100, 100, 1, 1)[1]);     // the centre is empty
    // Ends the frame so that the drawn image is not left in the back buffer for the next test.
    GLWindow::swapBuffers();
}

} // namespace

#include <thread>

#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "platform/X11Window.h"

namespace
{

TEST_F(GLWindowTest, SecondThreadDrawsWithItsOwnContextOnTheWindow)
{
    // deviceContext is the X11Window surface that the second thread shares.
    ASSERT_NE(nullptr, GLWindow::deviceContext);
    bool madeCurrent = false;
    uint8_t seenGreen = 0;
    uint32_t threadTexture = 0;
    bool textureAlive = false;
    // The worker thread makes its own context, sharing with the main one, current on the same
    // surface. It loads a texture, clears to green, reads one pixel back and swaps. Its results
    // are left in the captured variables, and the checks run only after join.
    std::thread loader([&] {
        X11Window* surface = GLWindow::deviceContext;
        X11GLContext* context = surface->createSharedContext();
        madeCurrent = context && surface->makeCurrent(context);
        if (madeCurrent)
        {
            // The texture is destroyed at the end of this block, while the thread's context is
            // still current.
            GLTexture own(std::string("gfx\\loading_only.tga"));
            threadTexture = own.texId;
            textureAlive = glIsTexture(own.texId) == GL_TRUE;
            glViewport(0, 0, 800, 600);
            glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glFinish();
            uint8_t pixel[4] = {0, 0, 0, 0};
            glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            seenGreen = pixel[1];
            surface->swapBuffers();
        }
        // Runs on both paths: the context is made not current and deleted before the thread ends.
        surface->makeCurrent(nullptr);
        surface->deleteContext(context);
    });
    loader.join();
    EXPECT_TRUE(madeCurrent);
    EXPECT_TRUE(textureAlive);
    EXPECT_EQ(255, seenGreen);
    EXPECT_NE(0u, threadTexture);
    GLTextureManager::Info gone;
    // Once the thread's texture is gone, the manager has no entry under its path any more.
    EXPECT_FALSE(GLTextureManager::getTextureInfo("gfx\\loading_only.tga", gone));

    // The main thread's context is untouched.
    GLWindow::clearScreen(1.0f, 0.0f, 0.0f);
    std::vector<uint8_t> pixel = gltest::readBackBuffer(5, 5, 1, 1);
    EXPECT_EQ(255, pixel[0]);
    EXPECT_EQ(0, pixel[1]);
}

} // namespace

namespace
{

TEST_F(GLWindowTest, DoubleClickHidesTheSecondPress)
{
    int cx = clientScreenX();
    int cy = clientScreenY();
    gltest::movePointerTo(cx + 50, cy + 50);
    // Three quick clicks in one place: the second press is taken as a double click and not
    // reported, its release still is, and the third click is reported in full.
    for (int click = 0; click < 3; ++click)
    {
        gltest::sendButton(1, true);
        gltest::sendButton(1, false);
    }
    gltest::pumpUntil([&] { return listener.events.size() >= 5; });
    EXPECT_EQ((std::vector<std::string>{"press 1", "release 1", "release 1", "press 1", "release 1"}),
              listener.events);

    // Two quick clicks far enough apart are two clicks.
    gltest::pumpFor(600);
    listener.events.clear();
    gltest::sendButton(3, true);
    gltest::sendButton(3, false);
    // A 10-pixel move between two right-clicks makes them two clicks; X button 3 shows up as
    // button 2.
    gltest::movePointerTo(cx + 60, cy + 50);
    gltest::sendButton(3, true);
    gltest::sendButton(3, false);
    gltest::pumpUntil([&] { return listener.events.size() >= 4; });
    EXPECT_EQ((std::vector<std::string>{"press 2", "release 2", "press 2", "release 2"}), listener.events);
}

TEST_F(GLWindowTest, SystemKeysAreNotPassedOnAndAltF4Closes)
{
    // F10 and Alt with x reach neither the listener nor the last-key record.
    gltest::sendKeysym(XK_F10, true);
    gltest::sendKeysym(XK_F10, false);
    gltest::sendKeysym(XK_Alt_L, true);
    gltest::sendKeysym(XK_x, true);
    gltest::sendKeysym(XK_x, false);
    gltest::pumpFor(50);
    EXPECT_TRUE(listener.pressed.empty());
    EXPECT_TRUE(listener.released.empty());
    EXPECT_EQ(0u, GLWindow::getLastKeyPressed());
    // 0x12 is held down in the polled key state even though the listener never saw it.
    EXPECT_TRUE(GLWindow::keyboardKeyPressed(0x12)) << "the key state still shows Alt";

    // Both keys come up before the window goes: the helpers send through
    // the window's connection, so a release sent afterwards would be lost and
    // the X server would hold Alt and F4 down for every later test. The
    // press carries the Alt state with it.
    gltest::sendKeysym(XK_F4, true);
    gltest::sendKeysym(XK_F4, false);
    gltest::sendKeysym(XK_Alt_L, false);
    // Alt with F4 closes the window through the same closing-then-closed path as the close button.
    ASSERT_TRUE(gltest::pumpUntil([] { return !GLWindow::exists(); }));
    EXPECT_EQ((std::vector<std::string>{"closing", "closed"}), listener.events);
}

} // namespace

#include <X11/Xlib.h>

namespace
{

TEST_F(GLWindowTest, SwapControlFollowsTheExtensionWhenThereIsOne)
{
    // A negative swap interval means there is no way to query it; only with a query can turning
    // vsync off be seen.
    bool canAsk = GLWindow::deviceContext->getSwapInterval() >= 0;
    GLWindow::enableVsync(true);
    EXPECT_TRUE(GLWindow::vsyncEnabled());
    GLWindow::enableVsync(false);
    // Without a way to ask, the answer stays "on".
    EXPECT_EQ(!canAsk, GLWindow::vsyncEnabled());
    GLWindow::enableVsync(true);
    EXPECT_TRUE(GLWindow::vsyncEnabled());
}

TEST_F(GLWindowTest, XErrorsAreLoggedAndNotFatal)
{
    // instanceHandle holds the window's X Display, so the error below comes back on the window's
    // own connection.
    Display* display = static_cast<Display*>(GLWindow::instanceHandle);
    ASSERT_NE(nullptr, display);
    testing::internal::CaptureStderr();
    // Destroying a window that does not exist makes the server send an error.
    XDestroyWindow(display, 0x1FFFFFF);  // no such window
    // XSync waits until the server has answered, so the error handler has run, and written to
    // stderr, before the capture stops.
    XSync(display, False);
    std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, logged.find("X error"));
    EXPECT_TRUE(GLWindow::exists());
    // After the error the window still exists and still pumps, and its size is unchanged.
    GLWindow::run();
    EXPECT_EQ(800, GLWindow::getClientWidth());
}

} // namespace

namespace
{

TEST_F(GLWindowTest, RestrictedPointerStaysInsideItsRectangle)
{
    int x = clientScreenX() + 100;
    int y = clientScreenY() + 100;
    // The pointer is placed inside the rectangle before it is confined there.
    gltest::movePointerTo(x + 10, y + 10);
    // The rectangle is given as left, top, width and height in screen pixels, so the pointer must
    // stay in [x, x + 50) by [y, y + 40).
    GLWindow::restrictMouse(x, y, 50, 40);
    gltest::movePointerTo(5, 5);
    int px = GLWindow::getMouseScreenX();
    int py = GLWindow::getMouseScreenY();
    EXPECT_GE(px, x);
    EXPECT_LT(px, x + 50);
    EXPECT_GE(py, y);
    EXPECT_LT(py, y + 40);

    GLWindow::unRestrictMouse();
    // Once released, the pointer can again go anywhere, such as (5, 5) near the screen corner.
    gltest::movePointerTo(5, 5);
    EXPECT_EQ(5, GLWindow::getMouseScreenX());
    EXPECT_EQ(5, GLWindow::getMouseScreenY());
}

} // namespace

#include <chrono>

namespace
{

TEST_F(GLWindowTest, FadeScreenDarkensTheLastFrameAndGivesTheListenerBack)
{
    // The client is filled with white so that the darkening after the fade can be measured.
    GLWindow::glBeginDraw2d();
    GLWindow::clearScreen(1.0f, 1.0f, 1.0f);
    auto start = std::chrono::steady_clock::now();
    // The duration is in seconds: 0.3 must take at least 280 ms, a little under 300 ms to allow
    // for timing slack, and less than 2 s.
    GLWindow::fadeScreen(0.3f);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(280));
    EXPECT_LT(took, std::chrono::milliseconds(2000));
    // The listener must be attached again once the fade has finished.
    EXPECT_EQ(&listener, GLWindow::getEventListener());
    // The last frame shown is close to black; the front buffer holds it.
    glReadBuffer(GL_FRONT);
    uint8_t pixel[4] = {255, 255, 255, 255};
    glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Reading at (400, 300), near the client centre, the red channel has to be below 64 where it
    // was 255.
    EXPECT_LT(pixel[0], 64);

    // Nothing happens for no time at all.
    start = std::chrono::steady_clock::now();
    // Durations of zero or below return at once, well within 50 ms for both calls.
    GLWindow::fadeScreen(0.0f);
    GLWindow::fadeScreen(-1.0f);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

} // namespace
