/*
 * Loads a file completely into a heap buffer and serves reads and seeks from it through three
 * pointers: data is the buffer start, pos the next unread byte and end one past the last byte, all
 * null while closed. open() keeps the buffer only when every step succeeds, and only then clears
 * the error flag. read() and seek() can set that flag but never clear it, so it stays set until
 * the next successful open(). Copies duplicate both the bytes and the read offset, and close() is
 * the one place the buffer is freed.
 */
#include "engine/MemoryFile.h"

#include "engine/CallTrace.h"
#include "platform/PlatformFile.h"

#include <cstdio>
#include <cstring>
#include <new>

// A closed file reports an error until open() succeeds.
MemoryFile::MemoryFile() : data(nullptr), pos(nullptr), end(nullptr), errorFlag(true)
{
    TRACE("MemoryFile::MemoryFile");
}

MemoryFile::MemoryFile(const MemoryFile& other) : data(nullptr), pos(nullptr), end(nullptr), errorFlag(true)
{
    TRACE("MemoryFile::MemoryFile");
    if (other.data == nullptr)
        return;
    // If the allocation below fails, the copy stays closed with the error flag set; it never
    // shares the other object's buffer.
    const size_t length = static_cast<size_t>(other.end - other.data);
    data = new (std::nothrow) uint8_t[length];
    if (data == nullptr)
        return;
    std::memcpy(data, other.data, length);
    // The read position is carried over as an offset: a source read 10 bytes into its buffer gives
    // a copy positioned 10 bytes into the new one.
    pos = data + (other.pos - other.data);
    end = data + length;
    errorFlag = other.errorFlag;
}

MemoryFile& MemoryFile::operator=(const MemoryFile& other)
{
    TRACE("MemoryFile::operator=");
    if (this == &other)
        return *this;
    // Closing first frees the old buffer, so an empty source or a failed allocation leaves this
    // object closed.
    close();
    if (other.data == nullptr)
        return *this;
    const size_t length = static_cast<size_t>(other.end - other.data);
    data = new (std::nothrow) uint8_t[length];
    if (data == nullptr)
        return *this;
    std::memcpy(data, other.data, length);
    pos = data + (other.pos - other.data);
    end = data + length;
    errorFlag = other.errorFlag;
    return *this;
}

MemoryFile::~MemoryFile()
{
    TRACE("MemoryFile::~MemoryFile");
    close();
}

void MemoryFile::open(const std::string& path)
{
    TRACE("MemoryFile::open");
    close();
    if (path.empty())
        return;
    // Only regular files: a folder or device would report a nonsense size.
    std::FILE* file = platform::openFile(path, "rb");
    if (file == nullptr)
        return;

    long fileLength = -1;
    bool ok = std::fseek(file, 0, SEEK_END) == 0 && !std::ferror(file) && !std::feof(file);
    if (ok)
    {
        fileLength = std::ftell(file);
        // The upper bound keeps the size within what size() and tell() return as uint32_t. A
        // length of 0 fails, so an empty file never opens.
        ok = fileLength > 0 && fileLength <= 0x7FFFFFFFL && !std::ferror(file) && !std::feof(file);
    }
    if (ok)
        ok = std::fseek(file, 0, SEEK_SET) == 0 && !std::ferror(file) && !std::feof(file);
    uint8_t* buffer = nullptr;
    if (ok)
    {
        buffer = new (std::nothrow) uint8_t[static_cast<size_t>(fileLength)];
        ok = buffer != nullptr;
    }
    if (ok)
    {
        const size_t count = std::fread(buffer, 1, static_cast<size_t>(fileLength), file);
        // Any shortfall in the count fails the whole open, and no partial buffer is kept.
        ok = count == static_cast<size_t>(fileLength) && !std::ferror(file) && !std::feof(file);
    }
    // The stream is closed on every path once the bytes are taken, before the outcome is acted on.
    std::fclose(file);
    if (!ok)
    {
        delete[] buffer;
        return;
    }
    data = buffer;
    pos = data;
    end = data + fileLength;
    errorFlag = false;
}

void MemoryFile::close()
{
    TRACE("MemoryFile::close");
    delete[] data;
    data = nullptr;
    pos = nullptr;
    end = nullptr;
    errorFlag = true;
}

bool MemoryFile::is_open() const
{
    TRACE("MemoryFile::is_open");
    return data != nullptr;
}

uint32_t MemoryFile::size() const
{
    TRACE("MemoryFile::size");
    // On a closed file both pointers are null, so size() and tell() give 0 and eof() gives true.
    return static_cast<uint32_t>(end - data);
}

uint32_t MemoryFile::tell() const
{
    TRACE("MemoryFile::tell");
    return static_cast<uint32_t>(pos - data);
}

bool MemoryFile::eof() const
{
    TRACE("MemoryFile::eof");
    return pos >= end;
}

bool MemoryFile::error() const
{
    TRACE("MemoryFile::error");
    return errorFlag;
}

bool MemoryFile::good() const
{
    TRACE("MemoryFile::good");
    return pos < end && !errorFlag && data != nullptr;
}

uint8_t* MemoryFile::getDataAhead() const
{
    TRACE("MemoryFile::getDataAhead");
    return pos;
}

void MemoryFile::seek(int32_t offset, int32_t origin)
{
    TRACE("MemoryFile::seek");
    if (data == nullptr)
    {
        errorFlag = true;
        return;
    }
    // Offsets are measured as numbers first so that no pointer ever leaves
    // the buffer, even for a moment.
    const int64_t length = end - data;
    int64_t target = 0;
    switch (origin)
    {
    case 0:
        // Example with a 100-byte buffer at position 40: origin 0 with offset -50 gives -10, which
        // is clamped to 0 with the error flag set. Origin 1 with offset 10 gives 90, and origin 2
        // with offset 120 is clamped to 100.
        target = (pos - data) + static_cast<int64_t>(offset);
        break;
    case 1:
        target = length - static_cast<int64_t>(offset);
        break;
    case 2:
        target = static_cast<int64_t>(offset);
        break;
    default:
        // An unknown origin leaves both the position and the error flag as they were.
        return;
    }
    if (target < 0)
    {
        target = 0;
        errorFlag = true;
    }
    else if (target > length)
    {
        target = length;
        errorFlag = true;
    }
    pos = data + target;
}

void MemoryFile::read(void* dest, uint32_t count)
{
    TRACE("MemoryFile::read");
    // Both sides are widened to 64 bits so the unsigned request compares cleanly with the signed
    // count of bytes left. A short read moves nothing.
    if (data == nullptr || static_cast<uint64_t>(count) > static_cast<uint64_t>(end - pos))
    {
        errorFlag = true;
        return;
    }
    // A zero count succeeds without calling memcpy.
    if (count > 0)
        std::memcpy(dest, pos, count);
    pos += count;
}
