#pragma once
// Reads the bytes of a file held in memory, front to back, and never past
// their end. Each read asks for its bytes first; when they are not all there
// it reads nothing, leaves the cursor where it was and answers false. A parser
// of untrusted bytes reads every field through it, so a file cut short is
// refused at the read that finds it short, never read as zeros, and the
// parser needs no bounds arithmetic of its own. A read's answer cannot be
// dropped unseen (nodiscard).

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteCursor
{
public:
    // No data is no bytes, whatever the size says.
    ByteCursor(const uint8_t* data, size_t size) : start(data), at(data), end(data ? data + size : data) {}

    // True when n more bytes are there.
    bool has(uint64_t n) const { return n <= remaining(); }
    bool atEnd() const { return at == end; }
    size_t remaining() const { return size_t(end - at); }
    // The bytes not read yet, remaining() of them, in place.
    const uint8_t* ahead() const { return at; }
    // Bytes read or skipped since the start.
    size_t position() const { return size_t(at - start); }

    // Passes the next bytes when they are these; else reads nothing.
    template <size_t n>
    [[nodiscard]] bool pass(const uint8_t (&bytes)[n])
    {
        if (!has(n) || std::memcmp(at, bytes, n) != 0)
            return false;
        at += n;
        return true;
    }

    [[nodiscard]] bool u8(uint8_t& value)
    {
        if (!has(1))
            return false;
        value = at[0];
        at += 1;
        return true;
    }
    [[nodiscard]] bool be16(uint16_t& value)
    {
        if (!has(2))
            return false;
        value = uint16_t((at[0] << 8) | at[1]);
        at += 2;
        return true;
    }
    [[nodiscard]] bool le16(uint16_t& value)
    {
        if (!has(2))
            return false;
        value = uint16_t(at[0] | (at[1] << 8));
        at += 2;
        return true;
    }
    [[nodiscard]] bool be32(uint32_t& value)
    {
        if (!has(4))
            return false;
        value = (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
        at += 4;
        return true;
    }
    [[nodiscard]] bool le32(uint32_t& value)
    {
        if (!has(4))
            return false;
        value = uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
        at += 4;
        return true;
    }
    [[nodiscard]] bool skip(uint64_t n)
    {
        if (!has(n))
            return false;
        at += n;
        return true;
    }
    // Passes the next n bytes and points `bytes` at them, in place.
    [[nodiscard]] bool take(uint64_t n, const uint8_t*& bytes)
    {
        if (!has(n))
            return false;
        bytes = at;
        at += n;
        return true;
    }
    // Passes the bytes before the next byte of this value, or all that are
    // left when none is; answers how many it passed.
    size_t skipTo(uint8_t value)
    {
        const void* found = at == end ? nullptr : std::memchr(at, value, remaining());
        const uint8_t* stop = found ? static_cast<const uint8_t*>(found) : end;
        const size_t passed = size_t(stop - at);
        at = stop;
        return passed;
    }
    // Passes the next byte of this value and all before it.
    [[nodiscard]] bool skipPast(uint8_t value)
    {
        ByteCursor ahead = *this;
        ahead.skipTo(value);
        if (!ahead.skip(1))
            return false;
        *this = ahead;
        return true;
    }
    // Moves to `offset` bytes from the start, backward or forward.
    [[nodiscard]] bool seek(uint64_t offset)
    {
        if (offset > uint64_t(end - start))
            return false;
        at = start + offset;
        return true;
    }

private:
    const uint8_t* start;
    const uint8_t* at;
    const uint8_t* end;
};
