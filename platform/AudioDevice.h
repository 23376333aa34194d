#pragma once
// A small software mixer of our own that stands in for a sound card driver
// with hardware-style buffers. Output is 44.1 kHz, 16-bit signed, stereo.
//
// The device
//   One output shared by every user: open() takes a reference, release() gives
//   it back, and the output closes with the last reference. It is not tied to
//   any window, so re-creating a window leaves sound playing.
//
// Backends (chosen with selectBackend() while no reference is held)
//   Sdl     the real output, through SDL 1.2's audio device. Without a sound
//           card open() answers nullptr. SDL's own drivers are chosen as SDL
//           does (for instance SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE).
//   Manual  no output at all: a test pulls the mix with render(), which is
//           deterministic (it also waits for music streams to have decoded
//           what it asks for). selectBackend() can tell it to fail at chosen
//           places, to exercise the code paths of a machine without sound.
//
// Threads
//   Every call takes the device lock; the mixer (SDL's audio
//   thread, or render() on the caller's thread) holds it while mixing. The
//   mixer neither allocates nor touches files: buffers hold their samples in
//   memory, and music streams are decoded ahead by a thread of their own.
//
// Buffers (AudioBuffer.h) and streams (MusicStream.h) are created through the
// device while it is open, and stay valid objects after it closes (they just
// stay silent); delete a buffer, close() a stream.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform
{

class AudioBuffer;
class MusicStream;
struct AudioFormat;

enum class AudioBackend
{
    Sdl,
    Manual
};

class AudioDevice
{
public:
    static constexpr uint32_t outputRate = 44100;

    // Places where the manual backend can be told to fail (bit set).
    enum ManualFailure : unsigned
    {
        FailNone = 0,
        FailOpen = 1,              // open() answers nullptr
        FailCooperativeLevel = 2,  // setCooperativeLevel() answers false
        FailPrimaryBuffer = 4,     // createPrimaryBuffer() answers nullptr
        FailStreamClose = 8        // MusicStream::close() answers false
    };

    // Chooses the backend for the next open(). Refused (false) while the
    // device is open. `manualFailures` only matters for the manual backend.
    static bool selectBackend(AudioBackend backend, unsigned manualFailures = FailNone);
    static AudioBackend getBackend();
    // Changes the failure switches of the manual backend at any time.
    static void setManualFailures(unsigned manualFailures);

    // Takes one reference on the output, opening it on the first. nullptr
    // when there is no output (no sound card, or the manual backend told to
    // fail); no reference is taken then.
    static AudioDevice* open();
    // Gives back one reference; the last closes the output.
    void release();
    // References held now (0 while closed).
    static int getOpenCount();

    // Kept for the shape of code that binds its sound to a window: the output
    // is never bound to a window here, so this only succeeds (unless the
    // manual backend is told to fail it).
    bool setCooperativeLevel(unsigned long windowHandle, int level);

    // The output's own buffer: it holds no samples; its volume (hundredths of
    // a decibel) scales every buffer of the mix. nullptr when refused.
    AudioBuffer* createPrimaryBuffer();
    // A stopped buffer of `bytes` bytes of silence in the given format, or
    // nullptr when the format or the size is refused (see AudioBuffer.h).
    AudioBuffer* createBuffer(const AudioFormat& format, uint32_t bytes);
    // A stopped buffer sharing the source's samples, with the source's volume,
    // pan and frequency and its own position (0). nullptr for a primary buffer.
    AudioBuffer* duplicateBuffer(const AudioBuffer* source);

    // Volume of every music stream, 0 (silent) to 255 (full); values above
    // 255 count as 255. Back to 255 whenever the output opens.
    void setStreamVolume(int volume);
    int getStreamVolume() const;

    // Manual backend only: mixes the next `frames` stereo frames into `out`
    // (2 * frames samples, left first). Waits (up to a few seconds) until each
    // playing stream has decoded enough. False when the manual backend is not
    // open; `out` is then filled with silence.
    static bool render(int16_t* out, uint32_t frames);

    // ---- for AudioBuffer and MusicStream ----
    static std::mutex& lock();
    // Signalled by stream decoders whenever they have added samples.
    static std::condition_variable& streamCondition();
    static void addVoice(AudioBuffer* buffer);      // lock held
    static void removeVoice(AudioBuffer* buffer);   // lock held
    static void addStream(MusicStream* stream);     // lock held
    static void removeStream(MusicStream* stream);  // lock held
    static unsigned getManualFailures();

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

private:
    AudioDevice() = default;
    static void mix(int16_t* out, uint32_t frames);   // lock held
    static void sdlCallback(void* userData, uint8_t* stream, int length);
};

} // namespace platform
