// The tree a level load builds is pinned to the bit: a faster build must give
// the very nodes, in the very places, that the all-pairs build gave. The
// expected hashes were taken from the build before the faster partition
// choice and the faster merging of the initial edge list.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/Polygon2D.h"
#include "level/SurfaceTypeManager.h"
#include "tests/level/LevelFixture.h"

namespace
{

struct Hash
{
    uint64_t value = 1469598103934665603ull;
    void bytes(const void* data, std::size_t size)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
        {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    void add(float f) { bytes(&f, sizeof(f)); }
    void add(int64_t i) { bytes(&i, sizeof(i)); }
};

// Every node in pre-order (node, back, front), with its fields' bits, the
// index of its polygon and which children it has.
uint64_t treeHash()
{
    std::vector<const Polygon2D*> owners;
    for (const Polygon2D& p : Level::polygons)
        owners.push_back(&p);
    Hash h;
    std::vector<const BspNode*> stack;
    if (LevelBspTree::root)
        stack.push_back(LevelBspTree::root);
    while (!stack.empty())
    {
        const BspNode* n = stack.back();
        stack.pop_back();
        for (float f : {n->x1, n->y1, n->x2, n->y2, n->normalX, n->normalY, n->directionX, n->directionY, n->length,
                        n->friction})
            h.add(f);
        int64_t owner = -1;
        for (std::size_t i = 0; i < owners.size(); ++i)
            if (owners[i] == n->owner)
                owner = static_cast<int64_t>(i);
        h.add(owner);
        h.add(static_cast<int64_t>(n->collideable) * 4 + (n->back ? 2 : 0) + (n->front ? 1 : 0));
        if (n->front)
            stack.push_back(n->front);
        if (n->back)
            stack.push_back(n->back);
    }
    return h.value;
}

// Convex shapes of every slope scattered over a wide area, overlapping one
// another, with rows of boxes that touch (shared walls and straight runs)
// and walls that overlap part-way.
leveltext::Level soup()
{
    leveltext::Level level;
    uint32_t state = 12345;
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    };
    uint32_t id = 1;
    for (int i = 0; i < 150; ++i)
    {
        leveltext::Polygon p;
        p.id = id++;
        const int x = next(4000) - 2000, y = next(4000) - 2000;
        const int w = 10 + next(300), h = 10 + next(300), skew = next(200) - 100;
        if (i % 3 == 0)
            p.points = {x, y, x + w, y + skew, x + w / 2, y + h};
        else
            p.points = {x, y, x + w, y + skew, x + w + skew, y + h, x + skew, y + h - skew};
        level.polygons.push_back(p);
    }
    for (int i = 0; i < 12; ++i)
    {
        leveltext::Polygon p;
        p.id = id++;
        const int x = i * 30, y = 2500 + (i % 3) * 10;
        p.points = {x, y, x + 30, y, x + 30, y + 30, x, y + 30};
        level.polygons.push_back(p);
    }
    for (int i = 0; i < 12; ++i)
    {
        leveltext::Polygon p;
        p.id = id++;
        const int x = i * 30, y = -2500;
        p.points = {x, y, x + 30, y, x + 30, y + 30, x, y + 30};
        p.collision = i % 4 == 3 ? 3 : 0;
        level.polygons.push_back(p);
    }
    level.waterX = 0;
    level.waterY = 0;
    return level;
}

class LevelBspTreeSameTreeTest : public ::testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite()
    {
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
    }
    void SetUp() override
    {
        // The edges carry their surface's friction: the same for every run.
        const float frictions[5] = {0.55f, 0.65f, 0.75f, 0.85f, 0.95f};
        for (int i = 0; i < 5; ++i)
            SurfaceTypeManager::frictions[i] = frictions[i];
    }
    void TearDown() override
    {
        LevelBspTree::clear();
        Level::polygons.clear();
        GLConsole::clear();
        if (!path.empty())
            std::remove(path.c_str());
    }

    uint64_t loadAndHash(const leveltext::Level& level)
    {
        char pattern[] = "/tmp/quenmere-same-tree-XXXXXX";
        int fd = mkstemp(pattern);
        EXPECT_GE(fd, 0);
        close(fd);
        path = pattern;
        const std::string bytes = leveltext::toBinary(level);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(Level::load(path));
        return treeHash();
    }

    std::string path;
};

struct Case
{
    const char* name;
    leveltext::Level (*level)();
    int treeSize;
    uint64_t hash;
};

leveltext::Level grid() { return levelfixture::boxGrid(50, 25); }
leveltext::Level smallGrid() { return levelfixture::boxGrid(7, 5); }

const Case cases[] = {
    {"5000-edge grid", &grid, 5000, 14709908032485536049ull},
    {"small grid", &smallGrid, 140, 4040434255055126282ull},
    {"every record kind", &levelfixture::richLevel, 12, 7818304871973329973ull},
    {"overlapping shapes", &soup, 957, 8625400455367186691ull},
};

TEST_P(LevelBspTreeSameTreeTest, TheBuildGivesTheSameTree)
{
    const Case& c = cases[GetParam()];
    const uint64_t hash = loadAndHash(c.level());
    EXPECT_EQ(LevelBspTree::treeSizeRecursive(LevelBspTree::root), c.treeSize) << c.name;
    EXPECT_EQ(hash, c.hash) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBspTreeSameTreeTest, ::testing::Range(0, 4));

} // namespace
