/*
 * Gives each Sound its own playable copy of a shared sound file. Construction takes a reference on
 * the file's record through SoundManager::loadSound and, when SoundSystem::device exists and the
 * record's master buffer loaded, duplicates that buffer; destruction deletes the duplicate and
 * gives the reference back with freeSound. Every playback call checks both the duplicate and the
 * device first. Volume, pan and frequency are kept as normalised floats and converted to the
 * buffer's units when applied, with volume always scaled by SoundSystem::volume.
 */
#include "audio/Sound.h"

#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "engine/CallTrace.h"
#include "engine/StringHelpers.h"
#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"

#include <cmath>

namespace
{

float soundClamp(float value, float low, float high)
{
    TRACE("soundClamp");
    // Written so that NaN lands on the low end.
    if (!(value > low))
        return low;
    return value < high ? value : high;
}

} // namespace

Sound::Sound()
    : buffer(nullptr), name("snd\\default.wav"), baseFrequency(0), volume(1.0f), frequency(0.0f), pan(0.0f)
{
    TRACE("Sound::Sound");
    slStringUpper(name);
    loadFromName();
}

Sound::Sound(const std::string& fileName)
    : buffer(nullptr), name(fileName), baseFrequency(0), volume(1.0f), frequency(0.0f), pan(0.0f)
{
    TRACE("Sound::Sound");
    slStringUpper(name);
    loadFromName();
}

Sound::Sound(const char* fileName)
    : buffer(nullptr), name(fileName ? fileName : ""), baseFrequency(0), volume(1.0f), frequency(0.0f), pan(0.0f)
{
    TRACE("Sound::Sound");
    loadFromName();
}

Sound::Sound(const Sound& other)
    : buffer(nullptr), name(other.name), baseFrequency(0), volume(other.volume), frequency(other.frequency),
      pan(other.pan)
{
    TRACE("Sound::Sound");
    // The copy takes its own reference on the record and duplicates the other Sound's duplicate
    // rather than the master.
    SoundManager::loadSound(name);
    if (SoundSystem::device && other.buffer)
        duplicateFrom(other.buffer);
}

Sound::~Sound()
{
    TRACE("Sound::~Sound");
    // The duplicate is released even when the device has gone already: our
    // buffers outlive the device, so leaving it would leak it.
    if (buffer)
    {
        buffer->stop();
        delete buffer;
        buffer = nullptr;
    }
    SoundManager::freeSound(name);
}

Sound& Sound::operator=(const Sound& other)
{
    TRACE("Sound::operator=");
    if (this == &other)
        return *this;
    // This stop acts only while the device exists; the explicit buffer->stop below covers the case
    // without one.
    stop();
    volume = other.volume;
    frequency = other.frequency;
    pan = other.pan;
    const std::string previous = name;
    name = other.name;
    // The new reference first, so that reassigning the same file keeps its record.
    SoundManager::loadSound(name);
    if (buffer)
    {
        buffer->stop();
        delete buffer;
        buffer = nullptr;
    }
    SoundManager::freeSound(previous);
    if (SoundSystem::device && other.buffer)
        duplicateFrom(other.buffer);
    return *this;
}

void Sound::loadFromName()
{
    TRACE("Sound::loadFromName");
    SoundManager::SoundInternal* record = SoundManager::loadSound(name);
    // record is never null, but its buffer is null when the file did not load or there was no
    // device.
    if (SoundSystem::device && record->buffer)
        duplicateFrom(record->buffer);
    volume = 1.0f;
    frequency = 0.0f;
    pan = 0.0f;
}

void Sound::duplicateFrom(platform::AudioBuffer* source)
{
    TRACE("Sound::duplicateFrom");
    // Read before duplicating, so the nudge below is relative to the master's volume, which
    // createSoundBuffer leaves at volumeMin.
    const long sourceVolume = source->getVolume();
    // If duplication fails, buffer stays null and the Sound behaves like one whose file did not
    // load.
    buffer = SoundSystem::device->duplicateBuffer(source);
    if (!buffer)
        return;
    // Always one change of volume before the real one is set.
    buffer->setVolume(sourceVolume == platform::AudioBuffer::volumeMin ? platform::AudioBuffer::volumeMin + 1
                                                                       : sourceVolume - 1);
    // The stored volume is reset to 1 for every caller, including the copy constructor and
    // assignment, which copied it just before.
    volume = 1.0f;
    setVolume();
    buffer->stop();
    // Read from the duplicate; this is the file's own rate, which setFrequency restores at factor
    // 0.
    baseFrequency = buffer->getFrequency();
}

void Sound::play()
{
    TRACE("Sound::play");
    if (!buffer || !SoundSystem::device)
        return;
    setVolume();
    buffer->play(false);
}

void Sound::loop()
{
    TRACE("Sound::loop");
    if (!buffer || !SoundSystem::device)
        return;
    setVolume();
    buffer->play(true);
}

void Sound::stop()
{
    TRACE("Sound::stop");
    if (!buffer || !SoundSystem::device)
        return;
    buffer->stop();
}

void Sound::rewind()
{
    TRACE("Sound::rewind");
    if (!buffer || !SoundSystem::device)
        return;
    buffer->setCurrentPosition(0);
}

bool Sound::isPlaying()
{
    TRACE("Sound::isPlaying");
    if (!buffer || !SoundSystem::device)
        return false;
    return (buffer->getStatus() & platform::AudioBuffer::statusPlaying) != 0;
}

bool Sound::isLooping()
{
    TRACE("Sound::isLooping");
    if (!buffer || !SoundSystem::device)
        return false;
    return (buffer->getStatus() & platform::AudioBuffer::statusLooping) != 0;
}

void Sound::setVolume()
{
    TRACE("Sound::setVolume");
    if (!buffer || !SoundSystem::device)
        return;
    // For example, 0.5 × 1 gives level 0.5, 0.5^0.2 ≈ 0.8706, and (1 − 0.8706) × −10000 ≈ −1294.5,
    // stored as −1294; level 1 gives 0 and level 0 gives −10000.
    const float level = soundClamp(volume * SoundSystem::volume, 0.0f, 1.0f);
    // A fifth root spreads the level over the decibel range; single
    // precision throughout, truncated toward zero.
    const float attenuation = (1.0f - powf(level, 0.2f)) * -10000.0f;
    buffer->setVolume(static_cast<long>(attenuation));
}

void Sound::setVolume(float value)
{
    TRACE("Sound::setVolume");
    // The clamped value is stored even without a buffer or device; only applying it is skipped.
    volume = soundClamp(value, 0.0f, 1.0f);
    if (buffer && SoundSystem::device)
        setVolume();
}

void Sound::setPan(float value)
{
    TRACE("Sound::setPan");
    if (!buffer || !SoundSystem::device)
        return;
    // For example, 0.5 becomes 5000; inputs beyond ±1 are clamped first, so the buffer only sees
    // −10000..10000.
    const float c = soundClamp(value, -1.0f, 1.0f);
    buffer->setPan(static_cast<long>(c * 10000.0f));
    pan = c;
}

void Sound::setFrequency(float factor)
{
    TRACE("Sound::setFrequency");
    if (!buffer || !SoundSystem::device)
        return;
    const float c = soundClamp(factor, -1.0f, 1.0f);
    const float base = static_cast<float>(baseFrequency);
    float hertz;
    // Positive factors blend from baseFrequency toward 200000 and negative ones toward 100. With a
    // base of 22050, 0.5 gives 22050 × 0.5 + 100000 = 111025 Hz and −0.5 gives 11025 + 50 = 11075
    // Hz.
    if (c > 0.0f)
        hertz = base * (1.0f - c) + 200000.0f * c;
    else
        hertz = base * (1.0f + c) - 100.0f * c;
    buffer->setFrequency(static_cast<uint32_t>(hertz));
    frequency = c;
}

bool Sound::synchroniseWith(const Sound& other)
{
    TRACE("Sound::synchroniseWith");
    if (!buffer || !other.buffer)
        return false;
    // Returns whatever the buffer's setCurrentPosition reports.
    return buffer->setCurrentPosition(other.buffer->getCurrentPosition());
}
