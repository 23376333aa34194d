#include "engine/GLConsole.h"

#include "engine/CallTrace.h"

#include <cstring>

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
unsigned long long GLConsole::printedCount = 0;

std::recursive_mutex& GLConsole::consoleMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void GLConsole::writeToRing(const char* text)
{
    TRACE("GLConsole::writeToRing");
    for (const char* c = text; *c != '\0'; ++c)
    {
        outputBuffer[outputPosition] = *c;
        ++printedCount;
        ++outputPosition;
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
    text.append(outputBuffer + outputPosition, outputBufferSize - outputPosition);
    text.append(outputBuffer, outputPosition);
    if (printedCount < outputBufferSize)
        text.erase(0, outputBufferSize - static_cast<size_t>(printedCount));
    return text;
}

// ---------------------------------------------------------------------------
// Command registry

namespace
{
// Upper-cases a registry key: ASCII a to z only.
std::string consoleKey(const char* name)
{
    TRACE("consoleKey");
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return key;
}

GLConsoleCommand makeCommand(const char* name, GLConsoleFunction function, unsigned int kind,
                             bool takesArgument, bool returnsValue)
{
    TRACE("makeCommand");
    GLConsoleCommand command;
    command.name = name != nullptr ? name : "";
    command.function = function;
    command.kind = kind;
    command.takesArgument = takesArgument;
    command.returnsValue = returnsValue;
    return command;
}

template <typename F>
GLConsoleFunction generic(F function)
{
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
    if (command.name.empty() || command.function == nullptr || command.kind > 4 ||
        command.name.find(' ') != std::string::npos)
        return;
    commands[consoleKey(command.name.c_str())] = command;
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
    addBasicGLConsoleCommands();
}
