/*
 * Reads /proc/meminfo whole into a string, then parses it: MemTotal and then MemAvailable, or
 * MemFree when that is absent, are read as kB values and scaled to bytes. Both entry points zero
 * the two figures first, so any failure leaves them at 0.
 */
#include "platform/PlatformMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform
{

namespace
{
// Finds "Key:" at the start of a line and reads its value in kB as bytes.
bool findKilobytes(const char* text, const char* key, uint64_t& bytes)
{
    const size_t keyLength = std::strlen(key);
    const char* line = text;
    while (line != nullptr && *line != '\0')
    {
        // The colon check stops a key matching a longer name that merely starts with it.
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':')
        {
            char* endPointer = nullptr;
            const unsigned long long kilobytes = std::strtoull(line + keyLength + 1, &endPointer, 10);
            // No digits after the colon counts as a failure; strtoull skips the spaces before the
            // number.
            if (endPointer == line + keyLength + 1)
                return false;
            // "MemTotal:  16384 kB" gives 16384 * 1024 = 16777216 bytes.
            bytes = static_cast<uint64_t>(kilobytes) * 1024u;
            return true;
        }
        line = std::strchr(line, '\n');
        if (line != nullptr)
            ++line;
    }
    return false;
}
}

bool parseMemoryStatus(const char* text, MemoryStatus& status)
{
    status.totalPhysical = 0;
    status.availablePhysical = 0;
    if (text == nullptr)
        return false;
    uint64_t total = 0;
    uint64_t available = 0;
    if (!findKilobytes(text, "MemTotal", total))
        return false;
    if (!findKilobytes(text, "MemAvailable", available) && !findKilobytes(text, "MemFree", available))
        return false;
    status.totalPhysical = total;
    status.availablePhysical = available;
    return true;
}

bool getMemoryStatus(MemoryStatus& status)
{
    status.totalPhysical = 0;
    status.availablePhysical = 0;
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr)
        return false;
    std::string text;
    char buffer[4096];
    size_t count = 0;
    // Read in pieces until fread gives nothing, so the whole text is kept whatever its length.
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, count);
    std::fclose(file);
    return parseMemoryStatus(text.c_str(), status);
}

} // namespace platform
