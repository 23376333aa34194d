#pragma once
// The static level's binary space partition tree of directed edges, built
// once per level load from Level::polygons. The walks, the build and the ray
// cast use explicit stacks: a degenerate level can make the tree very deep.

#include <list>
#include <string>

#include "engine/Vector2D.h"
#include "level/BspNode.h"

class Polygon2D;
class Timer;

class LevelBspTree
{
public:
    static void create();
    static void clear();
    static void resetTree();
    static void getNodeList(std::list<BspNode*>& nodes);
    // First collideable edge crossed by start->end (or an edge on whose line
    // the start lies); moves *end to the hit point. Null when nothing is hit.
    static BspNode* raycast(Vector2D* start, Vector2D* end);

    // Build steps, public so that tests can run them on their own lists.
    static void buildInitialNodeList(std::list<BspNode*>& nodes, std::list<Polygon2D>& polygons);
    static void optimiseInitialNodeList(std::list<BspNode*>& nodes);
    static void removeCaulkNodes(std::list<BspNode*>& nodes);
    static std::list<BspNode*>::iterator choosePartitionNode(std::list<BspNode*>& nodes);
    static void bspPartition(BspNode* splitter, std::list<BspNode*>& nodes);
    static BspNode* raycastRecursive(BspNode* node);
    static bool edgeIntersectFast(const Vector2D& a0, Vector2D& a1, const Vector2D& b0, const Vector2D& b1);
    static void postOrderDelete(BspNode* node);
    static void resetNodesRecursive(BspNode* node);
    static void buildNodeListRecursive(BspNode* node, std::list<BspNode*>& nodes);
    static int treeSizeRecursive(BspNode* node);
    static int treeDepthRecursive(BspNode* node);

    static BspNode* root;
    // Changes whenever the tree is built, cleared or reset: copies kept for
    // speed (the circle collision's packed walk) compare it to know they are
    // stale. Code that edits nodes' end points, normals or links by hand
    // must call treeChanged().
    static unsigned int generation;
    static void treeChanged();
    static Vector2D rayStart;
    static Vector2D rayEnd;
    // Debug state of the console views (the views themselves are drawn elsewhere).
    static BspNode* walkNode;
    static bool drawNodes;
    static bool drawSplits;
    static bool drawCasts;
    static bool drawWalk;

    // Console commands and debugging views (LevelBspTreeDebug.cpp).
    static void registerCommands();
    static int conCmdBspSize();
    static int conCmdBspDepth();
    static void conCmdBspWalk(std::string args);
    static bool conCmdBspWalkDraw(bool value, bool set);
    static void conCmdBspCast(std::string args);
    static bool conCmdBspCastDraw(bool value, bool set);
    static bool conCmdBspSplitDraw(bool value, bool set);
    static bool conCmdBspNodeDraw(bool value, bool set);
    static void debugDraw();

    static constexpr unsigned int castRayCount = 256;
    // The rays of the last "BspCast" batch; the end points are where they hit.
    static Vector2D castStarts[castRayCount];
    static Vector2D castEnds[castRayCount];
    static Timer* castTimer;
};
