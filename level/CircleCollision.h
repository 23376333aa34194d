#pragma once
// Contact model of the fluid: pushes a circle out of the level's edges and
// leaves what it touched in class state, to be read right after the call.

#include <vector>

#include "engine/Vector2D.h"
#include "level/BspNode.h"

class CircleCollision
{
public:
    struct ContactPoint
    {
        float x;
        float y;
        float friction;
    };

    // Moving polygons' edges, then the static tree. The centre moves in place.
    static bool collisionTest(float* position, float radius);
    // The static tree only.
    static bool collisionTestStatic(float* position, float radius);

    static void buildDynamicPointsAndNodesList();
    static void buildPointsAndNodesListRecursive(BspNode* node);
    static bool resolvePointCollisions();
    static bool resolveLineCollisions();
    // Candidate builders kept for experiments; nothing in the game calls them.
    static void buildDynamicPointsList();
    static void buildDynamicNodesList();
    static void buildPointListRecursive(BspNode* node);
    static void buildNodeListRecursive(BspNode* node);

    static float* position;
    static float radius;
    // Filled and emptied by every test; kept as members so that their storage
    // is reused from one test to the next.
    static std::vector<ContactPoint> points;
    static std::vector<BspNode*> lines;
    static unsigned int contactCount;
    static float contactFriction;
    static Vector2D contactNormal;

private:
    class Passes;
    static bool finishTest();
    static bool runPasses();
    static void addEdge(const BspNode* edge);
    static float normalSumX;
    static float normalSumY;
    static float frictionSum;
};
