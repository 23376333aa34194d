/*
 * A zero-length edge at the origin: direction (1, 0), zero normal, friction 1, collideable,
 * unlinked.
 */
#include "level/BspNode.h"

#include "engine/CallTrace.h"

BspNode::BspNode()
    : x1(0.0f), y1(0.0f), x2(0.0f), y2(0.0f), normalX(0.0f), normalY(0.0f), directionX(1.0f), directionY(0.0f),
      length(0.0f), friction(1.0f), collideable(true), caulk(false), owner(nullptr), parent(nullptr), back(nullptr),
      front(nullptr)
{
    TRACE("BspNode::BspNode");
}
