#pragma once
// One playable copy of a sound file: a reference on the file's shared record
// in SoundManager and a duplicate of its master buffer with its own volume,
// frequency, pan and play position. Without a sound device, or for a file
// that did not load, every operation does nothing (setVolume(float) still
// stores the volume).

#include <cstdint>
#include <string>

namespace platform
{
class AudioBuffer;
}

class Sound
{
public:
    // "snd\default.wav", upper-cased.
    Sound();
    // The name is stored upper-cased.
    explicit Sound(const std::string& fileName);
    // The name is stored as given (the level reader relies on its letter case).
    explicit Sound(const char* fileName);
    Sound(const Sound& other);
    ~Sound();
    Sound& operator=(const Sound& other);

    void play();
    void loop();
    // The position stays where it is.
    void stop();
    void rewind();
    bool isPlaying();
    bool isLooping();
    // Applies the stored volume times the master effects volume.
    void setVolume();
    // Stores the volume clamped to [0, 1] and applies it.
    void setVolume(float value);
    // -1 left only .. 1 right only.
    void setPan(float value);
    // -1 gives 100 Hz, 0 the file's own rate, 1 gives 200000 Hz.
    void setFrequency(float factor);
    // Moves this sound's position to the other's; false when either has no buffer.
    bool synchroniseWith(const Sound& other);

    platform::AudioBuffer* buffer;
    std::string name;
    uint32_t baseFrequency;
    float volume;
    float frequency;
    float pan;

private:
    void loadFromName();
    void duplicateFrom(platform::AudioBuffer* source);
};
