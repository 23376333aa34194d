/*
 * Checks ByteCursor, a reader that walks a fixed byte buffer with fixed-width reads in either byte
 * order, skips, seeks, searches for a byte and matches against expected bytes. Each of these
 * advances a position that position(), remaining() and atEnd() report. Each test builds its own
 * cursor over the seven shared bytes, so no test depends on another's position.
 */
#include "engine/ByteCursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace
{

// Seven bytes whose values all differ, so a read in the wrong order or at the wrong place gives a
// visibly different number; 0xFF sits at index 5 and 0x9A at the last index, 6.
const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x00, 0xFF, 0x9A};

TEST(ByteCursor, ReadsEachWidthInItsOrder)
{
    ByteCursor in(bytes, sizeof bytes);
    uint8_t b = 0;
    uint16_t h = 0;
    uint32_t w = 0;
    ASSERT_TRUE(in.be16(h));
    EXPECT_EQ(0x1234, h);
    // Continues at position 2: 0x56 then 0x78, taken low byte first, gives 0x7856.
    ASSERT_TRUE(in.le16(h));
    EXPECT_EQ(0x7856, h);
    ASSERT_TRUE(in.u8(b));
    EXPECT_EQ(0x00, b);
    ASSERT_TRUE(in.seek(0));
    ASSERT_TRUE(in.be32(w));
    EXPECT_EQ(0x12345678u, w);
    // From index 1, le32 reads 0x34, 0x56, 0x78 and 0x00 low byte first, giving 0x00785634 and
    // leaving the cursor at 5 with 2 bytes left.
    ASSERT_TRUE(in.seek(1));
    ASSERT_TRUE(in.le32(w));
    EXPECT_EQ(0x00785634u, w);
    EXPECT_EQ(5u, in.position());
    EXPECT_EQ(2u, in.remaining());
}

// Every read near the end: one that finds its bytes missing answers false,
// gives nothing and leaves the cursor where it was, so that a short file is
// never read as zeros and a caller may try another read.
TEST(ByteCursor, AShortReadReadsNothingAndStaysPut)
{
    struct Case
    {
        const char* what;
        size_t fits;   // the most bytes left at which the read still fails
        std::function<bool(ByteCursor&)> read;
    };
    // Each lambda answers true if the read succeeded or if it changed its output from the 0xAA
    // fill, so a false answer means nothing was read and nothing was written.
    const Case cases[] = {
        {"u8", 0, [](ByteCursor& c) { uint8_t v = 0xAA; return c.u8(v) || v != 0xAA; }},
        {"be16", 1, [](ByteCursor& c) { uint16_t v = 0xAAAA; return c.be16(v) || v != 0xAAAA; }},
        {"le16", 1, [](ByteCursor& c) { uint16_t v = 0xAAAA; return c.le16(v) || v != 0xAAAA; }},
        {"be32", 3, [](ByteCursor& c) { uint32_t v = 0xAAAAAAAA; return c.be32(v) || v != 0xAAAAAAAA; }},
        {"le32", 3, [](ByteCursor& c) { uint32_t v = 0xAAAAAAAA; return c.le32(v) || v != 0xAAAAAAAA; }},
        {"skip 3", 2, [](ByteCursor& c) { return c.skip(3); }},
        {"skip past the size_t range", 7, [](ByteCursor& c) { return c.skip(~uint64_t(0)); }},
        {"take 2", 1, [](ByteCursor& c) {
             const uint8_t* p = nullptr;
             return c.take(2, p) || p != nullptr;
         }},
        {"skip past 0x9A", 0, [](ByteCursor& c) { return c.skipPast(0x9A); }},
        {"skip past a byte not there", 7, [](ByteCursor& c) { return c.skipPast(0x55); }},
        {"seek past the end", 7, [](ByteCursor& c) { return c.seek(8); }},
    };
    for (const Case& c : cases)
        for (size_t left = 0; left <= c.fits; ++left)
        {
            SCOPED_TRACE(std::string(c.what) + " with " + std::to_string(left) + " bytes left");
            ByteCursor in(bytes, sizeof bytes);
            // Places the cursor with exactly left bytes remaining; be32 with fits 3, for example,
            // runs at positions 7, 6, 5 and 4.
            ASSERT_TRUE(in.skip(sizeof bytes - left));
            EXPECT_FALSE(c.read(in));
            EXPECT_EQ(sizeof bytes - left, in.position());
        }
}

TEST(ByteCursor, SkipToCountsTheBytesBeforeAValueOrToTheEnd)
{
    ByteCursor in(bytes, sizeof bytes);
    EXPECT_EQ(5u, in.skipTo(0xFF));
    EXPECT_EQ(0u, in.skipTo(0xFF)) << "it stops at the value, not past it";
    ASSERT_TRUE(in.skipPast(0xFF));
    EXPECT_EQ(1u, in.skipTo(0x12)) << "a value not there: all that is left";
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(0u, in.skipTo(0x12));
}

TEST(ByteCursor, PassMatchesTheNextBytesOrReadsNothing)
{
    const uint8_t start[] = {0x12, 0x34};
    const uint8_t other[] = {0x12, 0x35};
    const uint8_t longer[] = {0x12, 0x34, 0x56, 0x78, 0x00, 0xFF, 0x9A, 0x00};
    ByteCursor in(bytes, sizeof bytes);
    EXPECT_FALSE(in.pass(other));
    EXPECT_FALSE(in.pass(longer));
    EXPECT_EQ(0u, in.position());
    EXPECT_TRUE(in.pass(start));
    EXPECT_EQ(2u, in.position());
    EXPECT_EQ(bytes + 2, in.ahead());
}

TEST(ByteCursor, NoDataIsNoBytesWhateverTheSize)
{
    ByteCursor in(nullptr, 100);
    uint8_t b = 0;
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(0u, in.remaining());
    EXPECT_FALSE(in.u8(b));
    EXPECT_FALSE(in.skip(1));
    EXPECT_EQ(0u, in.skipTo(0));
    EXPECT_TRUE(in.skip(0));
}

} // namespace
