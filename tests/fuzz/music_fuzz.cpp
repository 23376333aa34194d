// Fuzz target for music files: any bytes as an Ogg Vorbis or WAV file (the
// first bytes choose the reader), opened, read, moved to its middle, its end
// and its start, and read again at each.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/MusicDecoder.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfiles::writeInput("fuzz.music", data, size);
    platform::clearPathCache();
    std::unique_ptr<platform::MusicDecoder> decoder = platform::MusicDecoder::open("fuzz.music");
    if (!decoder)
        return 0;
    std::vector<int16_t> samples(4096 * decoder->getChannels());
    decoder->read(samples.data(), 4096);
    const uint64_t length = decoder->getLength();
    for (uint64_t frame : {length / 2, length, uint64_t(0), length / 3})
    {
        decoder->seek(frame);
        decoder->read(samples.data(), 1024);
    }
    return 0;
}
