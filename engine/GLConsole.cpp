/*
 * Keeps the console's output in a fixed ring of characters, optionally copied to a log file. It
 * also holds a registry of typed commands keyed by their upper-cased names, and an editable input
 * line with history and Tab completion. draw() renders both areas with a font texture of 16 by 16
 * glyph cells. Output goes through print(), which takes a recursive mutex; the drawing and
 * text-reading paths take the same lock. Keys come into keyPressed(), Enter sends the line to
 * runCommand(), and that casts the stored function pointer back to its type by kind and flags.
 * initialise() clears the state, registers the built-in commands and loads the font and colours
 * from the configuration; shutdown() releases them and stops logging.
 */
#include "engine/GLConsole.h"

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "engine/StringHelpers.h"
#include "engine/Timer.h"
#include "game/Game.h"
#include "level/LevelGeometryRenderer.h"
#include "platform/PlatformMemory.h"
#include "platform/VirtualKeys.h"

#include <GL/gl.h>

#include <cstring>

// The ring holds the newest output: outputPosition is the next slot written, and once the ring has
// wrapped it is also the oldest character.
char GLConsole::outputBuffer[GLConsole::outputBufferSize];
unsigned int GLConsole::outputPosition = 0;
char GLConsole::inputLine[GLConsole::inputLineSize];
int GLConsole::cursorPosition = 0;
std::string GLConsole::history[GLConsole::historySize];
int GLConsole::historyIndex = -1;
GLTexture* GLConsole::fontTexture = nullptr;
int GLConsole::fontSize = 8;
int GLConsole::columns = 80;
int GLConsole::rows = 16;
FILE* GLConsole::logFile = nullptr;
bool GLConsole::logging = false;
const char* GLConsole::logFileName = "ConsoleLog.txt";
float GLConsole::outputBackgroundColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float GLConsole::outputTextColor[3] = {0.0f, 0.0f, 0.0f};
float GLConsole::inputBackgroundColor[3] = {0.0f, 0.0f, 0.0f};
float GLConsole::inputBorderColor[3] = {0.0f, 0.0f, 0.0f};
float GLConsole::inputTextColor[3] = {1.0f, 1.0f, 1.0f};
std::map<std::string, GLConsoleCommand> GLConsole::commands;
std::string GLConsole::completionPrefix;
// Counts the characters written since clear(); getOutputText() uses it to tell slots never written
// from real text.
unsigned long long GLConsole::printedCount = 0;

// Never destroyed: handles of static objects may still print while the
// program's statics are torn down.
std::recursive_mutex& GLConsole::consoleMutex()
{
    TRACE("GLConsole::consoleMutex");
    // The lock is recursive because printTitle(), enableLogging() and the number overloads call
    // print() while a caller may already hold it.
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

void GLConsole::writeToRing(const char* text)
{
    TRACE("GLConsole::writeToRing");
    for (const char* c = text; *c != '\0'; ++c)
    {
        outputBuffer[outputPosition] = *c;
        ++printedCount;
        ++outputPosition;
        // Wrapping overwrites the oldest character, so the ring always keeps the last
        // outputBufferSize characters.
        if (outputPosition >= outputBufferSize)
            outputPosition = 0;
    }
}

void GLConsole::writeToLog(const char* text, size_t length)
{
    TRACE("GLConsole::writeToLog");
    if (!logging || logFile == nullptr)
        return;
    std::fwrite(text, 1, length, logFile);
    if (std::ferror(logFile) || std::feof(logFile))
    {
        // After a failed write the log is closed for good, and the notice goes to the ring
        // directly rather than through print(), so nothing tries the closed file again.
        std::fclose(logFile);
        logFile = nullptr;
        logging = false;
        writeToRing("\nLogging to ");
        writeToRing(logFileName);
        writeToRing(" stopped because of a write error.");
    }
}

void GLConsole::print(const char* text)
{
    TRACE("GLConsole::print");
    if (text == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(consoleMutex());
    // The log gets the text before the ring does; both happen under one lock, so text printed from
    // other threads is never interleaved inside a single call.
    writeToLog(text, std::strlen(text));
    writeToRing(text);
}

void GLConsole::print(unsigned int value)
{
    TRACE("GLConsole::print");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%1u", value);
    print(buffer);
}

void GLConsole::print(int value)
{
    TRACE("GLConsole::print");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%1i", value);
    print(buffer);
}

void GLConsole::print(float value)
{
    TRACE("GLConsole::print");
    print(static_cast<double>(value));
}

void GLConsole::print(double value)
{
    TRACE("GLConsole::print");
    // Large enough for any double in "%f" (up to 309 integer digits plus six
    // decimals); snprintf bounds it regardless.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%1f", value);
    print(buffer);
}

void GLConsole::print(bool value)
{
    TRACE("GLConsole::print");
    print(value ? "true" : "false");
}

void GLConsole::print(const std::string& text)
{
    TRACE("GLConsole::print");
    print(text.c_str());
}

void GLConsole::print(char character)
{
    TRACE("GLConsole::print");
    char buffer[2] = {character, '\0'};
    std::lock_guard<std::recursive_mutex> guard(consoleMutex());
    // This is the same ring step as writeToRing(), done inline for one character, with the log
    // written afterwards.
    outputBuffer[outputPosition] = character;
    ++printedCount;
    ++outputPosition;
    if (outputPosition >= outputBufferSize)
        outputPosition = 0;
    writeToLog(buffer, 1);
}

void GLConsole::printTitle(const char* title)
{
    TRACE("GLConsole::printTitle");
    static const char* rule = "\n\n****************************************************************\n\n";
    // Holding the lock across all three prints keeps the heading in one piece when other threads
    // print at the same time.
    std::lock_guard<std::recursive_mutex> guard(consoleMutex());
    print(rule);
    print(title);
    print(rule);
}

void GLConsole::printTitle(const std::string& title)
{
    TRACE("GLConsole::printTitle");
    printTitle(title.c_str());
}

void GLConsole::clear()
{
    TRACE("GLConsole::clear");
    std::lock_guard<std::recursive_mutex> guard(consoleMutex());
    // Newlines fill the ring, so slots that were never written draw as empty rows rather than
    // glyphs.
    std::memset(outputBuffer, '\n', sizeof outputBuffer);
    outputPosition = 0;
    printedCount = 0;
    cursorPosition = 0;
    std::memset(inputLine, 0, sizeof inputLine);
}

std::string GLConsole::getOutputText()
{
    TRACE("GLConsole::getOutputText");
    std::lock_guard<std::recursive_mutex> guard(consoleMutex());
    std::string text;
    text.reserve(outputBufferSize);
    // The text is read oldest first: from outputPosition to the end, then from the start up to
    // outputPosition.
    text.append(outputBuffer + outputPosition, outputBufferSize - outputPosition);
    text.append(outputBuffer, outputPosition);
    // With fewer characters printed than the ring holds, the leading slots are filler from
    // clear(). For example, with 10 printed, the first outputBufferSize - 10 characters are
    // dropped and the 10 written remain.
    if (printedCount < outputBufferSize)
        text.erase(0, outputBufferSize - static_cast<size_t>(printedCount));
    return text;
}

// ---------------------------------------------------------------------------
// Command registry

namespace
{
std::string consoleKey(const std::string& name)
{
    TRACE("consoleKey");
    std::string key = name;
    // Keys are upper-cased so lookups ignore case, while each record keeps the name as registered
    // for echoes and listings.
    slStringUpper(key);
    return key;
}

bool beginsWith(const std::string& text, const std::string& prefix)
{
    TRACE("beginsWith");
    // A text shorter than the prefix never matches, and an empty prefix matches every text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

const char* const usageNothing = " < nothing >";

GLConsoleCommand makeCommand(const char* name, GLConsoleFunction function, unsigned int kind,
                             bool takesArgument, bool returnsValue)
{
    TRACE("makeCommand");
    GLConsoleCommand command;
    command.name = name != nullptr ? name : "";
    command.function = function;
    // Kind 0 is an action, 1 an int, 2 a bool, 3 a float and 4 a string. The two flags tell a
    // getter-setter (both set), a setter, a query and an action (neither) apart.
    command.kind = kind;
    command.takesArgument = takesArgument;
    command.returnsValue = returnsValue;
    return command;
}

template <typename F>
GLConsoleFunction generic(F function)
{
    TRACE("generic");
    // Every command is stored as one common function pointer type, and dispatch casts it back by
    // kind and flags. A pointer must therefore be registered through the overload matching its
    // real signature.
    return reinterpret_cast<GLConsoleFunction>(function);
}
} // namespace

void GLConsole::addCommand(const char* name, StringGetSetFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 4, true, true));
}

void GLConsole::addCommand(const char* name, FloatGetSetFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 3, true, true));
}

void GLConsole::addCommand(const char* name, BoolGetSetFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 2, true, true));
}

void GLConsole::addCommand(const char* name, IntGetSetFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 1, true, true));
}

void GLConsole::addCommand(const char* name, StringSetFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 4, true, false));
}

void GLConsole::addCommand(const char* name, FloatSetFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 3, true, false));
}

void GLConsole::addCommand(const char* name, BoolSetFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 2, true, false));
}

void GLConsole::addCommand(const char* name, IntSetFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 1, true, false));
}

void GLConsole::addCommand(const char* name, StringQueryFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 4, false, true));
}

void GLConsole::addCommand(const char* name, FloatQueryFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 3, false, true));
}

void GLConsole::addCommand(const char* name, BoolQueryFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 2, false, true));
}

void GLConsole::addCommand(const char* name, IntQueryFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 1, false, true));
}

void GLConsole::addCommand(const char* name, ActionFunction function)
{
    TRACE("GLConsole::addCommand");
    addCommandInternal(makeCommand(name, generic(function), 0, false, false));
}

void GLConsole::addCommandInternal(const GLConsoleCommand& command)
{
    TRACE("GLConsole::addCommandInternal");
    // Names containing a space are refused because runCommand() ends the name at the first space,
    // so such a command could never be typed.
    if (command.name.empty() || command.function == nullptr || command.kind > 4 ||
        command.name.find(' ') != std::string::npos)
        return;
    // Registering a name that differs only in case replaces the earlier command.
    commands[consoleKey(command.name)] = command;
}

void GLConsole::removeCommand(const char* name)
{
    TRACE("GLConsole::removeCommand");
    if (name == nullptr)
        return;
    commands.erase(consoleKey(name));
}

void GLConsole::clearCommands()
{
    TRACE("GLConsole::clearCommands");
    commands.clear();
    // The built-in commands are registered again at once, so clearing never leaves the console
    // without them.
    addBasicGLConsoleCommands();
}

// ---------------------------------------------------------------------------
// Parsing and dispatch

namespace
{
void printUsage(const GLConsoleCommand& command, const char* suffix)
{
    TRACE("printUsage");
    GLConsole::print("\nUSAGE: ");
    GLConsole::print(command.name);
    GLConsole::print(suffix);
}

// "\n" + name + " is " / " is now " + value; the value goes through the
// matching print overload, which formats into a bounded buffer.
template <typename T>
void printEcho(const GLConsoleCommand& command, bool written, T value)
{
    TRACE("printEcho");
    GLConsole::print("\n");
    GLConsole::print(command.name);
    GLConsole::print(written ? " is now " : " is ");
    GLConsole::print(value);
}
} // namespace

void GLConsole::runCommand()
{
    TRACE("GLConsole::runCommand");
    std::string line(inputLine);
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos)
        return;
    size_t end = line.find(' ', start);
    // For "map level2", start is 0, end is 3, the key is "MAP" and rest is "level2". rest keeps
    // its inner spaces for string commands, while args holds it split into words.
    std::string key = consoleKey(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    std::string rest = end == std::string::npos ? std::string() : line.substr(end + 1);
    std::list<std::string> args;
    slSeparateArgs(rest, args);

    std::map<std::string, GLConsoleCommand>::const_iterator found = commands.find(key);
    if (found == commands.end())
    {
        print("\nUNKNOWN COMMAND. USE 'COMMANDS' FOR A LIST OF AVAILABLE COMMANDS.");
        return;
    }
    // A copy: the handler may remove or replace its own record.
    GLConsoleCommand command = found->second;
    // Action commands are dispatched on their flags before the kind is looked at.
    if (!command.takesArgument && !command.returnsValue)
    {
        callVoidFunction(command, args);
        return;
    }
    switch (command.kind)
    {
    case 1: callTypedFunction<int>(command, args); break;
    case 2: callTypedFunction<bool>(command, args); break;
    case 3: callTypedFunction<float>(command, args); break;
    case 4: callStringFunction(command, rest); break;
    default: callVoidFunction(command, args); break;
    }
}

void GLConsole::callVoidFunction(GLConsoleCommand command, std::list<std::string> args)
{
    TRACE("GLConsole::callVoidFunction");
    if (!args.empty())
    {
        printUsage(command, usageNothing);
        return;
    }
    // Actions take no words at all; any argument only prints the usage.
    reinterpret_cast<ActionFunction>(command.function)();
}

namespace
{
// What the dispatch needs to know of each kind of value a command reads: how
// a word of that kind is told and read, and what its usage line says.
template <typename T>
struct ConsoleValue;

template <>
struct ConsoleValue<int>
{
    static bool is(const std::string& word) { return slStringIsInteger(word); }
    static int read(const std::string& word) { return slStringToInt(word); }
    static constexpr const char* usage = " < integer number >";
    static constexpr const char* usageOrNothing = " < integer number OR nothing >";
};

template <>
struct ConsoleValue<bool>
{
    static bool is(const std::string& word) { return slStringIsBoolean(word); }
    static bool read(const std::string& word) { return slStringToBool(word); }
    static constexpr const char* usage = " < true OR false >";
    static constexpr const char* usageOrNothing = " < true OR false OR nothing >";
};

template <>
struct ConsoleValue<float>
{
    static bool is(const std::string& word) { return slStringIsNumeric(word); }
    static float read(const std::string& word) { return slStringToFloat(word); }
    static constexpr const char* usage = " < number >";
    static constexpr const char* usageOrNothing = " < number OR nothing >";
};
} // namespace

// A getter-setter shows the value, or sets it from one word of its kind and
// shows the new one; a setter takes exactly one such word; a query takes
// none. Anything else prints the usage and calls nothing.
template <typename T>
void GLConsole::callTypedFunction(const GLConsoleCommand& command, const std::list<std::string>& args)
{
    TRACE("GLConsole::callTypedFunction");
    using Value = ConsoleValue<T>;
    const bool oneValue = args.size() == 1 && Value::is(args.front());
    if (command.takesArgument && command.returnsValue)
    {
        auto getSet = reinterpret_cast<T (*)(T, bool)>(command.function);
        if (args.empty())
            printEcho(command, false, getSet(T(), false));
        else if (oneValue)
            printEcho(command, true, getSet(Value::read(args.front()), true));
        else
            printUsage(command, Value::usageOrNothing);
    }
    else if (command.takesArgument)
    {
        if (oneValue)
            reinterpret_cast<void (*)(T)>(command.function)(Value::read(args.front()));
        else
            printUsage(command, Value::usage);
    }
    else if (args.empty())
        printEcho(command, false, reinterpret_cast<T (*)()>(command.function)());
    else
        printUsage(command, usageNothing);
}

void GLConsole::callStringFunction(GLConsoleCommand command, std::string rest)
{
    TRACE("GLConsole::callStringFunction");
    if (command.takesArgument && command.returnsValue)
    {
        // The whole rest of the line is the value, spaces included; an empty rest reads the value,
        // and the echo says "is" rather than "is now".
        bool written = !rest.empty();
        std::string value = reinterpret_cast<StringGetSetFunction>(command.function)(rest);
        printEcho(command, written, value);
    }
    else if (command.takesArgument)
    {
        // A string setter is called even when rest is empty; the empty string is then passed on as
        // the value.
        reinterpret_cast<StringSetFunction>(command.function)(rest);
    }
    else
    {
        if (rest.empty())
            printEcho(command, false, reinterpret_cast<StringQueryFunction>(command.function)());
        else
            printUsage(command, usageNothing);
    }
}

// ---------------------------------------------------------------------------
// Completion and the listing

void GLConsole::replaceInputLine(const std::string& text)
{
    TRACE("GLConsole::replaceInputLine");
    // A name too long for the line is never copied; the cursor still moves.
    if (text.size() < static_cast<size_t>(inputLineSize))
    {
        std::memset(inputLine, 0, sizeof inputLine);
        std::memcpy(inputLine, text.data(), text.size());
    }
    cursorPosition = static_cast<int>(std::strlen(inputLine));
}

void GLConsole::autoCompleteCommand()
{
    TRACE("GLConsole::autoCompleteCommand");
    // A non-empty prefix means the previous Tab picked a completion, so this Tab moves on to the
    // next command that shares the prefix.
    if (!completionPrefix.empty())
    {
        std::map<std::string, GLConsoleCommand>::const_iterator current = commands.find(consoleKey(inputLine));
        if (current == commands.end())
        {
            completionPrefix.clear();
        }
        else
        {
            // The map is sorted by key, so the entry after the current completion is the next
            // candidate in alphabetical order.
            ++current;
            if (current != commands.end() && beginsWith(current->first, completionPrefix))
            {
                replaceInputLine(current->second.name);
                return;
            }
            // Once the candidates run out, the typed prefix comes back, and the code below starts
            // over from the first match. For example, "tex" steps through TextureList,
            // TextureMemory, TextureQuality and TextureReload, then starts again with TextureList.
            replaceInputLine(completionPrefix);
            completionPrefix.clear();
        }
    }
    completionPrefix = consoleKey(inputLine);
    // lower_bound gives the first key not below the prefix; if that key does not start with the
    // prefix, no command matches and the line is left as it is.
    std::map<std::string, GLConsoleCommand>::const_iterator candidate = commands.lower_bound(completionPrefix);
    if (candidate != commands.end() && beginsWith(candidate->first, completionPrefix))
        replaceInputLine(candidate->second.name);
}

void GLConsole::conCmdCommands(std::string rest)
{
    TRACE("GLConsole::conCmdCommands");
    printTitle("Command list: Use Commands < term > to filter listings");
    size_t start = rest.find_first_not_of(' ');
    std::string term = start == std::string::npos ? std::string() : rest.substr(start);
    if (term.empty())
    {
        for (const auto& entry : commands)
        {
            print("\n");
            print(entry.second.name);
        }
    }
    else
    {
        slStringUpper(term);
        // The keys are upper-case and sorted, so the matching names form one run starting at
        // lower_bound of the upper-cased term.
        for (std::map<std::string, GLConsoleCommand>::const_iterator it = commands.lower_bound(term);
             it != commands.end() && beginsWith(it->first, term); ++it)
        {
            print("\n");
            print(it->second.name);
        }
    }
    print("\n");
}

// ---------------------------------------------------------------------------
// The input line

void GLConsole::endEdit()
{
    TRACE("GLConsole::endEdit");
    // Any edit ends a Tab cycle and leaves history browsing, so the next Tab or Up starts from the
    // line as it now is.
    completionPrefix.clear();
    historyIndex = -1;
}

void GLConsole::keyPressed(int key)
{
    TRACE("GLConsole::keyPressed");
    int length = static_cast<int>(std::strlen(inputLine));
    // The cursor is clamped first, because replaceInputLine() may have left it past a line that
    // was not replaced.
    if (cursorPosition > length)
        cursorPosition = length;
    if (cursorPosition < 0)
        cursorPosition = 0;

    switch (key)
    {
    case virtualKey::Backspace:
        if (cursorPosition > 0)
        {
            // The move includes the terminating zero (+1) and shifts the tail one place left over
            // the deleted character.
            std::memmove(inputLine + cursorPosition - 1, inputLine + cursorPosition, length - cursorPosition + 1);
            --cursorPosition;
            endEdit();
        }
        break;
    case virtualKey::Tab:
        autoCompleteCommand();
        historyIndex = -1;
        break;
    case virtualKey::Enter:
    {
        print("\n");
        print(inputLine);
        historyIndex = -1;
        for (int i = historySize - 1; i > 0; --i)
            history[i] = history[i - 1];
        history[0] = inputLine;
        runCommand();
        // The line is cleared only after runCommand(), which reads it.
        std::memset(inputLine, 0, sizeof inputLine);
        cursorPosition = 0;
        completionPrefix.clear();
        break;
    }
    case virtualKey::Escape:
        std::memset(inputLine, 0, sizeof inputLine);
        cursorPosition = 0;
        endEdit();
        break;
    case virtualKey::End:
        cursorPosition = length;
        break;
    case virtualKey::Home:
        cursorPosition = 0;
        break;
    case virtualKey::Left:
        if (cursorPosition > 0)
            --cursorPosition;
        break;
    case virtualKey::Up:
    case virtualKey::Down:
    {
        // Up goes to older entries: from -1 (not browsing) to 0, the newest. Down at 0 would give
        // -1, which fails the bounds check, so the line stays. An empty slot ends the history.
        int i = historyIndex + (key == virtualKey::Up ? 1 : -1);
        if (i >= 0 && i < historySize && !history[i].empty())
        {
            historyIndex = i;
            replaceInputLine(history[i]);
            completionPrefix.clear();
        }
        break;
    }
    case virtualKey::Right:
        if (cursorPosition < length)
            ++cursorPosition;
        break;
    case virtualKey::Delete:
        if (cursorPosition < length)
            std::memmove(inputLine + cursorPosition, inputLine + cursorPosition + 1, length - cursorPosition);
        endEdit();
        break;
    default:
    {
        char c = GLWindow::keyboardKeyToAscii(key);
        if (c == 0)
            break;
        bool insertMode = GLWindow::keyboardKeyToggled(virtualKey::Insert);
        // With Insert toggled, or at the end of the line, the character is inserted; otherwise it
        // overwrites the one under the cursor and the length stays the same.
        if (insertMode || cursorPosition == length)
        {
            // A full line refuses the character, keeping the last byte for the terminating zero.
            if (length >= inputLineSize - 1)
                break;
            std::memmove(inputLine + cursorPosition + 1, inputLine + cursorPosition, length - cursorPosition + 1);
        }
        inputLine[cursorPosition] = c;
        ++cursorPosition;
        endEdit();
        break;
    }
    }
}

// ---------------------------------------------------------------------------
// Drawing

namespace
{
// The column after one more character at `column`, or -1 for a new row.
// Shared by the walk back to the visible start and the drawing, so the two
// always agree where a row ends.
int nextColumn(char c, int column, int columns)
{
    TRACE("nextColumn");
    if (c == '\n')
        return -1;
    if (c == '\t')
    {
        // A tab moves on to the next multiple of 8 if that still fits. With 80 columns, column 70
        // moves to 72, while column 75 would reach 80 and starts a new row instead.
        if (columns - (8 - column % 8) > column)
            return column + (8 - column % 8);
        return -1;
    }
    ++column;
    // An ordinary character in the last column ends the row: at column 79 of 80 the result is -1.
    return column >= columns ? -1 : column;
}

void drawQuad(float x0, float y0, float x1, float y1)
{
    TRACE("drawQuad");
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

void drawGlyph(unsigned char c, int x, int y, int size)
{
    TRACE("drawGlyph");
    // The glyph's cell is found from its code: 'A' (65) is column 1 and row 4 of the grid, so u is
    // 0.0625 and v is 0.25.
    float u = static_cast<float>(c % 16) / 16.0f;
    float v = static_cast<float>(c / 16) / 16.0f;
    const float cell = 1.0f / 16.0f;
    float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    float x1 = x0 + static_cast<float>(size), y1 = y0 + static_cast<float>(size);
    glBegin(GL_QUADS);
    glTexCoord2f(u, v);
    glVertex2f(x0, y0);
    glTexCoord2f(u + cell, v);
    glVertex2f(x1, y0);
    glTexCoord2f(u + cell, v + cell);
    glVertex2f(x1, y1);
    glTexCoord2f(u, v + cell);
    glVertex2f(x0, y1);
    glEnd();
}
} // namespace

unsigned int GLConsole::getOutputBufferDrawStart()
{
    TRACE("GLConsole::getOutputBufferDrawStart");
    std::lock_guard<std::recursive_mutex> guard(consoleMutex());
    int lineCount = 0;
    int column = 0;
    unsigned int index = outputPosition;
    // Bounded by one full turn of the ring, in case R rows need more text
    // than the ring holds.
    for (unsigned int steps = 0; lineCount < rows && steps < outputBufferSize; ++steps)
    {
        // The walk goes backwards from the newest character, counting rows until the visible row
        // count is reached.
        index = index == 0 ? outputBufferSize - 1 : index - 1;
        int next = nextColumn(outputBuffer[index], column, columns);
        if (next < 0)
        {
            ++lineCount;
            column = 0;
        }
        else
        {
            column = next;
        }
    }
    // The loop stops on the character that closed the earliest counted row, so drawing starts just
    // after it.
    ++index;
    return index >= outputBufferSize ? 0 : index;
}

void GLConsole::drawOutputBufferContents(unsigned int start)
{
    TRACE("GLConsole::drawOutputBufferContents");
    std::lock_guard<std::recursive_mutex> guard(consoleMutex());
    int row = 0;
    int column = 0;
    unsigned int index = start % outputBufferSize;
    // Drawing stops at outputPosition, the newest character, or once all visible rows are filled.
    for (unsigned int steps = 0; steps < outputBufferSize && index != outputPosition && row < rows; ++steps)
    {
        char c = outputBuffer[index];
        // Tabs, newlines, carriage returns and escape characters draw no glyph. nextColumn() still
        // gives carriage returns and escapes a column of their own.
        if (c != '\t' && c != '\n' && c != '\r' && c != 27)
            drawGlyph(static_cast<unsigned char>(c), column * fontSize, row * fontSize, fontSize);
        int next = nextColumn(c, column, columns);
        if (next < 0)
        {
            ++row;
            column = 0;
        }
        else
        {
            column = next;
        }
        index = index + 1 >= outputBufferSize ? 0 : index + 1;
    }
}

void GLConsole::drawInputBufferContents()
{
    TRACE("GLConsole::drawInputBufferContents");
    int length = static_cast<int>(std::strlen(inputLine));
    int first = 0;
    if (length > columns - 1)
        first = cursorPosition - columns + 1 > 0 ? cursorPosition - columns + 1 : 0;
    // The input text sits one and a half rows below the output area, inside the input box.
    int top = (rows + 1) * fontSize + fontSize / 2;
    for (int i = 0; i < columns && first + i < length; ++i)
        drawGlyph(static_cast<unsigned char>(inputLine[first + i]), i * fontSize, top, fontSize);

    int caretColumn = cursorPosition < columns - 1 ? cursorPosition : columns - 1;
    float x0 = static_cast<float>(caretColumn * fontSize);
    float bottom = static_cast<float>((rows + 3) * fontSize);
    bool insertMode = GLWindow::keyboardKeyToggled(virtualKey::Insert);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // In insert mode the caret is a thin one-pixel line; in overwrite mode it is a five-pixel
    // block.
    drawQuad(x0, bottom - 1.0f, x0 + static_cast<float>(fontSize), insertMode ? bottom : bottom + 4.0f);
}

void GLConsole::draw()
{
    TRACE("GLConsole::draw");
    std::lock_guard<std::recursive_mutex> guard(consoleMutex());
    int width = GLWindow::getClientWidth();
    int height = GLWindow::getClientHeight();
    int s = fontSize > 0 ? fontSize : 1;
    // The grid follows the client size but never drops below 80 by 16: a 1024 by 768 client with
    // 8-pixel glyphs gives 128 columns and 92 rows.
    columns = width / s < 80 ? 80 : width / s;
    rows = height / s - 4 < 16 ? 16 : height / s - 4;

    GLWindow::glPushState();
    GLWindow::glBeginDraw2d();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);

    float w = static_cast<float>(width);
    // The layout from the top: the blended output area, a 2-pixel border, the input box, and a
    // border down to the window's bottom edge.
    float outputBottom = static_cast<float>(s * rows);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(outputBackgroundColor[0], outputBackgroundColor[1], outputBackgroundColor[2],
              outputBackgroundColor[3]);
    drawQuad(0.0f, 0.0f, w, outputBottom);

    glDisable(GL_BLEND);
    float boxBottom = static_cast<float>(s * (rows + 4) - 2);
    glColor4f(inputBorderColor[0], inputBorderColor[1], inputBorderColor[2], 1.0f);
    drawQuad(0.0f, outputBottom, w, outputBottom + 2.0f);
    glColor4f(inputBackgroundColor[0], inputBackgroundColor[1], inputBackgroundColor[2], 1.0f);
    drawQuad(0.0f, outputBottom + 2.0f, w, boxBottom);
    glColor4f(inputBorderColor[0], inputBorderColor[1], inputBorderColor[2], 1.0f);
    drawQuad(0.0f, boxBottom, w, static_cast<float>(height));

    // Without a font texture only the backgrounds and borders are drawn.
    if (fontTexture != nullptr)
    {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, fontTexture->texId);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(outputTextColor[0], outputTextColor[1], outputTextColor[2], 1.0f);
        drawOutputBufferContents(getOutputBufferDrawStart());
        glColor4f(inputTextColor[0], inputTextColor[1], inputTextColor[2], 1.0f);
        drawInputBufferContents();
    }
    GLWindow::glPopState();
}

// ---------------------------------------------------------------------------
// Font, settings, log and life cycle

// Lock order: the texture manager may print while it holds its own lock, so
// the console never creates, copies or frees a texture while it holds the
// console lock; it only swaps the pointer under it.
void GLConsole::replaceFontTexture(GLTexture* texture)
{
    TRACE("GLConsole::replaceFontTexture");
    GLTexture* old = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(consoleMutex());
        old = fontTexture;
        fontTexture = texture;
    }
    delete old;
}

GLTexture GLConsole::getFontTexture()
{
    TRACE("GLConsole::getFontTexture");
    // Returns a copy, or an empty texture when none is set.
    if (fontTexture == nullptr)
        return GLTexture();
    return *fontTexture;
}

void GLConsole::setFontTexture(const GLTexture& texture)
{
    TRACE("GLConsole::setFontTexture");
    if (fontTexture == nullptr)
        replaceFontTexture(new GLTexture(texture));
    else
        *fontTexture = texture;
}

void GLConsole::loadConfiguration()
{
    TRACE("GLConsole::loadConfiguration");
    ConfigFile config("cfg//console.cfg");
    // The old font is freed before the new one is created, so the two never exist at once.
    replaceFontTexture(nullptr);
    GLTexture* texture = new GLTexture(config.getVarAsString("fontTextureName"));
    replaceFontTexture(texture);
    {
        std::lock_guard<std::recursive_mutex> guard(consoleMutex());
        fontSize = config.getVarAsInt("fontSize");
        // fontSize divides the client size and sizes every glyph, so it is kept at least 1.
        if (fontSize <= 0)
            fontSize = 1;
        outputBackgroundColor[0] = config.getVarAsFloat("output_background_r");
        outputBackgroundColor[1] = config.getVarAsFloat("output_background_g");
        outputBackgroundColor[2] = config.getVarAsFloat("output_background_b");
        outputBackgroundColor[3] = config.getVarAsFloat("output_background_a");
        outputTextColor[0] = config.getVarAsFloat("output_text_r");
        outputTextColor[1] = config.getVarAsFloat("output_text_g");
        outputTextColor[2] = config.getVarAsFloat("output_text_b");
        inputBackgroundColor[0] = config.getVarAsFloat("input_background_r");
        inputBackgroundColor[1] = config.getVarAsFloat("input_background_g");
        inputBackgroundColor[2] = config.getVarAsFloat("input_background_b");
        inputBorderColor[0] = config.getVarAsFloat("input_border_r");
        inputBorderColor[1] = config.getVarAsFloat("input_border_g");
        inputBorderColor[2] = config.getVarAsFloat("input_border_b");
        inputTextColor[0] = config.getVarAsFloat("input_text_r");
        inputTextColor[1] = config.getVarAsFloat("input_text_g");
        inputTextColor[2] = config.getVarAsFloat("input_text_b");
    }
    // The configuration can turn logging on but never off.
    if (config.getVarAsBool("enableLogging"))
        enableLogging();
}

void GLConsole::enableLogging()
{
    TRACE("GLConsole::enableLogging");
    std::lock_guard<std::recursive_mutex> guard(consoleMutex());
    if (logging)
        return;
    // "wb" empties the log each time logging starts.
    logFile = std::fopen(logFileName, "wb");
    if (logFile != nullptr && !std::ferror(logFile) && !std::feof(logFile))
    {
        // logging is set before the notice is printed, so the notice is the first thing in the
        // log. The failure notice below only reaches the ring.
        logging = true;
        print("\nCommencing console log to ");
        print(logFileName);
        return;
    }
    if (logFile != nullptr)
        std::fclose(logFile);
    logFile = nullptr;
    print("\nUnable to write log to ");
    print(logFileName);
}

void GLConsole::disableLogging()
{
    TRACE("GLConsole::disableLogging");
    std::lock_guard<std::recursive_mutex> guard(consoleMutex());
    if (!logging)
        return;
    if (logFile != nullptr)
        std::fclose(logFile);
    logFile = nullptr;
    logging = false;
    // The file is closed before this notice is printed, so the notice only reaches the ring.
    print("\nLogging stopped. All output saved to ");
    print(logFileName);
}

void GLConsole::initialise()
{
    TRACE("GLConsole::initialise");
    clear();
    clearCommands();
    replaceFontTexture(nullptr);
    // The ring and the built-in commands exist before the configuration loads, so messages printed
    // while loading are kept.
    loadConfiguration();
}

void GLConsole::shutdown()
{
    TRACE("GLConsole::shutdown");
    replaceFontTexture(nullptr);
    commands.clear();
    for (std::string& entry : history)
        entry.clear();
    historyIndex = -1;
    completionPrefix.clear();
    disableLogging();
}

// ---------------------------------------------------------------------------
// Built-in commands

void GLConsole::addBasicGLConsoleCommands()
{
    TRACE("GLConsole::addBasicGLConsoleCommands");
    addCommand("Quit", &conCmdQuit);
    addCommand("Clear", &conCmdClear);
    addCommand("Commands", &conCmdCommands);
    addCommand("Version", &conCmdVersion);
    addCommand("Memory", &conCmdMemory);
    addCommand("Fullscreen", &conCmdFullscreen);
    addCommand("LogConsole", &conCmdLogConsole);
    addCommand("Renderer", &conCmdRenderer);
    addCommand("TextureList", &conCmdTextureList);
    addCommand("TextureMemory", &conCmdTextureMemory);
    addCommand("TextureReload", &conCmdTextureReload);
    addCommand("Extensions", &conCmdExtensions);
    addCommand("IsExtension", &conCmdIsExtension);
    addCommand("AntiAliasingSamples", &conCmdAntiAliasingSamples);
    addCommand("AnisotropicFilteringLevel", &conCmdAnisotropicFilteringLevel);
    addCommand("VsyncEnable", &conCmdVsyncEnable);
    addCommand("TextureQuality", &conCmdTextureQuality);
    addCommand("Map", &conCmdMap);
}

void GLConsole::conCmdQuit()
{
    TRACE("GLConsole::conCmdQuit");
    GLWindow::close();
}

void GLConsole::conCmdClear()
{
    TRACE("GLConsole::conCmdClear");
    clear();
}

std::string GLConsole::conCmdVersion()
{
    TRACE("GLConsole::conCmdVersion");
    // Registered as a string query, so typing the command prints "Version is 1.00".
    return "1.00";
}

void GLConsole::conCmdMemory()
{
    TRACE("GLConsole::conCmdMemory");
    platform::MemoryStatus status = {0, 0};
    platform::getMemoryStatus(status);
    // 64-bit figures: machines have more than 4 GiB.
    char total[32], available[32], used[32];
    std::snprintf(total, sizeof total, "%1llu", static_cast<unsigned long long>(status.totalPhysical));
    std::snprintf(available, sizeof available, "%1llu", static_cast<unsigned long long>(status.availablePhysical));
    // Used memory is total minus available physical memory.
    std::snprintf(used, sizeof used, "%1llu",
                  static_cast<unsigned long long>(status.totalPhysical - status.availablePhysical));
    printTitle("Memory usage");
    print("\nSystem memory usage: \n");
    print("\nTotal : ");
    print(total);
    print("\t bytes");
    print("\nFree  : ");
    print(available);
    print("\t bytes");
    print("\nUsed  : ");
    print(used);
    print("\t bytes");
    print("\n");
}

bool GLConsole::conCmdFullscreen(bool value, bool set)
{
    TRACE("GLConsole::conCmdFullscreen");
    if (set)
    {
        if (value)
        {
            GLWindow::setFullscreen(true, GLWindow::getScreenWidth(), GLWindow::getScreenHeight());
        }
        else
        {
            // Leaving fullscreen always gives a fixed, non-resizable 800 by 600 window.
            GLWindow::setFullscreen(false, 800, 600);
            GLWindow::setResizeable(false);
        }
    }
    return GLWindow::isFullscreen();
}

bool GLConsole::conCmdLogConsole(bool value, bool set)
{
    TRACE("GLConsole::conCmdLogConsole");
    if (set)
    {
        if (value)
            enableLogging();
        else
            disableLogging();
    }
    return logging;
}

void GLConsole::conCmdRenderer()
{
    TRACE("GLConsole::conCmdRenderer");
    printTitle("Graphics renderer");
    const GLubyte* renderer = GLWindow::exists() ? glGetString(GL_RENDERER) : nullptr;
    if (renderer != nullptr)
        print(reinterpret_cast<const char*>(renderer));
}

void GLConsole::conCmdTextureList()
{
    TRACE("GLConsole::conCmdTextureList");
    std::list<std::string> lines;
    GLTextureManager::getTextureList(lines);
    printTitle("Textures in use");
    for (const std::string& line : lines)
    {
        print("\n");
        print(line);
    }
}

void GLConsole::conCmdTextureMemory()
{
    TRACE("GLConsole::conCmdTextureMemory");
    unsigned int bytes = static_cast<unsigned int>(GLTextureManager::getTextureBytesUsed());
    // The byte total is halved at detail level 1 and quartered at level 2, and a third is then
    // added. For example, 3,000,000 bytes at level 1 become 1,500,000 and print as 2,000,000.
    if (GLTextureManager::textureDetailLevel == 1)
        bytes >>= 1;
    else if (GLTextureManager::textureDetailLevel == 2)
        bytes >>= 2;
    printTitle("Texture memory used");
    print(bytes + bytes / 3);
    print(" bytes");
}

void GLConsole::conCmdTextureReload()
{
    TRACE("GLConsole::conCmdTextureReload");
    Timer timer;
    timer.reset();
    GLTextureManager::reloadAllTextures();
    timer.update();
    print("\nTexture refresh complete.");
    print("\nTime take to reload: ");
    // The reload time is printed in seconds, from a timer reset just before the reload.
    print(timer.elapsedSeconds);
}

void GLConsole::conCmdExtensions()
{
    TRACE("GLConsole::conCmdExtensions");
    std::list<std::string> extensions;
    GLWindow::getExtensionList(extensions);
    printTitle("Supported OpenGL Extensions");
    for (const std::string& extension : extensions)
    {
        print(extension);
        print("\n");
    }
}

void GLConsole::conCmdIsExtension(std::string rest)
{
    TRACE("GLConsole::conCmdIsExtension");
    if (rest.empty())
    {
        print("\nUSAGE: IsExtension ");
        print(" < string >");
        return;
    }
    // rest is the whole text after the command name, passed on as given.
    if (GLWindow::extensionSupported(rest))
        print("\nExtension detected.");
    else
        print("\nExtension not found.");
}

int GLConsole::conCmdAntiAliasingSamples(int value, bool set)
{
    TRACE("GLConsole::conCmdAntiAliasingSamples");
    (void)set; // reading passes 0, and 0 changes nothing either
    if (value != 0)
    {
        GLWindow::setAntiAliasingMode(value);
        // Textures are reloaded as soon as the mode changes, in the same call.
        GLTextureManager::reloadAllTextures();
        // The static geometry's display lists went with the old context.
        if (Game::running)
            LevelGeometryRenderer::initialise();
    }
    return GLWindow::getAntiAliasingMode();
}

int GLConsole::conCmdAnisotropicFilteringLevel(int value, bool set)
{
    TRACE("GLConsole::conCmdAnisotropicFilteringLevel");
    if (set)
        GLTextureManager::setAnisotropicFilteringLevel(static_cast<uint32_t>(value));
    return static_cast<int>(GLTextureManager::anisotropyLevel);
}

bool GLConsole::conCmdVsyncEnable(bool value, bool set)
{
    TRACE("GLConsole::conCmdVsyncEnable");
    if (set)
        GLWindow::enableVsync(value);
    return GLWindow::vsyncEnabled();
}

int GLConsole::conCmdTextureQuality(int value, bool set)
{
    TRACE("GLConsole::conCmdTextureQuality");
    if (set)
        GLTextureManager::setTextureDetailLevel(static_cast<uint32_t>(value));
    return static_cast<int>(GLTextureManager::textureDetailLevel);
}

void GLConsole::conCmdMap(std::string rest)
{
    TRACE("GLConsole::conCmdMap");
    if (rest.empty())
    {
        print("\nMap is ");
        print(Game::mapName);
        return;
    }
    // With the game running the map is changed; otherwise the game is started on it.
    if (Game::running)
        Game::map(rest);
    else
        Game::run(rest);
}
