/*
 * Drives a Game object's keyboard and focus handlers and checks the static flags Game::consoleOpen
 * and Game::paused that they set. The console key toggles the console, and while the console is
 * open the pause key leaves the pause alone.
 */
#include <gtest/gtest.h>

#include "game/Game.h"

namespace
{

class GameInputTest : public ::testing::Test
{
protected:
    // Both flags are static and outlive each Game object, so they are cleared before and after
    // every test.
    void SetUp() override
    {
        Game::consoleOpen = 0;
        Game::paused = 0;
    }
    void TearDown() override
    {
        Game::consoleOpen = 0;
        Game::paused = 0;
    }
    Game game;
};

const unsigned consoleKey = 0xDF;
const unsigned pauseKey = 0x13;

TEST_F(GameInputTest, ConsoleKeyTogglesTheConsoleWhichTakesAllOtherKeys)
{
    game.keyboardPressed(consoleKey);
    EXPECT_TRUE(Game::consoleOpen);
    // While the console is open the pause key only reaches the console.
    game.keyboardPressed(pauseKey);
    EXPECT_FALSE(Game::paused);
    game.keyboardPressed(consoleKey);
    EXPECT_FALSE(Game::consoleOpen);
    game.keyboardPressed(pauseKey);
    EXPECT_TRUE(Game::paused);
    game.keyboardPressed(pauseKey);
    EXPECT_FALSE(Game::paused);
}

TEST_F(GameInputTest, LosingTheFocusPausesOnlyOnce)
{
    game.windowFocusLost();
    EXPECT_TRUE(Game::paused);
    // A second loss of focus leaves the pause set instead of toggling it back off.
    game.windowFocusLost();
    EXPECT_TRUE(Game::paused);
}

} // namespace
