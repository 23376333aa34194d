#pragma once
// A whole file held in memory, read in one go, with a read position and a
// sticky error flag. Open is all or nothing.

#include <cstdint>
#include <string>

class MemoryFile
{
public:
    MemoryFile();
    MemoryFile(const MemoryFile& other);
    MemoryFile& operator=(const MemoryFile& other);
    ~MemoryFile();

    // Reads the whole regular file (a game path, see platform/PlatformFile.h).
    // Missing, empty, unreadable or non-regular files leave it closed with
    // the error flag set.
    void open(const std::string& path);
    void close();

    bool is_open() const;
    uint32_t size() const;
    uint32_t tell() const;
    bool eof() const;
    bool error() const;
    // Something left to read, no error, and a buffer held.
    bool good() const;
    // The unread bytes, for parsing in place.
    uint8_t* getDataAhead() const;

    // Origin 0: from the current position; 1: back from the end (a positive
    // offset moves toward the start); 2: from the start. Other origins do
    // nothing. A position outside the buffer is clamped and sets the error flag.
    void seek(int32_t offset, int32_t origin);
    // Copies count bytes and advances; when they are not all there, copies
    // nothing and sets the error flag.
    void read(void* dest, uint32_t count);

private:
    uint8_t* data;
    uint8_t* pos;
    uint8_t* end;
    bool errorFlag;
};
