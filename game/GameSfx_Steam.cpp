// STAND-IN until the water, ice and steam sound effects land: the game calls
// these at every level load, update and shut-down; they play nothing yet.
#include "game/GameSfx_Steam.h"

#include "engine/CallTrace.h"

void GameSfx_Steam::initialise()
{
    TRACE("GameSfx_Steam::initialise");
}

void GameSfx_Steam::update(float dt)
{
    TRACE("GameSfx_Steam::update");
    (void)dt;
}

void GameSfx_Steam::shutdown()
{
    TRACE("GameSfx_Steam::shutdown");
}
