// The game played in its window with real input through the X server: the
// console key, tilting with the arrow keys and the mouse, and the water
// following the tilt.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <thread>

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

class PlayTest : public ::testing::Test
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
                                        "polygon id=1\n points -300 100 300 100 300 140 -300 140\n"
                                        "polygon id=2\n points -340 -300 -300 -300 -300 140 -340 140\n"
                                        "polygon id=3\n points 300 -300 340 -300 340 140 300 140\n"));
        gltest::openWindow(800, 600);
        Game::paused = 0;
        Game::consoleOpen = 0;
        Game::initialise("maps\\cup.brel");
        GameMenus::setCurrentMenu(0); // the player starts the level from the main menu
        previous = GLWindow::getEventListener();
        GLWindow::setEventListener(&game);
    }
    void TearDown() override
    {
        GLWindow::setEventListener(previous);
        Game::shutdown();
        gltest::closeWindow();
    }
    // The loop of Game::run for a while, at about 60 frames per second as
    // with vertical sync.
    void play(int milliseconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end && GLWindow::exists())
        {
            GLWindow::run();
            Game::gameLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    }
    static float meanWaterX()
    {
        float sum = 0.0f;
        for (const Particle& particle : ParticleManager::particles)
            sum += particle.position.x;
        return ParticleManager::particles.empty() ? 0.0f : sum / float(ParticleManager::particles.size());
    }

    gametest::TemporaryWorkingFolder folder;
    Game game;
    GLWindowEventListener* previous = nullptr;
};

TEST_F(PlayTest, KeyLeftOfOneOpensAndClosesTheConsole)
{
    play(200);
    gltest::sendKeyByPosition("TLDE", true);
    gltest::sendKeyByPosition("TLDE", false);
    play(200);
    EXPECT_TRUE(Game::consoleOpen);
    gltest::sendKeyByPosition("TLDE", true);
    gltest::sendKeyByPosition("TLDE", false);
    play(200);
    EXPECT_FALSE(Game::consoleOpen);
}

TEST_F(PlayTest, ArrowKeysTiltTheLevelAndTheWaterFollows)
{
    play(2500); // the water settles on the floor
    float settledX = meanWaterX();
    EXPECT_NEAR(Camera::angle, 0.0f, 1.0f);

    gltest::sendKeysym(XK_Left, true);
    play(2500);
    gltest::sendKeysym(XK_Left, false);
    EXPECT_GT(Camera::angle, 20.0f);
    EXPECT_LE(Camera::angle, 40.0f);
    // Gravity turned with the view: the water ran towards -x.
    float leftX = meanWaterX();
    EXPECT_LT(leftX, settledX - 50.0f);

    gltest::sendKeysym(XK_Right, true);
    play(3500);
    gltest::sendKeysym(XK_Right, false);
    EXPECT_LT(Camera::angle, -20.0f);
    EXPECT_GT(meanWaterX(), leftX + 100.0f);
}

TEST_F(PlayTest, MouseMovementTurnsTheView)
{
    play(300);
    ASSERT_TRUE(GLWindow::hasFocus());
    float start = Camera::angle;
    for (int i = 0; i < 20; ++i)
    {
        gltest::movePointerTo(GLWindow::getClientCenterX() + 40, GLWindow::getClientCenterY());
        play(50);
    }
    EXPECT_LT(Camera::angle, start - 5.0f); // moving right turns clockwise
}

TEST_F(PlayTest, FreeCameraMovesAndZoomsWithoutTurningTheView)
{
    play(300);
    ASSERT_TRUE(Game::conCmdFreeCamera(true, true));
    play(100);
    float angle = Camera::angle;
    gltest::sendKeysym(XK_Up, true);
    gltest::sendKeysym(XK_Left, true);
    play(500);
    gltest::sendKeysym(XK_Up, false);
    gltest::sendKeysym(XK_Left, false);
    EXPECT_LT(Game::freeCameraOffset[1], -50.0f); // up is towards -y
    EXPECT_LT(Game::freeCameraOffset[0], -50.0f);
    EXPECT_EQ(Camera::angle, angle); // the real camera did not turn

    gltest::sendKeysym(XK_Page_Up, true);
    play(3000);
    gltest::sendKeysym(XK_Page_Up, false);
    EXPECT_FLOAT_EQ(Game::freeCameraZoom, 100.0f);
    gltest::sendKeysym(XK_Page_Down, true);
    play(4000);
    gltest::sendKeysym(XK_Page_Down, false);
    EXPECT_FLOAT_EQ(Game::freeCameraZoom, 0.01f);
}

} // namespace

namespace
{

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
        gltest::openWindow(c.width, c.height);
        ASSERT_EQ(GLWindow::getClientWidth(), c.width);
        ASSERT_EQ(GLWindow::getClientHeight(), c.height);
        EXPECT_NEAR(Game::getViewAreaX(), c.viewX, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(Game::getViewAreaY(), c.viewY, 0.01f) << c.width << "x" << c.height;
        gltest::closeWindow();
    }
}

} // namespace
