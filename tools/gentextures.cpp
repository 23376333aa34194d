// Paints every texture of the game as a 32-bit TGA file: the surface tiles of
// the five surface types, level backgrounds, the water, steam and ice
// sprites, effect sprites, level objects and their animations, the mouse
// cursor, the finish animation and the loading screen.
//
// Also the menus' art: the logo, every button with its animations, the
// option chooser's arrows and the level-finished screen's background.
//
// The look: a warm workshop at dusk. Surfaces are sandstone, wood, brass,
// wine-red cloth and pale sand; backgrounds are dark and low in contrast, so
// the cold colours of the fluid (blue water, white steam, pale cyan ice)
// stand out against everything the level is made of.
//
// Usage: gentextures <data folder>

#include "gen/MenuPanels.h"
#include "gen/TextRender.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace gen;

namespace
{

std::string g_dataDir;
bool g_ok = true;

void save(const Image& img, const std::string& rel)
{
    if (!img.writeTga(g_dataDir + "/" + rel))
        g_ok = false;
}

// ---------------------------------------------------------------------------
// Relief lighting for tiles: a height field, lit from the upper left, turns a
// flat colour map into something with depth. Both maps wrap, so tiles stay
// seamless.

struct HeightField
{
    int w, h;
    std::vector<float> v;
    HeightField(int w_, int h_) : w(w_), h(h_), v(size_t(w_) * size_t(h_), 0.0f) {}
    float& at(int x, int y) { return v[size_t(wrapIndex(y, h)) * size_t(w) + size_t(wrapIndex(x, w))]; }
};

void applyRelief(Image& img, HeightField& hf, float strength, float ambient = 0.55f, float specular = 0.0f)
{
    const float lx = -0.55f, ly = -0.65f, lz = 0.52f;   // light from the upper left, towards the viewer
    for (int y = 0; y < img.h(); ++y)
        for (int x = 0; x < img.w(); ++x)
        {
            float dx = (hf.at(x + 1, y) - hf.at(x - 1, y)) * strength;
            float dy = (hf.at(x, y + 1) - hf.at(x, y - 1)) * strength;
            float nx = -dx, ny = -dy, nz = 1.0f;
            float inv = 1.0f / std::sqrt(nx * nx + ny * ny + nz * nz);
            nx *= inv;
            ny *= inv;
            nz *= inv;
            float lambert = std::max(0.0f, nx * lx + ny * ly + nz * lz) / 0.9995f;
            float k = ambient + (1.0f - ambient) * lambert * 1.25f;
            Rgba& p = img.at(x, y);
            p.r *= k;
            p.g *= k;
            p.b *= k;
            if (specular > 0.0f)
            {
                // Blinn half vector between the light and the viewer (0, 0, 1).
                float hx = lx, hy = ly, hz = lz + 1.0f;
                float hl = 1.0f / std::sqrt(hx * hx + hy * hy + hz * hz);
                float s = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) * hl), 24.0f) * specular;
                p.r += s;
                p.g += s * 0.92f;
                p.b += s * 0.8f;
            }
        }
}

// ---------------------------------------------------------------------------
// Surface tiles (256 by 256; one texture pixel is one level unit).

void paintMetal()
{
    const int S = 256;
    Image img(S, S);
    HeightField hf(S, S);
    const int plate = 128;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            float u = float(x) / S, v = float(y) / S;
            int px = x % plate, py = y % plate;
            int edge = std::min(std::min(px, plate - 1 - px), std::min(py, plate - 1 - py));
            float bevel = smoothstep(0.0f, 4.0f, float(edge));
            float brushed = fbm(u, v * 16.0f, 1, 3, 11u) - 0.5f;
            hf.at(x, y) = bevel * 1.6f + brushed * 0.08f;
            // Brass with faint horizontal brushing and a tint per plate.
            int plateId = (x / plate) + 2 * (y / plate);
            float tint = hashUnit(plateId, 3, 5u) * 0.08f;
            float streak = fbm(u, v * 48.0f, 1, 4, 17u);
            Rgba base = ramp({hex(0x6b4a2a), hex(0xa37a45), hex(0xc99f63)}, 0.35f + streak * 0.5f + tint);
            // Verdigris gathers in a few blotches and along the seams.
            float patina = smoothstep(0.62f, 0.78f, fbm(u, v, 4, 4, 23u)) * 0.75f + (1.0f - bevel) * 0.25f;
            base = mix(base, hex(0x4f8a74), clamp01(patina) * 0.55f);
            img.at(x, y) = base;
        }
    // Rivets near every plate corner.
    for (int py = 0; py < S; py += plate)
        for (int px = 0; px < S; px += plate)
            for (int c = 0; c < 4; ++c)
            {
                float cx = float(px) + ((c & 1) ? plate - 10.5f : 10.5f);
                float cy = float(py) + ((c & 2) ? plate - 10.5f : 10.5f);
                for (int y = -6; y <= 6; ++y)
                    for (int x = -6; x <= 6; ++x)
                    {
                        float d = std::hypot(float(x), float(y));
                        if (d > 5.0f)
                            continue;
                        float dome = std::sqrt(std::max(0.0f, 25.0f - d * d)) / 5.0f;
                        int ix = int(cx) + x, iy = int(cy) + y;
                        hf.at(ix, iy) += dome * 2.2f;
                        img.wrapped(ix, iy) = mix(img.wrapped(ix, iy), hex(0xb08850), 0.6f);
                    }
            }
    applyRelief(img, hf, 2.2f, 0.5f, 0.35f);
    save(img, "gfx/surfaces/metal.tga");
}

void paintWood()
{
    const int S = 256;
    Image img(S, S);
    HeightField hf(S, S);
    const int plank = 32;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            int row = y / plank;
            float u = float(x) / S, v = float(y) / S;
            // One butt joint per plank, staggered from row to row.
            int joint = int(hashUnit(row, 1, 31u) * S);
            int jx = wrapIndex(x - joint, S);
            int ey = std::min(y % plank, plank - 1 - y % plank);
            int ex = std::min(jx, S - 1 - jx);
            float groove = smoothstep(0.0f, 2.5f, float(std::min(ey, ex)));
            // Grain: long wavy lines along the plank, knotted by noise.
            float warp = fbm(u * 2.0f + float(row) * 0.37f, v, 4, 3, 41u) * 3.0f;
            float grain = 0.5f + 0.5f * std::sin((float(y) * 0.55f + warp * 6.0f + float(row) * 1.7f) * 1.3f);
            float fine = fbm(u, v * 24.0f, 2, 3, 43u);
            float shade = hashUnit(row, jx < S / 2 ? 0 : 1, 47u) * 0.18f;
            Rgba base = ramp({hex(0x5a3218), hex(0x8a5428), hex(0xb47a42)}, 0.25f + grain * 0.35f + fine * 0.35f - shade);
            img.at(x, y) = scaleRgb(base, 0.75f + 0.25f * groove);
            hf.at(x, y) = groove * 1.2f + grain * 0.12f;
        }
    applyRelief(img, hf, 1.8f, 0.6f, 0.08f);
    save(img, "gfx/surfaces/wood.tga");
}

void paintStone()
{
    const int S = 256;
    Image img(S, S);
    HeightField hf(S, S);
    const int bw = 128, bh = 64;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            int row = y / bh;
            int sx = wrapIndex(x + (row & 1) * (bw / 2), S);
            int col = sx / bw;
            int ex = std::min(sx % bw, bw - 1 - sx % bw), ey = std::min(y % bh, bh - 1 - y % bh);
            float mortar = smoothstep(1.0f, 4.0f, float(std::min(ex, ey)));
            float u = float(x) / S, v = float(y) / S;
            float rough = fbm(u, v, 8, 5, 61u);
            float f1, f2;
            cellular(u, v, 6, 67u, f1, f2);
            float crack = smoothstep(0.0f, 0.06f, f2 - f1);
            float tone = hashUnit(col, row, 71u);
            Rgba face = ramp({hex(0x7a5c40), hex(0xa8835e), hex(0xc9a77e)}, 0.3f + rough * 0.5f + (tone - 0.5f) * 0.3f);
            Rgba joint = hex(0x4a3a2c);
            img.at(x, y) = mix(joint, scaleRgb(face, 0.85f + 0.15f * crack), mortar);
            hf.at(x, y) = mortar * (1.4f + rough * 0.6f) - (1.0f - crack) * 0.25f;
        }
    applyRelief(img, hf, 2.0f, 0.55f, 0.05f);
    save(img, "gfx/surfaces/stone.tga");
}

void paintCloth()
{
    const int S = 128;
    Image img(S, S);
    HeightField hf(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            // Plain weave: threads four pixels wide, warp over weft on a checker.
            int tx = x / 4, ty = y / 4;
            bool warpOnTop = ((tx + ty) & 1) == 0;
            float across = warpOnTop ? float(x % 4) : float(y % 4);
            float along = warpOnTop ? float(y % 4) : float(x % 4);
            float thread = std::sin((across + 0.5f) / 4.0f * kPi);
            float bulge = std::sin((along + 0.5f) / 4.0f * kPi);
            hf.at(x, y) = thread * (0.6f + 0.4f * bulge);
            float u = float(x) / S, v = float(y) / S;
            float fuzz = fbm(u, v, 16, 3, 81u);
            // Wine red with thin gold stripes every 32 threads each way.
            bool stripe = (x % 64 >= 30 && x % 64 < 34) || (y % 64 >= 30 && y % 64 < 34);
            Rgba base = stripe ? hex(0xc89a3c) : ramp({hex(0x4e0d18), hex(0x7c1a28), hex(0x9a2a36)}, 0.3f + fuzz * 0.6f);
            img.at(x, y) = scaleRgb(base, warpOnTop ? 1.0f : 0.9f);
        }
    applyRelief(img, hf, 1.5f, 0.6f, 0.0f);
    save(img, "gfx/surfaces/cloth.tga");
}

void paintSand()
{
    const int S = 256;
    Image img(S, S);
    HeightField hf(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            float u = float(x) / S, v = float(y) / S;
            float warp = fbm(u, v, 4, 3, 91u);
            float ripple = 0.5f + 0.5f * std::sin((v * 9.0f + warp * 1.5f) * kTwoPi);
            float grain = hashUnit(x, y, 97u);
            float dune = fbm(u, v, 2, 3, 93u);
            hf.at(x, y) = ripple * 0.8f + grain * 0.25f;
            Rgba base = ramp({hex(0xb4925e), hex(0xd6b97f), hex(0xeed7a0)}, 0.3f + dune * 0.4f + grain * 0.25f);
            if (grain > 0.985f)
                base = hex(0x8a6e4a);   // darker grit
            img.at(x, y) = base;
        }
    applyRelief(img, hf, 1.4f, 0.62f, 0.0f);
    save(img, "gfx/surfaces/sand.tga");
}

// Neutral slate tile: the texture of any polygon that names none.
void paintDefault()
{
    const int S = 64;
    Image img(S, S);
    HeightField hf(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            float u = float(x) / S, v = float(y) / S;
            float n = fbm(u, v, 4, 4, 5u);
            int e = std::min(std::min(x, S - 1 - x), std::min(y, S - 1 - y));
            float edge = smoothstep(0.0f, 2.0f, float(e));
            img.at(x, y) = ramp({hex(0x55575c), hex(0x7b7e84)}, n);
            hf.at(x, y) = edge + n * 0.3f;
        }
    applyRelief(img, hf, 1.5f, 0.6f, 0.0f);
    save(img, "gfx/default.tga");
}

// ---------------------------------------------------------------------------
// Backgrounds: dark, low contrast, warm; they sit behind everything.

void paintBackgroundRock()
{
    const int S = 512;
    Image img(S, S);
    HeightField hf(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            float u = float(x) / S, v = float(y) / S;
            float f1, f2;
            cellular(u, v, 7, 101u, f1, f2);
            float n = fbm(u, v, 4, 5, 103u);
            float h = (f2 - f1) * 0.8f + n * 0.6f;
            hf.at(x, y) = h;
            img.at(x, y) = ramp({hex(0x1a1216), hex(0x2c2026), hex(0x3e2e30)}, 0.2f + n * 0.7f);
        }
    applyRelief(img, hf, 3.0f, 0.6f, 0.0f);
    save(img, "gfx/backgrounds/rock.tga");
}

void paintBackgroundBrick()
{
    const int S = 256;
    Image img(S, S);
    HeightField hf(S, S);
    const int bw = 64, bh = 32;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            int row = y / bh;
            int sx = wrapIndex(x + (row & 1) * (bw / 2), S);
            int col = sx / bw;
            int ex = std::min(sx % bw, bw - 1 - sx % bw), ey = std::min(y % bh, bh - 1 - y % bh);
            float mortar = smoothstep(1.0f, 3.0f, float(std::min(ex, ey)));
            float u = float(x) / S, v = float(y) / S;
            float n = fbm(u, v, 16, 3, 111u);
            float tone = hashUnit(col, row, 113u);
            Rgba brick = ramp({hex(0x221210), hex(0x321a15), hex(0x43261f)}, 0.25f + n * 0.4f + tone * 0.35f);
            img.at(x, y) = mix(hex(0x130d0b), brick, mortar);
            hf.at(x, y) = mortar + n * 0.3f;
        }
    applyRelief(img, hf, 1.6f, 0.6f, 0.0f);
    save(img, "gfx/backgrounds/brick.tga");
}

void paintBackgroundPanels()
{
    const int S = 256;
    Image img(S, S);
    HeightField hf(S, S);
    const int pw = 64;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            int col = x / pw;
            int ex = std::min(x % pw, pw - 1 - x % pw);
            float groove = smoothstep(0.0f, 3.0f, float(ex));
            float u = float(x) / S, v = float(y) / S;
            float warp = fbm(u, v, 4, 3, 121u + uint32_t(col));
            float grain = 0.5f + 0.5f * std::sin((float(x) * 0.35f + warp * 10.0f) * 1.1f);
            float n = fbm(u * 16.0f, v, 1, 3, 127u);
            img.at(x, y) = scaleRgb(ramp({hex(0x1d120b), hex(0x2e1d12), hex(0x3f2a1a)}, 0.2f + grain * 0.3f + n * 0.4f), 0.7f + 0.3f * groove);
            hf.at(x, y) = groove + grain * 0.1f;
        }
    applyRelief(img, hf, 1.6f, 0.65f, 0.0f);
    save(img, "gfx/backgrounds/panels.tga");
}

// ---------------------------------------------------------------------------
// Fluid sprites. The renderer multiplies them by the colours of
// cfg\water.cfg, so they are white (or near white) shapes with alpha.

void paintFluid()
{
    const int S = 32;
    // Water: a round drop, firm edge, a little brighter in the middle.
    {
        Image img(S, S, rgba(1, 1, 1, 0));
        img.forEach([&](int x, int y, Rgba& p) {
            float d = std::hypot(float(x) + 0.5f - S * 0.5f, float(y) + 0.5f - S * 0.5f) / (S * 0.5f);
            float a = 1.0f - smoothstep(0.72f, 0.98f, d);
            float lum = 1.0f - 0.18f * d * d;
            // Light caught at the upper left.
            float hl = std::hypot(float(x) + 0.5f - S * 0.36f, float(y) + 0.5f - S * 0.34f) / (S * 0.5f);
            lum += 0.25f * (1.0f - smoothstep(0.0f, 0.35f, hl));
            p = rgba(std::min(1.0f, lum), std::min(1.0f, lum), 1.0f, a);
        });
        save(img, "gfx/water/water.tga");
    }
    // Steam: a soft, slightly lumpy puff.
    {
        Image img(S, S, rgba(1, 1, 1, 0));
        img.forEach([&](int x, int y, Rgba& p) {
            float dx = float(x) + 0.5f - S * 0.5f, dy = float(y) + 0.5f - S * 0.5f;
            float d = std::hypot(dx, dy) / (S * 0.5f);
            float n = fbm(float(x) / S, float(y) / S, 4, 3, 131u);
            float a = std::exp(-d * d * 3.2f) * (0.75f + 0.5f * n);
            a *= 1.0f - smoothstep(0.85f, 1.0f, d);
            p = rgba(1, 1, 1, clamp01(a));
        });
        save(img, "gfx/water/steam.tga");
    }
    // Ice: a faceted crystal, hexagonal outline with lighter and darker faces.
    {
        Image img(S, S, rgba(1, 1, 1, 0));
        img.forEach([&](int x, int y, Rgba& p) {
            float dx = float(x) + 0.5f - S * 0.5f, dy = float(y) + 0.5f - S * 0.5f;
            float ang = std::atan2(dy, dx);
            float r = std::hypot(dx, dy) / (S * 0.5f);
            // Distance to a hexagon of "radius" 0.9.
            float sector = std::fmod(ang + kPi + kPi / 6.0f, kPi / 3.0f) - kPi / 6.0f;
            float hexR = 0.9f * std::cos(kPi / 6.0f) / std::cos(sector);
            float a = 1.0f - smoothstep(hexR - 0.1f, hexR, r);
            int face = int(std::floor((ang + kPi) / (kPi / 3.0f))) % 6;
            float faceLum[6] = {0.82f, 0.9f, 1.0f, 0.95f, 0.78f, 0.7f};
            float lum = faceLum[face] + (1.0f - r) * 0.12f;
            // A bright rim just inside the outline.
            lum += 0.2f * (smoothstep(hexR - 0.22f, hexR - 0.12f, r) - smoothstep(hexR - 0.12f, hexR - 0.05f, r));
            p = rgba(std::min(1.0f, lum * 0.97f), std::min(1.0f, lum), 1.0f, a);
        });
        save(img, "gfx/water/ice.tga");
    }
}

// ---------------------------------------------------------------------------
// Effect sprites for the emitters (all white-ish; emitters tint them).

void paintEffects()
{
    const int S = 32;
    auto radial = [&](const std::string& name, std::function<float(float)> profile) {
        Image img(S, S, rgba(1, 1, 1, 0));
        img.forEach([&](int x, int y, Rgba& p) {
            float d = std::hypot(float(x) + 0.5f - S * 0.5f, float(y) + 0.5f - S * 0.5f) / (S * 0.5f);
            p.a = clamp01(profile(d));
        });
        save(img, name);
    };
    radial("gfx/fx/glow.tga", [](float d) { return std::exp(-d * d * 4.0f) * (1.0f - smoothstep(0.9f, 1.0f, d)); });
    radial("gfx/fx/spark.tga", [](float d) {
        return clamp01(std::exp(-d * d * 40.0f) + 0.35f * std::exp(-d * d * 6.0f)) * (1.0f - smoothstep(0.9f, 1.0f, d));
    });
    radial("gfx/fx/bubble.tga", [](float d) {
        float ring = std::exp(-(d - 0.78f) * (d - 0.78f) * 180.0f);
        return ring + 0.12f * (1.0f - smoothstep(0.7f, 0.8f, d));
    });
    // Smoke: lumpy and soft.
    {
        Image img(S, S, rgba(1, 1, 1, 0));
        img.forEach([&](int x, int y, Rgba& p) {
            float d = std::hypot(float(x) + 0.5f - S * 0.5f, float(y) + 0.5f - S * 0.5f) / (S * 0.5f);
            float n = fbm(float(x) / S, float(y) / S, 4, 4, 141u);
            p = rgba(1, 1, 1, clamp01(std::exp(-d * d * 2.5f) * (0.4f + 0.9f * n) * (1.0f - smoothstep(0.8f, 1.0f, d))));
        });
        save(img, "gfx/fx/smoke.tga");
    }
    // Droplet: a little teardrop pointing up (it flies upward when sprayed).
    {
        Image img(S, S, rgba(1, 1, 1, 0));
        std::vector<float> tear;
        for (int i = 0; i <= 32; ++i)
        {
            float t = float(i) / 32.0f * kTwoPi;
            float r = 7.0f;
            float x = S * 0.5f + r * std::sin(t) * (0.5f + 0.5f * std::sin(t * 0.5f));
            float y = S * 0.6f - r * std::cos(t) * 1.4f + 2.0f;
            tear.push_back(x);
            tear.push_back(y);
        }
        img.polygon(tear, rgba(1, 1, 1, 0.9f));
        img.disc(S * 0.45f, S * 0.58f, 2.0f, rgba(1, 1, 1, 1), 1.5f);
        save(img, "gfx/fx/droplet.tga");
    }
    // Snowflake: six arms with little side branches.
    {
        Image img(S, S, rgba(1, 1, 1, 0));
        float c = S * 0.5f;
        for (int k = 0; k < 6; ++k)
        {
            float a = float(k) * kPi / 3.0f;
            float ex = c + std::cos(a) * 13.0f, ey = c + std::sin(a) * 13.0f;
            img.line(c, c, ex, ey, 1.6f, rgba(1, 1, 1, 1));
            for (int side = -1; side <= 1; side += 2)
            {
                float bx = c + std::cos(a) * 8.0f, by = c + std::sin(a) * 8.0f;
                float ba = a + float(side) * 0.7f;
                img.line(bx, by, bx + std::cos(ba) * 4.5f, by + std::sin(ba) * 4.5f, 1.3f, rgba(1, 1, 1, 1));
            }
        }
        save(img, "gfx/fx/snowflake.tga");
    }
    // Ember: hot core with a warm tint already in it.
    {
        Image img(S, S, rgba(1, 1, 1, 0));
        img.forEach([&](int x, int y, Rgba& p) {
            float d = std::hypot(float(x) + 0.5f - S * 0.5f, float(y) + 0.5f - S * 0.5f) / (S * 0.5f);
            float a = std::exp(-d * d * 9.0f) * (1.0f - smoothstep(0.9f, 1.0f, d));
            p = mix(rgba(1.0f, 0.55f, 0.2f, a), rgba(1.0f, 0.95f, 0.8f, a), std::exp(-d * d * 30.0f));
        });
        save(img, "gfx/fx/ember.tga");
    }
}

// ---------------------------------------------------------------------------
// The mouse cursor: a pale arrow with a dark rim (the game draws a black copy
// two pixels lower right as its shadow).

void paintCursor()
{
    const int S = 32;
    Image img(S, S, rgba(1, 1, 1, 0));
    std::vector<float> outer = {1, 1, 1, 24, 7, 19, 11.5f, 28, 15.5f, 26, 11, 17.5f, 19, 17.5f};
    std::vector<float> inner = {3, 5, 3, 19.5f, 7.3f, 15.8f, 12.3f, 25.3f, 13.3f, 24.8f, 8.6f, 15.5f, 14.3f, 15.5f};
    img.polygon(outer, hex(0x1a2230));
    img.polygon(inner, hex(0xe8f4ff));
    // A drop of water on the arrow's shaft.
    img.disc(6.0f, 13.0f, 2.2f, hex(0x4aa3ff), 1.0f);
    save(img, "gfx/cursor.tga");
}

// ---------------------------------------------------------------------------
// Level objects. Sizes are in level units (a texture pixel is a unit).

void paintLamp()
{
    Image img(64, 96, rgba(1, 1, 1, 0));
    // Warm halo first, then the lantern on top of it.
    img.forEach([&](int x, int y, Rgba& p) {
        float d = std::hypot(float(x) + 0.5f - 32.0f, float(y) + 0.5f - 56.0f) / 32.0f;
        float a = 0.45f * std::exp(-d * d * 2.5f) * (1.0f - smoothstep(0.85f, 1.0f, std::hypot(float(x) - 32.0f, float(y) - 48.0f) / 48.0f));
        p = rgba(1.0f, 0.78f, 0.45f, a);
    });
    img.line(32, 0, 32, 34, 2.0f, hex(0x2a2420));             // chain
    img.polygon({22, 34, 42, 34, 46, 40, 18, 40}, hex(0x5b4630)); // cap
    img.polygon({20, 40, 44, 40, 42, 70, 22, 70}, rgba(1.0f, 0.86f, 0.55f, 0.95f)); // glass
    img.disc(32, 56, 6.0f, rgba(1.0f, 0.97f, 0.85f, 1.0f), 3.0f);  // flame
    for (float x : {20.0f, 32.0f, 44.0f})
        img.line(x, 40, x - (x - 32) * 0.08f, 70, 2.0f, hex(0x4a3826)); // frame bars
    img.polygon({18, 70, 46, 70, 40, 76, 24, 76}, hex(0x5b4630));  // base
    save(img, "gfx/objects/lamp.tga");
}

// A glowing coil heater; eight frames of flickering glow.
void paintHeater()
{
    for (int f = 0; f < 8; ++f)
    {
        Image img(128, 48, rgba(1, 1, 1, 0));
        float flicker = 0.8f + 0.2f * std::sin(float(f) / 8.0f * kTwoPi) + 0.05f * hashUnit(f, 0, 151u);
        img.forEach([&](int x, int y, Rgba& p) {
            float dx = (float(x) + 0.5f - 64.0f) / 64.0f, dy = (float(y) + 0.5f - 20.0f) / 24.0f;
            float a = 0.55f * flicker * std::exp(-(dx * dx * 1.5f + dy * dy * 2.0f));
            p = rgba(1.0f, 0.45f, 0.15f, a);
        });
        img.polygon({4, 30, 124, 30, 120, 46, 8, 46}, hex(0x3a2c24));        // housing
        img.polygon({6, 30, 122, 30, 122, 33, 6, 33}, hex(0x6b5440));         // lip
        for (int k = 0; k < 7; ++k)
        {
            float x = 14.0f + float(k) * 16.6f;
            float heat = 0.75f + 0.25f * std::sin(float(f) / 8.0f * kTwoPi + float(k) * 1.3f);
            Rgba coil = mix(hex(0xb8321a), hex(0xffd070), heat * flicker - 0.3f);
            img.line(x, 10, x + 8.3f, 26, 3.0f, coil);
            img.line(x + 8.3f, 26, x + 16.6f, 10, 3.0f, coil);
        }
        save(img, frameName("gfx/objects/heater", f, ".tga"));
    }
}

// A frosty vent with a slowly turning snowflake; eight frames.
void paintFreezer()
{
    for (int f = 0; f < 8; ++f)
    {
        Image img(128, 48, rgba(1, 1, 1, 0));
        img.forEach([&](int x, int y, Rgba& p) {
            float dx = (float(x) + 0.5f - 64.0f) / 64.0f, dy = (float(y) + 0.5f - 30.0f) / 24.0f;
            p = rgba(0.7f, 0.9f, 1.0f, 0.4f * std::exp(-(dx * dx * 1.5f + dy * dy * 2.0f)));
        });
        img.polygon({4, 2, 124, 2, 120, 18, 8, 18}, hex(0x3b4650));         // housing
        img.polygon({6, 15, 122, 15, 122, 18, 6, 18}, hex(0x8fa6b6));       // grille lip
        for (int k = 0; k < 10; ++k)
            img.line(14.0f + float(k) * 11.0f, 5, 14.0f + float(k) * 11.0f, 14, 2.0f, hex(0x1e262d));
        float a0 = float(f) / 8.0f * kPi / 3.0f;
        float cx = 64.0f, cy = 31.0f;
        for (int k = 0; k < 6; ++k)
        {
            float a = a0 + float(k) * kPi / 3.0f;
            img.line(cx, cy, cx + std::cos(a) * 11.0f, cy + std::sin(a) * 11.0f, 2.0f, hex(0xe6f6ff));
            float bx = cx + std::cos(a) * 7.0f, by = cy + std::sin(a) * 7.0f;
            for (int s = -1; s <= 1; s += 2)
                img.line(bx, by, bx + std::cos(a + s * 0.8f) * 3.5f, by + std::sin(a + s * 0.8f) * 3.5f, 1.5f, hex(0xe6f6ff));
        }
        // Icicles hanging from the lip.
        for (int k = 0; k < 6; ++k)
        {
            float x = 20.0f + float(k) * 17.0f;
            float len = 5.0f + 4.0f * hashUnit(k, 2, 157u);
            img.polygon({x - 2.5f, 18, x + 2.5f, 18, x, 18 + len}, rgba(0.85f, 0.95f, 1.0f, 0.9f));
        }
        save(img, frameName("gfx/objects/freezer", f, ".tga"));
    }
}

// A fan behind a ring, for force areas; eight frames of a turning rotor.
void paintFan()
{
    for (int f = 0; f < 8; ++f)
    {
        Image img(64, 64, rgba(1, 1, 1, 0));
        float c = 32.0f;
        img.disc(c, c, 29.0f, hex(0x2b2f33), 1.0f);
        img.disc(c, c, 25.0f, hex(0x14181b), 1.0f);
        float a0 = float(f) / 8.0f * (kTwoPi / 4.0f);
        for (int k = 0; k < 4; ++k)
        {
            float a = a0 + float(k) * kTwoPi / 4.0f;
            std::vector<float> blade;
            for (int i = 0; i <= 8; ++i)
            {
                float t = float(i) / 8.0f;
                float aa = a + t * 0.9f;
                blade.push_back(c + std::cos(aa) * 22.0f);
                blade.push_back(c + std::sin(aa) * 22.0f);
            }
            blade.push_back(c + std::cos(a + 0.5f) * 5.0f);
            blade.push_back(c + std::sin(a + 0.5f) * 5.0f);
            img.polygon(blade, hex(0xb38a52));
        }
        img.disc(c, c, 5.5f, hex(0xd8b878), 1.0f);
        // Guard wires across the front.
        for (int k = -2; k <= 2; ++k)
            img.line(c + float(k) * 9.0f, 8, c + float(k) * 9.0f, 56, 1.2f, rgba(0.6f, 0.6f, 0.62f, 0.8f));
        save(img, frameName("gfx/objects/fan", f, ".tga"));
    }
}

// Checkpoint flag on a pole, waving; eight frames.
void paintFlag()
{
    for (int f = 0; f < 8; ++f)
    {
        Image img(48, 80, rgba(1, 1, 1, 0));
        img.line(8, 6, 8, 78, 3.0f, hex(0x5a4632));
        img.disc(8, 5, 3.0f, hex(0xd8b060), 1.0f);
        std::vector<float> top, bottom;
        for (int i = 0; i <= 12; ++i)
        {
            float t = float(i) / 12.0f;
            float wave = std::sin(t * 5.0f - float(f) / 8.0f * kTwoPi) * 3.0f * t;
            top.push_back(9.5f + t * 34.0f);
            top.push_back(10.0f + wave);
        }
        for (int i = 12; i >= 0; --i)
        {
            float t = float(i) / 12.0f;
            float wave = std::sin(t * 5.0f - float(f) / 8.0f * kTwoPi) * 3.0f * t;
            bottom.push_back(9.5f + t * 34.0f);
            bottom.push_back(32.0f + wave);
        }
        std::vector<float> cloth = top;
        cloth.insert(cloth.end(), bottom.begin(), bottom.end());
        img.polygon(cloth, hex(0x2f8fd8));
        // A white drop emblem in the middle of the flag.
        float wave = std::sin(0.5f * 5.0f - float(f) / 8.0f * kTwoPi) * 1.5f;
        img.disc(26.5f, 22.0f + wave, 5.0f, hex(0xf2f8ff), 1.0f);
        img.polygon({22.0f, 20.0f + wave, 31.0f, 20.0f + wave, 26.5f, 12.0f + wave}, hex(0xf2f8ff));
        save(img, frameName("gfx/objects/flag", f, ".tga"));
    }
}

// The level's end: a bright whirlpool that draws the water in; twelve frames.
void paintExit()
{
    const int S = 128, N = 12;
    for (int f = 0; f < N; ++f)
    {
        Image img(S, S, rgba(1, 1, 1, 0));
        float phase = float(f) / float(N);
        img.forEach([&](int x, int y, Rgba& p) {
            float dx = float(x) + 0.5f - S * 0.5f, dy = float(y) + 0.5f - S * 0.5f;
            float r = std::hypot(dx, dy) / (S * 0.5f);
            if (r >= 1.0f)
                return;
            float ang = std::atan2(dy, dx);
            float spiral = 0.5f + 0.5f * std::sin(ang * 3.0f + std::log(r + 0.05f) * 6.0f + phase * kTwoPi);
            float ring = 1.0f - smoothstep(0.8f, 1.0f, r);
            float core = std::exp(-r * r * 10.0f);
            Rgba c = ramp({hex(0x103a5a), hex(0x2f8fd8), hex(0x9fe3ff), hex(0xffffff)}, clamp01(spiral * 0.6f + core * 0.8f + 0.1f));
            c.a = clamp01((0.35f + 0.65f * spiral) * ring * (0.6f + 0.4f * (1.0f - r)) + core);
            p = c;
        });
        // Golden rim.
        for (int k = 0; k < 180; ++k)
        {
            float a = float(k) / 180.0f * kTwoPi;
            img.disc(S * 0.5f + std::cos(a) * 58.0f, S * 0.5f + std::sin(a) * 58.0f, 1.6f, hex(0xd9b25c), 1.0f);
        }
        save(img, frameName("gfx/objects/exit", f, ".tga"));
    }
}

// A cog for machinery; eight frames turning through one tooth.
void paintGear()
{
    const int S = 96, N = 8, teeth = 12;
    for (int f = 0; f < N; ++f)
    {
        Image img(S, S, rgba(1, 1, 1, 0));
        float rot = float(f) / float(N) * (kTwoPi / float(teeth));
        img.forEach([&](int x, int y, Rgba& p) {
            float dx = float(x) + 0.5f - S * 0.5f, dy = float(y) + 0.5f - S * 0.5f;
            float r = std::hypot(dx, dy);
            float ang = std::atan2(dy, dx) - rot;
            float tooth = 0.5f + 0.5f * std::cos(ang * float(teeth));
            float outer = 38.0f + 7.0f * smoothstep(0.3f, 0.7f, tooth);
            float a = clamp01(outer - r + 0.5f) * clamp01(r - 9.5f);
            // Spokes: the body between hub and rim is cut into four windows.
            float spoke = std::fabs(std::sin(ang * 2.0f));
            float window = smoothstep(0.3f, 0.45f, spoke) * clamp01(r - 16.5f) * clamp01(29.5f - r);
            a *= 1.0f - window;
            float lum = 0.75f + 0.25f * (dx * -0.6f + dy * -0.7f) / std::max(r, 1.0f);
            p = scaleRgb(hex(0x8c6a3e), lum);
            p.a = a;
        });
        img.disc(S * 0.5f, S * 0.5f, 6.0f, hex(0x3a2c1e), 1.0f);
        save(img, frameName("gfx/objects/gear", f, ".tga"));
    }
}

// Row of spikes that edges a kill pit, and a warning sign for it.
void paintHazards()
{
    {
        Image img(128, 32, rgba(1, 1, 1, 0));
        for (int k = 0; k < 8; ++k)
        {
            float x = float(k) * 16.0f;
            img.polygon({x + 1, 32, x + 15, 32, x + 8, 3}, hex(0x6d7378));
            img.polygon({x + 8, 3, x + 15, 32, x + 10, 32}, hex(0x3f4448));
        }
        save(img, "gfx/objects/spikes.tga");
    }
    {
        Image img(64, 64, rgba(1, 1, 1, 0));
        img.polygon({32, 4, 61, 56, 3, 56}, hex(0x2a1e14));
        img.polygon({32, 10, 55, 52, 9, 52}, hex(0xe8b53a));
        // A falling drop with a strike through it: water is lost here.
        img.disc(32, 38, 7.0f, hex(0x2f8fd8), 1.0f);
        img.polygon({25.5f, 36, 38.5f, 36, 32, 22}, hex(0x2f8fd8));
        img.line(22, 26, 42, 48, 3.5f, hex(0xb8281e));
        save(img, "gfx/objects/warning.tga");
    }
}

// A pointing hand sign and pipes for dressing the levels.
void paintDressing()
{
    {
        Image img(64, 64, rgba(1, 1, 1, 0));
        img.line(32, 30, 32, 64, 4.0f, hex(0x4a3826));
        img.polygon({6, 10, 46, 10, 58, 21, 46, 32, 6, 32}, hex(0x8a5a2e));
        img.polygon({9, 13, 45, 13, 54, 21, 45, 29, 9, 29}, hex(0xb07a40));
        img.polygon({50, 21, 34, 15, 34, 19, 16, 19, 16, 23, 34, 23, 34, 27}, hex(0xf3e6c8));
        save(img, "gfx/objects/sign_right.tga");
    }
    {
        Image img(64, 32, rgba(1, 1, 1, 0));
        img.forEach([&](int x, int y, Rgba& p) {
            float v = (float(y) + 0.5f - 16.0f) / 12.0f;
            if (std::fabs(v) > 1.0f)
                return;
            float lum = 0.6f + 0.4f * std::sqrt(1.0f - v * v) - 0.2f * v;
            p = scaleRgb(hex(0x9a7446), lum);
            p.a = clamp01((1.0f - std::fabs(v)) * 12.0f);
            if (x < 6 || x >= 58)
                p = scaleRgb(hex(0x7a5a36), lum * 1.1f);
        });
        save(img, "gfx/objects/pipe.tga");
    }
    {
        Image img(64, 64, rgba(1, 1, 1, 0));
        img.disc(32, 32, 26.0f, hex(0x7a1e1e), 1.0f);
        img.disc(32, 32, 20.0f, rgba(0, 0, 0, 0), 1.0f);
        // Cut the inside back out.
        img.forEach([&](int x, int y, Rgba& p) {
            float r = std::hypot(float(x) + 0.5f - 32.0f, float(y) + 0.5f - 32.0f);
            if (r < 20.0f)
                p.a = 0.0f;
        });
        for (int k = 0; k < 4; ++k)
        {
            float a = float(k) * kPi / 2.0f + 0.4f;
            img.line(32, 32, 32 + std::cos(a) * 22.0f, 32 + std::sin(a) * 22.0f, 4.0f, hex(0x7a1e1e));
        }
        img.disc(32, 32, 5.0f, hex(0xb08a4a), 1.0f);
        save(img, "gfx/objects/valve.tga");
    }
}

// ---------------------------------------------------------------------------
// Full-screen pieces: the finish animation and the loading screen.

void paintFinish(FontFace& title)
{
    const int W = 512, H = 384, N = 16;
    title.setPixelSize(50);
    Mask text = title.line("Level complete", 1.5f);
    Mask glow = dilateBlur(text, 9);
    for (int f = 0; f < N; ++f)
    {
        Image img(W, H, rgba(1, 1, 1, 0));
        float phase = float(f) / float(N);
        // Rings spreading from the centre, as from a drop on still water.
        img.forEach([&](int x, int y, Rgba& p) {
            float dx = (float(x) + 0.5f - W * 0.5f), dy = (float(y) + 0.5f - H * 0.5f) * 1.5f;
            float r = std::hypot(dx, dy);
            float a = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                float rr = (phase + float(k) / 3.0f) * 300.0f;
                float band = std::exp(-(r - rr) * (r - rr) / 40.0f) * (1.0f - rr / 300.0f);
                a += band * 0.55f;
            }
            p = rgba(0.6f, 0.85f, 1.0f, clamp01(a));
        });
        // Sparkles that twinkle around the words.
        Rng rng(7001);
        for (int k = 0; k < 40; ++k)
        {
            float x = rng.range(40.0f, W - 40.0f), y = rng.range(110.0f, H - 110.0f);
            float life = fract(rng.uniform() + phase * 2.0f);
            float s = std::sin(life * kPi);
            img.disc(x, y, 1.0f + 2.0f * s, rgba(1.0f, 0.97f, 0.85f, s), 1.5f);
        }
        paintMask(img, glow, W * 0.5f, H * 0.5f, [](float, float) { return rgba(0.05f, 0.15f, 0.3f, 0.8f); });
        float shimmer = phase;
        paintMask(img, text, W * 0.5f, H * 0.5f, [&](float u, float v) {
            float s = 0.5f + 0.5f * std::sin((u * 3.0f - v * 0.8f - shimmer * 2.0f) * kTwoPi * 0.5f);
            return mix(hex(0xcfefff), hex(0xffffff), s);
        });
        save(img, frameName("gfx/finish/finish", f, ".tga"));
    }
}

void paintLoading(FontFace& title)
{
    const int W = 800, H = 600;
    Image img(W, H);
    img.forEach([&](int x, int y, Rgba& p) {
        float u = float(x) / W, v = float(y) / H;
        float n = fbm(u * 2.0f, v * 2.0f, 4, 4, 171u);
        p = ramp({hex(0x120c12), hex(0x22161c), hex(0x2e1f22)}, 0.2f + (1.0f - v) * 0.4f + n * 0.3f);
        // A still pool of water across the lower part of the screen.
        if (v > 0.78f)
        {
            float depth = (v - 0.78f) / 0.22f;
            float wave = 0.5f + 0.5f * std::sin(u * 60.0f + std::sin(u * 7.0f) * 3.0f + depth * 20.0f);
            p = mix(hex(0x1a4d78), hex(0x0a1c30), depth);
            p = scaleRgb(p, 0.9f + 0.15f * wave * (1.0f - depth));
        }
    });
    // The surface line catches a little light.
    img.line(0, H * 0.78f, W, H * 0.78f, 2.0f, rgba(0.55f, 0.8f, 1.0f, 0.7f));
    title.setPixelSize(96);
    Mask name = title.line("Quenmere", 6.0f);
    paintMask(img, dilateBlur(name, 10), W * 0.5f, H * 0.3f, [](float, float) { return rgba(0.0f, 0.0f, 0.0f, 0.6f); });
    paintMask(img, name, W * 0.5f, H * 0.3f, [](float, float v) { return mix(hex(0xf4e7c8), hex(0xc79b52), v); });
    // Its reflection in the pool, faint and stretched.
    for (int y = 0; y < name.h; ++y)
        for (int x = 0; x < name.w; ++x)
        {
            float k = name.at(x, name.h - 1 - y) * 0.18f * (1.0f - float(y) / float(name.h));
            int tx = int(W * 0.5f) - name.w / 2 + x + int(2.0f * std::sin(float(y) * 0.7f));
            int ty = int(H * 0.78f) + 4 + y;
            img.blend(tx, ty, hex(0xc9e6ff), k);
        }
    FontFace small("DejaVuSerif.ttf");
    small.setPixelSize(24);
    Mask sub = small.line("tilt the world, guide the water", 1.0f);
    paintMask(img, sub, W * 0.5f, H * 0.3f + 78.0f, [](float, float) { return hex(0xb9a98a); });
    save(img, "gfx/loading/background.tga");

    // The loading sprite: a drop falling into a ring of ripples; twelve frames.
    const int S = 96, N = 12;
    for (int f = 0; f < N; ++f)
    {
        Image fr(S, S, rgba(1, 1, 1, 0));
        float t = float(f) / float(N);
        float dropY = -10.0f + t * 1.6f * 70.0f;
        if (dropY < 62.0f)
        {
            float cx = S * 0.5f;
            fr.disc(cx, dropY, 6.5f, hex(0x6cc0ff), 1.2f);
            fr.polygon({cx - 6.0f, dropY - 1.5f, cx + 6.0f, dropY - 1.5f, cx, dropY - 15.0f}, hex(0x6cc0ff));
            fr.disc(cx - 2.0f, dropY - 2.0f, 1.8f, hex(0xe6f6ff), 1.0f);
        }
        float ringT = t - 0.42f;
        for (int k = 0; k < 2; ++k)
        {
            float rt = ringT - float(k) * 0.18f;
            if (rt <= 0.0f)
                continue;
            float r = rt * 70.0f;
            float a = clamp01(1.0f - rt * 1.8f);
            for (int s = 0; s < 90; ++s)
            {
                float ang = float(s) / 90.0f * kTwoPi;
                fr.disc(S * 0.5f + std::cos(ang) * r, 72.0f + std::sin(ang) * r * 0.3f, 1.2f, rgba(0.6f, 0.85f, 1.0f, a), 1.0f);
            }
        }
        save(fr, frameName("gfx/loading/drop", f, ".tga"));
    }
}

// ---------------------------------------------------------------------------
// Menus. Buttons are drawn at their texture's own size on the 800 by 600
// menu screen, so a texel is a screen unit. Every button has a plate at
// rest, an in-focus animation that fills the plate with water (played
// forwards when focused, backwards when the focus leaves, resting on its last
// frame) and a clicked animation, a splash that rests on its last frame.

const int kButtonW = 232, kButtonH = 48, kFillFrames = 6, kSplashFrames = 6;

// The plate of a button: a brass rim around a dark inset, filled with water
// up to `fill` (0 to 1), with a ring of light `flash` (0 to 1) for the click.
Image buttonPlate(int w, int h, float fill, float flash, float phase)
{
    Image img(w, h, rgba(1, 1, 1, 0));
    float r = float(h) * 0.5f - 1.0f;
    img.forEach([&](int x, int y, Rgba& p) {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        // Distance to the rounded rectangle's outline (a capsule).
        float cx = clampf(px, r + 1.0f, float(w) - r - 1.0f);
        float d = std::hypot(px - cx, py - float(h) * 0.5f) - r;
        if (d > 0.5f)
            return;
        float edge = clamp01(0.5f - d);
        float inset = clamp01(-d - 3.0f);
        Rgba rim = mix(hex(0x7a5a30), hex(0xe0bb72), clamp01(0.5f - (py - float(h) * 0.5f) / float(h)));
        Rgba inner = ramp({hex(0x2a1c1e), hex(0x1a1216)}, py / float(h));
        // Water rising from the bottom, with a wavy surface.
        float level = float(h) * (1.0f - fill) + 2.0f * std::sin(px * 0.09f + phase * kTwoPi);
        if (fill > 0.0f && py > level)
        {
            float depth = clamp01((py - level) / float(h));
            inner = mix(hex(0x3a9ae0), hex(0x14406e), depth);
            if (py - level < 2.0f)
                inner = mix(inner, hex(0xcdeeff), 0.7f);
        }
        Rgba c = mix(rim, inner, inset);
        c = mix(c, hex(0xe6f6ff), clamp01(flash) * 0.6f * (1.0f - inset * 0.5f));
        c.a = edge;
        p = c;
    });
    return img;
}

void paintButtonSet(FontFace& face, const std::string& name, const std::string& label)
{
    face.setPixelSize(24);
    Mask text = face.line(label, 0.5f);
    auto withLabel = [&](Image img, float glow) {
        paintMask(img, text, kButtonW * 0.5f, kButtonH * 0.5f + 1.0f,
                  [&](float, float v) { return mix(mix(hex(0xf4e7c8), hex(0xc79b52), v), hex(0xffffff), glow); });
        return img;
    };
    const std::string base = "gfx/menu/buttons/" + name;
    save(withLabel(buttonPlate(kButtonW, kButtonH, 0.0f, 0.0f, 0.0f), 0.0f), base + "_out.tga");
    for (int f = 0; f < kFillFrames; ++f)
    {
        float t = float(f + 1) / float(kFillFrames);
        save(withLabel(buttonPlate(kButtonW, kButtonH, t * 0.85f, 0.0f, t), t * 0.6f), frameName(base + "_in", f, ".tga"));
    }
    for (int f = 0; f < kSplashFrames; ++f)
    {
        float t = float(f) / float(kSplashFrames - 1);
        float flash = std::sin(t * kPi) * (1.0f - t * 0.4f);
        Image img = withLabel(buttonPlate(kButtonW, kButtonH, 0.85f + 0.15f * t, flash, 1.0f + t), 0.6f + 0.4f * flash);
        // Drops thrown up from the plate, falling back as the splash ends.
        Rng rng(9100 + uint64_t(f));
        Rng shape(9177);
        for (int k = 0; k < 10; ++k)
        {
            float x0 = shape.range(20.0f, kButtonW - 20.0f);
            float vy = shape.range(14.0f, 26.0f);
            float y = kButtonH * 0.35f - vy * t * 2.0f + 30.0f * t * t;
            if (y > 2.0f && y < kButtonH - 2.0f)
                img.disc(x0 + shape.range(-6.0f, 6.0f) * t, y, 1.8f, rgba(0.85f, 0.95f, 1.0f, 1.0f - t * 0.5f), 1.0f);
            (void)rng;
        }
        save(img, frameName(base + "_click", f, ".tga"));
    }
}

// The option chooser's arrows, pointing left or right. The chooser puts
// them right against its text, so each picture keeps a clear margin on the
// side that faces the text.
void paintArrowSet(const std::string& name, bool right)
{
    const int S = 32, margin = 8;
    auto arrow = [&](float fill, float flash) {
        Image plate = buttonPlate(S, S, fill, flash, fill);
        std::vector<float> tri = right ? std::vector<float>{12, 9, 23, 16, 12, 23} : std::vector<float>{20, 9, 9, 16, 20, 23};
        plate.polygon(tri, mix(hex(0xf4e7c8), hex(0xffffff), clamp01(fill + flash)));
        Image img(S + margin, S, rgba(1, 1, 1, 0));
        img.paste(plate, right ? margin : 0, 0);
        return img;
    };
    const std::string base = "gfx/menu/buttons/" + name;
    save(arrow(0.0f, 0.0f), base + "_out.tga");
    for (int f = 0; f < kFillFrames; ++f)
        save(arrow(float(f + 1) / float(kFillFrames) * 0.85f, 0.0f), frameName(base + "_in", f, ".tga"));
    for (int f = 0; f < kSplashFrames; ++f)
    {
        float t = float(f) / float(kSplashFrames - 1);
        save(arrow(0.85f, std::sin(t * kPi)), frameName(base + "_click", f, ".tga"));
    }
}

// The dark, framed cards behind the menus' text.
void paintMenuPanels()
{
    int count = 0;
    const MenuPanel* panels = menuPanels(count);
    for (int i = 0; i < count; ++i)
        save(menuPanelImage(panels[i].w, panels[i].h), panels[i].file);
}

void paintMenus(FontFace& title)
{
    FontFace face("DejaVuSerif-Bold.ttf");
    const std::pair<const char*, const char*> buttons[] = {
        {"start", "Start"},        {"load", "Load map"},       {"options", "Options"},  {"instructions", "Instructions"},
        {"highscores", "High scores"}, {"credits", "Credits"}, {"quit", "Quit"},        {"continue", "Continue"},
        {"restart", "Restart"},    {"mainmenu", "Main menu"},  {"back", "Back"},        {"yes", "Yes"},
        {"no", "No"},              {"play", "Play"},           {"ok", "OK"},
    };
    for (const auto& [name, label] : buttons)
        paintButtonSet(face, name, label);
    paintArrowSet("arrow_left", false);
    paintArrowSet("arrow_right", true);
    paintMenuPanels();

    // The logo shown at the top of every menu.
    {
        const int W = 480, H = 130;
        Image img(W, H, rgba(1, 1, 1, 0));
        title.setPixelSize(76);
        Mask name = title.line("Quenmere", 5.0f);
        paintMask(img, dilateBlur(name, 8), W * 0.5f, 56.0f, [](float, float) { return rgba(0.0f, 0.0f, 0.0f, 0.55f); });
        paintMask(img, name, W * 0.5f, 54.0f, [](float, float v) { return mix(hex(0xf4e7c8), hex(0xc79b52), v); });
        // A line of water under the name, with a drop on it.
        for (int x = 40; x < W - 40; ++x)
        {
            float k = 1.0f - std::fabs(float(x) - W * 0.5f) / (W * 0.5f - 40.0f);
            float y = 110.0f + 1.5f * std::sin(float(x) * 0.08f);
            img.blend(x, int(y), hex(0x6cc0ff), k);
            img.blend(x, int(y) + 1, hex(0x2f8fd8), k * 0.7f);
        }
        img.disc(W * 0.5f, 120.0f, 4.0f, hex(0x6cc0ff), 1.2f);
        save(img, "gfx/menu/logo.tga");
    }
    // The level-finished screen's background: a calm pool at dusk.
    {
        const int W = 800, H = 600;
        Image img(W, H);
        img.forEach([&](int x, int y, Rgba& p) {
            float u = float(x) / W, v = float(y) / H;
            float n = fbm(u * 2.0f, v * 2.0f, 4, 4, 181u);
            p = ramp({hex(0x181018), hex(0x2a1a22), hex(0x3a2428)}, 0.15f + (1.0f - v) * 0.3f + n * 0.3f);
            if (v > 0.82f)
            {
                float depth = (v - 0.82f) / 0.18f;
                float wave = 0.5f + 0.5f * std::sin(u * 50.0f + std::sin(u * 9.0f) * 2.0f + depth * 18.0f);
                p = scaleRgb(mix(hex(0x1a4d78), hex(0x0a1c30), depth), 0.9f + 0.15f * wave * (1.0f - depth));
            }
        });
        img.line(0, H * 0.82f, W, H * 0.82f, 2.0f, rgba(0.55f, 0.8f, 1.0f, 0.7f));
        // A soft frame behind the score table.
        img.forEach([&](int x, int y, Rgba& p) {
            float dx = std::max(0.0f, std::fabs(float(x) - 400.0f) - 250.0f), dy = std::max(0.0f, std::fabs(float(y) - 290.0f) - 150.0f);
            float d = std::hypot(dx, dy);
            float k = 0.35f * (1.0f - smoothstep(0.0f, 30.0f, d));
            p = mix(p, hex(0x0c080c), k);
        });
        // The water gauge is drawn before this picture and shows through a
        // clear window in a brass frame (cfg\menu_levelFinished.cfg places
        // the gauge at 96, 150, 56 by 300).
        const int gaugeLeft = 96, gaugeTop = 150, gaugeRight = 152, gaugeBottom = 450, frame = 4;
        img.forEach([&](int x, int y, Rgba& p) {
            bool inWindow = x >= gaugeLeft && x < gaugeRight && y >= gaugeTop && y < gaugeBottom;
            bool inFrame = x >= gaugeLeft - frame && x < gaugeRight + frame && y >= gaugeTop - frame &&
                           y < gaugeBottom + frame;
            if (inWindow)
                p.a = 0.0f;
            else if (inFrame)
                p = hex(0xb08a4a);
        });
        save(img, "gfx/menu/finished.tga");
    }
}

} // namespace

#include "gen/LevelArt.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: gentextures <data folder>\n");
        return 2;
    }
    g_dataDir = argv[1];
    paintDefault();
    paintMetal();
    paintWood();
    paintStone();
    paintCloth();
    paintSand();
    paintBackgroundRock();
    paintBackgroundBrick();
    paintBackgroundPanels();
    paintFluid();
    paintEffects();
    paintCursor();
    paintLamp();
    paintHeater();
    paintFreezer();
    paintFan();
    paintFlag();
    paintExit();
    paintGear();
    paintHazards();
    paintDressing();
    levelart::paintLevelArt();
    FontFace title("DejaVuSerif-Bold.ttf");
    paintFinish(title);
    paintLoading(title);
    paintMenus(title);
    return g_ok ? 0 : 1;
}
