#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/GLTextureManager.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "menus/GameMenus.h"
#include "game/GameRules.h"
#include "gui/GuiOptionChooser.h"
#include "level/Level.h"
#include "menus/Menu_LoadMap.h"
#include "platform/MessageBox.h"
#include "tests/game/GameTestHelpers.h"
#include "tools/LevelText.h"

namespace
{

// A level played by the game loop alone, without a window and without
// input: the water falls into whatever lies below its start.
class GameLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        folder.write("cfg/water.cfg", "gravity = 400\nroomTemperature = 20\nheatTransferRate = 0.1\n"
                                      "particleKillTime = 0.2\nparticleGroupInterpolation = 0.05\n"
                                      "groupExpandSpeed = 0.1\niceGravityStrenght = 1\n");
        folder.write("cfg/camera.cfg", "rotationSmooth = 0.5\nmovementInterpolateSpeed = 0.2\nmaxAngle = 30\n"
                                       "waypointInterpolateSpeed = 0.01\nwaypointInterpolateDistance = 30\n");
        folder.write("cfg/game.cfg", "finishAnimationTime = 0.5\nfinishWaterVolume = 0.5\n");
        folder.write("cfg/surfaces.cfg", "metal = 0.5\nwood = 0.5\nstone = 0.5\ncloth = 0.5\nsand = 0.5\n");
        mkdir("maps", 0755);
        Game::paused = 0;
        Game::frameSampleCount = 0;
        Game::frameTimeSum = 0.0f;
        Game::frameTime = 0.0f;
    }
    void TearDown() override
    {
        Game::shutdown();
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
    }

    // A cup: floor and two walls around the water start at (0, 0), with the
    // given trigger records lying on the floor.
    void writeCup(const std::string& triggers, int waterY = 0)
    {
        std::string text = "water 0 " + std::to_string(waterY) + "\ncamera 0 -200\n"
                           "polygon id=1 surface=3\n points -200 100 200 100 200 140 -200 140\n"
                           "polygon id=2 surface=3\n points -240 -300 -200 -300 -200 140 -240 140\n"
                           "polygon id=3 surface=3\n points 200 -300 240 -300 240 140 200 140\n" +
                           triggers;
        folder.write("maps/cup.brel", leveltext::compile(text));
    }

    // Runs frames of 16 ms until the condition holds; false after maxFrames.
    template <typename Condition>
    bool playUntil(Condition condition, int maxFrames)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            clock.advance(16);
            Game::gameLoop();
            if (condition())
                return true;
        }
        return false;
    }

    std::string readFile(const std::string& relativePath)
    {
        std::ifstream in(folder.folder + "/" + relativePath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    gametest::TemporaryWorkingFolder folder;
    gametest::ManualClock clock;
};

TEST_F(GameLevelTest, WaterFallingIntoTheLevelEndFinishesTheLevel)
{
    writeCup("trigger type=801 corners=-200,40,200,40,200,100,-200,100\n");
    Game::initialise("maps\\cup.brel");
    GameMenus::setCurrentMenu(0); // the player starts the level from the main menu
    ASSERT_TRUE(Game::running);
    ASSERT_EQ(Game::mapName, "maps\\cup.brel");
    ASSERT_EQ(ParticleManager::particles.size(), 128u);

    ASSERT_TRUE(playUntil([] { return GameRules::finished != 0; }, 4000));
    EXPECT_FALSE(GameRules::gameIsFinished()); // the finish animation runs
    uint32_t levelMs = GameRules::levelTimer.elapsedMilliseconds;
    EXPECT_GT(levelMs, 0u);
    EXPECT_LT(levelMs, 60000u);

    ASSERT_TRUE(playUntil([] { return GameRules::gameIsFinished(); }, 200));
    EXPECT_EQ(GameRules::levelTimer.elapsedMilliseconds, levelMs); // stands still after the win
    EXPECT_EQ(GameRules::getParticleCount(), 128u);
    EXPECT_EQ(GameRules::getTimeScore(), 436000u);
    EXPECT_EQ(GameRules::getWaterScore(), 64000u);
    EXPECT_EQ(GameRules::getTotalScore(), 500000u);

    // Once the level is over no simulation step runs any more.
    Vector2D before = ParticleManager::particles.front().position;
    playUntil([] { return false; }, 30);
    EXPECT_EQ(ParticleManager::particles.front().position, before);
}

TEST_F(GameLevelTest, WaterLostInAKillAreaComesBackAtTheCheckpoint)
{
    // The water passes a checkpoint on its way down and dies on the floor.
    writeCup("trigger type=901 corners=-200,-100,200,-100,200,-20,-200,-20\n"
             "trigger type=701 corners=-200,60,200,60,200,100,-200,100\n",
             -250);
    Game::initialise("maps\\cup.brel");
    GameMenus::setCurrentMenu(0); // the player starts the level from the main menu
    ASSERT_TRUE(Game::running);

    ASSERT_TRUE(playUntil([] { return Camera::state != 0; }, 4000)); // the tour is over
    ASSERT_TRUE(playUntil([] { return GameRules::checkPoint.y != -250.0f; }, 4000));
    EXPECT_FLOAT_EQ(GameRules::checkPoint.x, 0.0f);
    EXPECT_FLOAT_EQ(GameRules::checkPoint.y, -60.0f);
    EXPECT_EQ(GameRules::checkPointParticleCount, 128u);

    // All water dies on the floor; the same update brings it back at the
    // checkpoint and the camera tours to it.
    ASSERT_TRUE(playUntil([] { return Camera::state == 0; }, 4000));
    EXPECT_EQ(ParticleManager::particles.size(), 128u);
    for (const Particle& particle : ParticleManager::particles)
    {
        EXPECT_NEAR(particle.position.x, 0.0f, 10.0f);
        EXPECT_NEAR(particle.position.y, -60.0f, 10.0f);
    }
    EXPECT_FALSE(GameRules::finished);
}

TEST_F(GameLevelTest, RestartAndMapRequestsRunAtTheEndOfTheFrame)
{
    writeCup("trigger type=801 corners=-200,40,200,40,200,100,-200,100\n");
    Game::initialise("maps\\cup.brel");
    GameMenus::setCurrentMenu(0); // the player starts the level from the main menu
    ASSERT_TRUE(playUntil([] { return GameRules::finished != 0; }, 4000));

    // A restart keeps the pause and brings back a fresh level.
    Game::paused = 1;
    Game::restartRequested = 1;
    playUntil([] { return false; }, 1);
    EXPECT_FALSE(Game::restartRequested);
    EXPECT_TRUE(Game::paused);
    EXPECT_FALSE(GameRules::finished);
    EXPECT_EQ(GameRules::levelTimer.elapsedMilliseconds, 0u);
    EXPECT_EQ(ParticleManager::particles.size(), 128u);
    EXPECT_EQ(Camera::state, 0);
    for (const Particle& particle : ParticleManager::particles)
        EXPECT_NEAR(particle.position.y, 0.0f, 10.0f);

    // Another map: a higher water start.
    writeCup("", -150);
    folder.write("maps/high.brel", readFile("maps/cup.brel"));
    Game::map("maps\\high.brel");
    playUntil([] { return false; }, 1);
    EXPECT_FALSE(Game::mapRequested);
    EXPECT_EQ(Game::mapName, "maps\\high.brel");
    EXPECT_EQ(ParticleManager::particles.size(), 128u);
    for (const Particle& particle : ParticleManager::particles)
        EXPECT_NEAR(particle.position.y, -150.0f, 10.0f);

    // A map that does not load leaves the last good name.
    Game::map("maps\\missing.brel");
    playUntil([] { return false; }, 1);
    EXPECT_TRUE(Game::running);
    EXPECT_EQ(Game::mapName, "maps\\high.brel");
}

// A level that fails to load: the message box (written to stderr when
// dialogs are off) tells the player why.
class GameLoadFailureTest : public GameLevelTest
{
protected:
    void SetUp() override
    {
        GameLevelTest::SetUp();
        platform::setDialogsEnabled(false);
    }
    void TearDown() override
    {
        GameLevelTest::TearDown();
        platform::setDialogsEnabled(true);
    }
};

TEST_F(GameLoadFailureTest, AMapChosenInTheMenuThatFailsKeepsTheLevelAndTellsThePlayer)
{
    writeCup("");
    folder.write("maps/broken.brel", "not a level at all");
    Game::initialise("maps\\cup.brel");
    ASSERT_EQ(Game::mapName, "maps\\cup.brel");
    GameMenus::setCurrentMenu(0);
    ASSERT_TRUE(playUntil([] { return Camera::state != 0 || !Camera::movingTowardsWaypoint(); }, 2000));
    playUntil([] { return false; }, 60);
    const Vector2D played = ParticleManager::particles.front().position;

    // The player opens the map menu from the in-game menu and loads the
    // broken file.
    GameMenus::setCurrentMenu(2);
    GameMenus::setCurrentMenu(7);
    uint32_t index = 0;
    for (const std::string& name : Menu_LoadMap::mapList)
    {
        if (name == "broken.brel")
            break;
        ++index;
    }
    ASSERT_LT(index, Menu_LoadMap::mapList.size());
    Menu_LoadMap::mapChooser->setCurrentOption(index);
    ASSERT_TRUE(Menu_LoadMap::loadButton_clicked(nullptr, 0, 0, 1));
    testing::internal::CaptureStderr();
    playUntil([] { return false; }, 1);
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_NE(told.find("maps\\broken.brel"), std::string::npos) << told;
    EXPECT_NE(told.find("Reason: "), std::string::npos) << told;
    EXPECT_NE(told.find("cup.brel"), std::string::npos) << "names the level that goes on: " << told;
    EXPECT_FALSE(Game::mapRequested);
    EXPECT_TRUE(Game::running);
    EXPECT_EQ(Game::mapName, "maps\\cup.brel");
    EXPECT_EQ(Level::polygons.size(), 3u);
    EXPECT_EQ(ParticleManager::particles.size(), 128u);
    EXPECT_EQ(ParticleManager::particles.front().position, played) << "the water stays where it was";
    EXPECT_EQ(GameMenus::getCurrentMenu(), 7) << "back in the map menu to choose another";

    // Back from the menus, the same level plays on.
    GameMenus::setCurrentMenu(0);
    playUntil([] { return false; }, 30);
    EXPECT_NE(ParticleManager::particles.front().position, played);
    EXPECT_EQ(ParticleManager::particles.size(), 128u);
}

TEST_F(GameLoadFailureTest, WithNoLevelAtAllStartRunsNoSimulationAndNoRules)
{
    testing::internal::CaptureStderr();
    Game::initialise("maps\\testLevel.brel");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("maps\\testLevel.brel"), std::string::npos) << told;
    EXPECT_NE(told.find("Unable to open level file"), std::string::npos) << told;
    EXPECT_TRUE(Game::running);
    EXPECT_EQ(GameMenus::getCurrentMenu(), 1);

    // Start: the menu closes over an empty world.
    GameMenus::setCurrentMenu(0);
    const uint32_t clockBefore = GameRules::levelTimer.elapsedMilliseconds;
    playUntil([] { return false; }, 200);
    EXPECT_TRUE(ParticleManager::particles.empty()) << "no rule brings water back";
    EXPECT_EQ(GameRules::levelTimer.elapsedMilliseconds, clockBefore) << "the level clock does not run";
    Game::restartRequested = 1;
    playUntil([] { return false; }, 20);
    EXPECT_FALSE(Game::restartRequested);
    EXPECT_TRUE(ParticleManager::particles.empty());

    // A level that loads afterwards plays as usual.
    writeCup("");
    Game::map("maps\\cup.brel");
    playUntil([] { return false; }, 1);
    EXPECT_EQ(Game::mapName, "maps\\cup.brel");
    EXPECT_EQ(ParticleManager::particles.size(), 128u);
}

} // namespace
