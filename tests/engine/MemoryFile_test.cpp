/*
 * Tests MemoryFile, which holds a file's bytes in a buffer and reads, seeks and copies them like a
 * stream. Each test gets a fresh temporary folder holding a ten-byte file, and TearDown deletes
 * the folder. The cases cover failed opens, short reads, seek origins with clamping, the pointer
 * to unread bytes, reopening and copying.
 */
#include "engine/MemoryFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
class MemoryFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the array then holds the new folder's
        // path.
        char pattern[] = "/tmp/quenmere_memfile_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        tenBytes = write("ten.bin", "0123456789");
    }

    void TearDown() override
    {
        // The path is single-quoted for the shell, and rm -rf removes every file a test wrote
        // there.
        const std::string command = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string write(const std::string& name, const std::string& contents)
    {
        const std::string path = root + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << contents;
        return path;
    }

    // A file with nothing loaded shows both error and eof set and a size of zero, even before any
    // open.
    static void expectClosed(const MemoryFile& file)
    {
        EXPECT_FALSE(file.is_open());
        EXPECT_FALSE(file.good());
        EXPECT_TRUE(file.error());
        EXPECT_TRUE(file.eof());
        EXPECT_EQ(file.size(), 0u);
    }

    std::string root;
    std::string tenBytes;
};

TEST_F(MemoryFileTest, FailedOpensLeaveItClosedWithTheErrorSet)
{
    MemoryFile file;
    expectClosed(file);
    // Each path fails in its own way: a missing file, an empty file, an empty path, a directory,
    // an endless device and an empty device.
    for (const std::string& path : {root + "/missing.bin", write("empty.bin", ""), std::string(), root,
                                    std::string("/dev/zero"), std::string("/dev/null")})
    {
        file.open(path);
        expectClosed(file);
    }
}

TEST_F(MemoryFileTest, ReadsAdvanceAndAShortReadCopiesNothing)
{
    MemoryFile file;
    file.open(tenBytes);
    ASSERT_TRUE(file.is_open());
    EXPECT_EQ(file.size(), 10u);
    EXPECT_EQ(file.tell(), 0u);
    EXPECT_TRUE(file.good());
    EXPECT_FALSE(file.error());

    char buffer[5] = {};
    file.read(buffer, 4);
    EXPECT_STREQ(buffer, "0123");
    file.read(buffer, 4);
    EXPECT_STREQ(buffer, "4567");
    EXPECT_EQ(file.tell(), 8u);

    // The buffer is filled so that a refused read shows: only two bytes remain, so this four-byte
    // read copies nothing and leaves tell at 8.
    std::memcpy(buffer, "xxxx", 4);
    file.read(buffer, 4);
    EXPECT_STREQ(buffer, "xxxx");
    EXPECT_EQ(file.tell(), 8u);
    EXPECT_TRUE(file.error());
    EXPECT_FALSE(file.good());

    // The flag is sticky but does not block a read that fits.
    file.read(buffer, 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(file.tell(), 10u);
    EXPECT_TRUE(file.eof());
    EXPECT_TRUE(file.error());

    // A count that would wrap a pointer is still refused.
    file.seek(0, 2);
    // Origin 2 counts from the start, so the position is 0 before this read of almost 2^32 bytes.
    file.read(buffer, 0xFFFFFFFFu);
    EXPECT_EQ(file.tell(), 0u);
}

TEST_F(MemoryFileTest, SeekOriginsAndClamping)
{
    struct Case
    {
        int32_t start;
        int32_t offset;
        int32_t origin;
        uint32_t expectedTell;
        bool expectedError;
    };
    // Origin 2 counts from the start, 1 back from the end and 0 from the current position. A
    // result outside 0..10 is clamped to the nearer end and sets the error: 5 + 6 gives 10 with
    // the error. An origin of 3 or -1 leaves tell at 5 with no error.
    const Case cases[] = {
        {0, 3, 2, 3, false},   {0, 3, 1, 7, false},    {3, -2, 0, 1, false},  {3, 4, 0, 7, false},
        {0, 20, 2, 10, true},  {0, -1, 2, 0, true},    {0, 11, 1, 0, true},   {0, -1, 1, 10, true},
        {5, -6, 0, 0, true},   {5, 6, 0, 10, true},    {5, 1, 3, 5, false},   {5, 1, -1, 5, false},
        {0, 10, 2, 10, false}, {0, 0, 1, 10, false},
    };
    for (const Case& c : cases)
    {
        MemoryFile file;
        file.open(tenBytes);
        file.seek(c.start, 2);
        file.seek(c.offset, c.origin);
        EXPECT_EQ(file.tell(), c.expectedTell) << c.start << " " << c.offset << " " << c.origin;
        EXPECT_EQ(file.error(), c.expectedError) << c.start << " " << c.offset << " " << c.origin;
    }
}

TEST_F(MemoryFileTest, GetDataAheadPointsAtTheUnreadBytes)
{
    MemoryFile file;
    file.open(tenBytes);
    // Origin 2 counts from the start, so four bytes are left unread.
    file.seek(6, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.getDataAhead()), 4), "6789");
}

TEST_F(MemoryFileTest, ReopeningReplacesOrClosesTheBuffer)
{
    MemoryFile file;
    file.open(tenBytes);
    file.open(write("three.bin", "abc"));
    EXPECT_EQ(file.size(), 3u);
    char c = 0;
    file.read(&c, 1);
    EXPECT_EQ(c, 'a');
    // A failed open drops the previous buffer instead of keeping it.
    file.open(root + "/missing.bin");
    expectClosed(file);
    file.open(tenBytes);
    file.close();
    expectClosed(file);
}

TEST_F(MemoryFileTest, CopiesAreIndependent)
{
    MemoryFile* source = new MemoryFile;
    source->open(tenBytes);
    source->seek(4, 2);
    // The copy must own its bytes, because the source is deleted before the copy is read.
    MemoryFile copy(*source);
    delete source;
    EXPECT_EQ(copy.size(), 10u);
    EXPECT_EQ(copy.tell(), 4u);
    char buffer[3] = {};
    copy.read(buffer, 2);
    EXPECT_STREQ(buffer, "45");

    MemoryFile assigned;
    assigned.open(write("three.bin", "abc"));
    assigned = copy;
    EXPECT_EQ(assigned.size(), 10u);
    EXPECT_EQ(assigned.tell(), 6u);
    // Self-assignment must keep both the buffer and the position.
    assigned = assigned;
    EXPECT_EQ(assigned.tell(), 6u);

    MemoryFile closed;
    // Assigning a closed file closes the target.
    assigned = closed;
    expectClosed(assigned);
    MemoryFile copyOfClosed(closed);
    expectClosed(copyOfClosed);
}
}
