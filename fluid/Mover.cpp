#include "fluid/Mover.h"

#include "engine/CallTrace.h"
#include "engine/MathHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{
// Even a zero time step moves a little.
const float minStep = 1e-7f;
} // namespace

void Mover::updatePath()
{
    TRACE("Mover::updatePath");
    length = distance2D(&start, &end);
    if (length == 0.0f)
    {
        direction = Vector2D(0.0f, 0.0f);
    }
    else
    {
        direction = end - start;
        normalise2D(&direction);
    }
}

void Mover::setStartPoint(float x, float y)
{
    TRACE("Mover::setStartPoint");
    start = Vector2D(x, y);
    updatePath();
}

void Mover::setEndPoint(float x, float y)
{
    TRACE("Mover::setEndPoint");
    end = Vector2D(x, y);
    updatePath();
}

void Mover::reset()
{
    TRACE("Mover::reset");
    progress = 0.0f;
    state = stopped;
}

void Mover::run(float dt)
{
    TRACE("Mover::run");
    const float step = std::max(dt, minStep) * speed;
    float next = progress;
    switch (state)
    {
    case toEnd:
    case toEndLooping:
        next = progress + step;
        if (next > length)
        {
            next = length;
            state = (state == toEnd) ? stopped : toStartLooping;
        }
        break;
    case toStart:
    case toStartLooping:
        next = progress - step;
        if (next < 0.0f)
        {
            next = 0.0f;
            state = (state == toStart) ? stopped : toEndLooping;
        }
        break;
    default:
        return;
    }
    // A speed that is not a number, or one that runs away from the limits,
    // leaves the carried things where they are instead of spreading NaN.
    if (std::isfinite(next))
        progress = next;
}
