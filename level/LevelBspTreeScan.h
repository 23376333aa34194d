#pragma once
// The tree build's two scans over all the other edges, made for every edge:
// the candidate choice counts the edges on either side of a candidate's line,
// and the merging pass looks for the edges an edge may join or cut. Both run
// over the edges' end points laid out in arrays, each in a plain form and in
// a packed form that takes four edges at a time with the same single
// precision operations in the same order. The build uses the packed forms
// where the processor has them: with the plain ones the 5,000-edge test
// level loads 2.3 times (the side counts) and 1.4 times (the merging scan)
// as slowly. tests/level/LevelBspTreeScan_test.cpp runs both forms on the
// same random edges and compares them.

#include <cstddef>
#include <vector>

class BspNode;

// End points of a list of edges, one array per coordinate.
struct EdgeEnds
{
    std::vector<float> x1, y1, x2, y2;

    void add(float startX, float startY, float endX, float endY)
    {
        x1.push_back(startX);
        y1.push_back(startY);
        x2.push_back(endX);
        y2.push_back(endY);
    }
    std::size_t size() const { return x1.size(); }
};

class LevelBspTreeScan
{
public:
    struct SideCounts
    {
        long long fronts = 0;
        long long backs = 0;
    };

    // Over the edges [begin, end): those with both ends on the front side of
    // the line (signed distance 0 or more, as BspNode::distance computes it)
    // and those with both ends behind it. An end that is not a number counts
    // on neither side.
    static SideCounts countSides(const BspNode& line, const EdgeEnds& ends, std::size_t begin, std::size_t end);
    static SideCounts countSidesPlain(const BspNode& line, const EdgeEnds& ends, std::size_t begin, std::size_t end);

    // The first edge from `from` on that the merging pass may change for
    // edge a: its start within 0.01 of a's end on both axes, or both its ends
    // within 0.01 of a's line. ends.size() when there is none. An edge with
    // ends that are not numbers never passes.
    static std::size_t nextCandidate(const BspNode& a, const EdgeEnds& ends, std::size_t from);
    static std::size_t nextCandidatePlain(const BspNode& a, const EdgeEnds& ends, std::size_t from);
};
