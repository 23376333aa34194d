/*
 * Builds a force that starts active, with id 0, pointing along +x and with zero strength.
 */
#include "fluid/Force.h"

#include "engine/CallTrace.h"

Force::Force() : active(true), id(0), position(0.0f, 0.0f), direction(1.0f, 0.0f), strength(0.0f)
{
    TRACE("Force::Force");
}
