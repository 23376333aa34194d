#pragma once
// The collision outline of one collideable polygon that a mover carries: its
// edges in level coordinates without the mover offset, and their bounds.

#include "level/BspNode.h"

#include <list>

class Polygon2D;

struct DynamicPolygon
{
    Polygon2D* polygon = nullptr;
    std::list<BspNode> nodes;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};
