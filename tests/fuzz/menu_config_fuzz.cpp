// Fuzz target for the menus' settings files: the first byte of the input
// chooses one of the eleven files (the ten menus' own and the general one),
// the rest becomes that file, and the menu switcher builds all ten menus from
// it and from the shipped files. Textures and sounds named by the files are
// not there, so every one of them fails as a missing file does. The menus'
// timers read a clock that steps a millisecond at each reading, not the real
// one, so that an input takes the same course on every run.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "engine/GLTextureManager.h"
#include "menus/GameMenus.h"
#include "platform/AudioDevice.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzClock.h"
#include "tests/fuzz/FuzzFiles.h"

namespace
{

const char* const menuFiles[] = {
    "cfg/menu_general.cfg",      "cfg/menu_main.cfg",         "cfg/menu_inGame.cfg",
    "cfg/menu_options.cfg",      "cfg/menu_highScores.cfg",   "cfg/menu_instructions.cfg",
    "cfg/menu_quitGame.cfg",     "cfg/menu_loadMap.cfg",      "cfg/menu_credits.cfg",
    "cfg/menu_levelFinished.cfg", "cfg/menu_restart.cfg",
};
const size_t menuFileCount = sizeof(menuFiles) / sizeof(menuFiles[0]);
std::string shipped[menuFileCount];

std::string readWhole(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzclock::useSteppingClock();
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
    platform::AudioDevice::selectBackend(platform::AudioBackend::Manual);
    SoundSystem::initialise();
    SoundManager::initialise();
    for (size_t i = 0; i < menuFileCount; ++i)
        shipped[i] = readWhole(menuFiles[i]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chosen = data[0] % menuFileCount;
    fuzzfiles::writeInput(menuFiles[chosen], data + 1, size - 1);
    platform::clearPathCache();
    GameMenus::initialise();
    for (int id = 1; id <= GameMenus::menuCount; ++id)
        GameMenus::setCurrentMenu(id);
    GameMenus::setCurrentMenu(0);
    GameMenus::shutdown();
    fuzzfiles::writeInput(menuFiles[chosen], reinterpret_cast<const uint8_t*>(shipped[chosen].data()),
                          shipped[chosen].size());
    return 0;
}
