#pragma once
// Small helpers shared by the data generators: a seeded random generator,
// scalar maths, tileable noise and file output. Everything here is
// deterministic: the same seed gives the same bytes on every build.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace gen
{

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

// SplitMix64: tiny, fast and fully specified, unlike the standard library's
// distributions whose output differs between implementations.
class Rng
{
public:
    explicit Rng(uint64_t seed) : state(seed) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    float uniform() { return float(next() >> 40) * (1.0f / 16777216.0f); }

    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

    // Uniform integer in [0, n).
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }

    // Roughly normal, mean 0 and deviation 1 (sum of four uniforms).
    float gaussian()
    {
        float s = uniform() + uniform() + uniform() + uniform();
        return (s - 2.0f) * 1.7320508f;
    }

private:
    uint64_t state;
};

inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float smoothstep(float e0, float e1, float x)
{
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
inline float fract(float v) { return v - std::floor(v); }

// Integer hash of a lattice point, mixed with a seed.
inline uint32_t hash3(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x85EBCA6Bu;
    h ^= h >> 16;
    return h;
}

inline float hashUnit(int32_t x, int32_t y, uint32_t seed)
{
    return float(hash3(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

inline int wrapIndex(int i, int period)
{
    int m = i % period;
    return m < 0 ? m + period : m;
}

// Value noise on a lattice that repeats every `period` cells, so a texture
// sampling it over exactly `period` cells tiles without a seam.
inline float valueNoise(float x, float y, int period, uint32_t seed)
{
    int xi = int(std::floor(x));
    int yi = int(std::floor(y));
    float fx = x - float(xi);
    float fy = y - float(yi);
    float sx = fx * fx * (3.0f - 2.0f * fx);
    float sy = fy * fy * (3.0f - 2.0f * fy);
    int x0 = wrapIndex(xi, period), x1 = wrapIndex(xi + 1, period);
    int y0 = wrapIndex(yi, period), y1 = wrapIndex(yi + 1, period);
    float a = hashUnit(x0, y0, seed), b = hashUnit(x1, y0, seed);
    float c = hashUnit(x0, y1, seed), d = hashUnit(x1, y1, seed);
    return lerp(lerp(a, b, sx), lerp(c, d, sx), sy);
}

// Fractal sum of tileable value noise. u and v run over [0, 1) for one tile;
// `baseCells` lattice cells span the tile at the first octave.
inline float fbm(float u, float v, int baseCells, int octaves, uint32_t seed, float gain = 0.5f)
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o)
    {
        sum += amp * valueNoise(u * float(cells), v * float(cells), cells, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= gain;
        cells *= 2;
    }
    return sum / norm;
}

// Distance to the nearest of a tileable set of jittered points (cellular
// noise); returns the nearest and second nearest distances in cell units.
inline void cellular(float u, float v, int cells, uint32_t seed, float& f1, float& f2)
{
    float x = u * float(cells), y = v * float(cells);
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    f1 = 1e9f;
    f2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            int cx = xi + dx, cy = yi + dy;
            int wx = wrapIndex(cx, cells), wy = wrapIndex(cy, cells);
            float px = float(cx) + hashUnit(wx, wy, seed);
            float py = float(cy) + hashUnit(wx, wy, seed + 7u);
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < f1)
            {
                f2 = f1;
                f1 = d;
            }
            else if (d < f2)
            {
                f2 = d;
            }
        }
}

// Creates the folders leading to a file.
inline void ensureParent(const std::string& path)
{
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
}

inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    ensureParent(path);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        std::fprintf(stderr, "write failed: %s\n", path.c_str());
    return ok;
}

inline void putU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

inline void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

inline void putTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(tag[i]));
}

// Zero-padded frame number for frame-set file names ("_frame07").
inline std::string frameName(const std::string& stem, int index, const std::string& ext)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", index);
    return stem + "_frame" + buf + ext;
}

} // namespace gen
