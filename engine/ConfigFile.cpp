/*
 * Reads a configuration file whole into memory, cuts it into words and '=' signs, keeps only words
 * paired across a single '=', and stores those pairs under upper-cased keys. The getters
 * upper-case the asked key the same way before looking it up. Loading empties the table first, so
 * a failed load leaves it empty and a second load keeps only the second file's pairs. The const
 * char* overloads turn a null key into an empty one, which matches nothing, since no token is ever
 * empty.
 */
#include "engine/ConfigFile.h"

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/StringHelpers.h"
#include "platform/PlatformFile.h"

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <new>

namespace
{
// Besides space, tab, CR and LF, the control characters ESC (27) and backspace (8) also split
// words.
bool isTokenSeparator(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == 27 || c == 8;
}

// Two console writes with nothing between them, so the message carries its own newline and
// trailing space.
void printWithName(const char* message, const char* fileName)
{
    TRACE("printWithName");
    GLConsole::print(message);
    GLConsole::print(fileName);
}
}

ConfigFile::ConfigFile()
{
    TRACE("ConfigFile::ConfigFile");
}

ConfigFile::ConfigFile(const char* fileName)
{
    TRACE("ConfigFile::ConfigFile");
    loadConfigFile(fileName);
}

void ConfigFile::loadConfigFile(const char* fileName)
{
    TRACE("ConfigFile::loadConfigFile");
    variables.clear();
    if (fileName == nullptr)
    {
        GLConsole::print("\nError in configuration Loader: no file name given");
        return;
    }

    std::FILE* file = platform::openFile(fileName, "rb");
    if (file == nullptr)
    {
        // A folder or device named as a configuration file is refused and
        // reported like a file that is not there.
        printWithName("\nCould not open config file: ", fileName);
        return;
    }
    if (std::ferror(file))
    {
        printWithName("\nError when opening config file: ", fileName);
        std::fclose(file);
        return;
    }

    // size stays -1 unless seeking to the end and ftell both succeed; an error in any of the three
    // stream steps ends the load with one message.
    long size = -1;
    bool ok = std::fseek(file, 0, SEEK_END) == 0 && !std::ferror(file);
    if (ok)
    {
        size = std::ftell(file);
        ok = size >= 0 && !std::ferror(file);
    }
    if (ok)
        ok = std::fseek(file, 0, SEEK_SET) == 0 && !std::ferror(file);
    if (!ok)
    {
        std::fclose(file);
        printWithName("Error reading config file: ", fileName);
        return;
    }
    // An empty file is no error: the table stays empty and nothing is printed.
    if (size == 0)
    {
        std::fclose(file);
        return;
    }

    // One byte more than the file, for the terminator that separateTokens stops at; nothrow makes
    // a failed allocation print the same message as a failed read.
    char* buffer = new (std::nothrow) char[static_cast<size_t>(size) + 1];
    if (buffer == nullptr)
    {
        std::fclose(file);
        printWithName("Error reading config file: ", fileName);
        return;
    }
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(size), file);
    // A short count, such as a file that shrank after ftell, is refused like a stream error.
    if (count != static_cast<size_t>(size) || std::ferror(file))
    {
        printWithName("Error reading config file: ", fileName);
        std::fclose(file);
        delete[] buffer;
        return;
    }
    buffer[size] = '\0';
    std::fclose(file);

    // For example "a=1 b = 2 junk" gives a, =, 1, b, =, 2, junk; pass 2 drops junk, pass 3 drops
    // the '=' signs, and a 1 b 2 is left.
    std::list<std::string> tokens;
    separateTokens(buffer, tokens);
    delete[] buffer;

    // Pass 1: an '=' needs a word on both sides; of a run of '=' the last stays.
    for (auto it = tokens.begin(); it != tokens.end();)
    {
        if (*it != "=")
        {
            ++it;
            continue;
        }
        const bool first = it == tokens.begin();
        const auto next = std::next(it);
        const bool last = next == tokens.end();
        const bool previousIsEquals = !first && *std::prev(it) == "=";
        const bool nextIsEquals = !last && *next == "=";
        if (first || last || previousIsEquals || nextIsEquals)
            it = tokens.erase(it);
        else
            ++it;
    }

    // Pass 2: a word survives only with exactly one '=' beside it.
    for (auto it = tokens.begin(); it != tokens.end();)
    {
        if (*it == "=")
        {
            ++it;
            continue;
        }
        const bool equalsBefore = it != tokens.begin() && *std::prev(it) == "=";
        const auto next = std::next(it);
        const bool equalsAfter = next != tokens.end() && *next == "=";
        // Each check sees the list as earlier erasures in this pass left it.
        if (equalsBefore != equalsAfter)
            ++it;
        else
            it = tokens.erase(it);
    }

    // Pass 3: the '=' tokens have done their work.
    for (auto it = tokens.begin(); it != tokens.end();)
    {
        if (*it == "=")
            it = tokens.erase(it);
        else
            ++it;
    }

    // The list now alternates key and value; with an odd count the last word is dropped, and a key
    // given twice keeps its later value.
    for (auto it = tokens.begin(); it != tokens.end();)
    {
        std::string& key = *it++;
        if (it == tokens.end())
            break;
        // Keys are stored upper-cased so that lookups, which upper-case the asked key too, ignore
        // case.
        slStringUpper(key);
        variables[key] = *it++;
    }
}

void ConfigFile::separateTokens(const char* text, std::list<std::string>& tokens)
{
    TRACE("ConfigFile::separateTokens");
    if (text == nullptr)
        return;
    const char* p = text;
    for (;;)
    {
        // Leading white space and blank lines give no tokens.
        while (*p != '\0' && isTokenSeparator(*p))
            ++p;
        if (*p == '\0')
            return;
        // '=' is always a token of its own, even with no space around it: "a=b" gives a, =, b.
        if (*p == '=')
        {
            tokens.emplace_back("=");
            ++p;
            continue;
        }
        const char* start = p;
        // A word stops at a separator, an '=' or the end of the text, and holds at least one
        // character.
        while (*p != '\0' && *p != '=' && !isTokenSeparator(*p))
            ++p;
        tokens.emplace_back(start, static_cast<size_t>(p - start));
    }
}

void ConfigFile::clear()
{
    TRACE("ConfigFile::clear");
    variables.clear();
}

std::string ConfigFile::getVarAsString(const char* key)
{
    TRACE("ConfigFile::getVarAsString");
    // A null key becomes "", which no stored key equals.
    return getVarAsString(std::string(key == nullptr ? "" : key));
}

std::string ConfigFile::getVarAsString(const std::string& key)
{
    TRACE("ConfigFile::getVarAsString");
    // Upper-cased with the same function as the stored keys, so "Volume" finds "VOLUME".
    std::string upper(key);
    slStringUpper(upper);
    const auto it = variables.find(upper);
    return it == variables.end() ? std::string() : it->second;
}

float ConfigFile::getVarAsFloat(const char* key)
{
    TRACE("ConfigFile::getVarAsFloat");
    return getVarAsFloat(std::string(key == nullptr ? "" : key));
}

float ConfigFile::getVarAsFloat(const std::string& key)
{
    TRACE("ConfigFile::getVarAsFloat");
    std::string upper(key);
    slStringUpper(upper);
    const auto it = variables.find(upper);
    // Only a missing key gives 0.0 here; a present value's text is left to slStringToFloat.
    return it == variables.end() ? 0.0f : slStringToFloat(it->second);
}

int ConfigFile::getVarAsInt(const char* key)
{
    TRACE("ConfigFile::getVarAsInt");
    return getVarAsInt(std::string(key == nullptr ? "" : key));
}

int ConfigFile::getVarAsInt(const std::string& key)
{
    TRACE("ConfigFile::getVarAsInt");
    std::string upper(key);
    slStringUpper(upper);
    const auto it = variables.find(upper);
    return it == variables.end() ? 0 : slStringToInt(it->second);
}

bool ConfigFile::getVarAsBool(const char* key)
{
    TRACE("ConfigFile::getVarAsBool");
    return getVarAsBool(std::string(key == nullptr ? "" : key));
}

bool ConfigFile::getVarAsBool(const std::string& key)
{
    TRACE("ConfigFile::getVarAsBool");
    std::string upper(key);
    slStringUpper(upper);
    const auto it = variables.find(upper);
    return it == variables.end() ? false : slStringToBool(it->second);
}

bool ConfigFile::variableExists(const char* key)
{
    TRACE("ConfigFile::variableExists");
    return variableExists(std::string(key == nullptr ? "" : key));
}

bool ConfigFile::variableExists(const std::string& key)
{
    TRACE("ConfigFile::variableExists");
    std::string upper(key);
    slStringUpper(upper);
    return variables.find(upper) != variables.end();
}
