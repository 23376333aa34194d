#pragma once
// Sound synthesis helpers for the generators: mono float buffers, filters,
// envelopes, a small reverb, seamless loops and a 16-bit PCM WAV writer.

#include "gen/GenCommon.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gen
{

using Samples = std::vector<float>;

// Second-order filter (the usual "cookbook" forms), run sample by sample so
// its frequency may change while it runs.
class Biquad
{
public:
    enum Kind { LowPass, HighPass, BandPass };

    Biquad(Kind k, float freq, float q, float rate) : kind(k), sampleRate(rate) { set(freq, q); }

    void set(float freq, float q)
    {
        freq = clampf(freq, 10.0f, sampleRate * 0.45f);
        float w = kTwoPi * freq / sampleRate;
        float cw = std::cos(w), sw = std::sin(w);
        float alpha = sw / (2.0f * q);
        float a0 = 1.0f + alpha;
        switch (kind)
        {
        case LowPass:
            b0 = (1.0f - cw) * 0.5f;
            b1 = 1.0f - cw;
            b2 = b0;
            break;
        case HighPass:
            b0 = (1.0f + cw) * 0.5f;
            b1 = -(1.0f + cw);
            b2 = b0;
            break;
        case BandPass:
            b0 = alpha;
            b1 = 0.0f;
            b2 = -alpha;
            break;
        }
        a1 = -2.0f * cw;
        a2 = 1.0f - alpha;
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 /= a0;
        a2 /= a0;
    }

    float run(float x)
    {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    Kind kind;
    float sampleRate;
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

inline Samples silence(float seconds, float rate) { return Samples(size_t(seconds * rate + 0.5f), 0.0f); }

// Mixes src into dst starting at `at` seconds, scaled by gain.
inline void mixInto(Samples& dst, const Samples& src, float at, float rate, float gain = 1.0f)
{
    size_t o = size_t(std::max(0.0f, at) * rate);
    if (dst.size() < o + src.size())
        dst.resize(o + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[o + i] += src[i] * gain;
}

inline void normalise(Samples& s, float peak)
{
    float m = 0.0f;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    if (m > 0.0f)
        for (float& v : s)
            v *= peak / m;
}

inline void fadeEdges(Samples& s, float inSeconds, float outSeconds, float rate)
{
    size_t fin = size_t(inSeconds * rate), fout = size_t(outSeconds * rate);
    for (size_t i = 0; i < fin && i < s.size(); ++i)
        s[i] *= float(i) / float(fin);
    for (size_t i = 0; i < fout && i < s.size(); ++i)
        s[s.size() - 1 - i] *= float(i) / float(fout);
}

// Soft saturation that keeps peaks below 1.
inline void softClip(Samples& s)
{
    for (float& v : s)
        v = std::tanh(v);
}

// Schroeder reverb: four combs into two all-passes, mixed with the dry sound.
inline void reverb(Samples& s, float rate, float wet, float decay, float tailSeconds)
{
    s.resize(s.size() + size_t(tailSeconds * rate), 0.0f);
    const float combMs[4] = {29.7f, 37.1f, 41.1f, 43.7f};
    Samples out(s.size(), 0.0f);
    for (float ms : combMs)
    {
        size_t d = size_t(ms * 0.001f * rate);
        Samples line(d, 0.0f);
        size_t p = 0;
        float lp = 0.0f;
        for (size_t i = 0; i < s.size(); ++i)
        {
            float y = line[p];
            lp = lp * 0.3f + y * 0.7f;   // damping: highs die sooner
            line[p] = s[i] + lp * decay;
            p = (p + 1) % d;
            out[i] += y * 0.25f;
        }
    }
    const float apMs[2] = {5.0f, 1.7f};
    for (float ms : apMs)
    {
        size_t d = size_t(ms * 0.001f * rate);
        Samples line(d, 0.0f);
        size_t p = 0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            float b = line[p];
            float y = -0.5f * out[i] + b;
            line[p] = out[i] + 0.5f * y;
            p = (p + 1) % d;
            out[i] = y;
        }
    }
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = s[i] * (1.0f - wet * 0.5f) + out[i] * wet;
}

// Makes a seamless loop of `loopSeconds` from a longer take: the material
// after the loop's end is cross-faded (equal power) into its beginning.
inline Samples makeLoop(const Samples& take, float loopSeconds, float fadeSeconds, float rate)
{
    size_t n = size_t(loopSeconds * rate), f = size_t(fadeSeconds * rate);
    Samples out(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        float v = i < take.size() ? take[i] : 0.0f;
        if (i < f)
        {
            float t = (float(i) + 0.5f) / float(f);
            float tail = n + i < take.size() ? take[n + i] : 0.0f;
            v = v * std::sin(t * kPi * 0.5f) + tail * std::cos(t * kPi * 0.5f);
        }
        out[i] = v;
    }
    return out;
}

// 16-bit PCM WAV: "RIFF", a 16-byte "fmt " chunk, then "data".
inline bool writeWav(const std::string& path, const std::vector<Samples>& channels, int rate)
{
    size_t frames = channels.empty() ? 0 : channels[0].size();
    uint32_t nch = uint32_t(channels.size());
    uint32_t dataBytes = uint32_t(frames * nch * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    putU32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, nch);
    putU32(out, uint32_t(rate));
    putU32(out, uint32_t(rate) * nch * 2);
    putU16(out, nch * 2);
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataBytes);
    for (size_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < nch; ++c)
        {
            float v = clampf(channels[c][i], -1.0f, 1.0f);
            int32_t q = int32_t(std::lround(v * 32767.0f));
            putU16(out, uint32_t(uint16_t(int16_t(q))));
        }
    return writeFile(path, out);
}

inline bool writeWavMono(const std::string& path, const Samples& s, int rate)
{
    return writeWav(path, std::vector<Samples>{s}, rate);
}

} // namespace gen
