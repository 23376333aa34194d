#pragma once
// One streamed music track at a time (Ogg Vorbis or PCM WAV) through the
// shared audio device. Static only.

#include <cstdint>
#include <string>

namespace platform
{
class AudioDevice;
class MusicStream;
}

class MusicSystem
{
public:
    static bool initialised;
    static platform::MusicStream* stream;
    // Where pause() stopped the stream (frames of the file).
    static uint32_t position;
    static uint8_t volume;
    // The music's reference on the audio device while initialised.
    static platform::AudioDevice* device;

    static void initialise();
    static void shutdown();
    // True when the file is open and playing.
    static bool play(const std::string& fileName, bool loop);
    // True when no stream is left open.
    static bool stop();
    static bool pause();
    static bool resume();
    // 0 while not initialised.
    static uint8_t getVolume();
    static void setVolume(uint8_t value);

    static bool conCmdMusicSystemInitialised();
    static void conCmdMusicPlay(std::string rest);
    static int conCmdMusicVolume(int value, bool set);
};
