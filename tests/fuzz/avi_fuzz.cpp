// Fuzz target for the intro video: any bytes as an AVI file, opened, its
// decoder prepared, and its first frames decoded in order, one again after a
// skip, and the first once more (which goes back to the start).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/AviReader.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfiles::writeInput("fuzz.avi", data, size);
    platform::clearPathCache();
    platform::AviReader reader;
    if (!reader.openStream("fuzz.avi"))
        return 0;
    reader.width();
    reader.height();
    reader.frameDurationMs();
    if (!reader.openDecoder())
        return 0;
    std::vector<uint8_t> pixels;
    for (uint32_t index : {0u, 1u, 2u, 5u, 0u})
        reader.readFrame(index, pixels);
    reader.close();
    return 0;
}
