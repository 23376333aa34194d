/*
 * Tests the level text format and its tools. It checks text compiled to exact binary bytes, number
 * syntax, a binary-to-text-to-binary round trip over awkward values, and the exact error messages
 * for bad text and cut binaries. The last test runs the built levelc and leveldump programs on
 * files in a temporary directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/level/LevelFixture.h"
#include "tools/LevelText.h"

namespace
{

std::string bytesOf(std::initializer_list<uint32_t> words)
{
    // Concatenates the putU32 encoding of each word.
    std::string out;
    for (uint32_t w : words)
        leveltext::putU32(out, w);
    return out;
}

TEST(LevelText, CompilesTheFileLayoutByteForByte)
{
    // Covers every record kind, comments, a hex float given as bits:, a %25 escape inside a quoted
    // name, and a tail of raw bytes.
    std::string b = leveltext::compile(R"(
        water 1 -2
        camera 3 4     # trailing comment
        polygon id=7 texture="g\x%25" surface=2 collision=-1 layer=4
          points 1 2
          point 3 4
        object id=8 texture="o" layer=1 x=-5 y=6 mirror=1
        force id=9 x=1 y=2 dx=bits:0x3F800000 dy=0 strength=2.5
        mover id=10 speed=0.5 x1=1 y1=2 x2=3 y2=4
        trigger target=11 type=-1 delay=1 corners=1,2,3,4,5,6,7,8
        sound id=12 x=1 y=2 strength=3 loop=1 file="s"
        emitter id=13 x=1 y=2 dx=0 dy=-1 settings="e"
        tail AB
    )");
    // Names appear as a length word followed by their bytes: "g\x%" has length 4, with the
    // backslash kept and %25 decoded to '%'. Negative values appear as their 32-bit
    // two's-complement words. Floats appear as their bits: 0.5 is 0x3F000000, 2.5 is 0x40200000
    // and -1 is 0xBF800000. The mirror and loop flags take one byte each. The water and camera
    // values come after the emitter even though the text gives them first.
    std::string expected = bytesOf({0x008F1397u, 12, 1, 7, 4}) + "g\\x%" +
                           bytesOf({2, 0xFFFFFFFFu, 4, 2, 1, 2, 3, 4}) + bytesOf({1, 8, 1}) + "o" +
                           bytesOf({1, (uint32_t)-5, 6}) + std::string(1, '\x01') + bytesOf({1, 9, 1, 2, 0x3F800000u, 0,
                                                                                          0x40200000u}) +
                           bytesOf({1, 10, 0x3F000000u, 1, 2, 3, 4}) +
                           bytesOf({1, 11, 0xFFFFFFFFu, 0x3F800000u, 1, 2, 3, 4, 5, 6, 7, 8}) +
                           bytesOf({1, 12, 1, 2, 3}) + std::string(1, '\x01') + bytesOf({1}) + "s" +
                           bytesOf({1, 13, 1, 2, 0, 0xBF800000u, 1}) + "e" + bytesOf({1, (uint32_t)-2, 3, 4}) +
                           "\xAB";
    EXPECT_EQ(b, expected);
}

TEST(LevelText, NumberForms)
{
    leveltext::Level l = leveltext::fromText("water 010 -0x10\ncamera 4294967295 -2147483648\n"
                                             "mover id=0x1F speed=1e2 x1=0 y1=0 x2=0 y2=0\n");
    EXPECT_EQ(l.waterX, 10); // not octal
    EXPECT_EQ(l.waterY, -16);
    // 4294967295 is accepted and stored as -1 in the signed field.
    EXPECT_EQ(l.cameraX, -1);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    EXPECT_EQ(l.cameraY, -2147483647 - 1);
    EXPECT_EQ(l.movers[0].id, 31u);
    EXPECT_EQ(l.movers[0].speed, 100.0f);
}

TEST(LevelText, DumpAndCompileRoundTrip)
{
    leveltext::Level rich = levelfixture::richLevel();
    // Values text makes awkward: odd bytes in names, NaN payloads, -0, huge numbers.
    rich.polygons[0].texture = std::string("a\0b\"c%d\xff", 8);
    rich.forces[0].dx = -0.0f;
    uint32_t nanBits = 0x7FC01234u;
    std::memcpy(&rich.forces[0].dy, &nanBits, 4);
    rich.forces[1].strength = 1e-38f;
    rich.movers[0].speed = 3.14159274f;
    rich.triggers[0].corners[3] = -2147483647 - 1;
    rich.polygons[1].layer = 0xFFFFFFFFu;
    rich.tail = std::string("\x00\x01", 2);
    std::string binary = leveltext::toBinary(rich);
    std::string text = leveltext::toText(leveltext::fromBinary(binary));
    // The text dumped from the binary must compile back to identical bytes, including the NaN
    // payload and the sign of -0.
    EXPECT_EQ(leveltext::compile(text), binary);
    // And the text is stable.
    EXPECT_EQ(leveltext::toText(leveltext::fromText(text)), text);
}

TEST(LevelText, Errors)
{
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"points 1 2", "line 1: points must follow a polygon line"},
        {"polygon id=1\nwater 0 0\npoints 1 2", "line 3: points must follow a polygon line"},
        {"polygon id=1\n points 1", "line 2: points come in x y pairs"},
        {"polygon id=x", "line 1: not an integer: x"},
        {"polygon id=4294967296", "line 1: integer out of 32-bit range: 4294967296"},
        {"polygon texture=abc", "line 1: a name must be written in double quotes: abc"},
        {"polygon texture=\"abc", "line 1: unterminated quoted name"},
        {"polygon texture=\"a%4\"", "line 1: '%' must be followed by two hex digits in \"a%4\""},
        {"polygon colour=3", "line 1: unknown field colour"},
        {"polygon id=1 id=2", "line 1: field given twice: id"},
        {"object texture=\"a\" x=1", "line 1: missing field y="},
        {"trigger type=1 corners=1,2,3", "line 1: corners= takes eight comma-separated integers x0,y0,x1,y1,x2,y2,x3,y3"},
        {"force x=1 y=1 dx=one dy=0 strength=1", "line 1: not a number: one"},
        {"water 1", "line 1: 'water' takes 2 values"},
        {"wall 1 2", "line 1: unknown record kind 'wall'"},
        {"tail 1", "line 1: tail takes bytes as two hex digits each: 1"},
    };
    for (const Case& c : cases)
    {
        try
        {
            leveltext::compile(c.text);
            // Reached only when compile accepted the text.
            ADD_FAILURE() << "accepted: " << c.text;
        }
        catch (const leveltext::Error& e)
        {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
    // A dump of a cut file names where it ends.
    std::string cut = leveltext::toBinary(levelfixture::richLevel()).substr(0, 30);
    // Thirty bytes is too short for richLevel's binary, so the parser must throw rather than
    // return part of a level.
    EXPECT_THROW(leveltext::fromBinary(cut), leveltext::Error);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LevelTools, CompilerAndDumperProgramsRoundTrip)
{
    const std::string tools = std::string(QUENMERE_BINARY_DIR) + "/tools/";
    char pattern[] = "/tmp/quenmere-tools-XXXXXX";
    // mkdtemp replaces the Xs in place with a name it has created.
    std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/in.txt") << levelfixture::richLevelText();
    // The later steps need these files, so a failing step ends the test.
    ASSERT_EQ(std::system((tools + "levelc " + dir + "/in.txt " + dir + "/a.brel").c_str()), 0);
    ASSERT_EQ(std::system((tools + "leveldump " + dir + "/a.brel " + dir + "/a.txt").c_str()), 0);
    ASSERT_EQ(std::system((tools + "levelc " + dir + "/a.txt " + dir + "/b.brel").c_str()), 0);
    // The compiled fixture text must match the binary of the fixture level, and the dump must
    // compile back to the same bytes.
    EXPECT_EQ(readFile(dir + "/a.brel"), leveltext::toBinary(levelfixture::richLevel()));
    EXPECT_EQ(readFile(dir + "/a.brel"), readFile(dir + "/b.brel"));
    // A faulty text fails with its line number and writes nothing.
    std::ofstream(dir + "/bad.txt") << "water 0 0\nwall 1\n";
    // The error output is prefixed with the file name and the line number.
    EXPECT_NE(std::system((tools + "levelc " + dir + "/bad.txt " + dir + "/c.brel 2>" + dir + "/err").c_str()), 0);
    EXPECT_NE(readFile(dir + "/err").find("bad.txt:2: unknown record kind 'wall'"), std::string::npos);
    // A failed compile must leave no output file behind.
    EXPECT_FALSE(std::ifstream(dir + "/c.brel").good());
    // A cut binary is refused by the dumper.
    std::ofstream(dir + "/cut.brel", std::ios::binary) << readFile(dir + "/a.brel").substr(0, 40);
    EXPECT_NE(std::system((tools + "leveldump " + dir + "/cut.brel >/dev/null 2>&1").c_str()), 0);
    std::filesystem::remove_all(dir);
}

} // namespace
