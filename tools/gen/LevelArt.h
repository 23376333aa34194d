// The art that gives each shipped level a look of its own: three more
// backgrounds, two more surface tiles and the pulley that hangs over every
// ferry and lift. Included by gentextures.cpp after its helpers (save,
// HeightField, applyRelief), whose look it follows: dark, warm, low-contrast
// backgrounds and surfaces lit from the upper left.

#ifndef QUENMERE_TOOLS_GEN_LEVELART_H
#define QUENMERE_TOOLS_GEN_LEVELART_H

namespace levelart
{

// The Sieve: cold tiles, faintly blue, with frost in the grout.
inline void paintBackgroundTiles()
{
    const int S = 256;
    Image img(S, S);
    HeightField hf(S, S);
    const int tile = 32;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            int ex = std::min(x % tile, tile - 1 - x % tile), ey = std::min(y % tile, tile - 1 - y % tile);
            float grout = smoothstep(0.5f, 2.5f, float(std::min(ex, ey)));
            float u = float(x) / S, v = float(y) / S;
            float n = fbm(u, v, 8, 3, 211u);
            float tone = hashUnit(x / tile, y / tile, 213u);
            Rgba face = ramp({hex(0x141a22), hex(0x1d2630), hex(0x29333d)}, 0.2f + n * 0.4f + tone * 0.3f);
            float frost = smoothstep(0.55f, 0.8f, fbm(u, v, 4, 4, 217u)) * (1.0f - grout);
            img.at(x, y) = mix(mix(hex(0x0d1116), face, grout), hex(0x44535f), frost * 0.6f);
            hf.at(x, y) = grout + n * 0.2f;
        }
    applyRelief(img, hf, 1.5f, 0.6f, 0.0f);
    save(img, "gfx/backgrounds/tiles.tga");
}

// Fan Shafts: riveted sheet metal with rows of vent slots.
inline void paintBackgroundVents()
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
            float seam = smoothstep(0.0f, 3.0f, float(edge));
            // Slots: short horizontal cuts in two rows per plate.
            bool slot = (py % 64 > 26 && py % 64 < 34) && (px % 24 > 4 && px % 24 < 20) && px > 12 && px < plate - 12;
            float n = fbm(u, v * 8.0f, 2, 3, 221u);
            Rgba metal = ramp({hex(0x1b1e1f), hex(0x2a2d2c), hex(0x393a36)}, 0.3f + n * 0.5f);
            metal = mix(metal, hex(0x3a2618), smoothstep(0.6f, 0.8f, fbm(u, v, 4, 4, 223u)) * 0.5f);
            img.at(x, y) = slot ? hex(0x07090a) : scaleRgb(metal, 0.75f + 0.25f * seam);
            hf.at(x, y) = seam * 1.2f - (slot ? 1.0f : 0.0f);
        }
    for (int py = 0; py < S; py += plate)
        for (int px = 0; px < S; px += plate)
            for (int c = 0; c < 4; ++c)
            {
                int cx = px + ((c & 1) ? plate - 9 : 9), cy = py + ((c & 2) ? plate - 9 : 9);
                for (int y = -4; y <= 4; ++y)
                    for (int x = -4; x <= 4; ++x)
                    {
                        float d = std::hypot(float(x), float(y));
                        if (d <= 3.5f)
                            hf.at(cx + x, cy + y) += std::sqrt(12.25f - d * d) / 3.5f * 1.5f;
                    }
            }
    applyRelief(img, hf, 1.8f, 0.6f, 0.1f);
    save(img, "gfx/backgrounds/vents.tga");
}

// The Foundry: soot-black stone with a few cracks glowing from the fire behind.
inline void paintBackgroundFoundry()
{
    const int S = 512;
    Image img(S, S);
    HeightField hf(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            float u = float(x) / S, v = float(y) / S;
            float f1, f2;
            cellular(u, v, 6, 231u, f1, f2);
            float n = fbm(u, v, 4, 5, 233u);
            float crack = 1.0f - smoothstep(0.0f, 0.035f, f2 - f1);
            float glow = crack * smoothstep(0.45f, 0.7f, fbm(u, v, 3, 3, 239u));
            Rgba soot = ramp({hex(0x110c0b), hex(0x1e1614), hex(0x2b201c)}, 0.2f + n * 0.6f);
            img.at(x, y) = mix(scaleRgb(soot, 1.0f - crack * 0.5f), hex(0xb04a12), glow * 0.85f);
            hf.at(x, y) = (f2 - f1) * 0.9f + n * 0.5f;
        }
    applyRelief(img, hf, 3.0f, 0.65f, 0.0f);
    save(img, "gfx/backgrounds/foundry.tga");
}

// Pale glazed tiles for the Sieve's floors (a stone surface).
inline void paintSurfaceTile()
{
    const int S = 256;
    Image img(S, S);
    HeightField hf(S, S);
    const int tile = 64;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            int ex = std::min(x % tile, tile - 1 - x % tile), ey = std::min(y % tile, tile - 1 - y % tile);
            float bevel = smoothstep(0.0f, 5.0f, float(std::min(ex, ey)));
            float u = float(x) / S, v = float(y) / S;
            float n = fbm(u, v, 8, 3, 241u);
            float tone = hashUnit(x / tile, y / tile, 243u);
            Rgba glaze = ramp({hex(0x5d7482), hex(0x7e97a3), hex(0xa3b8c0)}, 0.3f + n * 0.3f + tone * 0.3f);
            img.at(x, y) = mix(hex(0x2c3238), glaze, bevel);
            hf.at(x, y) = bevel * 1.4f + n * 0.1f;
        }
    applyRelief(img, hf, 2.0f, 0.55f, 0.45f);
    save(img, "gfx/surfaces/tile.tga");
}

// Dark cast iron with rust for the Foundry's machines (a metal surface).
inline void paintSurfaceIron()
{
    const int S = 256;
    Image img(S, S);
    HeightField hf(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            float u = float(x) / S, v = float(y) / S;
            float n = fbm(u, v, 8, 4, 251u);
            float pits = smoothstep(0.6f, 0.75f, fbm(u, v, 16, 2, 253u));
            float rust = smoothstep(0.5f, 0.75f, fbm(u, v, 3, 4, 257u));
            Rgba iron = ramp({hex(0x232526), hex(0x3a3c3d), hex(0x50514f)}, 0.25f + n * 0.6f);
            img.at(x, y) = mix(iron, hex(0x7a3a1a), rust * 0.7f);
            hf.at(x, y) = n * 0.6f - pits * 0.4f;
        }
    // Bolted bands every half tile.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            if (y % 128 < 10)
            {
                img.at(x, y) = scaleRgb(img.at(x, y), 1.15f);
                hf.at(x, y) += 0.8f;
            }
    applyRelief(img, hf, 2.0f, 0.5f, 0.3f);
    save(img, "gfx/surfaces/iron.tga");
}

// A pulley wheel on a bracket, hung over the ferries and lifts.
inline void paintPulley()
{
    Image img(64, 64, rgba(1, 1, 1, 0));
    img.polygon({20, 0, 44, 0, 38, 14, 26, 14}, hex(0x3a2c20));
    img.line(32, 10, 32, 24, 5.0f, hex(0x4a3826));
    img.disc(32, 36, 20.0f, hex(0x5a4630), 1.0f);
    img.disc(32, 36, 15.0f, hex(0x8a6a40), 1.0f);
    for (int k = 0; k < 6; ++k)
    {
        float a = float(k) * kPi / 3.0f;
        img.line(32, 36, 32 + std::cos(a) * 14.0f, 36 + std::sin(a) * 14.0f, 2.5f, hex(0x5a4630));
    }
    img.disc(32, 36, 4.0f, hex(0xc99f63), 1.0f);
    save(img, "gfx/objects/pulley.tga");
}

inline void paintLevelArt()
{
    paintBackgroundTiles();
    paintBackgroundVents();
    paintBackgroundFoundry();
    paintSurfaceTile();
    paintSurfaceIron();
    paintPulley();
}

} // namespace levelart

#endif
