/*
 * Turns the level's polygon outlines into a binary space partition tree of directed edges, and
 * answers ray casts against that tree. create runs the build steps in a fixed order: it clears the
 * old tree, turns each wall or caulk outline into edges, then cancels, joins and trims the edges
 * that overlap. It then drops the caulk edges, picks a root and partitions the rest, splitting
 * every edge that crosses a splitter. root, walkNode and generation are shared with the debug
 * commands and with any copy of the tree. rayStart and rayEnd carry the ray from raycast into
 * raycastRecursive and edgeIntersectFast, so only one cast can run at a time.
 */
#include "level/LevelBspTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/MathHelpers.h"
#include "engine/Timer.h"
#include "level/Level.h"
#include "level/LevelBspTreeScan.h"
#include "level/Polygon2D.h"

// Null while no tree is built; every walk below treats a null root as an empty tree and does
// nothing.
BspNode* LevelBspTree::root = nullptr;
unsigned int LevelBspTree::generation = 0;
// Written by raycast before each cast; rayEnd is also moved to the hit point while the cast runs.
Vector2D LevelBspTree::rayStart;
Vector2D LevelBspTree::rayEnd;
BspNode* LevelBspTree::walkNode = nullptr;
bool LevelBspTree::drawNodes = false;
bool LevelBspTree::drawSplits = false;
bool LevelBspTree::drawCasts = false;
bool LevelBspTree::drawWalk = false;

namespace
{

// Equal within 0.01 on each axis separately, so the tolerance is a square around the point, not a
// circle.
bool pointsMeet(float ax, float ay, float bx, float by)
{
    TRACE("pointsMeet");
    return std::fabs(ax - bx) < 0.01f && std::fabs(ay - by) < 0.01f;
}

// Sets direction, normal and length from the end points.
void finishNode(BspNode* n)
{
    TRACE("finishNode");
    // The normal is the direction turned a quarter turn to the left: direction (1, 0) gives normal
    // (0, 1). Split pieces are built fresh, so they need all of these set here.
    Vector2D d(n->x2 - n->x1, n->y2 - n->y1);
    n->length = std::sqrt(d.x * d.x + d.y * d.y);
    normalise2D(&d);
    n->directionX = d.x;
    n->directionY = d.y;
    n->normalX = -d.y;
    n->normalY = d.x;
}

// Where a point lies along an edge, by the math module's dot product (which
// rounds once, from double precision).
float projection(float px, float py, const BspNode* onto)
{
    TRACE("projection");
    // The signed distance of the point along the edge from its start: for an edge from (0, 0) to
    // (10, 0), the point (3, 5) gives 3 and (-2, 0) gives -2.
    Vector2D offset(px - onto->x1, py - onto->y1);
    Vector2D direction(onto->directionX, onto->directionY);
    return dotProduct2D(&offset, &direction);
}

float directionDot(const BspNode* a, const BspNode* b)
{
    TRACE("directionDot");
    // Both directions are unit vectors, so this is the cosine of the angle between the edges: 1
    // when they run the same way, -1 when they run opposite.
    Vector2D u(a->directionX, a->directionY), v(b->directionX, b->directionY);
    return dotProduct2D(&u, &v);
}

// The length of a copy whose end points moved: the distance between them.
float endPointDistance(const BspNode* n)
{
    TRACE("endPointDistance");
    Vector2D a(n->x1, n->y1), b(n->x2, n->y2);
    return distance2D(&a, &b);
}

bool strictlyInside(float p, const BspNode* onto)
{
    TRACE("strictlyInside");
    // Inside with a 0.01 margin at both ends: for length 10 only 0.01 < p < 9.99 passes, so a cut
    // point too close to either end of the edge is not used.
    return p > 0.01f && p < onto->length - 0.01f;
}

bool overlapInside(float p, const BspNode* onto)
{
    TRACE("overlapInside");
    // A looser test than strictlyInside. It only decides whether two edges overlap at all, and
    // ends that merely touch (p = 0 or p = length) do not count.
    return p >= 0.0001f && p < onto->length - 0.0001f;
}

BspNode* copyWithStart(const BspNode* from, float x, float y)
{
    TRACE("copyWithStart");
    // The copy keeps the source's direction and normal, which stay right only while the new start
    // lies on the source's line. The caller owns the returned node.
    BspNode* n = new BspNode(*from);
    n->x1 = x;
    n->y1 = y;
    n->length = endPointDistance(n);
    return n;
}

BspNode* copyWithEnd(const BspNode* from, float x, float y)
{
    TRACE("copyWithEnd");
    BspNode* n = new BspNode(*from);
    n->x2 = x;
    n->y2 = y;
    n->length = endPointDistance(n);
    return n;
}

} // namespace

void LevelBspTree::create()
{
    TRACE("LevelBspTree::create");
    // Deletes any previous tree and unregisters its console commands; registerCommands then adds
    // them back.
    clear();
    Timer timer;
    drawNodes = drawSplits = drawCasts = drawWalk = false;
    GLConsole::print("\nCreating the level bsp tree...");
    registerCommands();

    std::list<BspNode*> nodes;
    buildInitialNodeList(nodes, Level::polygons);
    // A level with no wall or caulk edges leaves root null, and the timing message is not printed.
    if (nodes.empty())
        return;
    optimiseInitialNodeList(nodes);
    // Caulk edges take part in the optimising step, so they can cancel or trim the walls they
    // overlap; they are dropped only after it.
    removeCaulkNodes(nodes);
    if (nodes.empty())
        return;
    // The list is not empty here, so chosen is a real element. It is taken out of the list so the
    // root does not try to partition itself.
    std::list<BspNode*>::iterator chosen = choosePartitionNode(nodes);
    root = *chosen;
    nodes.erase(chosen);
    bspPartition(root, nodes);

    timer.update();
    GLConsole::print("\nBsp Tree created in ");
    GLConsole::print(timer.elapsedSeconds);
    GLConsole::print(" seconds.");
    // The BspWalk cursor starts at the new root.
    walkNode = root;
    treeChanged();
}

void LevelBspTree::treeChanged()
{
    TRACE("LevelBspTree::treeChanged");
    // Unsigned, so after its maximum it wraps to zero rather than overflowing.
    ++generation;
}

void LevelBspTree::clear()
{
    TRACE("LevelBspTree::clear");
    // Post-order, so no node is deleted before the children reached through it.
    if (root)
        postOrderDelete(root);
    root = nullptr;
    walkNode = nullptr;
    treeChanged();
    // The same eight names that registerCommands adds.
    static const char* const commands[8] = {"BspSize",     "BspDepth",    "BspWalk",      "BspWalkDraw",
                                            "BspCast",     "BspCastDraw", "BspSplitDraw", "BspNodeDraw"};
    for (const char* name : commands)
        GLConsole::removeCommand(name);
}

void LevelBspTree::resetTree()
{
    TRACE("LevelBspTree::resetTree");
    // Only the view flags and each node's collideable flag are reset; the tree's shape and edges
    // stay as built. With a null root, nothing but the generation changes.
    drawNodes = drawSplits = drawCasts = drawWalk = false;
    resetNodesRecursive(root);
    treeChanged();
}

void LevelBspTree::getNodeList(std::list<BspNode*>& nodes)
{
    TRACE("LevelBspTree::getNodeList");
    // Appends in order (back subtree, node, front subtree) without clearing the list first.
    buildNodeListRecursive(root, nodes);
}

BspNode* LevelBspTree::raycast(Vector2D* start, Vector2D* end)
{
    TRACE("LevelBspTree::raycast");
    // A zero-length ray hits nothing and leaves *end as it was.
    if (!root || (start->x == end->x && start->y == end->y))
        return nullptr;
    rayStart = *start;
    rayEnd = *end;
    // raycastRecursive moves rayEnd only on a hit. On a miss *end gets back the value passed in;
    // on a hit it becomes the hit point.
    BspNode* hit = raycastRecursive(root);
    *end = rayEnd;
    return hit;
}

void LevelBspTree::buildInitialNodeList(std::list<BspNode*>& nodes, std::list<Polygon2D>& polygons)
{
    TRACE("LevelBspTree::buildInitialNodeList");
    for (Polygon2D& poly : polygons)
    {
        // A polygon needs a triangulation and at least two outline points to give edges. Two
        // points give the same segment in both directions, which the optimising step then removes
        // as one wall seen from both sides, unless the polygon is destructable.
        if (!poly.triangleX || poly.triangleCount == 0 || poly.outlineX.size() < 2)
            continue;
        bool caulk;
        // Collideable fixed polygons become walls, and polygons that neither collide nor draw
        // statically become caulk. Every other polygon, such as a moveable collideable one or a
        // static drawn one that does not collide, adds no edges.
        if (poly.collideable && !poly.moveable)
            caulk = false;
        else if (!poly.collideable && !poly.drawStatic)
            caulk = true;
        else
            continue;
        const std::size_t n = poly.outlineX.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            // Edge i runs from point i to the next, and the last edge wraps back to point 0: four
            // outline points give four edges.
            std::size_t j = (i + 1) % n;
            BspNode* node = new BspNode();
            // The winding flag decides the direction, so polygons stored in either point order get
            // their left-hand normals, set below, on a consistent side.
            if (poly.winding)
            {
                node->x1 = poly.outlineX[i];
                node->y1 = poly.outlineY[i];
                node->x2 = poly.outlineX[j];
                node->y2 = poly.outlineY[j];
            }
            else
            {
                node->x1 = poly.outlineX[j];
                node->y1 = poly.outlineY[j];
                node->x2 = poly.outlineX[i];
                node->y2 = poly.outlineY[i];
            }
            // Caulk edges are marked collideable too; they never reach the tree, because
            // removeCaulkNodes deletes them.
            node->collideable = true;
            node->caulk = caulk;
            node->owner = &poly;
            node->friction = poly.friction;
            Vector2D d(node->x2 - node->x1, node->y2 - node->y1);
            float len = length2D(&d);
            // Also drops edges whose length is NaN: they can bound nothing.
            if (!(len > 0.01f))
            {
                delete node;
                continue;
            }
            node->length = len;
            normalise2D(&d);
            node->directionX = d.x;
            node->directionY = d.y;
            node->normalX = -d.y;
            node->normalY = d.x;
            nodes.push_back(node);
        }
    }
}

void LevelBspTree::optimiseInitialNodeList(std::list<BspNode*>& nodes)
{
    TRACE("LevelBspTree::optimiseInitialNodeList");
    // The list in a vector (erased entries become null, copies are appended),
    // and beside it the end points of every entry an edge A may act on. An
    // entry A must leave alone (erased, or of a destructable polygon) has
    // not-a-number end points, which no comparison below lets through.
    std::vector<BspNode*> list(nodes.begin(), nodes.end());
    EdgeEnds ends;
    const float none = std::nanf("");
    auto track = [&](const BspNode* n) {
        if (n->owner && n->owner->destructable)
            ends.add(none, none, none, none);
        else
            ends.add(n->x1, n->y1, n->x2, n->y2);
    };
    // Frees the node and blanks its entry and its tracked ends. The other entries keep their
    // indices, so a and b stay valid.
    auto erase = [&](std::size_t k) {
        delete list[k];
        list[k] = nullptr;
        ends.x1[k] = ends.y1[k] = ends.x2[k] = ends.y2[k] = none;
    };
    for (const BspNode* n : list)
        track(n);

    // list.size() is read again on each pass, so copies appended by the trimming case are later
    // visited as A themselves.
    for (std::size_t a = 0; a < list.size(); ++a)
    {
        BspNode* A = list[a];
        // Edges of destructable polygons are never changed here, whether as A or as B.
        if (!A || (A->owner && A->owner->destructable))
            continue;
        bool removedA = false;
        bool removedB = false;
        std::size_t b = a + 1;
        for (; b < list.size(); ++b)
        {
            // Only a B whose start meets A's end, or which lies along A's
            // line, can be changed by A; every other pair is passed over.
            b = LevelBspTreeScan::nextCandidate(*A, ends, b);
            if (b == list.size())
                break;
            const bool meets = pointsMeet(A->x2, A->y2, ends.x1[b], ends.y1[b]);
            if (!meets && !(std::fabs(A->distance(ends.x1[b], ends.y1[b])) < 0.01f &&
                            std::fabs(A->distance(ends.x2[b], ends.y2[b])) < 0.01f))
                continue;
            BspNode* B = list[b];
            bool step3 = true;
            if (meets)
            {
                // An exact reversal: B runs from A's end back to A's start.
                if (pointsMeet(A->x1, A->y1, B->x2, B->y2))
                {
                    // The same wall seen from both sides.
                    removedA = removedB = true;
                    step3 = false;
                }
                else if (directionDot(A, B) > 0.9999f && A->caulk == B->caulk)
                {
                    // B continues A in a straight line. A wall is never joined to
                    // a caulk edge: the joined edge would take one kind for both
                    // and so remove a standing wall or raise a wall over caulk.
                    B->x1 = A->x1;
                    B->y1 = A->y1;
                    // B takes A's start and the two lengths summed, and A is removed. B keeps its
                    // index, so when the outer loop reaches it, it can absorb the next edge in
                    // turn: (0,0)->(5,0) and (5,0)->(9,0) become one edge (0,0)->(9,0) of length
                    // 9.
                    B->length = A->length + B->length;
                    ends.x1[b] = B->x1;
                    ends.y1[b] = B->y1;
                    removedA = true;
                    step3 = false;
                }
            }
            if (step3)
            {
                float ds = A->distance(B->x1, B->y1);
                float de = A->distance(B->x2, B->y2);
                // Collinear pieces running the same way are both walls of solid
                // on the same side; cutting them would keep only their common
                // part, so they are left as they are.
                bool opposite = directionDot(A, B) < 0.0f;
                if (std::fabs(ds) < 0.01f && std::fabs(de) < 0.01f && opposite)
                {
                    // Example: A runs (0,0)->(10,0) and B runs (6,0)->(-4,0). A's start lies 6
                    // along B and B's start lies 6 along A, while both other ends fall outside.
                    // The copies are B from (0,0) to (-4,0) and A from (6,0) to (10,0): the shared
                    // stretch is cut out of both, and each keeps its free part.
                    float aStartOnB = projection(A->x1, A->y1, B);
                    float aEndOnB = projection(A->x2, A->y2, B);
                    float bStartOnA = projection(B->x1, B->y1, A);
                    float bEndOnA = projection(B->x2, B->y2, A);
                    if (overlapInside(aStartOnB, B) || overlapInside(aEndOnB, B) || overlapInside(bStartOnA, A) ||
                        overlapInside(bEndOnA, A))
                    {
                        BspNode* copies[4];
                        int made = 0;
                        if (strictlyInside(aStartOnB, B))
                            copies[made++] = copyWithStart(B, A->x1, A->y1);
                        if (strictlyInside(aEndOnB, B))
                            copies[made++] = copyWithEnd(B, A->x2, A->y2);
                        if (strictlyInside(bStartOnA, A))
                            copies[made++] = copyWithStart(A, B->x1, B->y1);
                        if (strictlyInside(bEndOnA, A))
                            copies[made++] = copyWithEnd(A, B->x2, B->y2);
                        for (int k = 0; k < made; ++k)
                        {
                            // Appended copies are tracked so later scans can find them. When no
                            // copy is made, both overlapping edges simply vanish.
                            list.push_back(copies[k]);
                            track(copies[k]);
                        }
                        removedA = removedB = true;
                    }
                }
            }
            // Once A is gone it cannot take part in more pairs, and b still indexes the B that was
            // involved.
            if (removedA)
                break;
        }
        // A pair that changed nothing leaves both edges in place.
        if (!removedA)
            continue;
        if (removedB)
            erase(b);
        erase(a);
    }

    // Surviving edges keep their original order, followed by the copies in the order they were
    // made.
    nodes.clear();
    for (BspNode* n : list)
        if (n)
            nodes.push_back(n);
}

void LevelBspTree::removeCaulkNodes(std::list<BspNode*>& nodes)
{
    TRACE("LevelBspTree::removeCaulkNodes");
    // Each caulk edge is freed as it is unlinked.
    for (std::list<BspNode*>::iterator it = nodes.begin(); it != nodes.end();)
    {
        if ((*it)->caulk)
        {
            delete *it;
            it = nodes.erase(it);
        }
        else
            ++it;
    }
}

std::list<BspNode*>::iterator LevelBspTree::choosePartitionNode(std::list<BspNode*>& nodes)
{
    TRACE("LevelBspTree::choosePartitionNode");
    // An empty list gives end(); every caller in this file passes a non-empty list.
    if (nodes.empty())
        return nodes.end();
    std::list<BspNode*>::iterator best = nodes.begin();
    if (nodes.size() == 1)
        return best;

    // The score of a candidate is |fronts - backs| + splits over the other
    // edges, the first lowest score wins. The edges are counted a block at a
    // time; once even the best case for the rest (all of them falling on the
    // smaller side) cannot bring a candidate below the best score so far, it
    // is given up: the choice and its ties come out as a full count gives them.
    EdgeEnds ends;
    for (const BspNode* n : nodes)
        ends.add(n->x1, n->y1, n->x2, n->y2);
    const std::size_t count = ends.size();
    const std::size_t block = 256;
    long long bestScore = -1;
    std::size_t index = 0;
    for (std::list<BspNode*>::iterator c = nodes.begin(); c != nodes.end(); ++c, ++index)
    {
        const BspNode* C = *c;
        // The candidate against itself, taken out of the counts below.
        const LevelBspTreeScan::SideCounts own = LevelBspTreeScan::countSides(*C, ends, index, index + 1);
        long long fronts = 0, backs = 0;
        bool beaten = false;
        for (std::size_t start = 0; start < count; start += block)
        {
            const std::size_t stop = std::min(count, start + block);
            const LevelBspTreeScan::SideCounts sides = LevelBspTreeScan::countSides(*C, ends, start, stop);
            fronts += sides.fronts;
            backs += sides.backs;
            // The block holding the candidate counted it against itself, so that result is taken
            // back out.
            if (index >= start && index < stop)
            {
                fronts -= own.fronts;
                backs -= own.backs;
            }
            // The first candidate is always counted in full, and the last block needs no bound
            // because the exact score follows.
            if (bestScore < 0 || stop == count)
                continue;
            // Worked bound: take 1000 edges and a candidate at index 600. After the first block,
            // counted = 256 and remaining = 743. With 250 fronts, 0 backs and 6 splits, the
            // imbalance of 250 could still be cancelled, so the bound is 6. The candidate is
            // dropped only if the best score so far is 6 or less.
            const long long counted = static_cast<long long>(stop) - (index < stop ? 1 : 0);
            const long long remaining = static_cast<long long>(count) - 1 - counted;
            // Each counted edge that the scan reports as neither front nor back is scored as a
            // split.
            const long long splits = counted - fronts - backs;
            const long long imbalance = std::llabs(fronts - backs) - remaining;
            if (splits + (imbalance > 0 ? imbalance : 0) >= bestScore)
            {
                beaten = true;
                break;
            }
        }
        if (beaten)
            continue;
        const long long splits = static_cast<long long>(count) - 1 - fronts - backs;
        const long long score = std::llabs(fronts - backs) + splits;
        // The strict comparison keeps the earliest of equal scores; pruning with >= agrees, since
        // an equal score could not replace it.
        if (bestScore < 0 || score < bestScore)
        {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

void LevelBspTree::bspPartition(BspNode* splitter, std::list<BspNode*>& nodes)
{
    TRACE("LevelBspTree::bspPartition");
    // Work items: a splitter with the list it partitions. A stack in place of
    // recursion, ordered so that each back subtree is finished before the
    // front subtree beside it is started.
    struct Work
    {
        BspNode* splitter;
        std::list<BspNode*> nodes;
    };
    struct Pending
    {
        BspNode* parent;
        bool front;
        std::list<BspNode*> nodes;
    };
    std::vector<Pending> stack;
    std::list<BspNode*> input;
    // The caller's list is left empty. Each of its nodes is either placed in the tree or deleted
    // when it is split.
    input.swap(nodes);
    Work work{splitter, std::move(input)};
    for (;;)
    {
        BspNode* P = work.splitter;
        std::list<BspNode*> frontList, backList;
        while (!work.nodes.empty())
        {
            BspNode* N = work.nodes.front();
            work.nodes.pop_front();
            float d1 = P->distance(N->x1, N->y1);
            float d2 = P->distance(N->x2, N->y2);
            // The start point decides strictly and the end point with a 0.1 slack: d1 = 2, d2 =
            // -0.05 goes front unsplit. An edge on the splitter's own line (both 0) also goes
            // front.
            if (d1 >= 0.0f && d2 >= -0.1f)
                frontList.push_back(N);
            else if (d1 < 0.0f && d2 < 0.1f)
                backList.push_back(N);
            else
            {
                Vector2D n0(N->x1, N->y1), n1(N->x2, N->y2), p0(P->x1, P->y1), p1(P->x2, P->y2);
                Vector2D cut = n0;
                // The cut is where N's line meets the splitter's line, pulled back to N's ends
                // when rounding puts it outside. That clamp leaves a zero-length piece, which the
                // length test below drops.
                lineIntersection2D(&n0, &n1, &p0, &p1, &cut);
                float t = projection(cut.x, cut.y, N);
                if (t < 0.0f)
                    cut = n0;
                else if (t > N->length)
                    cut = n1;
                BspNode* first = new BspNode();
                BspNode* second = new BspNode();
                for (BspNode* piece : {first, second})
                {
                    piece->collideable = N->collideable;
                    piece->friction = N->friction;
                    piece->owner = N->owner;
                }
                first->x1 = N->x1;
                first->y1 = N->y1;
                first->x2 = cut.x;
                first->y2 = cut.y;
                second->x1 = cut.x;
                second->y1 = cut.y;
                second->x2 = N->x2;
                second->y2 = N->y2;
                finishNode(first);
                finishNode(second);
                // The first piece starts at N's start, so it goes to the side N's start lies on,
                // and the second piece goes to the other side.
                std::list<BspNode*>& firstList = d1 < 0.0f ? backList : frontList;
                std::list<BspNode*>& secondList = d1 < 0.0f ? frontList : backList;
                // Pieces of length 0.01 or less are discarded.
                if (first->length > 0.01f)
                    firstList.push_back(first);
                else
                    delete first;
                if (second->length > 0.01f)
                    secondList.push_back(second);
                else
                    delete second;
                // The split edge is replaced by its pieces.
                delete N;
            }
        }
        // Front first onto the stack, so the back subtree is built first.
        if (!frontList.empty())
            stack.push_back(Pending{P, true, std::move(frontList)});
        if (!backList.empty())
            stack.push_back(Pending{P, false, std::move(backList)});
        if (stack.empty())
            break;
        // Only non-empty lists are pushed, so the chosen child is a real element.
        Pending next = std::move(stack.back());
        stack.pop_back();
        std::list<BspNode*>::iterator chosen = choosePartitionNode(next.nodes);
        BspNode* child = *chosen;
        next.nodes.erase(chosen);
        child->parent = next.parent;
        if (next.front)
            next.parent->front = child;
        else
            next.parent->back = child;
        work.splitter = child;
        work.nodes = std::move(next.nodes);
    }
}

BspNode* LevelBspTree::raycastRecursive(BspNode* start)
{
    TRACE("LevelBspTree::raycastRecursive");
    // Each entry either visits a subtree or tests one node's edge; the stack
    // keeps the front-to-back order of the ray.
    struct Step
    {
        BspNode* node;
        bool testEdge;
    };
    std::vector<Step> stack;
    if (start)
        stack.push_back({start, false});
    while (!stack.empty())
    {
        Step step = stack.back();
        stack.pop_back();
        BspNode* node = step.node;
        Vector2D n0(node->x1, node->y1), n1(node->x2, node->y2);
        if (step.testEdge)
        {
            if (node->collideable && edgeIntersectFast(rayStart, rayEnd, n0, n1))
                return node;
            continue;
        }
        // When both ends of the ray lie on one side, the ray cannot cross this node's line. Its
        // edge is then not tested, and only that side's subtree is searched.
        float ds = node->distance(rayStart.x, rayStart.y);
        float de = node->distance(rayEnd.x, rayEnd.y);
        float p = projection(rayStart.x, rayStart.y, node);
        // A start lying on the edge itself, within 0.025 across and along it, is a hit at once.
        // The end moves to the start's foot on the edge, held 0.025 in from each end: for length
        // 10, a p of -0.01 gives q = 0.025.
        if (std::fabs(ds) <= 0.025f && p > -0.025f && p < node->length + 0.025f)
        {
            float q = p;
            if (q < 0.025f)
                q = 0.025f;
            if (q > node->length - 0.025f)
                q = node->length - 0.025f;
            rayEnd.x = node->x1 + node->directionX * q;
            rayEnd.y = node->y1 + node->directionY * q;
            return node;
        }
        if (ds >= 0.0f && de >= 0.0f)
        {
            if (node->front)
                stack.push_back({node->front, false});
        }
        else if (ds < 0.0f && de < 0.0f)
        {
            if (node->back)
                stack.push_back({node->back, false});
        }
        else if (ds >= 0.0f)
        {
            // The start is in front, so the front subtree is popped first, then this edge, then
            // the back subtree, in the order the ray meets them.
            if (node->back)
                stack.push_back({node->back, false});
            stack.push_back({node, true});
            if (node->front)
                stack.push_back({node->front, false});
        }
        else
        {
            // The start is behind, so the order is mirrored: back subtree, this edge, then the
            // front subtree.
            if (node->front)
                stack.push_back({node->front, false});
            stack.push_back({node, true});
            if (node->back)
                stack.push_back({node->back, false});
        }
    }
    return nullptr;
}

bool LevelBspTree::edgeIntersectFast(const Vector2D& a0, Vector2D& a1, const Vector2D& b0, const Vector2D& b1)
{
    TRACE("LevelBspTree::edgeIntersectFast");
    // Solves a0 + t*r = b0 + u*s with 2D cross products. A zero denominator (parallel or collinear
    // segments, or a zero-length one) counts as no hit.
    float rx = a1.x - a0.x, ry = a1.y - a0.y;
    float sx = b1.x - b0.x, sy = b1.y - b0.y;
    float denom = rx * sy - ry * sx;
    if (denom == 0.0f)
        return false;
    float t = ((b0.x - a0.x) * sy - (b0.y - a0.y) * sx) / denom;
    float px = a0.x + rx * t;
    float py = a0.y + ry * t;
    // 0 <= t <= 1 by the bit pattern: -0, negatives and NaN all compare above 1.
    auto onSegment = [](float x, float y, float x0, float y0, float dx, float dy) {
        // Divides by the larger component of the segment's direction, so a vertical or horizontal
        // segment never divides by zero: dx = 0 uses y.
        float u = std::fabs(dx) > std::fabs(dy) ? (x - x0) / dx : (y - y0) / dy;
        uint32_t bits, one;
        float fone = 1.0f;
        std::memcpy(&bits, &u, 4);
        std::memcpy(&one, &fone, 4);
        return bits <= one;
    };
    if (!onSegment(px, py, a0.x, a0.y, rx, ry) || !onSegment(px, py, b0.x, b0.y, sx, sy))
        return false;
    // In a cast, a1 is rayEnd, so a hit shortens the ray to the intersection point.
    a1.x = px;
    a1.y = py;
    return true;
}

void LevelBspTree::postOrderDelete(BspNode* node)
{
    TRACE("LevelBspTree::postOrderDelete");
    // Children before their parent; an explicit stack, as the tree may be deep.
    std::vector<std::pair<BspNode*, bool>> stack;
    if (node)
        stack.push_back({node, false});
    while (!stack.empty())
    {
        std::pair<BspNode*, bool> top = stack.back();
        stack.pop_back();
        if (top.second)
        {
            delete top.first;
            continue;
        }
        // The node is pushed back, marked done, beneath its children, so it is popped and deleted
        // only after them.
        stack.push_back({top.first, true});
        if (top.first->front)
            stack.push_back({top.first->front, false});
        if (top.first->back)
            stack.push_back({top.first->back, false});
    }
}

void LevelBspTree::resetNodesRecursive(BspNode* node)
{
    TRACE("LevelBspTree::resetNodesRecursive");
    std::vector<BspNode*> stack;
    if (node)
        stack.push_back(node);
    while (!stack.empty())
    {
        BspNode* n = stack.back();
        stack.pop_back();
        // Every node's collideable flag is restored, whatever turned it off.
        n->collideable = true;
        if (n->front)
            stack.push_back(n->front);
        if (n->back)
            stack.push_back(n->back);
    }
}

void LevelBspTree::buildNodeListRecursive(BspNode* node, std::list<BspNode*>& nodes)
{
    TRACE("LevelBspTree::buildNodeListRecursive");
    // In order: back subtree, node, front subtree.
    std::vector<BspNode*> stack;
    BspNode* current = node;
    while (current || !stack.empty())
    {
        while (current)
        {
            stack.push_back(current);
            // Goes down the back links first, then visits the node, then moves to the front.
            current = current->back;
        }
        current = stack.back();
        stack.pop_back();
        nodes.push_back(current);
        current = current->front;
    }
}

int LevelBspTree::treeSizeRecursive(BspNode* node)
{
    TRACE("LevelBspTree::treeSizeRecursive");
    int size = 0;
    std::vector<BspNode*> stack;
    if (node)
        stack.push_back(node);
    while (!stack.empty())
    {
        BspNode* n = stack.back();
        stack.pop_back();
        // Each node is counted once; an empty tree gives 0.
        ++size;
        if (n->front)
            stack.push_back(n->front);
        if (n->back)
            stack.push_back(n->back);
    }
    return size;
}

int LevelBspTree::treeDepthRecursive(BspNode* node)
{
    TRACE("LevelBspTree::treeDepthRecursive");
    int depth = 0;
    std::vector<std::pair<BspNode*, int>> stack;
    // The root is depth 1, so an empty tree gives 0 and a lone root gives 1.
    if (node)
        stack.push_back({node, 1});
    while (!stack.empty())
    {
        std::pair<BspNode*, int> top = stack.back();
        stack.pop_back();
        if (top.second > depth)
            depth = top.second;
        if (top.first->front)
            stack.push_back({top.first->front, top.second + 1});
        if (top.first->back)
            stack.push_back({top.first->back, top.second + 1});
    }
    return depth;
}
