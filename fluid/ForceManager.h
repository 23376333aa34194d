#pragma once
// The level's forces. Trigger targets hold pointers into the list, so a
// record keeps its address while it is in it.

#include <list>
#include <string>

#include "fluid/Force.h"

class ForceManager
{
public:
    static void initialise();
    static void shutdown();
    static void addForce(int id, float x, float y, float dirX, float dirY, float strength);
    static void debugDraw();

    static int conCmdForceCount();
    static void conCmdForceCreate(std::string args);
    static bool conCmdForceDraw(bool value, bool set);

    static std::list<Force> forces;
    static bool forceDraw;
};
