/*
 * Implements one voice of the software mixer. Every public member takes the shared AudioDevice
 * lock, checks its input against the range constants, and keeps derived values cached: the gains
 * from volume and pan, and the 32.32 step from the frequency. AudioDevice calls mixInto with the
 * lock held. mixInto interpolates linearly between neighbouring frames at the fractional position,
 * scales each side by its gain and the master gain, and adds the result into the interleaved
 * stereo mix. play and stop add the buffer to the device's voice list or remove it from it.
 */
#include "platform/AudioBuffer.h"

#include "platform/AudioDevice.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace platform
{

namespace
{

// Hundredths of a decibel to a 16.16 amplitude factor; the bottom of the
// range is true silence.
int32_t attenuationToGain(long hundredths)
{
    // Without this check, -10000 would give 10^-5 * 65536, which rounds to 1 rather than 0.
    if (hundredths <= AudioBuffer::volumeMin)
        return 0;
    if (hundredths >= 0)
        return 65536;
    // Decibels are hundredths / 100, and the amplitude is 10^(dB / 20), hence the division by
    // 2000; for example, -600 gives about 0.501, which is 32846.
    return static_cast<int32_t>(std::lround(std::pow(10.0, static_cast<double>(hundredths) / 2000.0) * 65536.0));
}

inline int32_t readSample(const uint8_t* data, uint32_t index, bool eightBit)
{
    if (eightBit)
        return (static_cast<int32_t>(data[index]) - 128) * 256;
    int16_t value;
    // The index counts 16-bit samples, so the byte offset is index * 2; memcpy reads them in
    // native byte order.
    std::memcpy(&value, data + index * 2, 2);
    return value;
}

} // namespace

bool AudioBuffer::isFormatSupported(const AudioFormat& format, uint32_t bytes)
{
    if (format.formatTag != 1)
        return false;
    if (format.channels != 1 && format.channels != 2)
        return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        return false;
    // For example, 16-bit stereo needs a blockAlign of 4.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8)
        return false;
    if (format.samplesPerSecond < frequencyMin || format.samplesPerSecond > frequencyMax)
        return false;
    return bytes >= sizeMin && bytes <= sizeMax;
}

AudioBuffer::~AudioBuffer()
{
    // The voice leaves the device's list under the lock before this copy drops its share of the
    // samples.
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    AudioDevice::removeVoice(this);
    samples.reset();
}

AudioFormat AudioBuffer::getFormat() const
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    return format;
}

uint32_t AudioBuffer::getSize() const
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    return samples ? static_cast<uint32_t>(samples->size()) : 0;
}

bool AudioBuffer::write(uint32_t offset, const void* data, uint32_t bytes)
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    // Null data is accepted only for a zero-byte write.
    if (primary || !samples || (bytes > 0 && !data))
        return false;
    // The sum is taken in 64 bits so it cannot wrap; offset 0xFFFFFFF0 with 0x20 bytes gives
    // 0x100000010, which is refused.
    const uint64_t end = static_cast<uint64_t>(offset) + bytes;
    if (end > samples->size())
        return false;
    if (bytes > 0)
        std::memcpy(samples->data() + offset, data, bytes);
    return true;
}

bool AudioBuffer::setVolume(long hundredths)
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    if (hundredths < volumeMin || hundredths > volumeMax)
        return false;
    volume = hundredths;
    updateGains();
    return true;
}

long AudioBuffer::getVolume() const
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    return volume;
}

bool AudioBuffer::setPan(long value)
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    if (primary || value < panLeft || value > panRight)
        return false;
    pan = value;
    updateGains();
    return true;
}

long AudioBuffer::getPan() const
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    return pan;
}

bool AudioBuffer::setFrequency(uint32_t hertz)
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    if (primary)
        return false;
    if (hertz == 0)
        hertz = format.samplesPerSecond;
    if (hertz < frequencyMin || hertz > frequencyMax)
        return false;
    frequency = hertz;
    updateStep();
    return true;
}

uint32_t AudioBuffer::getFrequency() const
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    return frequency;
}

bool AudioBuffer::play(bool loop)
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    if (primary)
        return false;
    looping = loop;
    playing = true;
    AudioDevice::addVoice(this);
    return true;
}

bool AudioBuffer::stop()
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    if (primary)
        return false;
    playing = false;
    AudioDevice::removeVoice(this);
    return true;
}

bool AudioBuffer::setCurrentPosition(uint32_t byteOffset)
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    if (primary)
        return false;
    // The offset is rounded down to a whole frame and the fraction is cleared; with a blockAlign
    // of 4, offset 10 becomes frame 2, read back as 8.
    const uint32_t frame = byteOffset / format.blockAlign;
    if (frame >= frameCount)
        return false;
    position = static_cast<uint64_t>(frame) << 32;
    return true;
}

uint32_t AudioBuffer::getCurrentPosition() const
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    return static_cast<uint32_t>(position >> 32) * format.blockAlign;
}

uint32_t AudioBuffer::getStatus() const
{
    std::lock_guard<std::mutex> guard(AudioDevice::lock());
    if (!playing)
        return 0;
    return statusPlaying | (looping ? statusLooping : 0);
}

void AudioBuffer::updateGains()
{
    const int32_t level = attenuationToGain(volume);
    // The side away from the pan is attenuated by the pan's amount.
    const int32_t left = pan > 0 ? attenuationToGain(-pan) : 65536;
    // With pan -3000, right = 10^-1.5 * 65536, about 2072, and left stays 65536.
    const int32_t right = pan < 0 ? attenuationToGain(pan) : 65536;
    // The product of two 16.16 values needs 64 bits before it is shifted back down.
    gainLeft = static_cast<int32_t>((static_cast<int64_t>(level) * left) >> 16);
    gainRight = static_cast<int32_t>((static_cast<int64_t>(level) * right) >> 16);
}

void AudioBuffer::updateStep()
{
    // With an output rate of 44100, a frequency of 22050 gives a step of 0x80000000: half a source
    // frame per output frame.
    step = (static_cast<uint64_t>(frequency) << 32) / AudioDevice::outputRate;
}

bool AudioBuffer::mixInto(int32_t* mix, uint32_t frames, int32_t masterGain)
{
    if (!playing || !samples || frameCount == 0)
        return false;
    const uint8_t* data = samples->data();
    const bool eightBit = format.bitsPerSample == 8;
    const bool stereo = format.channels == 2;
    // The master gain is folded into the channel gains once per call rather than once per frame.
    const int64_t left = (static_cast<int64_t>(gainLeft) * masterGain) >> 16;
    const int64_t right = (static_cast<int64_t>(gainRight) * masterGain) >> 16;
    const uint64_t end = static_cast<uint64_t>(frameCount) << 32;

    for (uint32_t i = 0; i < frames; ++i)
    {
        const uint32_t frame = static_cast<uint32_t>(position >> 32);
        // The top 16 bits of the fraction weight the next frame: 0x8000 means halfway between the
        // two frames.
        const int64_t fraction = static_cast<int64_t>((position >> 16) & 0xFFFF);
        // The frame after the last is the first one again for a loop, so the
        // seam is interpolated like any other pair of frames.
        uint32_t next = frame + 1;
        if (next >= frameCount)
            next = looping ? 0 : frame;

        int32_t l0, r0, l1, r1;
        if (stereo)
        {
            l0 = readSample(data, frame * 2, eightBit);
            r0 = readSample(data, frame * 2 + 1, eightBit);
            l1 = readSample(data, next * 2, eightBit);
            r1 = readSample(data, next * 2 + 1, eightBit);
        }
        else
        {
            l0 = r0 = readSample(data, frame, eightBit);
            l1 = r1 = readSample(data, next, eightBit);
        }
        // For example, l0 = 1000, l1 = 2000 and a fraction of 0x4000 give 1250.
        const int64_t l = l0 + (((l1 - l0) * fraction) >> 16);
        const int64_t r = r0 + (((r1 - r0) * fraction) >> 16);
        // Voices add into the mix rather than overwrite it, so every playing voice is summed.
        mix[i * 2] += static_cast<int32_t>((l * left) >> 16);
        mix[i * 2 + 1] += static_cast<int32_t>((r * right) >> 16);

        position += step;
        if (position >= end)
        {
            if (!looping)
            {
                // The frames after the end stay untouched, and the false return tells the device
                // that this voice has ended.
                playing = false;
                position = 0;
                return false;
            }
            // The modulo keeps the overshoot: with 100 frames, a position of 101.5 continues at
            // 1.5.
            position %= end;
        }
    }
    return true;
}

} // namespace platform
