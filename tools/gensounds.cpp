// Synthesises the game's sound effects as 16-bit mono WAV files at 22050 Hz:
// drops and splashes, freezing and scraping ice, hissing steam, ambient loops
// for the water, the steam and the levels' machines, and the stings for the
// finish, the loss of the water and a new high score, and the menus' sounds.
//
// Usage: gensounds <data folder>

#include "gen/Audio.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace gen;

namespace
{

const int kRate = 22050;
const float R = float(kRate);

std::string g_dataDir;
bool g_ok = true;

// One-shots end in a short fade so that a sound cut off mid-decay does not
// click; loops are written as they are.
void save(Samples s, const std::string& rel, bool loop = false)
{
    if (!loop)
        fadeEdges(s, 0.0f, 0.015f, R);
    if (!writeWavMono(g_dataDir + "/" + rel, s, kRate))
        g_ok = false;
}

// ---------------------------------------------------------------------------
// Building blocks

// The sound of a drop: a small air bubble ringing with a pitch that rises as
// it closes.
Samples plink(float freq, float rise, float length, float decay)
{
    Samples s = silence(length, R);
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / R;
        float f = freq * (1.0f + rise * (1.0f - std::exp(-t * 60.0f)));
        phase += kTwoPi * f / R;
        float env = std::exp(-t * decay) * std::min(1.0f, t * 2000.0f);
        s[i] = std::sin(phase) * env;
    }
    return s;
}

// Filtered noise with an attack and an exponential decay.
Samples noiseBurst(Rng& rng, float length, Biquad::Kind kind, float freq, float q, float attack, float decay)
{
    Samples s = silence(length, R);
    Biquad f(kind, freq, q, R);
    for (size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / R;
        float env = std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t * decay);
        s[i] = f.run(rng.range(-1.0f, 1.0f)) * env;
    }
    return s;
}

// A struck piece of ice or glass: inharmonic partials that die fast, the
// higher ones faster.
Samples clink(Rng& rng, float freq, float length, float decay, float brightness)
{
    Samples s = silence(length, R);
    const float ratios[5] = {1.0f, 2.76f, 5.40f, 8.93f, 13.34f};
    for (int k = 0; k < 5; ++k)
    {
        float f = freq * ratios[k] * (1.0f + rng.range(-0.01f, 0.01f));
        if (f > R * 0.45f)
            continue;
        float amp = std::pow(brightness, float(k));
        float d = decay * (1.0f + float(k) * 0.8f);
        for (size_t i = 0; i < s.size(); ++i)
        {
            float t = float(i) / R;
            s[i] += amp * std::sin(kTwoPi * f * t) * std::exp(-t * d);
        }
    }
    return s;
}

// A dull knock: a falling low sine with a click of noise.
Samples thump(Rng& rng, float freq, float length, float decay)
{
    Samples s = silence(length, R);
    float phase = 0.0f;
    Biquad lp(Biquad::LowPass, 900.0f, 0.7f, R);
    for (size_t i = 0; i < s.size(); ++i)
    {
        float t = float(i) / R;
        float f = freq * (1.0f + 1.5f * std::exp(-t * 40.0f));
        phase += kTwoPi * f / R;
        s[i] = std::sin(phase) * std::exp(-t * decay) + lp.run(rng.range(-1.0f, 1.0f)) * std::exp(-t * 120.0f) * 0.6f;
    }
    return s;
}

// A bell: a few partials with slow decay.
Samples bell(float freq, float length, float decay)
{
    Samples s = silence(length, R);
    const float ratios[5] = {0.5f, 1.0f, 1.19f, 1.5f, 2.0f};
    const float amps[5] = {0.35f, 1.0f, 0.45f, 0.3f, 0.25f};
    for (int k = 0; k < 5; ++k)
    {
        float f = freq * ratios[k];
        for (size_t i = 0; i < s.size(); ++i)
        {
            float t = float(i) / R;
            s[i] += amps[k] * std::sin(kTwoPi * f * t) * std::exp(-t * decay * (0.7f + 0.3f * float(k))) * std::min(1.0f, t * 400.0f);
        }
    }
    return s;
}

// A soft plucked tone (for the stings): a few harmonics, quick attack.
Samples pluck(float freq, float length, float decay)
{
    Samples s = silence(length, R);
    for (int h = 1; h <= 4; ++h)
        for (size_t i = 0; i < s.size(); ++i)
        {
            float t = float(i) / R;
            s[i] += std::sin(kTwoPi * freq * float(h) * t) / float(h * h) * std::exp(-t * decay * float(h)) * std::min(1.0f, t * 600.0f);
        }
    return s;
}

float noteHz(int midi) { return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f); }

// ---------------------------------------------------------------------------
// Water

void makeWater()
{
    Rng rng(1001);
    // Level 1: single drops of different sizes.
    for (int k = 0; k < 4; ++k)
    {
        Samples s = plink(700.0f + 180.0f * float(k) + rng.range(-40, 40), 0.9f + 0.2f * float(k), 0.25f, 28.0f);
        reverb(s, R, 0.25f, 0.6f, 0.15f);
        normalise(s, 0.7f);
        save(s, "snd/water/drop_" + std::to_string(k + 1) + ".wav");
    }
    // Level 2: a small splash, noise with a scatter of drops.
    for (int k = 0; k < 4; ++k)
    {
        Samples s = noiseBurst(rng, 0.45f, Biquad::BandPass, 2200.0f + 300.0f * float(k), 0.8f, 0.004f, 14.0f);
        for (int d = 0; d < 5; ++d)
            mixInto(s, plink(rng.range(500, 1300), rng.range(0.6f, 1.4f), 0.2f, 32.0f), rng.range(0.01f, 0.2f), R, 0.5f);
        reverb(s, R, 0.25f, 0.6f, 0.2f);
        normalise(s, 0.75f);
        save(s, "snd/water/splash_" + std::to_string(k + 1) + ".wav");
    }
    // Level 3: a heavy slosh, lower and longer.
    for (int k = 0; k < 4; ++k)
    {
        Samples s = noiseBurst(rng, 0.9f, Biquad::LowPass, 1400.0f + 250.0f * float(k), 0.9f, 0.01f, 6.0f);
        Samples hi = noiseBurst(rng, 0.6f, Biquad::BandPass, 3500.0f, 1.0f, 0.005f, 9.0f);
        mixInto(s, hi, 0.02f, R, 0.5f);
        for (int d = 0; d < 9; ++d)
            mixInto(s, plink(rng.range(350, 1100), rng.range(0.5f, 1.5f), 0.25f, 22.0f), rng.range(0.03f, 0.55f), R, 0.45f);
        reverb(s, R, 0.3f, 0.65f, 0.3f);
        normalise(s, 0.85f);
        save(s, "snd/water/slosh_" + std::to_string(k + 1) + ".wav");
    }
    // Ambient: a gentle trickle, bubbling at random, as a four-second loop.
    {
        Samples take = silence(4.6f, R);
        Biquad bp(Biquad::BandPass, 900.0f, 0.6f, R);
        Biquad lp(Biquad::LowPass, 2500.0f, 0.7f, R);
        for (size_t i = 0; i < take.size(); ++i)
        {
            float t = float(i) / R;
            float swell = 0.6f + 0.4f * std::sin(t * 1.7f) * std::sin(t * 0.9f + 1.0f);
            take[i] = lp.run(bp.run(rng.range(-1.0f, 1.0f))) * 0.5f * swell;
        }
        for (int d = 0; d < 70; ++d)
            mixInto(take, plink(rng.range(400, 1500), rng.range(0.5f, 1.5f), 0.12f, 45.0f), rng.range(0.0f, 4.5f), R, rng.range(0.05f, 0.22f));
        Samples loop = makeLoop(take, 4.0f, 0.5f, R);
        normalise(loop, 0.6f);
        save(loop, "snd/water/ambient.wav", true);
    }
}

// ---------------------------------------------------------------------------
// Ice

void makeIce()
{
    Rng rng(2001);
    for (int k = 0; k < 4; ++k)
    {
        // Level 1: a light clink, like ice cubes in a glass.
        Samples s = clink(rng, 1800.0f + 260.0f * float(k), 0.35f, 18.0f, 0.6f);
        reverb(s, R, 0.2f, 0.5f, 0.15f);
        normalise(s, 0.6f);
        save(s, "snd/ice/clink_" + std::to_string(k + 1) + ".wav");
        // Level 2: a knock against stone, glassy on top.
        Samples n = thump(rng, 180.0f + 25.0f * float(k), 0.4f, 18.0f);
        mixInto(n, clink(rng, 1100.0f + 150.0f * float(k), 0.3f, 22.0f, 0.5f), 0.0f, R, 0.5f);
        reverb(n, R, 0.2f, 0.55f, 0.2f);
        normalise(n, 0.75f);
        save(n, "snd/ice/knock_" + std::to_string(k + 1) + ".wav");
        // Level 3: a heavy block landing, with a crack.
        Samples c = thump(rng, 70.0f + 10.0f * float(k), 0.8f, 7.0f);
        mixInto(c, noiseBurst(rng, 0.3f, Biquad::HighPass, 2500.0f, 0.7f, 0.001f, 25.0f), 0.0f, R, 0.6f);
        for (int d = 0; d < 4; ++d)
            mixInto(c, clink(rng, rng.range(900, 2400), 0.3f, 20.0f, 0.5f), rng.range(0.02f, 0.25f), R, 0.25f);
        reverb(c, R, 0.28f, 0.65f, 0.3f);
        normalise(c, 0.9f);
        save(c, "snd/ice/crash_" + std::to_string(k + 1) + ".wav");
    }
    // Freezing: a fine crackle of forming crystals over a thin hiss (loop).
    {
        Samples take = silence(3.5f, R);
        Biquad hp(Biquad::HighPass, 5000.0f, 0.7f, R);
        for (size_t i = 0; i < take.size(); ++i)
            take[i] = hp.run(rng.range(-1.0f, 1.0f)) * 0.08f;
        for (int d = 0; d < 260; ++d)
        {
            Samples tick = clink(rng, rng.range(2500, 6000), 0.03f, 160.0f, 0.4f);
            mixInto(take, tick, rng.range(0.0f, 3.45f), R, rng.range(0.05f, 0.35f));
        }
        Samples loop = makeLoop(take, 3.0f, 0.4f, R);
        normalise(loop, 0.6f);
        save(loop, "snd/ice/freeze.wav", true);
    }
    // Friction: ice grinding along a surface (loop).
    {
        Samples take = silence(2.5f, R);
        Biquad bp(Biquad::BandPass, 1300.0f, 2.5f, R);
        Biquad bp2(Biquad::BandPass, 3100.0f, 4.0f, R);
        float grain = 0.0f;
        for (size_t i = 0; i < take.size(); ++i)
        {
            float t = float(i) / R;
            if (rng.uniform() < 0.004f)
                grain = rng.range(0.5f, 1.0f);
            grain *= 0.9993f;
            float n = rng.range(-1.0f, 1.0f);
            float wob = 1.0f + 0.15f * std::sin(t * 23.0f);
            take[i] = (bp.run(n) * 0.8f + bp2.run(n) * 0.4f) * (0.5f + grain) * wob;
        }
        Samples loop = makeLoop(take, 2.0f, 0.4f, R);
        normalise(loop, 0.6f);
        save(loop, "snd/ice/friction.wav", true);
    }
}

// ---------------------------------------------------------------------------
// Steam

void makeSteam()
{
    Rng rng(3001);
    // Evaporation: a hot sizzle, hiss with crackling spits (loop).
    {
        Samples take = silence(3.4f, R);
        Biquad hp(Biquad::HighPass, 2800.0f, 0.6f, R);
        Biquad lp(Biquad::LowPass, 9000.0f, 0.7f, R);
        float spit = 0.0f;
        for (size_t i = 0; i < take.size(); ++i)
        {
            if (rng.uniform() < 0.0015f)
                spit = rng.range(0.6f, 1.4f);
            spit *= 0.996f;
            take[i] = lp.run(hp.run(rng.range(-1.0f, 1.0f))) * (0.35f + spit);
        }
        Samples loop = makeLoop(take, 3.0f, 0.4f, R);
        normalise(loop, 0.55f);
        save(loop, "snd/steam/sizzle.wav", true);
    }
    // Ambient steam: a soft, breathing hiss (loop).
    {
        Samples take = silence(4.6f, R);
        Biquad bp(Biquad::BandPass, 1800.0f, 0.5f, R);
        for (size_t i = 0; i < take.size(); ++i)
        {
            float t = float(i) / R;
            float breath = 0.55f + 0.25f * std::sin(t * 1.3f) + 0.2f * std::sin(t * 3.1f + 0.5f);
            take[i] = bp.run(rng.range(-1.0f, 1.0f)) * breath;
        }
        Samples loop = makeLoop(take, 4.0f, 0.6f, R);
        normalise(loop, 0.5f);
        save(loop, "snd/steam/hiss.wav", true);
    }
}

// ---------------------------------------------------------------------------
// Level sounds (placed by the levels' sound sources)

void makeLevelSounds()
{
    Rng rng(4001);
    // Machine hum with a slow clank: 55 Hz and its harmonics (loop of 4 s,
    // a whole number of cycles of every component).
    {
        Samples take = silence(4.5f, R);
        Biquad lp(Biquad::LowPass, 400.0f, 0.7f, R);
        for (size_t i = 0; i < take.size(); ++i)
        {
            float t = float(i) / R;
            float hum = std::sin(kTwoPi * 55.0f * t) + 0.5f * std::sin(kTwoPi * 110.0f * t) + 0.3f * std::sin(kTwoPi * 165.0f * t);
            float pulse = 0.8f + 0.2f * std::sin(kTwoPi * 2.0f * t);
            take[i] = hum * pulse * 0.35f + lp.run(rng.range(-1.0f, 1.0f)) * 0.25f;
        }
        for (int k = 0; k < 5; ++k)
            mixInto(take, thump(rng, 140.0f, 0.3f, 20.0f), float(k) * 1.0f + 0.25f, R, 0.35f);
        Samples loop = makeLoop(take, 4.0f, 0.3f, R);
        normalise(loop, 0.55f);
        save(loop, "snd/level/machine.wav", true);
    }
    // Wind through the caverns (loop).
    {
        Samples take = silence(6.8f, R);
        Biquad bp(Biquad::BandPass, 500.0f, 3.0f, R);
        for (size_t i = 0; i < take.size(); ++i)
        {
            float t = float(i) / R;
            float centre = 420.0f + 220.0f * std::sin(t * 0.9f) + 90.0f * std::sin(t * 2.3f);
            if (i % 64 == 0)
                bp.set(centre, 3.0f);
            float gust = 0.6f + 0.4f * std::sin(t * 0.7f + 0.3f);
            take[i] = bp.run(rng.range(-1.0f, 1.0f)) * gust;
        }
        Samples loop = makeLoop(take, 6.0f, 0.8f, R);
        normalise(loop, 0.5f);
        save(loop, "snd/level/wind.wav", true);
    }
    // A heater's fire: low roar and crackles (loop).
    {
        Samples take = silence(3.5f, R);
        Biquad lp(Biquad::LowPass, 300.0f, 0.7f, R);
        for (size_t i = 0; i < take.size(); ++i)
            take[i] = lp.run(rng.range(-1.0f, 1.0f)) * 1.2f;
        for (int d = 0; d < 90; ++d)
            mixInto(take, noiseBurst(rng, 0.03f, Biquad::BandPass, rng.range(1500, 5000), 1.5f, 0.0005f, 160.0f), rng.range(0.0f, 3.45f), R, rng.range(0.2f, 0.8f));
        Samples loop = makeLoop(take, 3.0f, 0.4f, R);
        normalise(loop, 0.55f);
        save(loop, "snd/level/fire.wav", true);
    }
    // A dripping cave (loop).
    {
        Samples take = silence(5.5f, R);
        float at = 0.1f;
        while (at < 5.3f)
        {
            mixInto(take, plink(rng.range(900, 1400), rng.range(0.8f, 1.2f), 0.3f, 20.0f), at, R, rng.range(0.3f, 0.6f));
            at += rng.range(0.35f, 0.9f);
        }
        reverb(take, R, 0.5f, 0.78f, 0.0f);
        Samples loop = makeLoop(take, 5.0f, 0.5f, R);
        normalise(loop, 0.5f);
        save(loop, "snd/level/drips.wav", true);
    }
    // The motor of a moving platform (loop).
    {
        Samples take = silence(2.4f, R);
        Biquad bp(Biquad::BandPass, 240.0f, 4.0f, R);
        for (size_t i = 0; i < take.size(); ++i)
        {
            float t = float(i) / R;
            float saw = 2.0f * fract(t * 60.0f) - 1.0f;
            float rattle = 0.5f + 0.5f * std::sin(kTwoPi * 7.5f * t);
            take[i] = bp.run(saw + rng.range(-0.3f, 0.3f)) * (0.7f + 0.3f * rattle);
        }
        Samples loop = makeLoop(take, 2.0f, 0.3f, R);
        normalise(loop, 0.55f);
        save(loop, "snd/level/motor.wav", true);
    }
    // One-shots: a bell for reaching a checkpoint area, a gong, a switch.
    {
        Samples s = bell(noteHz(79), 2.5f, 2.2f);
        reverb(s, R, 0.3f, 0.7f, 0.5f);
        normalise(s, 0.7f);
        save(s, "snd/level/bell.wav");
    }
    {
        Samples s = bell(noteHz(45), 4.0f, 0.9f);
        mixInto(s, thump(rng, 60.0f, 0.6f, 6.0f), 0.0f, R, 0.4f);
        reverb(s, R, 0.35f, 0.75f, 0.8f);
        normalise(s, 0.8f);
        save(s, "snd/level/gong.wav");
    }
    {
        Samples s = thump(rng, 900.0f, 0.12f, 60.0f);
        mixInto(s, thump(rng, 700.0f, 0.1f, 70.0f), 0.05f, R, 0.7f);
        normalise(s, 0.6f);
        save(s, "snd/level/switch.wav");
    }
    // A burst of steam from a vent (for bursts of an emitter).
    {
        Samples s = noiseBurst(rng, 1.2f, Biquad::HighPass, 1800.0f, 0.6f, 0.02f, 3.0f);
        normalise(s, 0.6f);
        save(s, "snd/level/vent.wav");
    }
}

// Sounds that give the levels their own air: the fans' draught, the
// foundry's furnace, the ferries' chain and the cold rooms' frost.
void makeLevelAmbience()
{
    Rng rng(4101);
    // A fan's draught: broad rushing air fluttered by the blades (loop).
    {
        Samples take = silence(4.5f, R);
        Biquad lp(Biquad::LowPass, 900.0f, 0.7f, R);
        for (size_t i = 0; i < take.size(); ++i)
        {
            float t = float(i) / R;
            float flutter = 0.75f + 0.25f * std::sin(kTwoPi * 12.0f * t);
            take[i] = lp.run(rng.range(-1.0f, 1.0f)) * flutter;
        }
        Samples loop = makeLoop(take, 4.0f, 0.4f, R);
        normalise(loop, 0.5f);
        save(loop, "snd/level/draught.wav", true);
    }
    // The furnace: a deep roar that swells, with coals settling (loop).
    {
        Samples take = silence(5.5f, R);
        Biquad lp(Biquad::LowPass, 160.0f, 0.9f, R);
        for (size_t i = 0; i < take.size(); ++i)
        {
            float t = float(i) / R;
            float swell = 0.7f + 0.3f * std::sin(kTwoPi * 0.4f * t);
            take[i] = lp.run(rng.range(-1.0f, 1.0f)) * 1.6f * swell;
        }
        for (int d = 0; d < 40; ++d)
            mixInto(take, noiseBurst(rng, 0.05f, Biquad::BandPass, rng.range(600, 2400), 1.2f, 0.001f, 90.0f), rng.range(0.0f, 5.4f), R, rng.range(0.2f, 0.6f));
        for (int k = 0; k < 3; ++k)
            mixInto(take, thump(rng, 70.0f, 0.5f, 8.0f), rng.range(0.2f, 5.0f), R, 0.3f);
        Samples loop = makeLoop(take, 5.0f, 0.5f, R);
        normalise(loop, 0.55f);
        save(loop, "snd/level/furnace.wav", true);
    }
    // A ferry's chain running over its pulleys: a steady clink (loop).
    {
        Samples take = silence(2.6f, R);
        for (int k = 0; k < 16; ++k)
        {
            float at = float(k) * 0.15f + rng.range(0.0f, 0.01f);
            mixInto(take, plink(rng.range(2200, 2600), 0.05f, 0.12f, 60.0f), at, R, rng.range(0.25f, 0.4f));
            mixInto(take, thump(rng, 300.0f, 0.06f, 70.0f), at, R, 0.2f);
        }
        Samples loop = makeLoop(take, 2.4f, 0.2f, R);
        normalise(loop, 0.45f);
        save(loop, "snd/level/chain.wav", true);
    }
    // Frost: faint high tinkles of ice forming in a cold room (loop).
    {
        Samples take = silence(6.5f, R);
        float at = 0.05f;
        while (at < 6.3f)
        {
            mixInto(take, plink(rng.range(3000, 4800), rng.range(0.0f, 0.1f), 0.25f, 30.0f), at, R, rng.range(0.1f, 0.3f));
            at += rng.range(0.15f, 0.6f);
        }
        reverb(take, R, 0.4f, 0.8f, 0.0f);
        Samples loop = makeLoop(take, 6.0f, 0.5f, R);
        normalise(loop, 0.4f);
        save(loop, "snd/level/frost.wav", true);
    }
}

// ---------------------------------------------------------------------------
// Stings and the fallback sound

void makeStings()
{
    Rng rng(5001);
    // Finish: a rising major arpeggio on bells with a shimmer of drops.
    {
        Samples s = silence(3.2f, R);
        const int notes[6] = {72, 76, 79, 84, 88, 91};
        for (int k = 0; k < 6; ++k)
            mixInto(s, bell(noteHz(notes[k]), 2.2f, 2.5f), float(k) * 0.11f, R, 0.5f);
        for (int d = 0; d < 12; ++d)
            mixInto(s, plink(rng.range(1200, 2200), 1.0f, 0.15f, 40.0f), 0.6f + float(d) * 0.07f, R, 0.15f);
        reverb(s, R, 0.35f, 0.72f, 0.6f);
        fadeEdges(s, 0.0f, 0.3f, R);
        normalise(s, 0.8f);
        save(s, "snd/finish.wav");
    }
    // The water is lost: a sinking minor figure and a low drop.
    {
        Samples s = silence(2.2f, R);
        const int notes[4] = {67, 63, 60, 55};
        for (int k = 0; k < 4; ++k)
            mixInto(s, pluck(noteHz(notes[k]), 1.2f, 3.5f), float(k) * 0.22f, R, 0.5f);
        mixInto(s, plink(220.0f, -0.4f, 0.8f, 6.0f), 0.9f, R, 0.6f);
        reverb(s, R, 0.35f, 0.7f, 0.5f);
        fadeEdges(s, 0.0f, 0.3f, R);
        normalise(s, 0.75f);
        save(s, "snd/dead.wav");
    }
    // A new high score: a bright fanfare.
    {
        Samples s = silence(2.6f, R);
        const int notes[7] = {67, 72, 76, 79, 76, 79, 84};
        const float when[7] = {0.0f, 0.12f, 0.24f, 0.36f, 0.6f, 0.72f, 0.84f};
        for (int k = 0; k < 7; ++k)
            mixInto(s, pluck(noteHz(notes[k]), 1.4f, k == 6 ? 1.8f : 4.0f), when[k], R, 0.45f);
        mixInto(s, bell(noteHz(84), 1.6f, 2.0f), 0.84f, R, 0.35f);
        reverb(s, R, 0.3f, 0.7f, 0.4f);
        fadeEdges(s, 0.0f, 0.3f, R);
        normalise(s, 0.8f);
        save(s, "snd/highscore.wav");
    }
    // The fallback every sound starts from: a short, quiet tick.
    {
        Samples s = thump(rng, 1200.0f, 0.06f, 90.0f);
        fadeEdges(s, 0.0f, 0.02f, R);
        normalise(s, 0.25f);
        save(s, "snd/default.wav");
    }
}

// ---------------------------------------------------------------------------
// Menus

void makeMenuSounds()
{
    Rng rng(6001);
    // The pointer reaches a button: a soft bubble.
    {
        Samples s = plink(900.0f, 0.6f, 0.18f, 30.0f);
        reverb(s, R, 0.2f, 0.5f, 0.1f);
        normalise(s, 0.45f);
        save(s, "snd/menu/over.wav");
    }
    // A button is pressed: a drop into a full basin.
    {
        Samples s = plink(620.0f, 1.1f, 0.35f, 14.0f);
        mixInto(s, noiseBurst(rng, 0.3f, Biquad::BandPass, 2600.0f, 0.9f, 0.003f, 18.0f), 0.01f, R, 0.35f);
        for (int d = 0; d < 4; ++d)
            mixInto(s, plink(rng.range(1100, 1700), 1.0f, 0.12f, 45.0f), 0.05f + float(d) * 0.04f, R, 0.25f);
        reverb(s, R, 0.3f, 0.6f, 0.25f);
        normalise(s, 0.7f);
        save(s, "snd/menu/click.wav");
    }
    // The option chooser: a light tick when focused, a clink when changed.
    {
        Samples s = clink(rng, 2400.0f, 0.12f, 40.0f, 0.4f);
        normalise(s, 0.35f);
        save(s, "snd/menu/tick.wav");
    }
    {
        Samples s = clink(rng, 1500.0f, 0.3f, 16.0f, 0.5f);
        reverb(s, R, 0.2f, 0.5f, 0.15f);
        normalise(s, 0.5f);
        save(s, "snd/menu/choose.wav");
    }
    // Behind the menus: a slow, quiet chord with far-off drips (loop).
    {
        Samples take = silence(9.0f, R);
        const float chord[4] = {146.83f, 220.0f, 293.66f, 369.99f};
        for (size_t i = 0; i < take.size(); ++i)
        {
            float t = float(i) / R;
            float v = 0.0f;
            for (int k = 0; k < 4; ++k)
                v += std::sin(kTwoPi * chord[k] * t + float(k)) * (0.6f + 0.4f * std::sin(t * 0.8f + float(k) * 1.7f));
            take[i] = v * 0.12f;
        }
        Biquad lp(Biquad::LowPass, 1200.0f, 0.7f, R);
        for (float& v : take)
            v = lp.run(v);
        float at = 0.4f;
        while (at < 8.6f)
        {
            mixInto(take, plink(rng.range(900, 1400), 1.0f, 0.25f, 22.0f), at, R, rng.range(0.08f, 0.18f));
            at += rng.range(0.7f, 1.6f);
        }
        reverb(take, R, 0.45f, 0.78f, 0.0f);
        Samples loop = makeLoop(take, 8.0f, 1.0f, R);
        normalise(loop, 0.4f);
        save(loop, "snd/menu/ambient.wav", true);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: gensounds <data folder>\n");
        return 2;
    }
    g_dataDir = argv[1];
    makeWater();
    makeIce();
    makeSteam();
    makeLevelSounds();
    makeLevelAmbience();
    makeStings();
    makeMenuSounds();
    return g_ok ? 0 : 1;
}
