#pragma once
// One music file streamed through the software mixer (AudioDevice.h).
//
// The file's content chooses the decoder: Ogg Vorbis ("OggS") through
// libvorbisfile, or PCM WAV (RIFF/WAVE, tag 1, 1 or 2 channels, 8 or 16 bits)
// read straight from the file. Other content is refused. Samples are brought
// to the output rate (44.1 kHz stereo) by linear interpolation; a file at
// 44.1 kHz passes through unchanged.
//
// A decoding thread of the stream's own keeps about a second decoded ahead,
// so music goes on while the calling thread is busy with other work. A looping
// stream continues from its first frame right after its last, without a gap.
// Positions are frames of the file (at the file's own sample rate).
//
// All members take the device lock.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform
{

class MusicDecoder;

class MusicStream
{
public:
    // Opens a file (a game path, see PlatformFile.h) as a stopped stream.
    // nullptr when the device is not open, the file is missing, or its
    // content is not a format above.
    static MusicStream* open(const std::string& gamePath);

    // Play once (the default) or repeat endlessly.
    void setLooping(bool looping);
    bool isLooping() const;

    // Starts or continues from the current position. After a one-shot has
    // played to its end, starts again from the beginning.
    bool play();
    // Stops; the position stays where it is.
    bool stop();
    bool isPlaying() const;

    // The position in frames of the file; after a one-shot end it is the
    // length. setPosition takes back any value getPosition gave (values past
    // the end are refused with false).
    uint32_t getPosition() const;
    bool setPosition(uint32_t frame);

    uint32_t getSampleRate() const;
    uint64_t getLength() const;   // frames of the file

    // Stops, ends the decoding thread and deletes the stream: the pointer is
    // gone when this answers true. False (stream untouched) only when the
    // manual backend is told to fail it.
    bool close();

    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

private:
    friend class AudioDevice;

    MusicStream() = default;
    ~MusicStream();

    void decodeLoop();
    // Lock held, no allocation: adds up to `frames` frames to the mix and
    // answers how many there were.
    uint32_t mixInto(int32_t* mix, uint32_t frames, int32_t gain);
    // Lock held: frames ready to be mixed.
    uint32_t framesReady() const { return ringCount; }
    void requestSeek(uint64_t frame);   // lock held
    // Lock held: moves the mix to a frame still in the ring; false when it
    // is not there.
    bool moveWithinRing(uint32_t frame);
    uint32_t currentPosition() const;   // lock held

    std::unique_ptr<MusicDecoder> decoder;
    std::thread thread;

    // Shared with the decoding thread and the mixer (device lock).
    std::vector<int16_t> ring;        // stereo frames at the output rate
    uint32_t ringCapacity = 0;        // frames
    uint32_t ringRead = 0;
    uint32_t ringCount = 0;
    uint64_t generation = 0;          // bumped by every seek
    uint64_t seekFrame = 0;           // file frame the ring starts at
    uint64_t consumed = 0;            // output frames mixed since the seek
    bool looping = false;
    bool playing = false;
    bool started = false;             // the decoder runs once played
    bool decoderEnded = false;        // a one-shot's last frame is in the ring
    bool finished = false;            // a one-shot played to its end
    bool quit = false;
    std::condition_variable wake;     // wakes the decoding thread
};

} // namespace platform
