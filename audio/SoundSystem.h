#pragma once
// The sound-effect output: one reference on the shared audio device, the
// device's primary buffer and the master effects volume. Static only.

namespace platform
{
class AudioDevice;
class AudioBuffer;
}

class SoundSystem
{
public:
    // Null while there is no working device; every sound tests it first.
    static platform::AudioDevice* device;
    // Null when its creation failed; nothing else uses it.
    static platform::AudioBuffer* primaryBuffer;
    // Master effects volume in [0, 1]; every Sound multiplies its own by it.
    static float volume;

    static void initialise();
    static void shutdown();
    static void setVolume(float value);
};
