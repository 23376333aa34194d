/*
 * Implements the text helpers with plain character loops. The Is functions scan one character at a
 * time. The To functions first check with the matching Is function, then call strtoll or strtod
 * and clamp the result. The case functions shift ASCII letters by 32, and slSeparateArgs walks a
 * pointer over alternating runs of separators and word characters. Each std::string overload
 * passes c_str() to the pointer form, except the case functions, which loop over the string
 * itself.
 */
#include "engine/StringHelpers.h"

#include "engine/CallTrace.h"

#include <cfloat>
#include <climits>
#include <cstdlib>

namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == 27 || c == 8;
}
}

bool slStringIsNumeric(const char* text)
{
    TRACE("slStringIsNumeric");
    if (text == nullptr || text[0] == '\0')
        return false;
    // Examples: "-12.5" passes, "1.2.3" fails at the second point, and "--1" fails because '-'
    // counts only at index 0. "-" or "." alone pass.
    bool pointSeen = false;
    for (size_t i = 0; text[i] != '\0'; ++i)
    {
        const char c = text[i];
        if (isDigit(c))
            continue;
        if (c == '.' && !pointSeen)
        {
            pointSeen = true;
            continue;
        }
        if (c == '-' && i == 0)
            continue;
        return false;
    }
    return true;
}

bool slStringIsNumeric(const std::string& text)
{
    TRACE("slStringIsNumeric");
    return slStringIsNumeric(text.c_str());
}

bool slStringIsInteger(const char* text)
{
    TRACE("slStringIsInteger");
    if (text == nullptr || text[0] == '\0')
        return false;
    for (size_t i = 0; text[i] != '\0'; ++i)
    {
        const char c = text[i];
        // The same rule without a point, so "-" alone counts as an integer and converts to 0.
        if (!isDigit(c) && !(c == '-' && i == 0))
            return false;
    }
    return true;
}

bool slStringIsInteger(const std::string& text)
{
    TRACE("slStringIsInteger");
    return slStringIsInteger(text.c_str());
}

bool slStringIsBoolean(const char* text)
{
    TRACE("slStringIsBoolean");
    if (text == nullptr || text[0] == '\0')
        return false;
    // Upper-casing a copy makes "true", "True" and "TRUE" all match.
    std::string upper(text);
    slStringUpper(upper);
    return upper == "FALSE" || upper == "TRUE";
}

bool slStringIsBoolean(const std::string& text)
{
    TRACE("slStringIsBoolean");
    return slStringIsBoolean(text.c_str());
}

int slStringToInt(const char* text)
{
    TRACE("slStringToInt");
    if (text == nullptr || !slStringIsInteger(text))
        return 0;
    // atoi has undefined behaviour out of range; strtol reports it, and the
    // value saturates to the nearer end of the 32-bit range instead.
    const long long value = std::strtoll(text, nullptr, 10);
    // Example: "3000000000" gives INT_MAX and "-3000000000" gives INT_MIN. A digit string too long
    // even for long long is saturated by strtoll before this clamp.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int slStringToInt(const std::string& text)
{
    TRACE("slStringToInt");
    return slStringToInt(text.c_str());
}

float slStringToFloat(const char* text)
{
    TRACE("slStringToFloat");
    if (text == nullptr || !slStringIsNumeric(text))
        return 0.0f;
    // Texts such as "-", "." and "-." are numeric but hold no digit: 0.
    const double value = std::strtod(text, nullptr);
    // Narrowing a double beyond the float range is undefined: saturate.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

float slStringToFloat(const std::string& text)
{
    TRACE("slStringToFloat");
    return slStringToFloat(text.c_str());
}

bool slStringToBool(const char* text)
{
    TRACE("slStringToBool");
    if (text == nullptr || !slStringIsBoolean(text))
        return false;
    std::string upper(text);
    slStringUpper(upper);
    // The text has already passed slStringIsBoolean, so anything but "TRUE" here is "FALSE".
    return upper == "TRUE";
}

bool slStringToBool(const std::string& text)
{
    TRACE("slStringToBool");
    return slStringToBool(text.c_str());
}

void slStringUpper(char* text)
{
    TRACE("slStringUpper");
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
    {
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 32);
    }
}

void slStringUpper(std::string& text)
{
    TRACE("slStringUpper");
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
}

void slStringLower(char* text)
{
    TRACE("slStringLower");
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
    {
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text + 32);
    }
}

void slStringLower(std::string& text)
{
    TRACE("slStringLower");
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
}

void slSeparateArgs(const char* text, std::list<std::string>& words)
{
    TRACE("slSeparateArgs");
    if (text == nullptr)
        return;
    const char* p = text;
    for (;;)
    {
        // Example: "  ab\tc " appends "ab" then "c". A text of only separators, or an empty one,
        // appends nothing.
        while (*p != '\0' && isSeparator(*p))
            ++p;
        if (*p == '\0')
            return;
        const char* start = p;
        while (*p != '\0' && !isSeparator(*p))
            ++p;
        words.emplace_back(start, static_cast<size_t>(p - start));
    }
}

void slSeparateArgs(const std::string& text, std::list<std::string>& words)
{
    TRACE("slSeparateArgs");
    slSeparateArgs(text.c_str(), words);
}
