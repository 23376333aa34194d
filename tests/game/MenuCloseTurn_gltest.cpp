// Closing the in-game menu or the console hands the level back as the player
// left it: wherever the pointer was moved meanwhile, the camera does not turn.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>

#include "engine/GLWindow.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "menus/GameMenus.h"
#include "support/GlTestWindow.h"
#include "tests/game/GameTestHelpers.h"
#include "tools/LevelText.h"

namespace
{

class MenuCloseTurnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.write("cfg/water.cfg", "gravity = 400\nroomTemperature = 20\nheatTransferRate = 0.1\n"
                                      "particleKillTime = 0.2\nparticleGroupInterpolation = 0.05\n"
                                      "groupExpandSpeed = 0.1\niceGravityStrenght = 1\n");
        folder.write("cfg/camera.cfg", "rotationSmooth = 0.005\nmovementInterpolateSpeed = 0.08\nmaxAngle = 40\n"
                                       "keyboardTurnSpeed = 70\nmouseTurnSpeed = 12\n"
                                       "waypointInterpolateSpeed = 0.01\nwaypointInterpolateDistance = 30\n");
        folder.write("cfg/game.cfg", "finishWaterVolume = 2\n");
        mkdir("maps", 0755);
        folder.write("maps/cup.brel",
                     leveltext::compile("water 0 0\ncamera 0 0\n"
                                        "polygon id=1\n points -300 100 300 100 300 140 -300 140\n"));
        gltest::openWindow(800, 600);
        Game::paused = 0;
        Game::consoleOpen = 0;
        Game::initialise("maps\\cup.brel");
        GameMenus::setCurrentMenu(0);
        previous = GLWindow::getEventListener();
        GLWindow::setEventListener(&game);
    }
    void TearDown() override
    {
        GLWindow::setEventListener(previous);
        Game::shutdown();
        gltest::closeWindow();
    }
    void tap(unsigned long keysym)
    {
        gltest::sendKeysym(keysym, true);
        gltest::sendKeysym(keysym, false);
    }
    void tapConsoleKey()
    {
        gltest::sendKeyByPosition("TLDE", true);
        gltest::sendKeyByPosition("TLDE", false);
    }
    // The level at rest, the pointer at the centre, the view not turning.
    float settledAngle()
    {
        gltest::movePointerTo(GLWindow::getClientCenterX(), GLWindow::getClientCenterY());
        EXPECT_TRUE(
            gltest::playUntil([] { return GLWindow::hasFocus() && std::fabs(Camera::angularVelocity) < 0.01f; }));
        return Camera::angle;
    }
    // The pointer moved away from the centre, and the move handled.
    void movePointerOffCentre()
    {
        gltest::movePointerTo(GLWindow::getClientCenterX() + 220, GLWindow::getClientCenterY() + 90);
        gltest::playFor(150);
    }

    gametest::TemporaryWorkingFolder folder;
    Game game;
    GLWindowEventListener* previous = nullptr;
};

// After each close the level plays on for a while: a turn the pointer's
// move left behind would show in the first frames.
TEST_F(MenuCloseTurnTest, EscapeOpensAndClosesTheInGameMenuWithoutATurn)
{
    float angle = settledAngle();
    tap(XK_Escape);
    ASSERT_TRUE(gltest::playUntil([] { return GameMenus::getCurrentMenu() == 2; }));
    movePointerOffCentre();
    tap(XK_Escape);
    ASSERT_TRUE(gltest::playUntil([] { return GameMenus::getCurrentMenu() == 0; }));
    gltest::playFor(600);
    EXPECT_NEAR(Camera::angle, angle, 0.05f);
    // The pointer still steers afterwards.
    movePointerOffCentre();
    EXPECT_TRUE(gltest::playUntil([&] { return Camera::angle < angle - 5.0f; }));
}

TEST_F(MenuCloseTurnTest, AMenuClosedByItsButtonLeavesTheViewAlone)
{
    // The in-game menu's continue and the other ways back to play all end in
    // the switcher showing no menu.
    float angle = settledAngle();
    GameMenus::setCurrentMenu(2);
    gltest::playFor(150);
    movePointerOffCentre();
    GameMenus::setCurrentMenu(0);
    gltest::playFor(600);
    EXPECT_NEAR(Camera::angle, angle, 0.05f);
}

TEST_F(MenuCloseTurnTest, TheConsoleOpensAndClosesWithoutATurn)
{
    float angle = settledAngle();
    tapConsoleKey();
    ASSERT_TRUE(gltest::playUntil([] { return Game::consoleOpen != 0; }));
    movePointerOffCentre();
    EXPECT_NEAR(Camera::angle, angle, 0.05f) << "no turning while the console is open";
    tapConsoleKey();
    ASSERT_TRUE(gltest::playUntil([] { return Game::consoleOpen == 0; }));
    gltest::playFor(600);
    EXPECT_NEAR(Camera::angle, angle, 0.05f);
}

} // namespace
