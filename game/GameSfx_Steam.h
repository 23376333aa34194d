#pragma once
// The steam sound effects of the game.

class GameSfx_Steam
{
public:
    static void initialise();
    static void update(float dt);
    static void shutdown();
};
