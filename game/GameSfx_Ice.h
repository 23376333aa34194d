#pragma once
// The ice sound effects of the game. STAND-IN: see GameSfx_Ice.cpp.

class GameSfx_Ice
{
public:
    static void initialise();
    static void update(float dt);
    static void shutdown();
};
