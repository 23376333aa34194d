#pragma once
// The ice sound effects of the game.

class GameSfx_Ice
{
public:
    static void initialise();
    static void update(float dt);
    static void shutdown();
};
