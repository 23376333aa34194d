#pragma once
// A straight path along which a mover carries the polygons and objects that
// bear its id, back and forth as its state says.

#include "engine/Vector2D.h"

#include <cstdint>

class Mover
{
public:
    enum State
    {
        stopped = 0,
        toEnd = 1,
        toStart = 2,
        toStartLooping = 3,
        toEndLooping = 4
    };

    // Stores the point and derives length and direction from start and end.
    void setStartPoint(float x, float y);
    void setEndPoint(float x, float y);
    // Back at the start, stopped.
    void reset();
    // One step of the state machine.
    void run(float dt);

    uint32_t id = 0;
    Vector2D start;
    Vector2D end;
    // Unit vector from start to end; (0, 0) when they coincide.
    Vector2D direction;
    float length = 0.0f;
    float speed = 0.0f;
    float progress = 0.0f;
    int32_t state = stopped;

private:
    void updatePath();
};
