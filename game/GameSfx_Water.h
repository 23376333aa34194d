#pragma once
// The water sound effects of the game.

class GameSfx_Water
{
public:
    static void initialise();
    static void update(float dt);
    static void shutdown();
};
