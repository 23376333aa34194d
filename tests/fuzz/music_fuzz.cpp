// Fuzz target for music files: any bytes as an Ogg Vorbis or WAV file (the
// first bytes choose the reader), played as the game plays music: through a
// stream with its own decoding thread into the mixer, paused and resumed as
// the music system does, played to the end of a one-shot, then looped across
// the seam from the last frame to the first.
//
// The fixed run of tests/fuzz/run sets QUENMERE_FUZZ_FIXED: there the
// stream's decoding thread would make each run's coverage depend on the
// scheduler, so the decoder is driven on this thread instead, through the
// calls the stream makes of it (reads piece by piece, and the seeks of a
// pause, the middle, the end and the loop's seam).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/MusicDecoder.h"
#include "platform/MusicStream.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzFiles.h"

using platform::AudioDevice;
using platform::MusicStream;

namespace
{

// The mixer's output, as the sound card would take it.
void render(uint32_t frames)
{
    static std::vector<int16_t> out;
    out.resize(static_cast<size_t>(frames) * 2);
    AudioDevice::render(out.data(), frames);
}

bool fixedRun = false;

// Reads up to `frames` frames in the stream's pieces; at the end of the file
// a looping stream starts again from the first frame, once.
void readPieces(platform::MusicDecoder& decoder, uint64_t frames, bool looping)
{
    static std::vector<int16_t> piece;
    const uint32_t pieceFrames = 1024;
    piece.resize(static_cast<size_t>(pieceFrames) * decoder.getChannels());
    bool wrapped = false;
    for (uint64_t done = 0; done < frames;)
    {
        long got = decoder.read(piece.data(), pieceFrames);
        if (got <= 0 && looping && !wrapped && decoder.getLength() > 0 && decoder.seek(0))
        {
            wrapped = true;
            got = decoder.read(piece.data(), pieceFrames);
        }
        if (got <= 0)
            return;
        done += static_cast<uint64_t>(got);
    }
}

void decodeAsTheStreamDoes(const char* path)
{
    std::unique_ptr<platform::MusicDecoder> decoder = platform::MusicDecoder::open(path);
    if (!decoder)
        return;
    const uint64_t length = decoder->getLength();
    // About what the stream decodes ahead: a second of the file.
    const uint64_t ahead = decoder->getSampleRate();
    readPieces(*decoder, ahead, false);
    decoder->seek(length / 2);
    readPieces(*decoder, ahead, false);
    decoder->seek(length > 500 ? length - 500 : 0);
    readPieces(*decoder, ahead, false);
    decoder->seek(length > 200 ? length - 200 : 0);
    readPieces(*decoder, ahead, true);
}

// A pause and a resume as the music system makes them.
void pauseAndResume(MusicStream* stream)
{
    const uint32_t position = stream->getPosition();
    stream->stop();
    render(300);
    stream->play();
    stream->setPosition(position);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fixedRun = std::getenv("QUENMERE_FUZZ_FIXED") != nullptr;
    AudioDevice::selectBackend(platform::AudioBackend::Manual);
    // Held for the whole run, as the game holds it.
    AudioDevice::open();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfiles::writeInput("fuzz.music", data, size);
    platform::clearPathCache();
    if (fixedRun)
    {
        decodeAsTheStreamDoes("fuzz.music");
        return 0;
    }
    MusicStream* stream = MusicStream::open("fuzz.music");
    if (!stream)
        return 0;
    const uint64_t length = stream->getLength();

    // Once through: a pause early, one in the middle, and the end.
    stream->play();
    render(2000);
    pauseAndResume(stream);
    stream->setPosition(static_cast<uint32_t>(length / 2));
    render(1500);
    pauseAndResume(stream);
    stream->setPosition(static_cast<uint32_t>(length > 500 ? length - 500 : 0));
    render(4000);

    // Looping: across the seam, with a pause right before it.
    stream->setLooping(true);
    stream->play();
    stream->setPosition(static_cast<uint32_t>(length > 200 ? length - 200 : 0));
    render(150);
    pauseAndResume(stream);
    render(3000);
    stream->stop();
    stream->close();
    return 0;
}
