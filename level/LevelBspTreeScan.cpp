/*
 * Counts, for a candidate splitting line, the edges lying wholly in front of it or wholly behind
 * it, and finds the next edge that touches a given edge's end or lies along its line. Each packed
 * routine uses SSE2 to handle edges four at a time. It hands the leftover tail to its plain
 * counterpart, or the whole range when SSE2 is absent, so the plain routine decides the result for
 * every index it covers. Both read the four coordinate arrays of EdgeEnds at the same index, and
 * EdgeEnds::add keeps those arrays equal in length.
 */
#include "level/LevelBspTreeScan.h"

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/CallTrace.h"
#include "level/BspNode.h"

// An end's signed distance is its offset from the line's first point, projected on the line's
// normal. An edge counts as front only when both ends are at 0 or more, and as back only when both
// are below 0, so an edge that crosses the line adds to neither. Example: a line at (0,0) with
// normal (0,1) and an edge from (1,2) to (3,-1) give d1 = 2 and d2 = -1, so the edge is counted
// nowhere.
LevelBspTreeScan::SideCounts LevelBspTreeScan::countSidesPlain(const BspNode& line, const EdgeEnds& e,
                                                               std::size_t begin, std::size_t end)
{
    TRACE("LevelBspTreeScan::countSidesPlain");
    const float cx = line.x1, cy = line.y1, nx = line.normalX, ny = line.normalY;
    SideCounts counts;
    for (std::size_t i = begin; i < end; ++i)
    {
        const float d1 = (e.x1[i] - cx) * nx + (e.y1[i] - cy) * ny;
        const float d2 = (e.x2[i] - cx) * nx + (e.y2[i] - cy) * ny;
        counts.fronts += d1 >= 0.0f && d2 >= 0.0f;
        counts.backs += d1 < 0.0f && d2 < 0.0f;
    }
    return counts;
}

// Takes four edges per step while at least four remain, then passes the remaining indices to
// countSidesPlain. With begin 0 and end 10, the packed loop covers 0 to 7 and the plain one covers
// 8 and 9. Without SSE2, i stays at begin and the plain routine covers the whole range.
LevelBspTreeScan::SideCounts LevelBspTreeScan::countSides(const BspNode& line, const EdgeEnds& e, std::size_t begin,
                                                          std::size_t end)
{
    TRACE("LevelBspTreeScan::countSides");
    std::size_t i = begin;
    SideCounts counts;
#if defined(__SSE2__)
    // The lanes' comparisons, like the plain ones, are false for not a number.
    const __m128 cx = _mm_set1_ps(line.x1), cy = _mm_set1_ps(line.y1);
    const __m128 nx = _mm_set1_ps(line.normalX), ny = _mm_set1_ps(line.normalY);
    const __m128 zero = _mm_setzero_ps();
    // Each lane keeps its own 32-bit count for every fourth edge of the range, and the lanes are
    // summed as long long only after the loop.
    __m128i fronts = _mm_setzero_si128(), backs = _mm_setzero_si128();
    for (; i + 4 <= end; i += 4)
    {
        const __m128 d1 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&e.x1[i]), cx), nx),
                                     _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&e.y1[i]), cy), ny));
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&e.x2[i]), cx), nx),
                                     _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&e.y2[i]), cy), ny));
        const __m128 front = _mm_and_ps(_mm_cmpge_ps(d1, zero), _mm_cmpge_ps(d2, zero));
        const __m128 back = _mm_and_ps(_mm_cmplt_ps(d1, zero), _mm_cmplt_ps(d2, zero));
        // A true lane is -1: subtracting it counts one.
        fronts = _mm_sub_epi32(fronts, _mm_castps_si128(front));
        backs = _mm_sub_epi32(backs, _mm_castps_si128(back));
    }
    // The counters are spilled to a 16-byte aligned array, which _mm_store_si128 requires, so that
    // their four lanes can be added.
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), fronts);
    counts.fronts = static_cast<long long>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), backs);
    counts.backs = static_cast<long long>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
#endif
    const SideCounts rest = countSidesPlain(line, e, i, end);
    counts.fronts += rest.fronts;
    counts.backs += rest.backs;
    return counts;
}

// Scans forward from `from` and stops at the first edge that passes either test. Both tests use a
// strict less-than 0.01, and the along test measures both ends against a's line through its first
// point and normal. A `from` at or past e.size() returns e.size() at once.
std::size_t LevelBspTreeScan::nextCandidatePlain(const BspNode& a, const EdgeEnds& e, std::size_t from)
{
    TRACE("LevelBspTreeScan::nextCandidatePlain");
    for (std::size_t i = from; i < e.size(); ++i)
    {
        const bool meets = std::fabs(a.x2 - e.x1[i]) < 0.01f && std::fabs(a.y2 - e.y1[i]) < 0.01f;
        const bool along = std::fabs((e.x1[i] - a.x1) * a.normalX + (e.y1[i] - a.y1) * a.normalY) < 0.01f &&
                           std::fabs((e.x2[i] - a.x1) * a.normalX + (e.y2[i] - a.y1) * a.normalY) < 0.01f;
        if (meets || along)
            return i;
    }
    return e.size();
}

// Tests four edges per step and returns the lowest passing index in the first group that has one.
// When no group passes, the fewer than four edges left go to nextCandidatePlain, whose e.size()
// then means none. Without SSE2, all of the edges go there.
std::size_t LevelBspTreeScan::nextCandidate(const BspNode& a, const EdgeEnds& e, std::size_t from)
{
    TRACE("LevelBspTreeScan::nextCandidate");
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128 ax1 = _mm_set1_ps(a.x1), ay1 = _mm_set1_ps(a.y1);
    const __m128 ax2 = _mm_set1_ps(a.x2), ay2 = _mm_set1_ps(a.y2);
    const __m128 nx = _mm_set1_ps(a.normalX), ny = _mm_set1_ps(a.normalY);
    const __m128 near = _mm_set1_ps(0.01f);
    // Clearing the sign bit is fabs.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (; i + 4 <= e.size(); i += 4)
    {
        const __m128 bx1 = _mm_loadu_ps(&e.x1[i]), by1 = _mm_loadu_ps(&e.y1[i]);
        const __m128 bx2 = _mm_loadu_ps(&e.x2[i]), by2 = _mm_loadu_ps(&e.y2[i]);
        const __m128 meets = _mm_and_ps(_mm_cmplt_ps(_mm_and_ps(_mm_sub_ps(ax2, bx1), magnitude), near),
                                        _mm_cmplt_ps(_mm_and_ps(_mm_sub_ps(ay2, by1), magnitude), near));
        const __m128 ds = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(bx1, ax1), nx), _mm_mul_ps(_mm_sub_ps(by1, ay1), ny));
        const __m128 de = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(bx2, ax1), nx), _mm_mul_ps(_mm_sub_ps(by2, ay1), ny));
        const __m128 along = _mm_and_ps(_mm_cmplt_ps(_mm_and_ps(ds, magnitude), near),
                                        _mm_cmplt_ps(_mm_and_ps(de, magnitude), near));
        // movemask puts lane k's result in bit k, and counting trailing zeros picks the lowest
        // lane, so the earliest edge wins: mask 0b0110 gives i + 1. The mask is nonzero here, as
        // __builtin_ctz requires.
        const int mask = _mm_movemask_ps(_mm_or_ps(meets, along));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    return nextCandidatePlain(a, e, i);
}
