#pragma once
// One textured level polygon: its outline, its triangulation and the inward
// normals of its triangles. Collision edges made from the outline follow the
// winding flag so that every edge normal points into the polygon.

#include <string>
#include <vector>

#include "engine/GLTexture.h"
#include "engine/Vector2D.h"

class Polygon2D
{
public:
    Polygon2D();
    Polygon2D(const Polygon2D& other);
    Polygon2D& operator=(const Polygon2D& other);
    ~Polygon2D();

    // Appends a point unless exactly that point is already in the outline,
    // then triangulates the whole outline again.
    void addPoint(float x, float y);
    // Appends every point (skipping exact repeats as addPoint does) and
    // triangulates once at the end. Same result as calling addPoint for each
    // point, without a triangulation per point.
    void addPoints(const float* xs, const float* ys, unsigned int count);

    // Rebuilds the triangles under the given winding (1: interior to the left
    // of the outline edges); falls back to winding 0 when winding 1 finds no ear.
    void triangulate(bool winding);
    void setFrictionLevel(float f);
    bool isDegenerate() const;
    bool edgeCrossesPolygonEdges(const Vector2D& a, const Vector2D& b) const;
    void calculateNormals();
    void clearTriangles();
    void clearNormals();
    void drawTrianglesOutline() const;
    void drawOutline() const;
    void expand(float distance);

    unsigned int getPointCount() const { return (unsigned int)outlineX.size(); }

    bool operator<(const Polygon2D& other) const;
    bool operator>(const Polygon2D& other) const;
    bool operator<=(const Polygon2D& other) const;
    bool operator>=(const Polygon2D& other) const;
    bool operator==(const Polygon2D& other) const;
    bool operator!=(const Polygon2D& other) const;

    bool collideable;
    bool enabled;
    bool drawStatic;
    bool moveable;
    bool destructable;
    unsigned char winding;          // 1 or 0, set by a successful triangulation
    unsigned int triangleCount;
    unsigned int id;
    float friction;                 // 0 to 1
    Vector2D offset;                // displacement by the polygon's mover
    Vector2D previousOffset;        // the displacement of the previous step
    GLTexture texture;
    std::vector<float> outlineX;
    std::vector<float> outlineY;
    // 3 * triangleCount corners; edge k of triangle t runs from corner 3t+k to
    // corner 3t+(k+1)%3 and normalX/normalY[3t+k] is its unit inward normal.
    float* triangleX;
    float* triangleY;
    float* normalX;
    float* normalY;
    unsigned int layer;             // drawing layer 0 to 4

private:
    void copyFrom(const Polygon2D& other);
    void takeWindingOfLastUsablePrefix(std::size_t before);
};
