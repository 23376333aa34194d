#pragma once
// Shared by the fuzz targets: the readers under test take file names, so an
// input is written to a file of the working folder (an empty scratch folder
// that tests/fuzz/run makes) before it is read.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzzfiles
{

inline void writeInput(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

} // namespace fuzzfiles
