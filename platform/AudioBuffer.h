#pragma once
// One sound buffer of the software mixer (AudioDevice.h): PCM samples in
// memory with its own volume, pan, playback frequency, play position and
// status. Duplicates share the samples, which live while any copy uses them.
//
// Accepted formats: tag 1 (PCM), 1 or 2 channels, 8-bit unsigned or 16-bit
// signed samples, block alignment = channels * bits / 8, 100 to 200000 samples
// per second; a size of 4 bytes to 256 MiB. Anything else is refused when the
// buffer is created. The average-bytes-per-second field is not used.
//
// Units
//   volume     hundredths of a decibel, -10000 (silence) to 0 (full)
//   pan        -10000 (left only) to 10000 (right only); the side away from
//              the pan is attenuated by that many hundredths of a decibel
//   frequency  playback rate in Hz, 100 to 200000; 0 restores the format's
//   position   bytes from the start of the samples
//
// Every member takes the device lock. Delete the object to release it.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{

struct AudioFormat
{
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 44100;
    uint32_t averageBytesPerSecond = 88200;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;
};

class AudioBuffer
{
public:
    static constexpr long volumeMin = -10000;
    static constexpr long volumeMax = 0;
    static constexpr long panLeft = -10000;
    static constexpr long panRight = 10000;
    static constexpr uint32_t frequencyMin = 100;
    static constexpr uint32_t frequencyMax = 200000;
    static constexpr uint32_t sizeMin = 4;
    static constexpr uint32_t sizeMax = 0x10000000;

    // Bits of getStatus().
    static constexpr uint32_t statusPlaying = 1;
    static constexpr uint32_t statusLooping = 4;

    // Whether a buffer of this format and size would be accepted.
    static bool isFormatSupported(const AudioFormat& format, uint32_t bytes);

    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    bool isPrimary() const { return primary; }
    AudioFormat getFormat() const;
    // Size of the samples in bytes (0 for the primary buffer).
    uint32_t getSize() const;

    // Copies `bytes` bytes into the samples from `offset` on; every copy
    // sharing them hears the change. False (nothing copied) when the range
    // does not fit or for the primary buffer.
    bool write(uint32_t offset, const void* data, uint32_t bytes);

    // Out-of-range values are refused (false) and change nothing.
    bool setVolume(long hundredths);
    long getVolume() const;
    bool setPan(long pan);
    long getPan() const;
    bool setFrequency(uint32_t hertz);
    uint32_t getFrequency() const;

    // Plays from the current position, once or looping. Playing a buffer that
    // plays already only changes the looping. A one-shot that reaches its end
    // stops and returns to position 0. False for the primary buffer.
    bool play(bool looping);
    // Stops; the position stays where it is.
    bool stop();
    // Moves the position, also while playing (rounded down to a whole frame).
    // False when it lies beyond the samples.
    bool setCurrentPosition(uint32_t byteOffset);
    uint32_t getCurrentPosition() const;
    // statusPlaying and statusLooping bits.
    uint32_t getStatus() const;

private:
    friend class AudioDevice;

    AudioBuffer() = default;

    // Adds `frames` frames of this buffer to the 32-bit stereo mix. Lock held;
    // no allocation. Answers false when the buffer stopped at its end.
    bool mixInto(int32_t* mix, uint32_t frames, int32_t masterGain);
    void updateGains();   // lock held
    void updateStep();    // lock held

    bool primary = false;
    AudioFormat format;
    std::shared_ptr<std::vector<uint8_t>> samples;
    uint32_t frameCount = 0;

    long volume = 0;
    long pan = 0;
    uint32_t frequency = 0;

    bool playing = false;
    bool looping = false;
    bool inMix = false;                // in the device's list of voices
    uint64_t position = 0;             // 32.32 fixed point, in frames
    uint64_t step = 0;                 // 32.32 frames per output frame
    int32_t gainLeft = 65536;          // 16.16 fixed point
    int32_t gainRight = 65536;
};

} // namespace platform
