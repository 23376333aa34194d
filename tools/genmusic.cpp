// Composes and encodes the game's music as Ogg Vorbis (libvorbisenc): the
// looping theme that plays during the game and the music of the intro video.
//
// The theme is a calm piece in D major at 80 beats a minute: a soft pad, a
// plucked arpeggio, a round bass, a glassy melody and water drops for
// percussion. It is rendered a little longer than its loop and the tail is
// folded back into the start, so the music system can loop it without a seam.
//
// Usage: genmusic <data folder>

#include "gen/Audio.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace gen;

namespace
{

const int kRate = 44100;
const float R = float(kRate);

struct Stereo
{
    Samples l, r;
    explicit Stereo(float seconds) : l(silence(seconds, R)), r(silence(seconds, R)) {}
    size_t size() const { return l.size(); }

    // Adds a mono voice at `at` seconds, panned (-1 left .. 1 right).
    void add(const Samples& s, float at, float gain, float pan)
    {
        float gl = gain * std::cos((pan + 1.0f) * kPi * 0.25f), gr = gain * std::sin((pan + 1.0f) * kPi * 0.25f);
        mixInto(l, s, at, R, gl);
        mixInto(r, s, at, R, gr);
        if (r.size() < l.size())
            r.resize(l.size(), 0.0f);
        if (l.size() < r.size())
            l.resize(r.size(), 0.0f);
    }
};

float noteHz(int midi) { return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f); }

// ---------------------------------------------------------------------------
// Instruments (mono)

// Warm pad: three slightly detuned triangle-ish voices per note, slow swell.
Samples pad(const std::vector<int>& notes, float seconds, float attack, float release)
{
    Samples s = silence(seconds + release, R);
    for (int n : notes)
    {
        float f = noteHz(n);
        for (int d = -1; d <= 1; ++d)
        {
            float fd = f * (1.0f + 0.0025f * float(d));
            float ph = float(d + 1) * 0.37f;
            for (size_t i = 0; i < s.size(); ++i)
            {
                float t = float(i) / R;
                float x = fract(ph + fd * t);
                float tri = 4.0f * std::fabs(x - 0.5f) - 1.0f;
                float sine = std::sin(kTwoPi * (ph + fd * t));
                float env = std::min(1.0f, t / attack);
                if (t > seconds)
                    env *= std::max(0.0f, 1.0f - (t - seconds) / release);
                s[i] += (0.6f * sine + 0.4f * tri) * env / 3.0f;
            }
        }
    }
    Biquad lp(Biquad::LowPass, 1800.0f, 0.7f, R);
    for (float& v : s)
        v = lp.run(v);
    return s;
}

// Plucked string (Karplus-Strong) with a seeded excitation.
Samples pluckString(Rng& rng, int note, float seconds, float damping)
{
    float f = noteHz(note);
    size_t period = size_t(R / f);
    std::vector<float> line(period);
    for (float& v : line)
        v = rng.range(-1.0f, 1.0f);
    // Soften the excitation for a rounder, harp-like tone.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 1; i < period; ++i)
            line[i] = 0.5f * (line[i] + line[i - 1]);
    Samples s = silence(seconds, R);
    size_t p = 0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        float cur = line[p];
        float next = line[(p + 1) % period];
        line[p] = (cur + next) * 0.5f * damping;
        s[i] = cur;
        p = (p + 1) % period;
    }
    return s;
}

// Round bass: sine with a touch of its octave, gentle pluck envelope.
Samples bass(int note, float seconds)
{
    Samples s = silence(seconds, R);
    float f = noteHz(note);
    for (size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / R;
        float env = std::min(1.0f, t * 80.0f) * std::exp(-t * 1.2f);
        s[i] = (std::sin(kTwoPi * f * t) + 0.25f * std::sin(kTwoPi * 2.0f * f * t)) * env;
    }
    fadeEdges(s, 0.0f, 0.05f, R);
    return s;
}

// Glass marimba: a few inharmonic partials, bright attack.
Samples glass(int note, float seconds)
{
    Samples s = silence(seconds, R);
    float f = noteHz(note);
    const float ratios[4] = {1.0f, 3.0f, 4.1f, 6.3f};
    const float amps[4] = {1.0f, 0.28f, 0.12f, 0.05f};
    for (int k = 0; k < 4; ++k)
        for (size_t i = 0; i < s.size(); ++i)
        {
            float t = float(i) / R;
            s[i] += amps[k] * std::sin(kTwoPi * f * ratios[k] * t) * std::exp(-t * (2.2f + 3.0f * float(k))) * std::min(1.0f, t * 900.0f);
        }
    fadeEdges(s, 0.0f, 0.05f, R);
    return s;
}

// A water drop as percussion.
Samples drop(Rng& rng)
{
    Samples s = silence(0.2f, R);
    float freq = rng.range(900.0f, 1500.0f), phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / R;
        phase += kTwoPi * freq * (1.0f + std::min(1.0f, t * 40.0f)) / R;
        s[i] = std::sin(phase) * std::exp(-t * 35.0f) * std::min(1.0f, t * 3000.0f);
    }
    return s;
}

// Soft shaker: a short high noise burst.
Samples shaker(Rng& rng)
{
    Samples s = silence(0.09f, R);
    Biquad hp(Biquad::HighPass, 6000.0f, 0.7f, R);
    for (size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / R;
        s[i] = hp.run(rng.range(-1.0f, 1.0f)) * std::min(1.0f, t * 300.0f) * std::exp(-t * 45.0f);
    }
    return s;
}

void stereoReverb(Stereo& st, float wet, float decay, float tail)
{
    Samples l = st.l, r = st.r;
    reverb(l, R, wet, decay, tail);
    // The right side uses a slightly longer room so the two sides differ.
    Samples r2(r.size() + 331, 0.0f);
    for (size_t i = 0; i < r.size(); ++i)
        r2[i + 331] = r[i];
    reverb(r2, R, wet, decay, tail);
    Samples rr(l.size(), 0.0f);
    for (size_t i = 0; i < rr.size() && i + 331 < r2.size(); ++i)
        rr[i] = r2[i + 331];
    st.l = l;
    st.r = rr;
}

// ---------------------------------------------------------------------------
// Ogg Vorbis output

bool encodeOgg(const std::string& path, const Samples& left, const Samples& right, float quality, uint32_t serial)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0)
    {
        std::fprintf(stderr, "vorbis encoder refused its settings\n");
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Quenmere");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(serial));

    std::vector<uint8_t> out;
    auto writePage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0)
        writePage(page);

    const size_t chunk = 1024;
    size_t pos = 0, total = left.size();
    bool eos = false;
    while (!eos)
    {
        size_t n = std::min(chunk, total - pos);
        if (n == 0)
        {
            vorbis_analysis_wrote(&vd, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
            {
                buffer[0][i] = clampf(left[pos + i], -1.0f, 1.0f);
                buffer[1][i] = clampf(right[pos + i], -1.0f, 1.0f);
            }
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet))
            {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0)
                {
                    writePage(page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return writeFile(path, out);
}

void finishMix(Stereo& st, float peak)
{
    float m = 0.0f;
    for (size_t i = 0; i < st.size(); ++i)
        m = std::max(m, std::max(std::fabs(st.l[i]), std::fabs(st.r[i])));
    if (m <= 0.0f)
        return;
    for (size_t i = 0; i < st.size(); ++i)
    {
        st.l[i] = std::tanh(st.l[i] / m * peak * 1.1f) / std::tanh(1.1f);
        st.r[i] = std::tanh(st.r[i] / m * peak * 1.1f) / std::tanh(1.1f);
    }
}

// ---------------------------------------------------------------------------
// The theme

struct Chord
{
    int root;                 // bass note
    std::vector<int> pad;     // pad voicing
    std::vector<int> arp;     // arpeggio tones, low to high
};

bool composeTheme(const std::string& path)
{
    const float beat = 60.0f / 80.0f;
    const float bar = beat * 4.0f;
    // D major: Dmaj9, Bm7, Gmaj7, A(add9)/C#, then Em7, F#m7, Gmaj7, Asus4-A.
    const std::vector<Chord> chords = {
        {38, {50, 57, 61, 64}, {62, 66, 69, 73, 76}},
        {35, {50, 54, 57, 61}, {59, 62, 66, 69, 73}},
        {31, {50, 54, 59, 62}, {55, 59, 62, 66, 71}},
        {33, {49, 52, 57, 59}, {57, 61, 64, 69, 71}},
        {40, {50, 55, 59, 62}, {52, 55, 59, 62, 67}},
        {42, {49, 54, 57, 61}, {54, 57, 61, 64, 69}},
        {43, {50, 54, 59, 62}, {55, 59, 62, 67, 71}},
        {33, {50, 55, 57, 62}, {57, 62, 64, 69, 74}},
    };
    const int bars = 16;                 // two rounds of the progression, two bars a chord
    const float loopSeconds = float(bars) * bar;
    Stereo st(loopSeconds + 6.0f);
    Rng rng(8080);

    // A melody in D major pentatonic, phrased over the second round.
    const int melody[] = {74, 76, 78, 81, 78, 76, 74, 71, 69, 71, 74, 76, 74, 71, 69, 66};

    for (int b = 0; b < bars; ++b)
    {
        const Chord& c = chords[size_t((b / 2) % int(chords.size()))];
        float t0 = float(b) * bar;
        if (b % 2 == 0)
            st.add(pad(c.pad, bar * 2.0f, 1.2f, 1.5f), t0, 0.16f, 0.0f);
        // Bass on beats 1 and 3 (and a pickup on the "and" of 4 every other bar).
        st.add(bass(c.root, beat * 2.0f), t0, 0.5f, -0.1f);
        st.add(bass(c.root + (b % 2 ? 7 : 0), beat * 2.0f), t0 + beat * 2.0f, 0.42f, -0.1f);
        if (b % 2 == 1)
            st.add(bass(c.root + 12, beat * 0.6f), t0 + beat * 3.5f, 0.25f, -0.1f);
        // Arpeggio in eighths: up and back down through the chord tones.
        const int pattern[8] = {0, 2, 1, 3, 2, 4, 3, 1};
        for (int e = 0; e < 8; ++e)
        {
            int note = c.arp[size_t(pattern[e])];
            float vel = (e % 2 == 0 ? 0.22f : 0.15f) * (0.9f + 0.2f * rng.uniform());
            float pan = (e % 4 < 2) ? -0.35f : 0.35f;
            st.add(pluckString(rng, note, beat * 2.5f, 0.996f), t0 + float(e) * beat * 0.5f, vel, pan);
        }
        // Melody in the second round, one or two notes a bar.
        if (b >= 8)
        {
            int m = (b - 8) * 2;
            st.add(glass(melody[m], beat * 3.0f), t0, 0.3f, 0.2f);
            if ((b & 1) == 0)
                st.add(glass(melody[m + 1], beat * 2.0f), t0 + beat * 2.5f, 0.24f, 0.25f);
        }
        // Percussion: shaker on the off-beats, drops here and there.
        for (int e = 0; e < 8; ++e)
            if (e % 2 == 1)
                st.add(shaker(rng), t0 + float(e) * beat * 0.5f, 0.05f + 0.02f * rng.uniform(), 0.5f);
        for (int d = 0; d < 2; ++d)
            if (rng.uniform() < 0.7f)
                st.add(drop(rng), t0 + beat * (0.75f + float(rng.below(6)) * 0.5f), 0.12f, rng.range(-0.7f, 0.7f));
    }
    stereoReverb(st, 0.32f, 0.78f, 0.0f);
    Samples l = makeLoop(st.l, loopSeconds, 2.0f, R);
    Samples r = makeLoop(st.r, loopSeconds, 2.0f, R);
    Stereo out(0.0f);
    out.l = l;
    out.r = r;
    finishMix(out, 0.65f);
    return encodeOgg(path, out.l, out.r, 0.3f, 0x51554E31u);
}

// ---------------------------------------------------------------------------
// The intro music: ten seconds that follow the intro video: drops falling in
// the dark, a swell, and a bell chord when the title appears.

bool composeIntro(const std::string& path)
{
    const float length = 10.0f;
    Stereo st(length + 3.0f);
    Rng rng(9090);
    // Drops falling one by one, then faster.
    float at = 0.3f;
    for (int k = 0; k < 9; ++k)
    {
        st.add(drop(rng), at, 0.35f, rng.range(-0.6f, 0.6f));
        at += 0.55f - float(k) * 0.04f;
    }
    // The swell under the drops.
    st.add(pad({50, 57, 62, 66}, 4.0f, 3.5f, 2.5f), 1.5f, 0.2f, 0.0f);
    // The title: a bell-like chord with the glass melody rising over it.
    const int chord[4] = {62, 66, 69, 74};
    for (int k = 0; k < 4; ++k)
        st.add(glass(chord[k], 4.0f), 5.0f + float(k) * 0.06f, 0.3f, -0.3f + 0.2f * float(k));
    st.add(bass(38, 4.0f), 5.0f, 0.55f, 0.0f);
    const int rise[5] = {74, 76, 78, 81, 86};
    for (int k = 0; k < 5; ++k)
        st.add(pluckString(rng, rise[k], 2.5f, 0.997f), 5.6f + float(k) * 0.28f, 0.22f, 0.3f);
    st.add(pad({50, 57, 61, 64, 69}, 3.0f, 0.8f, 2.0f), 5.0f, 0.16f, 0.0f);
    stereoReverb(st, 0.38f, 0.8f, 0.0f);
    st.l.resize(size_t(length * R));
    st.r.resize(size_t(length * R));
    fadeEdges(st.l, 0.0f, 1.5f, R);
    fadeEdges(st.r, 0.0f, 1.5f, R);
    finishMix(st, 0.8f);
    return encodeOgg(path, st.l, st.r, 0.3f, 0x51554E32u);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: genmusic <data folder>\n");
        return 2;
    }
    std::string dir = argv[1];
    bool ok = composeTheme(dir + "/snd/music/theme.ogg");
    ok = composeIntro(dir + "/vid/intro.ogg") && ok;
    return ok ? 0 : 1;
}
