// The menus in the running game, with input through the X server as a player
// gives it: the main menu starts the level, the won level shows the
// level-finished screen, continue asks for the name of a new high score, and
// the high-score menu follows with the level restarted behind it. Also the
// box a failed save of the table shows: after it the game takes keys again.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/GLWindow.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "menus/GameMenus.h"
#include "menus/HighScores.h"
#include "tests/menus/HighScoresTestAccess.h"
#include "platform/MessageBox.h"
#include "support/GlCallLog.h"
#include "support/GlTestWindow.h"
#include "tests/game/GameTestHelpers.h"
#include "tools/LevelText.h"

namespace
{

// Whether the name entry is up, noted on the main thread before each
// frame's swap, for the typist's thread.
std::atomic<bool> nameEntryShown{false};

void noteNameEntry()
{
    nameEntryShown = dynamic_cast<HighScores*>(GLWindow::getEventListener()) != nullptr;
}

// Types a name once the name entry is up. The main thread is inside the
// entry's modal loop then, so the keys come from a thread and a connection
// of their own, each 50 ms after the previous.
class NameTypist
{
public:
    struct Key
    {
        KeySym keysym;
        bool shifted;
    };
    explicit NameTypist(const std::vector<Key>& keys) : thread([this, keys] { type(keys); }) {}
    ~NameTypist() { thread.join(); }

private:
    void type(const std::vector<Key>& keys)
    {
        // Typed even when the entry did not show, so that an entry that came
        // late still closes and the test can tell.
        gltest::waitUntil([] { return nameEntryShown.load(); });
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
        for (const Key& key : keys)
        {
            const KeyCode code = XKeysymToKeycode(display, key.keysym);
            unsigned long delayMs = 50;
            if (key.shifted)
            {
                XTestFakeKeyEvent(display, shift, True, delayMs);
                delayMs = 10;
            }
            XTestFakeKeyEvent(display, code, True, delayMs);
            XTestFakeKeyEvent(display, code, False, 10);
            if (key.shifted)
                XTestFakeKeyEvent(display, shift, False, 10);
        }
        XSync(display, False);
        XCloseDisplay(display);
    }

    std::thread thread;
};

class MenuPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.write("cfg/water.cfg", "gravity = 400\nroomTemperature = 20\nheatTransferRate = 0.1\n"
                                      "particleKillTime = 0.2\nparticleGroupInterpolation = 0.05\n"
                                      "groupExpandSpeed = 0.1\niceGravityStrenght = 1\n");
        folder.write("cfg/camera.cfg", "rotationSmooth = 0.5\nmovementInterpolateSpeed = 0.2\nmaxAngle = 30\n"
                                       "waypointInterpolateSpeed = 0.05\nwaypointInterpolateDistance = 30\n");
        folder.write("cfg/game.cfg", "finishAnimationTime = 0.3\nfinishWaterVolume = 0.5\n");
        folder.write("cfg/surfaces.cfg", "metal = 0.5\nwood = 0.5\nstone = 0.5\ncloth = 0.5\nsand = 0.5\n");
        folder.write("cfg/menu_general.cfg", "menuAnimationSpeeds = 10\nmenuFontColor_r = 1\nmenuFontColor_a = 1\n");
        folder.write("cfg/menu_main.cfg", "startButton_x = 300\nstartButton_y = 200\nstartButton_w = 200\n"
                                          "startButton_h = 40\n");
        folder.write("cfg/menu_levelFinished.cfg", "continueButton_x = 300\ncontinueButton_y = 480\n"
                                                   "continueButton_w = 200\ncontinueButton_h = 40\n"
                                                   "waterRampUpTime = 0.2\n");
        mkdir("maps", 0755);
        // A cup whose floor is a level end: the water falls in and wins.
        folder.write("maps/cup.brel",
                     leveltext::compile("water 0 0\ncamera 0 -200\n"
                                        "polygon id=1 surface=3\n points -200 100 200 100 200 140 -200 140\n"
                                        "polygon id=2 surface=3\n points -240 -300 -200 -300 -200 140 -240 140\n"
                                        "polygon id=3 surface=3\n points 200 -300 240 -300 240 140 200 140\n"
                                        "trigger type=801 corners=-200,40,200,40,200,100,-200,100\n"));
        HighScores::setDefaultScores();
        gltest::openWindow(800, 600);
        Game::paused = 0;
        Game::consoleOpen = 0;
        Game::initialise("maps\\cup.brel");
        previous = GLWindow::getEventListener();
        GLWindow::setEventListener(&game);
        nameEntryShown = false;
        glcalllog::beforeSwap(noteNameEntry);
    }
    void TearDown() override
    {
        glcalllog::beforeSwap(nullptr);
        GLWindow::setEventListener(previous);
        Game::shutdown();
        gltest::closeWindow();
        HighScores::setDefaultScores();
    }

    gametest::TemporaryWorkingFolder folder;
    Game game;
    GLWindowEventListener* previous = nullptr;
};

TEST_F(MenuPlayTest, FromTheMainMenuThroughAWonLevelToTheHighScores)
{
    ASSERT_EQ(GameMenus::getCurrentMenu(), 1);
    // Nothing moves behind the main menu.
    EXPECT_FALSE(gltest::playUntil([] { return GameRules::levelTimer.elapsedMilliseconds > 0; }, 500));

    // The first key focuses the start button, Return presses it, and the
    // level starts 0.8 s later.
    gltest::typeKeysym(XK_Down);
    gltest::typeKeysym(XK_Return);
    auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(gltest::playUntil([] { return GameMenus::getCurrentMenu() == 0; }));
    // The delay counts from the menu's last redraw before the press, so
    // the action may come up to one frame before 0.8 s have passed.
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(750));

    // The water falls into the level end; after the finish animation the
    // level-finished screen shows.
    ASSERT_TRUE(gltest::playUntil([] { return GameMenus::getCurrentMenu() == 9; }));
    EXPECT_TRUE(GameRules::gameIsFinished());
    uint32_t total = GameRules::getTotalScore();
    ASSERT_GT(total, 0u);

    // Escape does nothing here. Return focuses continue, Return presses it;
    // the name entry opens 0.8 s later and takes "aB1" (the "!" is no name
    // character), then Return.
    gltest::typeKeysym(XK_Escape);
    gltest::typeKeysym(XK_Return);
    gltest::typeKeysym(XK_Return);
    {
        NameTypist typist({{XK_a, false}, {XK_b, true}, {XK_1, false}, {XK_1, true}, {XK_Return, false}});
        ASSERT_TRUE(gltest::playUntil([] { return GameMenus::getCurrentMenu() == 4; }));
    }
    EXPECT_EQ(GameMenus::getLastMenu(), 1);
    EXPECT_STREQ(HighScoresTestAccess::scores()[0].name, "aB1");
    EXPECT_EQ(HighScoresTestAccess::scores()[0].score, total);
    EXPECT_STREQ(HighScoresTestAccess::scores()[1].name, "NO NAME");
    EXPECT_EQ(GLWindow::getEventListener(), &game);

    // The level was restarted behind the menus at the end of that frame.
    gltest::playFor(100);
    EXPECT_FALSE(GameRules::finished);
    EXPECT_FALSE(Game::restartRequested);

    // Escape on the high scores leads back to the main menu.
    gltest::typeKeysym(XK_Escape);
    ASSERT_TRUE(gltest::playUntil([] { return GameMenus::getCurrentMenu() == 1; }));
}

// With "sav" a file, so that the table cannot be saved: a won level, a name
// typed and Return bring up the box that says so. Once the player has
// answered it, the window has the keyboard back and is not minimised: the
// high-score menu takes Escape, the level is played and won again, and the
// name entry takes the second name; both are in the table.
TEST_F(MenuPlayTest, AfterTheBoxOfAFailedSaveTheGameTakesKeysAgain)
{
    std::ofstream("sav") << "not a folder";
    const char* noDialogs = std::getenv("PLATFORM_NO_DIALOGS");
    const std::string savedNoDialogs = noDialogs ? noDialogs : "";
    unsetenv("PLATFORM_NO_DIALOGS");
    platform::setDialogsEnabled(true);
    HighScoresTestAccess::saveFailureShown() = false;

    // The box is modal: the player answers it from outside, as a click on
    // its button would, once it is up and has the keyboard.
    std::atomic<bool> boxSeen{false};
    std::atomic<bool> stopWatching{false};
    std::thread player([&] {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        while (!stopWatching && !boxSeen)
        {
            if (gltest::focusedWindowNamed(display, "High scores", 50))
            {
                boxSeen = true;
                const KeyCode code = XKeysymToKeycode(display, XK_Return);
                XTestFakeKeyEvent(display, code, True, 0);
                XTestFakeKeyEvent(display, code, False, 0);
                XSync(display, False);
            }
        }
        XCloseDisplay(display);
    });

    auto winAndEnterName = [&](KeySym first, KeySym second) {
        gltest::typeKeysym(XK_Down);
        gltest::typeKeysym(XK_Return);
        ASSERT_TRUE(gltest::playUntil([] { return GameMenus::getCurrentMenu() == 0; }));
        ASSERT_TRUE(gltest::playUntil([] { return GameMenus::getCurrentMenu() == 9; }));
        gltest::typeKeysym(XK_Return);
        gltest::typeKeysym(XK_Return);
        NameTypist typist({{first, false}, {second, true}, {XK_Return, false}});
        ASSERT_TRUE(gltest::playUntil([] { return GameMenus::getCurrentMenu() == 4; }));
    };

    winAndEnterName(XK_a, XK_b);
    EXPECT_TRUE(boxSeen) << "the failed save was not shown";
    EXPECT_STREQ(HighScoresTestAccess::scores()[0].name, "aB");

    // The window has the keyboard again and stands as it was.
    EXPECT_TRUE(gltest::pumpUntil([] { return GLWindow::hasFocus(); }));
    EXPECT_FALSE(GLWindow::isMinimised());
    Display* display = static_cast<Display*>(GLWindow::instanceHandle);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, static_cast<Window>(GLWindow::windowHandle), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);

    // Escape on the high scores leads back to the main menu, and from there
    // the level is won once more and the second name typed.
    gltest::typeKeysym(XK_Escape);
    ASSERT_TRUE(gltest::playUntil([] { return GameMenus::getCurrentMenu() == 1; })) << "keys do not reach the game";
    winAndEnterName(XK_c, XK_d);
    EXPECT_FALSE(GLWindow::isMinimised());
    const std::string first = HighScoresTestAccess::scores()[0].name;
    const std::string second = HighScoresTestAccess::scores()[1].name;
    EXPECT_TRUE((first == "cD" && second == "aB") || (first == "aB" && second == "cD")) << first << ", " << second;

    stopWatching = true;
    player.join();
    platform::setDialogsEnabled(false);
    if (noDialogs)
        setenv("PLATFORM_NO_DIALOGS", savedNoDialogs.c_str(), 1);
    HighScoresTestAccess::saveFailureShown() = false;
}

} // namespace
