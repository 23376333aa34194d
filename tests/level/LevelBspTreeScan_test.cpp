// The tree build's scans come in a plain and a packed form; the build uses
// the packed one. Both must find the very same counts and edges, on edges
// placed where the comparisons are closest: ends on the line, just off it by
// the 0.01 of the merging pass or by one float step, ends that are not
// numbers (the merging pass's erased edges), on random lines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "level/BspNode.h"
#include "level/LevelBspTreeScan.h"

namespace
{

class Random
{
public:
    explicit Random(uint32_t seed) : state(seed) {}
    float unit()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(unit() * static_cast<float>(n)) % n; }

private:
    uint32_t state;
};

BspNode lineThrough(float x, float y, float angle)
{
    BspNode n;
    n.x1 = x;
    n.y1 = y;
    n.directionX = std::cos(angle);
    n.directionY = std::sin(angle);
    n.normalX = -n.directionY;
    n.normalY = n.directionX;
    n.length = 10.0f;
    n.x2 = x + n.directionX * n.length;
    n.y2 = y + n.directionY * n.length;
    return n;
}

// A point at about `along` units along the line and `off` units off it, and
// sometimes nudged by a float step or replaced by the line's own end.
void pointNear(const BspNode& line, float along, float off, Random& random, float& x, float& y)
{
    x = line.x1 + line.directionX * along + line.normalX * off;
    y = line.y1 + line.directionY * along + line.normalY * off;
    const float r = random.unit();
    if (r < 0.1f)
        x = std::nextafter(x, random.unit() < 0.5f ? -1e9f : 1e9f);
    else if (r < 0.2f)
    {
        x = line.x2 + (random.unit() - 0.5f) * 0.04f;
        y = line.y2 + (random.unit() - 0.5f) * 0.04f;
    }
}

EdgeEnds edgesAround(const BspNode& line, std::size_t count, Random& random)
{
    const float offsets[] = {0.0f, -0.0f, 0.01f, -0.01f, 0.0099999f, 0.0100001f, 1e-7f, -1e-7f, 3.0f, -250.0f};
    const float none = std::numeric_limits<float>::quiet_NaN();
    EdgeEnds ends;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (random.unit() < 0.05f)
        {
            ends.add(none, none, none, none);
            continue;
        }
        float x1, y1, x2, y2;
        const auto off = [&]() {
            return random.unit() < 0.7f ? offsets[random.below(10)] : (random.unit() - 0.5f) * 0.05f;
        };
        pointNear(line, (random.unit() - 0.3f) * 40.0f, off(), random, x1, y1);
        pointNear(line, (random.unit() - 0.3f) * 40.0f, off(), random, x2, y2);
        ends.add(x1, y1, x2, y2);
    }
    return ends;
}

} // namespace

TEST(LevelBspTreeScan, SideCountsAreThePlainCounts)
{
    Random random(77u);
    long long fronts = 0, backs = 0;
    for (int round = 0; round < 400; ++round)
    {
        const BspNode line = lineThrough((random.unit() - 0.5f) * 2000.0f, (random.unit() - 0.5f) * 2000.0f,
                                         random.unit() * 6.2831855f);
        const EdgeEnds ends = edgesAround(line, 1 + random.below(70), random);
        const std::size_t begin = random.below(ends.size());
        const std::size_t end = begin + random.below(ends.size() - begin + 1);
        const LevelBspTreeScan::SideCounts packed = LevelBspTreeScan::countSides(line, ends, begin, end);
        const LevelBspTreeScan::SideCounts plain = LevelBspTreeScan::countSidesPlain(line, ends, begin, end);
        ASSERT_EQ(packed.fronts, plain.fronts) << "round " << round;
        ASSERT_EQ(packed.backs, plain.backs) << "round " << round;
        fronts += plain.fronts;
        backs += plain.backs;
    }
    // Both sides, and splits, were met.
    EXPECT_GT(fronts, 300);
    EXPECT_GT(backs, 300);
}

TEST(LevelBspTreeScan, MergingCandidatesAreThePlainOnes)
{
    Random random(4242u);
    int found = 0, none = 0;
    for (int round = 0; round < 2000; ++round)
    {
        // A line through the origin along an axis puts its ends' distances
        // exactly on the 0.01 of the test.
        const BspNode a = round % 4 == 0 ? lineThrough(0.0f, 0.0f, round % 8 == 0 ? 0.0f : 1.5707964f)
                                         : lineThrough((random.unit() - 0.5f) * 2000.0f,
                                                       (random.unit() - 0.5f) * 2000.0f, random.unit() * 6.2831855f);
        const EdgeEnds ends = edgesAround(a, 1 + random.below(40), random);
        const std::size_t from = random.below(ends.size() + 1);
        const std::size_t plain = LevelBspTreeScan::nextCandidatePlain(a, ends, from);
        ASSERT_EQ(LevelBspTreeScan::nextCandidate(a, ends, from), plain) << "round " << round;
        (plain == ends.size() ? none : found) += 1;
    }
    EXPECT_GT(found, 500);
    EXPECT_GT(none, 100);
}
