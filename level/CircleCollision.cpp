#include "level/CircleCollision.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <utility>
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

// Cells of the walk's start: the side wanted, and a bound on their number.
const float cellSizeWanted = 4.0f;
const std::size_t maxCells = std::size_t(1) << 20;
const int maxCellRadiusChanges = 8;

// The radius of a drop, which nearly every test has, and the least sum of
// squares whose length is not below it (see squaredLengthLimit).
const float dropRadius = 2.0f;
const double dropReach = squaredLengthLimit(dropRadius);

// The signed distance of a centre from an edge's line, >= 0 on the edge's
// front (solid) side; Edge is a BspNode or the packed walk's copy of one.
// It records itself on the call-trace stack, which it takes once, when it is
// made: a function makes one before its loops, so that no loop holds the
// call that may create the stack. A call in a loop, even one never taken,
// sends the loop's floats to memory at every pass (no vector register
// survives a call).
class EdgeDistance
{
public:
    EdgeDistance() : stack(callTraceStack()) {}

    template <typename Edge>
    float operator()(const Edge& e, const float* c) const
    {
        TRACE_ON(stack, "edgeDistance");
        return e.normalX * (c[0] - e.x1) + e.normalY * (c[1] - e.y1);
    }

private:
    CallTraceStack* stack;
};

// The position of a centre's foot point along an edge, 0 at its first end.
inline float edgePosition(const BspNode& e, const float* c)
{
    TRACE("edgePosition");
    return e.directionX * (c[0] - e.x1) + e.directionY * (c[1] - e.y1);
}

// Visits, in the tree's order (an edge, its back subtree, then its front
// subtree), every edge whose line passes within the radius of the centre; a
// side the circle lies wholly in front of or behind is the only one walked on.
template <typename Visit>
void walkTree(BspNode* node, const float* centre, float r, Visit visit)
{
    TRACE("walkTree");
    const EdgeDistance edgeDistance;
    std::vector<BspNode*> stack;
    if (node)
        stack.push_back(node);
    while (!stack.empty())
    {
        BspNode* e = stack.back();
        stack.pop_back();
        const float d = edgeDistance(*e, centre);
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
            visit(e);
            if (e->front)
                stack.push_back(e->front);
            if (e->back)
                stack.push_back(e->back);
        }
    }
}

constexpr uint32_t noChild = 0xffffffffu;
constexpr uint32_t cellUnknown = 0xfffffffeu;
// A cell's value with this bit is a node of the cells' own pruned walks.
constexpr uint32_t prunedWalk = 0x80000000u;
// A bound on the pruned walks' nodes, over all cells; a cell whose walk no
// longer fits walks the whole tree from its first node in reach.
const std::size_t maxPrunedNodes = std::size_t(1) << 18;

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

// Square cells over the tree's extent. A walk from the root takes one-sided
// steps at every node whose line lies beyond reach of the centre, and for
// every centre in a cell (and every radius up to the one the cells were made
// for) many of those steps are the same: a cell holds its own copy of the walk
// with those nodes left out (each kept node's children are the next nodes
// kept on its back and front sides), or noChild when no node is ever in
// reach. The copy visits the same edges in the same order. Most tests of a
// level are of drops in open water, far from every wall, and a drop resting
// on a wall meets only that wall's few nodes.
struct PackedTree
{
    std::vector<PackedEdge> edges;
    // Room for the deepest walk: a walk keeps at most one front subtree
    // waiting per node on its path.
    std::vector<uint32_t> stack;
    BspNode* root = nullptr;
    unsigned int generation = 0;
    bool built = false;

    // Cell (i, j) is the square from (i, j) to (i + 1, j + 1) times the
    // cell size, a power of two: a centre's cell is then found without
    // rounding, and its corners are exact.
    float cellSize = 1.0f;
    float cellScale = 1.0f; // 1 / cellSize
    int firstX = 0, firstY = 0; // the lowest cell of the map
    int cellsX = 0, cellsY = 0;
    float lowX = 0.0f, highX = 0.0f, lowY = 0.0f, highY = 0.0f; // the map's extent in cells
    float cellRadius = -1.0f; // none chosen yet
    int cellRadiusChanges = 0;
    // Per cell: prunedWalk | the root of its walk in pruned, noChild, a node
    // of edges to walk from (when pruned was full), or cellUnknown.
    std::vector<uint32_t> cells;
    std::vector<PackedEdge> pruned;
    std::vector<std::pair<uint32_t, uint32_t>> pruning; // work of pruneCell
};

PackedTree packed;

__attribute__((noinline)) void packTree(PackedTree& tree)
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

    tree.cells.clear();
    tree.pruned.clear();
    tree.cellsX = tree.cellsY = 0;
    tree.cellRadius = -1.0f;
    tree.cellRadiusChanges = 0;
    if (tree.edges.empty() || tree.edges.size() >= prunedWalk)
        return;
    float minX = tree.edges[0].x1, maxX = minX;
    float minY = tree.edges[0].y1, maxY = minY;
    for (const PackedEdge& e : tree.edges)
    {
        const float xs[2] = {e.node->x1, e.node->x2};
        const float ys[2] = {e.node->y1, e.node->y2};
        for (int k = 0; k < 2; ++k)
        {
            minX = std::min(minX, xs[k]);
            maxX = std::max(maxX, xs[k]);
            minY = std::min(minY, ys[k]);
            maxY = std::max(maxY, ys[k]);
        }
    }
    // A level of far-flung or broken coordinates keeps to the plain walk;
    // within these bounds every cell corner is a whole number that a float
    // holds exactly.
    const float margin = 64.0f;
    const float reach = 4.0e6f;
    if (!(minX > -reach && maxX < reach && minY > -reach && maxY < reach))
        return;
    float size = cellSizeWanted;
    int x0 = 0, y0 = 0, nx = 0, ny = 0;
    for (;;)
    {
        x0 = static_cast<int>(std::floor((minX - margin) / size));
        y0 = static_cast<int>(std::floor((minY - margin) / size));
        nx = static_cast<int>(std::floor((maxX + margin) / size)) - x0 + 1;
        ny = static_cast<int>(std::floor((maxY + margin) / size)) - y0 + 1;
        if (static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) <= maxCells)
            break;
        size *= 2.0f;
    }
    tree.cellSize = size;
    tree.cellScale = 1.0f / size;
    tree.firstX = x0;
    tree.firstY = y0;
    tree.cellsX = nx;
    tree.cellsY = ny;
    tree.lowX = static_cast<float>(x0);
    tree.highX = static_cast<float>(x0 + nx);
    tree.lowY = static_cast<float>(y0);
    tree.highY = static_cast<float>(y0 + ny);
    tree.cells.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), cellUnknown);
}

// The cell's corners, and the radius the cells serve.
struct CellBounds
{
    float corners[4][2];
    float r;
};

// Follows the walk from node i for every centre of the cell at once, to the
// first node it cannot tell the side of. The computed distance from an edge's
// line only grows or only shrinks as either coordinate of the centre grows
// (each rounding step keeps order), so over the cell it lies between its
// values at the cell's corners: when these all send the walk the same way,
// every centre in the cell takes that way, for every radius from 0 to r.
uint32_t firstNodeInReach(const PackedTree& tree, uint32_t i, const CellBounds& cell)
{
    TRACE("firstNodeInReach");
    const EdgeDistance edgeDistance;
    while (i != noChild)
    {
        const PackedEdge& e = tree.edges[i];
        bool allFront = true, allBack = true;
        for (const float* c : cell.corners)
        {
            const float d = edgeDistance(e, c);
            allFront = allFront && d >= cell.r;
            allBack = allBack && d < -cell.r;
        }
        if (allFront)
            i = e.front;
        else if (allBack)
            i = e.back;
        else
            break;
    }
    return i;
}

// The cell's pruned copy of the walk, added to tree.pruned in the walk's
// visiting order; the value the cell keeps.
__attribute__((noinline)) uint32_t pruneCell(PackedTree& tree, const CellBounds& cell)
{
    TRACE("pruneCell");
    const std::size_t before = tree.pruned.size();
    uint32_t root = noChild;
    // (node of edges, where to link it: the pruned node and which side).
    auto& work = tree.pruning;
    work.clear();
    work.push_back({0, noChild});
    while (!work.empty())
    {
        const std::pair<uint32_t, uint32_t> w = work.back();
        work.pop_back();
        const uint32_t i = firstNodeInReach(tree, w.first, cell);
        if (i == noChild)
            continue;
        if (tree.pruned.size() >= maxPrunedNodes)
        {
            tree.pruned.resize(before);
            return firstNodeInReach(tree, 0, cell);
        }
        const uint32_t index = static_cast<uint32_t>(tree.pruned.size());
        PackedEdge copy = tree.edges[i];
        copy.back = copy.front = noChild;
        tree.pruned.push_back(copy);
        if (w.second == noChild)
            root = index;
        else
        {
            PackedEdge& parent = tree.pruned[w.second & ~prunedWalk];
            ((w.second & prunedWalk) ? parent.front : parent.back) = index;
        }
        // Back side first, then front, as the walk goes.
        if (tree.edges[i].front != noChild)
            work.push_back({tree.edges[i].front, index | prunedWalk});
        if (tree.edges[i].back != noChild)
            work.push_back({tree.edges[i].back, index});
    }
    return root == noChild ? noChild : (root | prunedWalk);
}

// The cell holding a coordinate already known to lie on the map: the scaled
// value is exact (the scale is a power of two) unless it is too small for a
// normal float, and the correction puts a tiny negative value, whose product
// may have become -0, in the cell below 0.
inline int cellOf(float c, float scale, float size)
{
    int i = static_cast<int>(c * scale);
    return static_cast<float>(i) * size > c ? i - 1 : i;
}

// The packed copy of LevelBspTree::root, made again when the tree changed.
inline PackedTree& packedTree()
{
    if (__builtin_expect(!packed.built || packed.generation != LevelBspTree::generation ||
                             packed.root != LevelBspTree::root,
                         0))
        packTree(packed);
    return packed;
}

// Where the walk of the static tree for this centre and radius starts:
// prunedWalk | a node of the cell's pruned copy, a node of the whole tree (the
// root when the cells cannot tell), or noChild when no node can be in reach
// (or there is no tree).
inline uint32_t walkStart(PackedTree& tree, const float* centre, float r)
{
    TRACE("walkStart");
    if (tree.cells.empty())
        return tree.edges.empty() ? noChild : 0;
    // The cells serve every radius up to theirs: they are made again for
    // the smallest radius met (drops are the smallest circles), a bounded
    // number of times. A larger radius could reach further than the cells
    // allow for; a negative one turns the walk's two tests around.
    if (__builtin_expect(r < tree.cellRadius || tree.cellRadius < 0.0f, 0) && r >= 0.0f &&
        tree.cellRadiusChanges < maxCellRadiusChanges)
    {
        tree.cellRadius = r;
        ++tree.cellRadiusChanges;
        std::fill(tree.cells.begin(), tree.cells.end(), cellUnknown);
        tree.pruned.clear();
    }
    if (!(r >= 0.0f && r <= tree.cellRadius))
        return 0;
    const float fx = centre[0] * tree.cellScale;
    const float fy = centre[1] * tree.cellScale;
    if (!(fx >= tree.lowX && fx < tree.highX && fy >= tree.lowY && fy < tree.highY))
        return 0;
    const int i = cellOf(centre[0], tree.cellScale, tree.cellSize);
    const int j = cellOf(centre[1], tree.cellScale, tree.cellSize);
    if (i < tree.firstX || j < tree.firstY)
        return 0;
    const std::size_t index = static_cast<std::size_t>(j - tree.firstY) * static_cast<std::size_t>(tree.cellsX) +
                              static_cast<std::size_t>(i - tree.firstX);
    uint32_t& cell = tree.cells[index];
    if (__builtin_expect(cell == cellUnknown, 0))
    {
        const float size = tree.cellSize;
        const float x0 = static_cast<float>(i) * size, y0 = static_cast<float>(j) * size;
        const float x1 = static_cast<float>(i + 1) * size, y1 = static_cast<float>(j + 1) * size;
        cell = pruneCell(tree, {{{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}, tree.cellRadius});
    }
    return cell;
}

// The walk from a node of the packed tree or of a cell's pruned copy, with
// nothing waiting, visiting the edges as walkTree does. Out of line, so that
// a test far from every wall does not pay for the walk's registers.
template <typename Visit>
__attribute__((noinline)) void walkPacked(PackedTree& tree, uint32_t start, const float* centre, float r,
                                          Visit visit)
{
    TRACE("walkPacked");
    const EdgeDistance edgeDistance;
    const PackedEdge* edges = tree.edges.data();
    if (start & prunedWalk)
    {
        edges = tree.pruned.data();
        start &= ~prunedWalk;
    }
    uint32_t* stack = tree.stack.data();
    std::size_t pending = 0;
    uint32_t i = start;
    for (;;)
    {
        if (i == noChild)
        {
            if (pending == 0)
                break;
            i = stack[--pending];
        }
        const PackedEdge& e = edges[i];
        const float d = edgeDistance(e, centre);
        if (d >= r)
            i = e.front;
        else if (d < -r)
            i = e.back;
        else
        {
            visit(e.node);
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
}

// A box around the moving edges that every centre whose circle can touch one
// of them lies in. An edge takes part in a test only when the computed
// distance d from its line is within r and the position t along it within
// [-r, length + r]. With a unit normal and direction at right angles (to
// within 1e-3), the offset (a, b) of the centre from the edge's first end is
// at most about |d| + |t| in each coordinate, and the float rounding of d and
// t (a few parts in 10^7 of |a| + |b|) cannot take that past
// 2.03 (length + 2 r): so a centre further than that from the first end, in
// x or in y, is left untouched by the edge. An edge of other data, which a
// level could hold, makes the box unusable and every edge is tested.
struct MovingEdgesBox
{
    bool usable = false;
    // The edges' first ends, each widened by 2.03 times its length; the
    // radius's part is added per test.
    double lowX = 0.0, highX = 0.0, lowY = 0.0, highY = 0.0;
};

bool nearlyUnitAndSquare(const BspNode& e)
{
    const double nx = e.normalX, ny = e.normalY, dx = e.directionX, dy = e.directionY;
    const double tolerance = 1e-3;
    return std::fabs(nx * nx + ny * ny - 1.0) <= tolerance && std::fabs(dx * dx + dy * dy - 1.0) <= tolerance &&
           std::fabs(nx * dx + ny * dy) <= tolerance;
}

MovingEdgesBox boxAround(const std::list<BspNode>& edges)
{
    TRACE("boxAround");
    MovingEdgesBox box;
    box.usable = true;
    box.lowX = box.lowY = std::numeric_limits<double>::infinity();
    box.highX = box.highY = -std::numeric_limits<double>::infinity();
    for (const BspNode& e : edges)
    {
        const double x = e.x1, y = e.y1, length = e.length;
        if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(length) && length >= 0.0 &&
              nearlyUnitAndSquare(e)))
            return MovingEdgesBox();
        const double reach = 2.03 * length;
        box.lowX = std::min(box.lowX, x - reach);
        box.highX = std::max(box.highX, x + reach);
        box.lowY = std::min(box.lowY, y - reach);
        box.highY = std::max(box.highY, y + reach);
    }
    return box;
}

[[maybe_unused]] bool sameBox(const MovingEdgesBox& a, const MovingEdgesBox& b)
{
    return a.usable == b.usable && a.lowX == b.lowX && a.highX == b.highX && a.lowY == b.lowY && a.highY == b.highY;
}

// The box around MoverManager::collideableNodes, made again whenever the
// mover manager says the list changed (every change goes through it).
const MovingEdgesBox& movingEdgesBox()
{
    static MovingEdgesBox box;
    static unsigned int boxGeneration = 0;
    static bool built = false;
    if (!built || boxGeneration != MoverManager::collideableGeneration)
    {
        box = boxAround(MoverManager::collideableNodes);
        boxGeneration = MoverManager::collideableGeneration;
        built = true;
    }
    assert(sameBox(box, boxAround(MoverManager::collideableNodes)));
    return box;
}

} // namespace

// The contact passes of one test. They work on the centre and sums held
// here, in registers while they run, and store them once at the end: through
// the centre's pointer every push would send them back to memory. The passes'
// call-trace scopes open on the stack taken once, when the passes are made,
// so that no pass loop holds the call that may create the stack.
class CircleCollision::Passes
{
public:
    Passes()
        : stack(callTraceStack()), r(radius), x(position[0]), y(position[1]), sumX(normalSumX), sumY(normalSumY),
          frictions(frictionSum), count(contactCount)
    {
    }

    void store() const
    {
        position[0] = x;
        position[1] = y;
        normalSumX = sumX;
        normalSumY = sumY;
        frictionSum = frictions;
        contactCount = count;
    }

    // Each contact point within the radius pushes the centre out to the
    // radius from it.
    bool resolvePoints()
    {
        TRACE_ON(stack, "CircleCollision::resolvePointCollisions");
        // A drop resting on a wall sits at its radius from the contact point
        // after the first pass, and the later passes find it just out of
        // reach: for a drop's radius the sum of squares tells that without
        // the square root.
        const double outOfReach = r == dropRadius ? dropReach : std::numeric_limits<double>::infinity();
        bool hit = false;
        for (const ContactPoint& p : points)
        {
            const Vector2D v(p.x - x, p.y - y);
            const double squares = static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y;
            if (!(squares < outOfReach))
                continue;
            // length2D's length.
            const float len = static_cast<float>(squareRootOfSquares(squares));
            if (r > len && len > 0.0f)
            {
                const Vector2D u(v.x / len, v.y / len);
                const float push = r - len;
                x -= push * u.x;
                y -= push * u.y;
                sumX += u.x;
                sumY += u.y;
                frictions += p.friction;
                ++count;
                hit = true;
            }
        }
        return hit;
    }

    // Each contact line the centre is not at least the radius behind pushes
    // it back to the radius behind the line, each acting on the centre as
    // the previous ones left it.
    bool resolveLines()
    {
        TRACE_ON(stack, "CircleCollision::resolveLineCollisions");
        bool hit = false;
        for (const BspNode* l : lines)
        {
            const float centre[2] = {x, y};
            const float d = edgeDistance(*l, centre);
            if (d >= -r)
            {
                const float push = r + d;
                x -= push * l->normalX;
                y -= push * l->normalY;
                sumX += l->normalX;
                sumY += l->normalY;
                frictions += l->friction;
                ++count;
                hit = true;
            }
        }
        return hit;
    }

private:
    CallTraceStack* stack;
    EdgeDistance edgeDistance;
    float r;
    float x, y;
    float sumX, sumY;
    float frictions;
    unsigned int count;
};

// Most tests collect nothing: no pass could touch, and the passes would
// leave the zeroed count and sums.
inline bool CircleCollision::finishTest()
{
    if (points.empty() && lines.empty())
    {
        contactNormal = Vector2D(0.0f, 0.0f);
        contactFriction = 1.0f;
        return false;
    }
    return runPasses();
}

bool CircleCollision::collisionTest(float* centre, float r)
{
    TRACE("CircleCollision::collisionTest");
    contactCount = 0;
    normalSumX = normalSumY = 0.0f;
    frictionSum = 0.0f;
    radius = r;
    position = centre;
    if (!MoverManager::collideableNodes.empty())
        buildDynamicPointsAndNodesList();
    buildPointsAndNodesListRecursive(LevelBspTree::root);
    return finishTest();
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
    return finishTest();
}

bool CircleCollision::runPasses()
{
    TRACE("CircleCollision::runPasses");
    Passes passes;
    bool touched = false;
    for (int pass = 0; pass < 3; ++pass)
    {
        const bool pointHit = passes.resolvePoints();
        const bool lineHit = passes.resolveLines();
        if (!pointHit && !lineHit)
            break;
        touched = true;
    }
    passes.store();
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
    float t = edgePosition(*e, position);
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
    // Most drops are nowhere near a moving polygon.
    const MovingEdgesBox& box = movingEdgesBox();
    if (box.usable && r >= 0.0f && r <= 1.0e30f)
    {
        const double margin = 4.06 * r + 1.0;
        const double x = centre[0], y = centre[1];
        // Not a number is outside too: such a centre touches no edge.
        if (!(x >= box.lowX - margin && x <= box.highX + margin && y >= box.lowY - margin &&
              y <= box.highY + margin))
            return;
    }
    const EdgeDistance edgeDistance;
    for (const BspNode& e : MoverManager::collideableNodes)
    {
        const float d = edgeDistance(e, centre);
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
    const auto add = [](BspNode* e) {
        if (e->collideable)
            addEdge(e);
    };
    if (node && node == LevelBspTree::root)
    {
        PackedTree& tree = packedTree();
        const uint32_t start = walkStart(tree, centre, r);
        if (start != noChild)
            walkPacked(tree, start, centre, r, add);
        return;
    }
    walkTree(node, centre, r, add);
}

bool CircleCollision::resolvePointCollisions()
{
    Passes passes;
    const bool hit = passes.resolvePoints();
    passes.store();
    return hit;
}

bool CircleCollision::resolveLineCollisions()
{
    Passes passes;
    const bool hit = passes.resolveLines();
    passes.store();
    return hit;
}

void CircleCollision::buildDynamicPointsList()
{
    TRACE("CircleCollision::buildDynamicPointsList");
    const EdgeDistance edgeDistance;
    for (const BspNode& e : MoverManager::collideableNodes)
    {
        float d = edgeDistance(e, position);
        float t = edgePosition(e, position);
        if (d < -radius || d > radius || t < -radius || t > e.length + radius)
            continue;
        float c = t < 0.0f ? 0.0f : (t > e.length ? e.length : t);
        points.push_back({e.x1 + c * e.directionX, e.y1 + c * e.directionY, e.friction});
    }
}

void CircleCollision::buildDynamicNodesList()
{
    TRACE("CircleCollision::buildDynamicNodesList");
    const EdgeDistance edgeDistance;
    for (const BspNode& e : MoverManager::collideableNodes)
    {
        float d = edgeDistance(e, position);
        float t = edgePosition(e, position);
        if (d < -radius || d > radius || t < 0.0f || t > e.length)
            continue;
        lines.push_back(const_cast<BspNode*>(&e));
    }
}

void CircleCollision::buildPointListRecursive(BspNode* node)
{
    TRACE("CircleCollision::buildPointListRecursive");
    walkTree(node, position, radius, [](BspNode* e) {
        const float t = edgePosition(*e, position);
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
    walkTree(node, position, radius, [](BspNode* e) {
        const float t = edgePosition(*e, position);
        if (e->collideable && t >= 0.0f && t <= e->length)
            lines.push_back(e);
    });
}
