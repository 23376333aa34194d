#pragma once
// The data folder the benchmarks play in: QUENMERE_DATA_DIR when set, else the
// build's own data folder beside the benchmark programs.

#include <cstdlib>
#include <string>
#include <unistd.h>

inline std::string benchDataFolder()
{
    if (const char* folder = std::getenv("QUENMERE_DATA_DIR"))
        return folder;
    // The benchmark programs live in <build>/bench, the data in <build>/data.
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return "data";
    std::string path(exe, static_cast<std::size_t>(n));
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/'));
    return path + "/data";
}
