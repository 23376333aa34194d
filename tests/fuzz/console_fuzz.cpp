// Fuzz target for console command lines: each line of the input is typed into
// the console's input line and run, against the built-in commands, the
// particle and effect commands, and one command of every handler form, while
// a game runs. The bytes after the first NUL byte are a level file,
// "maps\fuzz.brel"; a `Map` the lines asked for is then carried out as the
// game does at the end of its frame: the level is loaded and played for a
// moment.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "fluid/FxParticleManager.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "level/Level.h"
#include "level/SurfaceTypeManager.h"
#include "platform/MessageBox.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzClock.h"

#include <sys/stat.h>

namespace
{

std::string textValue;
float floatValue = 0.0f;
bool boolValue = false;
int intValue = 0;

std::string fuzzStringGetSet(std::string value)
{
    if (!value.empty())
        textValue = value;
    return textValue;
}
float fuzzFloatGetSet(float value, bool set)
{
    if (set)
        floatValue = value;
    return floatValue;
}
bool fuzzBoolGetSet(bool value, bool set)
{
    if (set)
        boolValue = value;
    return boolValue;
}
int fuzzIntGetSet(int value, bool set)
{
    if (set)
        intValue = value;
    return intValue;
}
void fuzzStringSet(std::string rest) { textValue = rest; }
void fuzzFloatSet(float value) { floatValue = value; }
void fuzzBoolSet(bool value) { boolValue = value; }
void fuzzIntSet(int value) { intValue = value; }
std::string fuzzStringQuery() { return textValue; }
float fuzzFloatQuery() { return floatValue; }
bool fuzzBoolQuery() { return boolValue; }
int fuzzIntQuery() { return intValue; }
void fuzzAction() { intValue = intValue < 1000 ? intValue + 1 : 0; }
// A handler that takes its own command away while it runs.
void fuzzRemoveSelf() { GLConsole::removeCommand("FuzzRemoveSelf"); }

void registerEveryForm()
{
    GLConsole::addCommand("FuzzStringGetSet", &fuzzStringGetSet);
    GLConsole::addCommand("FuzzFloatGetSet", &fuzzFloatGetSet);
    GLConsole::addCommand("FuzzBoolGetSet", &fuzzBoolGetSet);
    GLConsole::addCommand("FuzzIntGetSet", &fuzzIntGetSet);
    GLConsole::addCommand("FuzzStringSet", &fuzzStringSet);
    GLConsole::addCommand("FuzzFloatSet", &fuzzFloatSet);
    GLConsole::addCommand("FuzzBoolSet", &fuzzBoolSet);
    GLConsole::addCommand("FuzzIntSet", &fuzzIntSet);
    GLConsole::addCommand("FuzzStringQuery", &fuzzStringQuery);
    GLConsole::addCommand("FuzzFloatQuery", &fuzzFloatQuery);
    GLConsole::addCommand("FuzzBoolQuery", &fuzzBoolQuery);
    GLConsole::addCommand("FuzzIntQuery", &fuzzIntQuery);
    GLConsole::addCommand("FuzzAction", &fuzzAction);
    GLConsole::addCommand("FuzzRemoveSelf", &fuzzRemoveSelf);
}

} // namespace

// The request a `Map` line left, carried out: the level loaded and the water
// poured in and run for half a second of the game's steps.
void carryOutMapRequest()
{
    Game::mapRequested = 0;
    if (!Level::load(Game::requestedMap))
        return;
    Game::mapName = Game::requestedMap;
    Camera::position = Level::waterStart;
    ParticleManager::createParticles(Level::waterStart.x, Level::waterStart.y, 10.0f, 128);
    for (int step = 0; step < 40; ++step)
        Game::runSimulation(1.0f / 75.0f);
    Level::clear();
    // As the next level load does: the water and its grid go, and the
    // particle and effect commands are there for the next input.
    ParticleManager::initialise();
    FxParticleManager::initalise();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzclock::useSteppingClock();
    platform::setDialogsEnabled(false);
    mkdir("maps", 0755);
    // The level file exists from the start, so that no input adds a name to
    // the folder: a name added in the same tick of the folder's clock as the
    // game's cached listing of it would send a later lookup another way.
    fuzzfiles::writeInput("maps/fuzz.brel", nullptr, 0);
    SurfaceTypeManager::initialise();
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
    GLConsole::initialise();
    GLConsole::addBasicGLConsoleCommands();
    ParticleManager::initialise();
    FxParticleManager::initalise();
    registerEveryForm();
    // The fixed run of tests/fuzz/run sets QUENMERE_FUZZ_FIXED: there the
    // machine's free memory, which `Memory` prints, would make each run's
    // course differ.
    if (std::getenv("QUENMERE_FUZZ_FIXED"))
        GLConsole::removeCommand("Memory");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GLConsole::clear();
    registerEveryForm();
    const uint8_t* level = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    if (level)
    {
        fuzzfiles::writeInput("maps/fuzz.brel", level + 1, size - static_cast<size_t>(level + 1 - data));
        size = static_cast<size_t>(level - data);
    }
    platform::clearPathCache();
    // A game runs, so `Map` asks for its level rather than starting one.
    Game::running = 1;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    for (int lines = 0; start <= size && lines < 64; ++lines)
    {
        const char* newline = static_cast<const char*>(std::memchr(text + start, '\n', size - start));
        size_t end = newline ? static_cast<size_t>(newline - text) : size;
        const size_t longest = GLConsole::inputLineSize - 1;
        size_t length = std::min(end - start, longest);
        std::memcpy(GLConsole::inputLine, text + start, length);
        GLConsole::inputLine[length] = '\0';
        GLConsole::runCommand();
        // Tab completion of what is left on the line.
        GLConsole::autoCompleteCommand();
        start = end + 1;
    }
    GLConsole::inputLine[0] = '\0';
    if (Game::mapRequested)
        carryOutMapRequest();
    Game::running = 0;
    ParticleManager::particles.clear();
    FxParticleManager::emitters.clear();
    FxParticleManager::particles.clear();
    return 0;
}
