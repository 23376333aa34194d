#pragma once
// A polygon of the level with the box around its outline, in level units and
// without its mover's offset.

class Polygon2D;

struct PolygonBounds
{
    Polygon2D* polygon = nullptr;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};
