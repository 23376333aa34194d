#pragma once
// A positioned level sound.

#include <cstdint>

#include "audio/Sound.h"

class SoundSource
{
public:
    SoundSource();
    // The new source is disabled; the strength is kept as given.
    SoundSource(const Sound& sound, float x, float y, bool looping, int id, float strength);
    SoundSource(const SoundSource& other);
    SoundSource& operator=(const SoundSource& other);
    // Disabled, sound stopped and rewound.
    void reset();

    float x;
    float y;
    float strength; // audible radius
    Sound sound;
    bool looping;
    bool disabled;
    int32_t id;
};
