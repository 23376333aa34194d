// STAND-IN until the water, ice and steam sound effects land: the game calls
// these at every level load, update and shut-down; they play nothing yet.
#include "game/GameSfx_Water.h"

#include "engine/CallTrace.h"

void GameSfx_Water::initialise()
{
    TRACE("GameSfx_Water::initialise");
}

void GameSfx_Water::update(float dt)
{
    TRACE("GameSfx_Water::update");
    (void)dt;
}

void GameSfx_Water::shutdown()
{
    TRACE("GameSfx_Water::shutdown");
}
