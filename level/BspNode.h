#pragma once
// One directed polygon edge. The static BSP tree is made of these, and the
// collision edges of moving polygons have the same form, so one collision
// routine serves both. The normal is (-directionY, directionX) and points into
// the solid the edge bounds: the front side is solid, the back side free.

#include "engine/CallTrace.h"

class Polygon2D;

class BspNode
{
public:
    BspNode();

    // Signed distance of a point from the edge's line (>= 0: front, solid side).
    // Inline: the tree build calls it for every pair of edges.
    float distance(float px, float py) const
    {
        TRACE("BspNode::distance");
        return (px - x1) * normalX + (py - y1) * normalY;
    }

    float x1, y1;                 // first end point
    float x2, y2;                 // second end point
    float normalX, normalY;       // unit normal
    float directionX, directionY; // unit vector from the first to the second end point
    float length;
    float friction;
    bool collideable;
    bool caulk;                   // only while the tree is built
    Polygon2D* owner;
    BspNode* parent;
    BspNode* back;
    BspNode* front;
};
