#pragma once
// The developer console: the output ring every subsystem prints into, the
// command registry, the input line with its history, the optional log file
// and the drawing over the game. Everything is static; there are no instances.
//
// The console works without a window, OpenGL context or texture manager:
// printing, registering and running commands touch none of them (only the
// built-in commands about the window and textures call those, and they cope
// with their absence). initialise (glyph texture), draw, and typing
// printable characters through keyPressed (key-to-character mapping, Insert
// toggle) need the window layer. Before initialise the registry is empty;
// clearCommands() registers the built-in commands.
//
// Using it from a unit test:
//
//   GLConsole::clear();                        // empty ring, empty input line
//   GLConsole::addCommand("Gravity", &conCmdGravity);
//   std::strcpy(GLConsole::inputLine, "gravity 9.81");
//   GLConsole::keyPressed(virtualKey::Enter);  // echoes the line, stores
//                                              // it in the history, runs it
//   // or, without the echo and history: GLConsole::runCommand();
//   std::string out = GLConsole::getOutputText();  // everything printed since clear()
//   // out == "\ngravity 9.81\nGravity is now 9.810000"
//
// getOutputText() returns what was printed since the last clear() (or since
// start-up), in printing order, at most the newest 65535 characters.
//
// The loading screen's thread may print while the main thread prints or
// draws: print, the log and draw share one lock.

#include "engine/GLConsoleCommand.h"

#include <cstdio>
#include <list>
#include <map>
#include <mutex>
#include <string>

class GLTexture;

class GLConsole
{
public:
    // ---- handler forms (T f(T value, bool set) reads when set is false) ----
    typedef std::string (*StringGetSetFunction)(std::string value);
    typedef float (*FloatGetSetFunction)(float value, bool set);
    typedef bool (*BoolGetSetFunction)(bool value, bool set);
    typedef int (*IntGetSetFunction)(int value, bool set);
    typedef void (*StringSetFunction)(std::string rest);
    typedef void (*FloatSetFunction)(float value);
    typedef void (*BoolSetFunction)(bool value);
    typedef void (*IntSetFunction)(int value);
    typedef std::string (*StringQueryFunction)();
    typedef float (*FloatQueryFunction)();
    typedef bool (*BoolQueryFunction)();
    typedef int (*IntQueryFunction)();
    typedef void (*ActionFunction)();

    // ---- output ----
    static void print(const char* text);
    static void print(unsigned int value);   // "%1u"
    static void print(int value);            // "%1i"
    static void print(float value);          // "%1f"
    static void print(double value);         // "%1f"
    static void print(bool value);           // "true" / "false"
    static void print(const std::string& text);
    static void print(char character);
    static void printTitle(const char* title);
    static void printTitle(const std::string& title);
    static void clear();
    static void enableLogging();
    static void disableLogging();

    // What was printed since the last clear(), newest 65535 characters at most.
    static std::string getOutputText();

    // ---- command registry ----
    static void addCommand(const char* name, StringGetSetFunction function);
    static void addCommand(const char* name, FloatGetSetFunction function);
    static void addCommand(const char* name, BoolGetSetFunction function);
    static void addCommand(const char* name, IntGetSetFunction function);
    static void addCommand(const char* name, StringSetFunction function);
    static void addCommand(const char* name, FloatSetFunction function);
    static void addCommand(const char* name, BoolSetFunction function);
    static void addCommand(const char* name, IntSetFunction function);
    static void addCommand(const char* name, StringQueryFunction function);
    static void addCommand(const char* name, FloatQueryFunction function);
    static void addCommand(const char* name, BoolQueryFunction function);
    static void addCommand(const char* name, IntQueryFunction function);
    static void addCommand(const char* name, ActionFunction function);
    static void addCommandInternal(const GLConsoleCommand& command);
    static void removeCommand(const char* name);
    static void clearCommands();
    static void runCommand();
    static void autoCompleteCommand();
    static void callVoidFunction(GLConsoleCommand command, std::list<std::string> args);
    // int, bool or float commands, as their kind says.
    template <typename T>
    static void callTypedFunction(const GLConsoleCommand& command, const std::list<std::string>& args);
    static void callStringFunction(GLConsoleCommand command, std::string rest);

    // ---- input and display ----
    static void keyPressed(int key);
    static void draw();
    static void drawOutputBufferContents(unsigned int start);
    static void drawInputBufferContents();
    static unsigned int getOutputBufferDrawStart();

    // ---- font ----
    static GLTexture getFontTexture();
    static void setFontTexture(const GLTexture& texture);

    // ---- life cycle ----
    static void initialise();
    static void shutdown();
    static void loadConfiguration();

    // ---- built-in commands ----
    static void addBasicGLConsoleCommands();
    static void conCmdQuit();
    static void conCmdClear();
    static void conCmdCommands(std::string rest);
    static std::string conCmdVersion();
    static void conCmdMemory();
    static bool conCmdFullscreen(bool value, bool set);
    static bool conCmdLogConsole(bool value, bool set);
    static void conCmdRenderer();
    static void conCmdTextureList();
    static void conCmdTextureMemory();
    static void conCmdTextureReload();
    static void conCmdExtensions();
    static void conCmdIsExtension(std::string rest);
    static int conCmdAntiAliasingSamples(int value, bool set);
    static int conCmdAnisotropicFilteringLevel(int value, bool set);
    static bool conCmdVsyncEnable(bool value, bool set);
    static int conCmdTextureQuality(int value, bool set);
    static void conCmdMap(std::string rest);

    // ---- state ----
    static const unsigned int outputBufferSize = 65535;
    static const int inputLineSize = 256;
    static const int historySize = 16;

    static char outputBuffer[outputBufferSize];
    static unsigned int outputPosition;
    static char inputLine[inputLineSize];
    static int cursorPosition;
    static std::string history[historySize];
    static int historyIndex;
    static GLTexture* fontTexture;
    static int fontSize;
    static int columns;
    static int rows;
    static FILE* logFile;
    static bool logging;
    static const char* logFileName;
    static float outputBackgroundColor[4];
    static float outputTextColor[3];
    static float inputBackgroundColor[3];
    static float inputBorderColor[3];
    static float inputTextColor[3];

    static std::map<std::string, GLConsoleCommand> commands;
    static std::string completionPrefix;

private:
    static void writeToRing(const char* text);
    static void writeToLog(const char* text, size_t length);
    static void replaceInputLine(const std::string& text);
    static void endEdit();
    static void replaceFontTexture(GLTexture* texture);
    static unsigned long long printedCount;   // characters printed since clear()
    // Shared by printing, the log and drawing; recursive because a failed log
    // write prints its own message.
    static std::recursive_mutex& consoleMutex();
};
