#pragma once
// Reads the frames of a music file as 16-bit signed interleaved samples, for
// MusicStream. The file's first bytes choose the reader: "OggS" for Ogg
// Vorbis (libvorbisfile), "RIFF....WAVE" for PCM WAV read straight from the
// file. Used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{

class MusicDecoder
{
public:
    // nullptr when the file is missing or not a supported file: 1 or 2
    // channels, 1000 to 200000 samples per second; for WAV also tag 1 (PCM),
    // 8 or 16 bits, and chunk sizes that fit the file.
    static std::unique_ptr<MusicDecoder> open(const std::string& gamePath);

    virtual ~MusicDecoder() = default;

    uint32_t getSampleRate() const { return sampleRate; }
    uint32_t getChannels() const { return channels; }
    uint64_t getLength() const { return length; }

    // Reads up to `frames` frames (frames * channels samples). Answers the
    // frames read, 0 at the end of the file, -1 on a read error.
    virtual long read(int16_t* out, uint32_t frames) = 0;
    // Moves to a frame of the file (0 .. length). False on failure. An Ogg
    // Vorbis file is decoded forward to the frame (from a fresh open when it
    // lies behind), so a damaged file costs time but never a crash.
    virtual bool seek(uint64_t frame) = 0;

protected:
    MusicDecoder() = default;

    uint32_t sampleRate = 0;
    uint32_t channels = 0;
    uint64_t length = 0;
};

} // namespace platform
