// STAND-IN until the water, ice and steam sound effects land: the game calls
// these at every level load, update and shut-down; they play nothing yet.
#include "game/GameSfx_Ice.h"

#include "engine/CallTrace.h"

void GameSfx_Ice::initialise()
{
    TRACE("GameSfx_Ice::initialise");
}

void GameSfx_Ice::update(float dt)
{
    TRACE("GameSfx_Ice::update");
    (void)dt;
}

void GameSfx_Ice::shutdown()
{
    TRACE("GameSfx_Ice::shutdown");
}
