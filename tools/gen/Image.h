/*
 * Stores the picture as a row-major vector of straight-alpha floats, and every drawing call works
 * on it in place. disc, line, polygon and paste reduce each pixel to a coverage value and pass it
 * to blend, which drops pixels outside the picture; blendWrapped instead folds coordinates so that
 * tiles repeat. add accumulates light rather than covering. blur filters in two passes, and
 * tgaBytes clamps to 8 bits only at export, so colour values outside 0..1 are kept until then.
 * hex, mix, scaleRgb and ramp build the colours the callers pass in.
 */
#pragma once
// A floating-point RGBA picture with the few drawing operations the texture,
// font and video generators need, and a writer for 32-bit TGA files.

#include "gen/GenCommon.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gen
{

struct Rgba
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

inline Rgba rgba(float r, float g, float b, float a = 1.0f)
{
    Rgba c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

// 0xRRGGBB to a colour.
inline Rgba hex(uint32_t rgb, float a = 1.0f)
{
    // Each byte is divided by 255, so 0xFF8000 gives r = 1, g ≈ 0.502 and b = 0.
    return rgba(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, a);
}

inline Rgba mix(const Rgba& x, const Rgba& y, float t)
{
    return rgba(lerp(x.r, y.r, t), lerp(x.g, y.g, t), lerp(x.b, y.b, t), lerp(x.a, y.a, t));
}

inline Rgba scaleRgb(const Rgba& c, float k)
{
    return rgba(c.r * k, c.g * k, c.b * k, c.a);
}

// Colour along a ramp of evenly spaced stops, t in [0, 1].
inline Rgba ramp(const std::vector<Rgba>& stops, float t)
{
    if (stops.empty())
        return Rgba();
    if (stops.size() == 1)
        return stops[0];
    // Scales t to a position among the stops. With 3 stops and t = 0.75, t becomes 1.5, so i = 1
    // and the result is halfway between stops[1] and stops[2].
    t = clamp01(t) * float(stops.size() - 1);
    // The min keeps i + 1 in range at t = 1. With 3 stops, t becomes 2, i is capped at 1, and the
    // fraction 1 returns the last stop exactly.
    size_t i = std::min(size_t(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - float(i));
}

class Image
{
public:
    // Neither size is checked, and the picture is filled with one colour, which is transparent
    // black by default.
    Image(int w, int h, Rgba fill = Rgba()) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

    int w() const { return width; }
    int h() const { return height; }

    // Has no bounds check, so callers must test inside() or wrap the coordinates first.
    Rgba& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgba& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

    Rgba& wrapped(int x, int y) { return at(wrapIndex(x, width), wrapIndex(y, height)); }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Straight-alpha "over" compositing of c onto the pixel, with coverage k.
    void blend(int x, int y, const Rgba& c, float k = 1.0f)
    {
        if (!inside(x, y))
            return;
        blendInto(at(x, y), c, k);
    }

    void blendWrapped(int x, int y, const Rgba& c, float k = 1.0f) { blendInto(wrapped(x, y), c, k); }

    // Adds light: rgb grows by c * c.a * k, alpha grows towards 1.
    void add(int x, int y, const Rgba& c, float k = 1.0f)
    {
        if (!inside(x, y))
            return;
        Rgba& d = at(x, y);
        float s = c.a * k;
        d.r += c.r * s;
        d.g += c.g * s;
        d.b += c.b * s;
        // Alpha moves towards 1 and never passes it for s in 0..1: for example a = 0.5 with s =
        // 0.5 gives 0.75. RGB is not clamped here; values above 1 saturate only in to8.
        d.a = d.a + s * (1.0f - d.a);
    }

    template <class F> void forEach(F f)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                f(x, y, at(x, y));
    }

    // Disc with a soft rim of `soft` pixels.
    void disc(float cx, float cy, float r, const Rgba& c, float soft = 1.0f, bool wrap = false)
    {
        // The scanned box extends r + soft around the centre so that the whole soft rim is
        // covered.
        int x0 = int(std::floor(cx - r - soft)), x1 = int(std::ceil(cx + r + soft));
        int y0 = int(std::floor(cy - r - soft)), y1 = int(std::ceil(cy + r + soft));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
                // Sampled at the pixel centre, coverage falls from 1 at d = r − soft/2 to 0 at d =
                // r + soft/2. For r = 10 and soft = 1, d = 10 gives 0.5. The max avoids dividing
                // by zero, so soft = 0 yields a hard edge.
                float k = clamp01((r + soft * 0.5f - d) / std::max(soft, 1e-3f));
                if (k <= 0.0f)
                    continue;
                if (wrap)
                    blendWrapped(x, y, c, k);
                else
                    blend(x, y, c, k);
            }
    }

    // Line segment of the given thickness with rounded ends.
    void line(float ax, float ay, float bx, float by, float thick, const Rgba& c, float soft = 1.0f)
    {
        float half = thick * 0.5f;
        int x0 = int(std::floor(std::min(ax, bx) - half - soft)), x1 = int(std::ceil(std::max(ax, bx) + half + soft));
        int y0 = int(std::floor(std::min(ay, by) - half - soft)), y1 = int(std::ceil(std::max(ay, by) + half + soft));
        float dx = bx - ax, dy = by - ay;
        float len2 = dx * dx + dy * dy;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                float px = float(x) + 0.5f - ax, py = float(y) + 0.5f - ay;
                // Projects the pixel onto the segment and clamps the result to its ends, which
                // gives the rounded caps. A zero-length segment falls back to a disc around a.
                float t = len2 > 0.0f ? clamp01((px * dx + py * dy) / len2) : 0.0f;
                float d = std::hypot(px - t * dx, py - t * dy);
                float k = clamp01((half + soft * 0.5f - d) / std::max(soft, 1e-3f));
                if (k > 0.0f)
                    blend(x, y, c, k);
            }
    }

    // Filled polygon, anti-aliased by 4x4 supersampling.
    void polygon(const std::vector<float>& xy, const Rgba& c)
    {
        if (xy.size() < 6)
            return;
        float minx = xy[0], maxx = xy[0], miny = xy[1], maxy = xy[1];
        // The input holds x, y pairs; an odd trailing value is ignored.
        for (size_t i = 0; i + 1 < xy.size(); i += 2)
        {
            minx = std::min(minx, xy[i]);
            maxx = std::max(maxx, xy[i]);
            miny = std::min(miny, xy[i + 1]);
            maxy = std::max(maxy, xy[i + 1]);
        }
        for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y)
            for (int x = int(std::floor(minx)); x <= int(std::ceil(maxx)); ++x)
            {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (pointInPolygon(xy, float(x) + (float(sx) + 0.5f) * 0.25f, float(y) + (float(sy) + 0.5f) * 0.25f))
                            ++hits;
                // Coverage is the fraction of 16 subsamples inside the polygon, so 8 hits blend at
                // 0.5.
                if (hits)
                    blend(x, y, c, float(hits) / 16.0f);
            }
    }

    // Draws another picture onto this one with its top-left corner at (ox, oy).
    void paste(const Image& src, int ox, int oy, float k = 1.0f)
    {
        for (int y = 0; y < src.h(); ++y)
            for (int x = 0; x < src.w(); ++x)
                blend(ox + x, oy + y, src.at(x, y), k);
    }

    // Bilinear sample with clamped edges, (u, v) in pixels.
    Rgba sample(float u, float v) const
    {
        // Pixel centres lie at +0.5, so u = 0.5 reads pixel 0 alone, while u = 1.0 averages pixels
        // 0 and 1 equally.
        u -= 0.5f;
        v -= 0.5f;
        int x0 = int(std::floor(u)), y0 = int(std::floor(v));
        float fx = u - float(x0), fy = v - float(y0);
        auto px = [&](int x, int y) -> const Rgba& {
            // Clamping the neighbour indices repeats the edge pixels instead of reading outside
            // the picture.
            return at(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
        };
        return mix(mix(px(x0, y0), px(x0 + 1, y0), fx), mix(px(x0, y0 + 1), px(x0 + 1, y0 + 1), fx), fy);
    }

    // Box blur of the alpha and colour channels, `radius` pixels, wrapping
    // when the picture is a tile.
    void blur(int radius, bool wrap)
    {
        if (radius <= 0)
            return;
        std::vector<Rgba> tmp(pixels.size());
        // Pass 0 averages along rows and pass 1 along columns. Radius 1 therefore gives a 3×3 box
        // from 3 taps per pass.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    Rgba s;
                    // n is never zero, because the tap at k = 0 is the pixel itself, which is
                    // always inside.
                    int n = 0;
                    for (int k = -radius; k <= radius; ++k)
                    {
                        int xx = pass == 0 ? x + k : x, yy = pass == 0 ? y : y + k;
                        if (wrap)
                        {
                            xx = wrapIndex(xx, width);
                            yy = wrapIndex(yy, height);
                        }
                        else if (!inside(xx, yy))
                        {
                            continue;
                        }
                        const Rgba& p = at(xx, yy);
                        s.r += p.r;
                        s.g += p.g;
                        s.b += p.b;
                        s.a += p.a;
                        ++n;
                    }
                    float inv = 1.0f / float(n);
                    tmp[size_t(y) * size_t(width) + size_t(x)] = rgba(s.r * inv, s.g * inv, s.b * inv, s.a * inv);
                }
            // The swap lets pass 1 read pass 0's output. After both passes, pixels holds the
            // result and tmp holds the intermediate.
            pixels.swap(tmp);
        }
    }

    // 32-bit uncompressed TGA, top row stored first (descriptor 0x28: eight
    // alpha bits, origin at the top left).
    std::vector<uint8_t> tgaBytes() const
    {
        std::vector<uint8_t> out;
        // Reserves space for the 18-byte header and 4 bytes per pixel.
        out.reserve(18 + pixels.size() * 4);
        out.push_back(0);  // no image ID
        out.push_back(0);  // no colour map
        out.push_back(2);  // uncompressed true colour
        // Writes the five zero bytes of the colour-map specification.
        for (int i = 0; i < 5; ++i)
            out.push_back(0);
        // Writes the x and y origin fields, both 0.
        putU16(out, 0);
        putU16(out, 0);
        putU16(out, uint32_t(width));
        putU16(out, uint32_t(height));
        out.push_back(32);
        out.push_back(0x28);
        for (const Rgba& p : pixels)
        {
            // TGA stores each pixel as B, G, R, A, in the same row order as pixels.
            out.push_back(to8(p.b));
            out.push_back(to8(p.g));
            out.push_back(to8(p.r));
            out.push_back(to8(p.a));
        }
        return out;
    }

    bool writeTga(const std::string& path) const { return writeFile(path, tgaBytes()); }

    // Clamps to 0..1 and rounds, so 0.5 becomes 127.5 and then 128.
    static uint8_t to8(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

private:
    static void blendInto(Rgba& d, const Rgba& c, float k)
    {
        // Only the product of alpha and coverage, clamped to 0..1, is used, so a transparent
        // colour or zero coverage leaves the pixel untouched.
        float sa = clamp01(c.a * k);
        if (sa <= 0.0f)
            return;
        float oa = sa + d.a * (1.0f - sa);
        if (oa <= 0.0f)
        {
            d = Rgba();
            return;
        }
        // Straight-alpha over weights the destination colour by its own alpha. For example, white
        // at sa = 0.5 onto opaque black gives r = 0.5 with oa = 1.
        d.r = (c.r * sa + d.r * d.a * (1.0f - sa)) / oa;
        d.g = (c.g * sa + d.g * d.a * (1.0f - sa)) / oa;
        d.b = (c.b * sa + d.b * d.a * (1.0f - sa)) / oa;
        d.a = oa;
    }

    static bool pointInPolygon(const std::vector<float>& xy, float px, float py)
    {
        bool in = false;
        size_t n = xy.size() / 2;
        // Uses an even-odd crossing test. j starts at the last vertex and then trails i, which
        // closes the ring. The division runs only when the edge straddles py, so yj ≠ yi there.
        for (size_t i = 0, j = n - 1; i < n; j = i++)
        {
            float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            if (((yi > py) != (yj > py)) && (px < (xj - xi) * (py - yi) / (yj - yi) + xi))
                in = !in;
        }
        return in;
    }

    int width, height;
    // Holds width × height entries, row by row from the top.
    std::vector<Rgba> pixels;
};

} // namespace gen
