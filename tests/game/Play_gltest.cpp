// The game played in its window with real input through the X server: the
// console key, tilting with the arrow keys and the mouse, and the water
// following the tilt.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "support/GlTestWindow.h"
#include "engine/GLWindow.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "menus/GameMenus.h"
#include "game/GameRules.h"
#include "tests/game/GameTestHelpers.h"
#include "tools/LevelText.h"

namespace
{

// Each test plays one small level in a real 800x600 window. The fixture's Game is the window's
// event listener, so keys and pointer moves sent through the X server reach it. TearDown restores
// the earlier listener before the game shuts down and the window closes.
class PlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Gravity pulls towards +y, so water starting at height 0 falls onto the floor whose top
        // is at 100.
        folder.write("cfg/water.cfg", "gravity = 400\nroomTemperature = 20\nheatTransferRate = 0.1\n"
                                      "particleKillTime = 0.2\nparticleGroupInterpolation = 0.05\n"
                                      "groupExpandSpeed = 0.1\niceGravityStrenght = 1\n");
        folder.write("cfg/camera.cfg", "rotationSmooth = 0.005\nmovementInterpolateSpeed = 0.08\nmaxAngle = 40\n"
                                       "keyboardTurnSpeed = 70\nmouseTurnSpeed = 12\n"
                                       "waypointInterpolateSpeed = 0.01\nwaypointInterpolateDistance = 30\n");
        folder.write("cfg/game.cfg", "finishWaterVolume = 2\n");
        mkdir("maps", 0755);
        // A cup: the floor runs from x -300 to 300 with its top at y 100, and walls rise to y -300
        // on both sides, so tilted water piles against a wall. The water and the camera both start
        // at the origin.
        folder.write("maps/cup.brel",
                     leveltext::compile("water 0 0\ncamera 0 0\n"
                                        "polygon id=1\n points -300 100 300 100 300 140 -300 140\n"
                                        "polygon id=2\n points -340 -300 -300 -300 -300 140 -340 140\n"
                                        "polygon id=3\n points 300 -300 340 -300 340 140 300 140\n"));
        gltest::openWindow(800, 600);
        Game::paused = 0;
        Game::consoleOpen = 0;
        Game::initialise("maps\\cup.brel");
        GameMenus::setCurrentMenu(0); // the player starts the level from the main menu
        // Kept so TearDown can hand the window back with the listener it had before.
        previous = GLWindow::getEventListener();
        GLWindow::setEventListener(&game);
    }
    void TearDown() override
    {
        GLWindow::setEventListener(previous);
        Game::shutdown();
        gltest::closeWindow();
    }
    // Returns 0 when there are no particles. The tilt test compares this value with its value at
    // rest to see which way the water ran.
    static float meanWaterX()
    {
        float sum = 0.0f;
        for (const Particle& particle : ParticleManager::particles)
            sum += particle.position.x;
        return ParticleManager::particles.empty() ? 0.0f : sum / float(ParticleManager::particles.size());
    }
    // The water has fallen from its start at the height 0 onto the floor
    // (its top at 100), and only jostles there.
    static bool waterRestsOnTheFloor()
    {
        // With no particles, count is 0 and the && stops before the averages are used, so an empty
        // level never counts as resting. A mean height above 90 puts the water within 10 units of
        // the floor's top.
        float height = 0.0f;
        float speed = 0.0f;
        for (const Particle& particle : ParticleManager::particles)
        {
            height += particle.position.y;
            speed += particle.speed;
        }
        const float count = float(ParticleManager::particles.size());
        return count > 0.0f && height / count > 90.0f && speed / count < 30.0f;
    }

    gametest::TemporaryWorkingFolder folder;
    Game game;
    GLWindowEventListener* previous = nullptr;
};

// The console key is sent by its physical position, the XKB name TLDE (left of 1), so the test
// does not depend on the keyboard layout.
TEST_F(PlayTest, KeyLeftOfOneOpensAndClosesTheConsole)
{
    gltest::playFor(200);
    gltest::sendKeyByPosition("TLDE", true);
    gltest::sendKeyByPosition("TLDE", false);
    EXPECT_TRUE(gltest::playUntil([] { return Game::consoleOpen != 0; }));
    gltest::sendKeyByPosition("TLDE", true);
    gltest::sendKeyByPosition("TLDE", false);
    EXPECT_TRUE(gltest::playUntil([] { return Game::consoleOpen == 0; }));
}

TEST_F(PlayTest, ArrowKeysTiltTheLevelAndTheWaterFollows)
{
    ASSERT_TRUE(gltest::playUntil(waterRestsOnTheFloor));
    float settledX = meanWaterX();
    EXPECT_NEAR(Camera::angle, 0.0f, 1.0f);

    // Gravity turns with the view: the water runs towards -x.
    gltest::sendKeysym(XK_Left, true);
    // Left is held until the angle is past 20 and the water's mean x has moved more than 50 to the
    // left. The angle must stay within the maxAngle of 40 set in camera.cfg.
    EXPECT_TRUE(gltest::playUntil([&] { return Camera::angle > 20.0f && meanWaterX() < settledX - 50.0f; }));
    gltest::sendKeysym(XK_Left, false);
    EXPECT_GT(Camera::angle, 20.0f);
    EXPECT_LE(Camera::angle, 40.0f);
    float leftX = meanWaterX();
    EXPECT_LT(leftX, settledX - 50.0f);

    // Right reverses the tilt past -20, so the water has to cross the cup and end more than 100
    // right of where the left tilt left it.
    gltest::sendKeysym(XK_Right, true);
    EXPECT_TRUE(gltest::playUntil([&] { return Camera::angle < -20.0f && meanWaterX() > leftX + 100.0f; }));
    gltest::sendKeysym(XK_Right, false);
    EXPECT_LT(Camera::angle, -20.0f);
    EXPECT_GT(meanWaterX(), leftX + 100.0f);
}

TEST_F(PlayTest, MouseMovementTurnsTheView)
{
    ASSERT_TRUE(gltest::playUntil([] { return GLWindow::hasFocus(); }));
    float start = Camera::angle;
    // Each frame the pointer is moved 40 pixels right of the centre, where
    // the game takes it back from: moving right turns clockwise.
    EXPECT_TRUE(gltest::playUntil([&] {
        // The warp is inside the predicate, so it is repeated on every check. The game moves the
        // pointer back to the centre, so a single warp would be taken back after one frame.
        gltest::movePointerTo(GLWindow::getClientCenterX() + 40, GLWindow::getClientCenterY());
        return Camera::angle < start - 5.0f;
    }));
}

TEST_F(PlayTest, FreeCameraMovesAndZoomsWithoutTurningTheView)
{
    gltest::playFor(300);
    // With the free camera on, the arrow keys move Game::freeCameraOffset instead of turning the
    // view, which the exact angle check below confirms.
    ASSERT_TRUE(Game::conCmdFreeCamera(true, true));
    gltest::playFor(100);
    float angle = Camera::angle;
    gltest::sendKeysym(XK_Up, true);
    gltest::sendKeysym(XK_Left, true);
    EXPECT_TRUE(gltest::playUntil(
        [] { return Game::freeCameraOffset[1] < -50.0f && Game::freeCameraOffset[0] < -50.0f; }));
    gltest::sendKeysym(XK_Up, false);
    gltest::sendKeysym(XK_Left, false);
    EXPECT_LT(Game::freeCameraOffset[1], -50.0f); // up is towards -y
    EXPECT_LT(Game::freeCameraOffset[0], -50.0f);
    EXPECT_EQ(Camera::angle, angle); // the real camera did not turn

    // Held on, the zoom stops at its limits.
    gltest::sendKeysym(XK_Page_Up, true);
    // Page Up is held 200 ms beyond the limit, so the exact 100 afterwards shows a clamp and not a
    // value caught while still rising. The lower limit of 0.01 is tested the same way.
    EXPECT_TRUE(gltest::playUntil([] { return Game::freeCameraZoom >= 100.0f; }));
    gltest::playFor(200);
    gltest::sendKeysym(XK_Page_Up, false);
    EXPECT_FLOAT_EQ(Game::freeCameraZoom, 100.0f);
    gltest::sendKeysym(XK_Page_Down, true);
    EXPECT_TRUE(gltest::playUntil([] { return Game::freeCameraZoom <= 0.01f; }));
    gltest::playFor(200);
    gltest::sendKeysym(XK_Page_Down, false);
    EXPECT_FLOAT_EQ(Game::freeCameraZoom, 0.01f);
}

} // namespace

namespace
{

// In these cases the view keeps at least 800x600 and grows along the relatively longer side. For
// 1000x500, which is wider than 4:3, the height stays 600 and the width is 600*1000/500 = 1200.
// For 600x800 the width stays 800 and the height is 800*800/600 = 1066.67. For 1024x768, exactly
// 4:3, the view is 800x600.
TEST(ViewAreaTest, FollowsTheShapeOfTheClientArea)
{
    struct Case
    {
        int width, height;
        float viewX, viewY;
    };
    const Case cases[] = {
        {1024, 768, 800.0f, 600.0f},
        {600, 800, 800.0f, 1066.6667f},
        {700, 700, 800.0f, 800.0f},
        {1000, 500, 1200.0f, 600.0f},
    };
    for (const Case& c : cases)
    {
        // No level is loaded, and each case gets its own window, which is closed before the next
        // case.
        gltest::openWindow(c.width, c.height);
        ASSERT_EQ(GLWindow::getClientWidth(), c.width);
        ASSERT_EQ(GLWindow::getClientHeight(), c.height);
        EXPECT_NEAR(Game::getViewAreaX(), c.viewX, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(Game::getViewAreaY(), c.viewY, 0.01f) << c.width << "x" << c.height;
        gltest::closeWindow();
    }
}

} // namespace
