#include "level/CircleCollision.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/CallTrace.h"
#include "engine/MathHelpers.h"
#include "fluid/MoverManager.h"
#include "level/LevelBspTree.h"

float* CircleCollision::position = nullptr;
float CircleCollision::radius = 0.0f;
std::vector<CircleCollision::ContactPoint> CircleCollision::points;
std::vector<BspNode*> CircleCollision::lines;
unsigned int CircleCollision::contactCount = 0;
float CircleCollision::contactFriction = 1.0f;
Vector2D CircleCollision::contactNormal;
float CircleCollision::normalSumX = 0.0f;
float CircleCollision::normalSumY = 0.0f;
float CircleCollision::frictionSum = 0.0f;

namespace
{

inline float edgeDistance(const BspNode* e, const float* c)
{
    TRACE("edgeDistance");
    return e->normalX * (c[0] - e->x1) + e->normalY * (c[1] - e->y1);
}

// The same, on a call-trace stack the caller took once before its loop.
inline float edgeDistance(CallTraceStack* trace, const BspNode* e, const float* c)
{
    TRACE_ON(trace, "edgeDistance");
    return e->normalX * (c[0] - e->x1) + e->normalY * (c[1] - e->y1);
}

inline float edgePosition(const BspNode* e, const float* c)
{
    TRACE("edgePosition");
    return e->directionX * (c[0] - e->x1) + e->directionY * (c[1] - e->y1);
}

// Visits, in the tree's order, every edge whose line passes within the
// radius of the centre, with the centre's position along the edge; a side
// the circle lies wholly in front of or behind is the only one walked on.
// The stack is kept between calls: this runs for every drop at every step.
template <typename Visit>
void walkEdgesNearCircle(BspNode* node, const float* centre, float r, Visit visit)
{
    TRACE("walkEdgesNearCircle");
    thread_local std::vector<BspNode*> stack;
    stack.clear();
    if (node)
        stack.push_back(node);
    while (!stack.empty())
    {
        BspNode* e = stack.back();
        stack.pop_back();
        float d = edgeDistance(e, centre);
        if (d >= r)
        {
            if (e->front)
                stack.push_back(e->front);
            continue;
        }
        if (d < -r)
        {
            if (e->back)
                stack.push_back(e->back);
            continue;
        }
        visit(e, edgePosition(e, centre));
        if (e->front)
            stack.push_back(e->front);
        if (e->back)
            stack.push_back(e->back);
    }
}

constexpr uint32_t noChild = 0xffffffffu;

// The static tree's walk fields, copied in the walk's visiting order (a node,
// its back subtree, then its front subtree): the walk then reads neighbouring
// records instead of chasing nodes allocated one by one, and the back child
// mostly follows its parent. The collideable flag is read from the node
// itself, as the game switches it while a level runs.
struct PackedEdge
{
    float x1, y1;
    float normalX, normalY;
    uint32_t back, front; // indices, noChild for none
    BspNode* node;
};

struct PackedTree
{
    std::vector<PackedEdge> edges;
    // Room for the deepest walk: a walk keeps at most one front subtree
    // waiting per node on its path.
    std::vector<uint32_t> stack;
    BspNode* root = nullptr;
    unsigned int generation = 0;
    bool built = false;
};

inline float edgeDistance(CallTraceStack* trace, const PackedEdge& e, const float* c)
{
    TRACE_ON(trace, "edgeDistance");
    return e.normalX * (c[0] - e.x1) + e.normalY * (c[1] - e.y1);
}

void packTree(PackedTree& tree)
{
    TRACE("packTree");
    tree.edges.clear();
    tree.root = LevelBspTree::root;
    tree.generation = LevelBspTree::generation;
    tree.built = true;
    struct Waiting
    {
        BspNode* node;
        uint32_t parent;
        bool front;
        std::size_t depth;
    };
    std::vector<Waiting> waiting;
    std::size_t depth = 0;
    if (tree.root)
        waiting.push_back({tree.root, noChild, false, 1});
    while (!waiting.empty())
    {
        Waiting w = waiting.back();
        waiting.pop_back();
        const uint32_t index = static_cast<uint32_t>(tree.edges.size());
        if (w.parent != noChild)
            (w.front ? tree.edges[w.parent].front : tree.edges[w.parent].back) = index;
        const BspNode* n = w.node;
        tree.edges.push_back({n->x1, n->y1, n->normalX, n->normalY, noChild, noChild, w.node});
        depth = std::max(depth, w.depth);
        if (n->front)
            waiting.push_back({n->front, index, true, w.depth + 1});
        if (n->back)
            waiting.push_back({n->back, index, false, w.depth + 1});
    }
    tree.stack.assign(depth, 0);
}

// The packed copy of LevelBspTree::root, made again when the tree changed.
PackedTree& packedTree()
{
    TRACE("packedTree");
    static PackedTree tree;
    if (!tree.built || tree.generation != LevelBspTree::generation || tree.root != LevelBspTree::root)
        packTree(tree);
    return tree;
}

} // namespace

bool CircleCollision::collisionTest(float* centre, float r)
{
    TRACE("CircleCollision::collisionTest");
    contactCount = 0;
    normalSumX = normalSumY = 0.0f;
    frictionSum = 0.0f;
    radius = r;
    position = centre;
    buildDynamicPointsAndNodesList();
    buildPointsAndNodesListRecursive(LevelBspTree::root);
    return runPasses();
}

bool CircleCollision::collisionTestStatic(float* centre, float r)
{
    TRACE("CircleCollision::collisionTestStatic");
    contactCount = 0;
    normalSumX = normalSumY = 0.0f;
    frictionSum = 0.0f;
    radius = r;
    position = centre;
    buildPointsAndNodesListRecursive(LevelBspTree::root);
    return runPasses();
}

bool CircleCollision::runPasses()
{
    TRACE("CircleCollision::runPasses");
    bool touched = false;
    // With nothing collected no pass can touch: the loop would only store the
    // zeroed sums back.
    const bool collected = !points.empty() || !lines.empty();
    for (int pass = 0; collected && pass < 3; ++pass)
    {
        bool pointHit = resolvePointCollisions();
        bool lineHit = resolveLineCollisions();
        if (!pointHit && !lineHit)
            break;
        touched = true;
    }
    contactNormal = Vector2D(0.0f, 0.0f);
    if (contactCount > 0)
    {
        float inv = 1.0f / (float)contactCount;
        contactFriction = frictionSum * inv;
        contactNormal = Vector2D(normalSumX * inv, normalSumY * inv);
    }
    else
        contactFriction = 1.0f;
    points.clear();
    lines.clear();
    return touched;
}

void CircleCollision::addEdge(const BspNode* e)
{
    TRACE("CircleCollision::addEdge");
    float t = edgePosition(e, position);
    if (t >= 0.0f && t <= e->length)
    {
        lines.push_back(const_cast<BspNode*>(e));
        points.push_back({e->x1 + t * e->directionX, e->y1 + t * e->directionY, e->friction});
    }
    else if (t >= -radius && t < 0.0f)
        points.push_back({e->x1, e->y1, e->friction});
    else if (t > e->length && t <= e->length + radius)
        points.push_back({e->x1 + e->length * e->directionX, e->y1 + e->length * e->directionY, e->friction});
}

void CircleCollision::buildDynamicPointsAndNodesList()
{
    TRACE("CircleCollision::buildDynamicPointsAndNodesList");
    // The centre and radius do not change while the list is collected.
    const float centre[2] = {position[0], position[1]};
    const float r = radius;
    CallTraceStack* trace = callTraceStack();
    for (BspNode& e : MoverManager::collideableNodes)
    {
        float d = edgeDistance(trace, &e, centre);
        if (d < -r || d > r)
            continue;
        addEdge(&e);
    }
}

void CircleCollision::buildPointsAndNodesListRecursive(BspNode* node)
{
    TRACE("CircleCollision::buildPointsAndNodesListRecursive");
    // The centre and radius do not change during the walk; held in locals they
    // are not reloaded after every store into the lists.
    const float centre[2] = {position[0], position[1]};
    const float r = radius;
    CallTraceStack* trace = callTraceStack();
    if (node && node == LevelBspTree::root)
    {
        PackedTree& tree = packedTree();
        const PackedEdge* edges = tree.edges.data();
        uint32_t* stack = tree.stack.data();
        std::size_t pending = 0;
        uint32_t i = 0;
        for (;;)
        {
            if (i == noChild)
            {
                if (pending == 0)
                    break;
                i = stack[--pending];
            }
            const PackedEdge& e = edges[i];
            float d = edgeDistance(trace, e, centre);
            if (d >= r)
                i = e.front;
            else if (d < -r)
                i = e.back;
            else
            {
                if (e.node->collideable)
                    addEdge(e.node);
                // Back subtree first, then front.
                if (e.back == noChild)
                    i = e.front;
                else
                {
                    if (e.front != noChild)
                        stack[pending++] = e.front;
                    i = e.back;
                }
            }
        }
        return;
    }

    // A walk from some other node: the tree's own links.
    std::vector<BspNode*> stack;
    if (node)
        stack.push_back(node);
    while (!stack.empty())
    {
        BspNode* e = stack.back();
        stack.pop_back();
        float d = edgeDistance(trace, e, centre);
        if (d >= r)
        {
            if (e->front)
                stack.push_back(e->front);
        }
        else if (d < -r)
        {
            if (e->back)
                stack.push_back(e->back);
        }
        else
        {
            if (e->collideable)
                addEdge(e);
            // Back subtree first, then front.
            if (e->front)
                stack.push_back(e->front);
            if (e->back)
                stack.push_back(e->back);
        }
    }
}

// The centre, radius and sums are held in locals during a pass and stored
// once at its end: stores through the centre's pointer could otherwise alias
// them and force a reload of each after every push.
bool CircleCollision::resolvePointCollisions()
{
    TRACE("CircleCollision::resolvePointCollisions");
    bool hit = false;
    float* const centre = position;
    const float r = radius;
    float cx = centre[0];
    float cy = centre[1];
    float sumX = normalSumX;
    float sumY = normalSumY;
    float frictions = frictionSum;
    unsigned int count = contactCount;
    for (const ContactPoint& p : points)
    {
        Vector2D v(p.x - cx, p.y - cy);
        float len = length2D(&v);
        if (r > len && len > 0.0f)
        {
            Vector2D u(v.x / len, v.y / len);
            float push = r - len;
            cx -= push * u.x;
            cy -= push * u.y;
            sumX += u.x;
            sumY += u.y;
            frictions += p.friction;
            ++count;
            hit = true;
        }
    }
    centre[0] = cx;
    centre[1] = cy;
    normalSumX = sumX;
    normalSumY = sumY;
    frictionSum = frictions;
    contactCount = count;
    return hit;
}

bool CircleCollision::resolveLineCollisions()
{
    TRACE("CircleCollision::resolveLineCollisions");
    bool hit = false;
    float* const centre = position;
    const float r = radius;
    float c[2] = {centre[0], centre[1]};
    float sumX = normalSumX;
    float sumY = normalSumY;
    float frictions = frictionSum;
    unsigned int count = contactCount;
    for (BspNode* l : lines)
    {
        float d = edgeDistance(l, c);
        if (d >= -r)
        {
            float push = r + d;
            c[0] -= push * l->normalX;
            c[1] -= push * l->normalY;
            sumX += l->normalX;
            sumY += l->normalY;
            frictions += l->friction;
            ++count;
            hit = true;
        }
    }
    centre[0] = c[0];
    centre[1] = c[1];
    normalSumX = sumX;
    normalSumY = sumY;
    frictionSum = frictions;
    contactCount = count;
    return hit;
}

void CircleCollision::buildDynamicPointsList()
{
    TRACE("CircleCollision::buildDynamicPointsList");
    for (BspNode& e : MoverManager::collideableNodes)
    {
        float d = edgeDistance(&e, position);
        float t = edgePosition(&e, position);
        if (d < -radius || d > radius || t < -radius || t > e.length + radius)
            continue;
        float c = t < 0.0f ? 0.0f : (t > e.length ? e.length : t);
        points.push_back({e.x1 + c * e.directionX, e.y1 + c * e.directionY, e.friction});
    }
}

void CircleCollision::buildDynamicNodesList()
{
    TRACE("CircleCollision::buildDynamicNodesList");
    for (BspNode& e : MoverManager::collideableNodes)
    {
        float d = edgeDistance(&e, position);
        float t = edgePosition(&e, position);
        if (d < -radius || d > radius || t < 0.0f || t > e.length)
            continue;
        lines.push_back(&e);
    }
}

void CircleCollision::buildPointListRecursive(BspNode* node)
{
    TRACE("CircleCollision::buildPointListRecursive");
    walkEdgesNearCircle(node, position, radius, [](BspNode* e, float t) {
        if (e->collideable && t >= -radius && t <= e->length + radius)
        {
            float c = t < 0.0f ? 0.0f : (t > e->length ? e->length : t);
            points.push_back({e->x1 + c * e->directionX, e->y1 + c * e->directionY, e->friction});
        }
    });
}

void CircleCollision::buildNodeListRecursive(BspNode* node)
{
    TRACE("CircleCollision::buildNodeListRecursive");
    walkEdgesNearCircle(node, position, radius, [](BspNode* e, float t) {
        if (e->collideable && t >= 0.0f && t <= e->length)
            lines.push_back(e);
    });
}
