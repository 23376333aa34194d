#pragma once
// The water sound effects of the game. STAND-IN: see GameSfx_Water.cpp.

class GameSfx_Water
{
public:
    static void initialise();
    static void update(float dt);
    static void shutdown();
};
