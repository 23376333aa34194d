#pragma once
// A point with a direction and a strength that pushes water and ice; it acts
// only through the force trigger functions of the game.

#include "engine/Vector2D.h"

class Force
{
public:
    Force();

    bool active;        // every added force starts active
    int id;             // several forces may share one id
    Vector2D position;
    Vector2D direction; // unit
    float strength;
};
