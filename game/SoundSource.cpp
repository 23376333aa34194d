/*
 * Builds, copies and resets the positioned level sounds that SoundSourceManager keeps by value in
 * its lists. A copy takes every field, the Sound member included, so the copy stored by the
 * manager is the one later looped, stopped or rewound. reset leaves position, strength and id
 * alone.
 */
#include "game/SoundSource.h"

#include "engine/CallTrace.h"

SoundSource::SoundSource() : x(0.0f), y(0.0f), strength(1000.0f), sound(), looping(false), disabled(false), id(-1)
{
    TRACE("SoundSource::SoundSource");
}

// The source starts disabled, so adding it to the manager starts no loop until a trigger or
// playExcludedSounds enables it.
SoundSource::SoundSource(const Sound& sound_, float x_, float y_, bool looping_, int id_, float strength_)
    : x(x_), y(y_), strength(strength_), sound(sound_), looping(looping_), disabled(true), id(id_)
{
    TRACE("SoundSource::SoundSource");
}

SoundSource::SoundSource(const SoundSource& other)
    : x(other.x), y(other.y), strength(other.strength), sound(other.sound), looping(other.looping),
      disabled(other.disabled), id(other.id)
{
    TRACE("SoundSource::SoundSource");
}

SoundSource& SoundSource::operator=(const SoundSource& other)
{
    TRACE("SoundSource::operator=");
    if (this == &other)
        return *this;
    x = other.x;
    y = other.y;
    looping = other.looping;
    disabled = other.disabled;
    id = other.id;
    strength = other.strength;
    sound = other.sound;
    return *this;
}

void SoundSource::reset()
{
    TRACE("SoundSource::reset");
    // Disabling first keeps updateAllSounds from restarting the loop on the next frame.
    disabled = true;
    sound.stop();
    sound.rewind();
}
