/*
 * Checks the engine's text helpers against tables of inputs: judging and converting numbers,
 * clamping out-of-range numbers, case-insensitive booleans, null inputs, in-place ASCII case
 * changes and splitting a command line into words. Each helper is called through both its C-string
 * form and its std::string form with the same expectation, so the two overloads must agree case by
 * case. The tests share no state, and every list and buffer is local to its test.
 */
#include "engine/StringHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

namespace
{
// One row of the number table: the text, whether it counts as a number and as an integer, and what
// the int and float conversions must return.
struct NumberCase
{
    const char* text;
    bool numeric;
    bool integer;
    // The rows give 0 here both for texts that are not numbers and for numbers with a point, so
    // "12.5" converts to int 0.
    int asInt;
    float asFloat;
};

// The accepted form, as the rows show, is digits with at most one leading '-' and at most one '.'.
// A lone "-", "." or "-." still counts as a number and converts to 0. A '+' sign, exponents, hex
// prefixes, surrounding spaces, a second point or sign and non-ASCII bytes are all rejected, and
// rejected texts convert to 0.
const NumberCase numberCases[] = {
    {"12.5", true, false, 0, 12.5f},
    {"-7", true, true, -7, -7.0f},
    {"0", true, true, 0, 0.0f},
    {"123456", true, true, 123456, 123456.0f},
    {"-.5", true, false, 0, -0.5f},
    {".25", true, false, 0, 0.25f},
    {"3.", true, false, 0, 3.0f},
    {"-", true, true, 0, 0.0f},
    {".", true, false, 0, 0.0f},
    {"-.", true, false, 0, 0.0f},
    {"+7", false, false, 0, 0.0f},
    {"7e2", false, false, 0, 0.0f},
    {"1e3", false, false, 0, 0.0f},
    {"0x1A", false, false, 0, 0.0f},
    {" 7", false, false, 0, 0.0f},
    {"7 ", false, false, 0, 0.0f},
    {"1.2.3", false, false, 0, 0.0f},
    {"1-2", false, false, 0, 0.0f},
    {"--1", false, false, 0, 0.0f},
    {"", false, false, 0, 0.0f},
    {"abc", false, false, 0, 0.0f},
    {"\xc2\xb2", false, false, 0, 0.0f},
};

TEST(StringHelpers, JudgesAndConvertsNumbersInBothForms)
{
    for (const NumberCase& c : numberCases)
    {
        // A std::string copy of the same text exercises the second overload.
        const std::string s(c.text);
        // The streamed quotes make an empty or space-padded text visible in a failure message.
        EXPECT_EQ(slStringIsNumeric(c.text), c.numeric) << '"' << c.text << '"';
        EXPECT_EQ(slStringIsNumeric(s), c.numeric) << '"' << c.text << '"';
        EXPECT_EQ(slStringIsInteger(c.text), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(slStringIsInteger(s), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(slStringToInt(c.text), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(slStringToInt(s), c.asInt) << '"' << c.text << '"';
        // EXPECT_FLOAT_EQ allows a few units in the last place, so the two overloads need not
        // round a decimal text identically.
        EXPECT_FLOAT_EQ(slStringToFloat(c.text), c.asFloat) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(slStringToFloat(s), c.asFloat) << '"' << c.text << '"';
    }
}

// Conversions clamp instead of wrapping: INT_MAX or INT_MIN for integers just past 32-bit range or
// far beyond it, and plus or minus FLT_MAX for floats above float range.
TEST(StringHelpers, OutOfRangeNumbersSaturate)
{
    EXPECT_EQ(slStringToInt("2147483647"), INT_MAX);
    EXPECT_EQ(slStringToInt("-2147483648"), INT_MIN);
    EXPECT_EQ(slStringToInt("2147483648"), INT_MAX);
    EXPECT_EQ(slStringToInt("-2147483649"), INT_MIN);
    EXPECT_EQ(slStringToInt("99999999999999999999999999"), INT_MAX);
    EXPECT_EQ(slStringToInt("-99999999999999999999999999"), INT_MIN);
    // The 24 leading zeros must not count toward overflow: only the value 42 matters, not the
    // number of digits.
    EXPECT_EQ(slStringToInt(std::string("00000000000000000000000042")), 42);
    // A 1 followed by 40 zeros is 1e40, above FLT_MAX (about 3.4e38), so it clamps rather than
    // becoming infinity.
    EXPECT_EQ(slStringToFloat("1" + std::string(40, '0')), FLT_MAX);
    EXPECT_EQ(slStringToFloat("-1" + std::string(40, '0')), -FLT_MAX);
    EXPECT_EQ(slStringToFloat(std::string(400, '9')), FLT_MAX);  // beyond double too
    // A value at the very top of the float range must come back as FLT_MAX itself.
    EXPECT_EQ(slStringToFloat("340282346638528859811704183484516925440"), FLT_MAX);
    // A value far below the smallest float comes back as 0 rather than being clamped upward.
    EXPECT_EQ(slStringToFloat("0." + std::string(400, '0') + "1"), 0.0f);
}

// Only the words true and false count, in any mix of case, and the whole text must match: a
// trailing space, an extra letter or a shortened word fails, as do "1" and "yes". Every text that
// is not a boolean converts to false.
TEST(StringHelpers, BooleansAreTrueOrFalseInAnyCase)
{
    struct Case
    {
        const char* text;
        bool isBoolean;
        bool value;
    };
    const Case cases[] = {
        {"TrUe", true, true}, {"true", true, true},    {"TRUE", true, true},   {"false", true, false},
        {"FaLsE", true, false}, {"yes", false, false}, {"1", false, false},    {"", false, false},
        {"TRUE ", false, false}, {"TRUEX", false, false}, {"TRU", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(slStringIsBoolean(c.text), c.isBoolean) << c.text;
        EXPECT_EQ(slStringIsBoolean(std::string(c.text)), c.isBoolean) << c.text;
        EXPECT_EQ(slStringToBool(c.text), c.value) << c.text;
        EXPECT_EQ(slStringToBool(std::string(c.text)), c.value) << c.text;
    }
    // Judging a text does not change it.
    char text[] = "tRuE";
    EXPECT_TRUE(slStringToBool(text));
    EXPECT_STREQ(text, "tRuE");
}

// Every helper accepts a null C string: judgements are false, conversions give 0 or false, the
// case changers do nothing and the splitter leaves its output list as it was.
TEST(StringHelpers, NullTextsGiveNeutralResults)
{
    // The casts make plain that the C-string overloads are the ones under test.
    EXPECT_FALSE(slStringIsNumeric(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(slStringIsInteger(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(slStringIsBoolean(static_cast<const char*>(nullptr)));
    EXPECT_EQ(slStringToInt(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(slStringToFloat(static_cast<const char*>(nullptr)), 0.0f);
    EXPECT_FALSE(slStringToBool(static_cast<const char*>(nullptr)));
    slStringUpper(static_cast<char*>(nullptr));
    slStringLower(static_cast<char*>(nullptr));
    std::list<std::string> words{"kept"};
    // The list is filled beforehand so the test can see that a null text neither clears it nor
    // appends to it.
    slSeparateArgs(static_cast<const char*>(nullptr), words);
    EXPECT_EQ(words, std::list<std::string>{"kept"});
}

// Only ASCII letters change; backslashes, digits, punctuation and bytes above 0x7F stay as they
// are, in C arrays and in strings alike.
TEST(StringHelpers, CaseChangesOnlyAsciiLettersInPlace)
{
    // The two bytes after the space lie outside ASCII and must survive both calls unchanged.
    char bytes[] = "gfx\\water_01.tga \xe4\xfc";
    slStringUpper(bytes);
    EXPECT_STREQ(bytes, "GFX\\WATER_01.TGA \xe4\xfc");
    slStringLower(bytes);
    EXPECT_STREQ(bytes, "gfx\\water_01.tga \xe4\xfc");

    std::string original("Snd\\Drop.WAV");
    // The copy shows that changing one string leaves another string with the same contents alone.
    std::string copy = original;
    slStringUpper(copy);
    EXPECT_EQ(copy, "SND\\DROP.WAV");
    EXPECT_EQ(original, "Snd\\Drop.WAV");
    slStringLower(original);
    EXPECT_EQ(original, "snd\\drop.wav");
    EXPECT_EQ(copy, "SND\\DROP.WAV");

    // The neighbours of the letter ranges, '@' and '[' around A to Z and '`' and '{' around a to
    // z, must not move.
    std::string boundaries("@AZ[`az{");
    slStringUpper(boundaries);
    EXPECT_EQ(boundaries, "@AZ[`AZ{");
    slStringLower(boundaries);
    EXPECT_EQ(boundaries, "@az[`az{");
}

// Words break at spaces, tabs, CR, LF, escape (0x1B) and backspace (0x08); quotes have no special
// meaning, and the bell byte 0x07 stays inside its word.
TEST(StringHelpers, SplitsAtWhiteSpaceEscapeAndBackspaceWithoutQuoting)
{
    std::list<std::string> words;
    // Leading, repeated and trailing separators yield no empty words.
    slSeparateArgs("  ParticleCreate\t100  200 10 128\r\n", words);
    EXPECT_EQ(words, (std::list<std::string>{"ParticleCreate", "100", "200", "10", "128"}));

    std::list<std::string> quoted;
    slSeparateArgs(std::string("map \"my level\""), quoted);
    // Quote characters stay attached to the words they touch, so a quoted phrase splits like any
    // other text.
    EXPECT_EQ(quoted, (std::list<std::string>{"map", "\"my", "level\""}));

    std::list<std::string> controls;
    // The literal is written in pieces so each hex escape ends before the letter that follows it.
    slSeparateArgs("a\x1b" "b\x08" "c\x07" "d", controls);
    EXPECT_EQ(controls, (std::list<std::string>{"a", "b", "c\x07" "d"}));

    std::list<std::string> none;
    slSeparateArgs("", none);
    // A text of nothing but separators adds no words either.
    slSeparateArgs(" \t\r\n\x1b\x08", none);
    EXPECT_TRUE(none.empty());

    // The splitter appends to what the list already holds rather than replacing it.
    std::list<std::string> appended{"first"};
    slSeparateArgs(std::string("second third"), appended);
    EXPECT_EQ(appended, (std::list<std::string>{"first", "second", "third"}));
}
}
