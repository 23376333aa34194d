#pragma once
// The steam sound effects of the game. STAND-IN: see GameSfx_Steam.cpp.

class GameSfx_Steam
{
public:
    static void initialise();
    static void update(float dt);
    static void shutdown();
};
