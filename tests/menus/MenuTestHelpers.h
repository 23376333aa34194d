/*
 * Defines the MenuTest fixture, which gives every test fresh global state. SetUp installs the
 * manual clock, enters a temporary folder, starts the texture and sound systems, and clears the
 * Game request flags. It then writes the button and logo images, three sounds and the general,
 * main, in-game, quit and restart files. Tests may add or overwrite files before calling
 * GameMenus::initialise, because each write clears the platform path cache so the next lookup sees
 * the file. TearDown shuts the menus down before the systems they were built on. widgetAt and menu
 * let tests reach widgets by list position and menu id.
 */
#pragma once
// Set-up shared by the menu tests: a temporary working folder with the
// menus' configuration files, textures without OpenGL, sound on the manual
// mixer backend (which keeps each buffer's playing state), a clock that moves
// only when told to, and the ten menus built by the menu switcher.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "engine/GLTextureManager.h"
#include "game/Game.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiScreen.h"
#include "menus/GameMenus.h"
#include "platform/AudioDevice.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFile.h"
#include "platform/VirtualKeys.h"
#include "support/AudioFixtures.h"
#include "support/TgaFixtures.h"

namespace menutest
{

// A clock made of a function-local static millisecond counter that starts at 7000. read is
// installed as the platform clock source and advance moves it forward. SetUp does not reset it, so
// its value carries over between tests in one process.
struct ManualClock
{
    static uint32_t& now()
    {
        static uint32_t value = 7000;
        return value;
    }
    static uint32_t read() { return now(); }
    static void advance(uint32_t milliseconds) { now() += milliseconds; }
};

// The key codes are held as unsigned values so they can be passed straight to the keyboard
// callbacks and used as focus-map keys.
const unsigned keyTab = virtualKey::Tab;
const unsigned keyEnter = virtualKey::Enter;
const unsigned keyEscape = virtualKey::Escape;
const unsigned keySpace = virtualKey::Space;
const unsigned keyLeft = virtualKey::Left;
const unsigned keyUp = virtualKey::Up;
const unsigned keyRight = virtualKey::Right;
const unsigned keyDown = virtualKey::Down;

// A button layout line set: NAME_x/_y/_w/_h and the three frame sets.
inline std::string buttonKeys(const std::string& name, int x, int y, int w = 200, int h = 40)
{
    // For example, buttonKeys("backButton", 300, 500) gives backButton_x = 300, _y = 500, _w = 200
    // and _h = 40. All three frame lists point to gfx\button.tga, which SetUp writes.
    return name + "_x = " + std::to_string(x) + "\n" + name + "_y = " + std::to_string(y) + "\n" + name +
           "_w = " + std::to_string(w) + "\n" + name + "_h = " + std::to_string(h) + "\n" + name +
           "_frames_outOfFocus = gfx\\button.tga\n" + name + "_frames_inFocus = gfx\\button.tga\n" + name +
           "_frames_clicked = gfx\\button.tga\n";
}

class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock source is installed and the folder entered before any system starts. The path
        // cache is cleared so lookups from an earlier test's folder are not reused.
        platform::setClockSource(&ManualClock::read);
        folder.enter();
        platform::clearPathCache();
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        // If the manual backend cannot be selected, the assertion ends SetUp before the sound
        // systems start.
        ASSERT_TRUE(platform::AudioDevice::selectBackend(platform::AudioBackend::Manual));
        SoundSystem::initialise();
        SoundManager::initialise();
        // The Game request fields are static, so they are cleared to keep one test's requests out
        // of the next.
        Game::stopRequested = 0;
        Game::mapRequested = 0;
        Game::restartRequested = 0;
        Game::requestedMap.clear();

        writeImage("gfx/button.tga", 64, 16);
        // The logo's 100 by 40 size becomes the logo widget's size.
        writeImage("gfx/logo.tga", 100, 40);
        writeSound("snd/bg.wav");
        writeSound("snd/click.wav");
        writeSound("snd/over.wav");
        write("cfg/menu_general.cfg", "menuAnimationSpeeds = 12\nlogo = gfx\\logo.tga\nlogo_x = 400\nlogo_y = 60\n"
                                      "menuFontColor_r = 0.9\nmenuFontColor_g = 0.8\nmenuFontColor_b = 0.7\n"
                                      "menuFontColor_a = 1\ntextDropShadowOffset_x = 2\ntextDropShadowOffset_y = 3\n"
                                      "textDropShadowColor_a = 0.5\nbuttonDropShadowOffset_x = 4\n"
                                      "buttonDropShadowOffset_y = 5\nbuttonDropShadowColor_a = 0.25\n"
                                      "menuClickedSound = snd\\click.wav\nmenuOverSound = snd\\over.wav\n"
                                      "menuBgSound = snd\\bg.wav\n");
        std::string main, inGame;
        const char* mainButtons[] = {"startButton",      "loadButton",    "optionsButton", "instructionsButton",
                                     "highScoresButton", "creditsButton", "quitButton"};
        // y is raised before each use, so the main buttons sit at 170 to 470 and the in-game
        // buttons at 150 to 500, 50 apart.
        int y = 120;
        for (const char* name : mainButtons)
            main += buttonKeys(name, 300, y += 50);
        write("cfg/menu_main.cfg", main);
        const char* inGameButtons[] = {"continueButton",     "restartButton",    "loadButton",    "optionsButton",
                                       "instructionsButton", "highScoresButton", "creditsButton", "quitButton"};
        y = 100;
        for (const char* name : inGameButtons)
            inGame += buttonKeys(name, 300, y += 50);
        write("cfg/menu_inGame.cfg", inGame);
        write("cfg/menu_quitGame.cfg",
              "quitLabel_x = 100\nquitLabel_y = 200\nquitLabel_fontSize = 20\n" + buttonKeys("yesButton", 100, 300) +
                  buttonKeys("noButton", 400, 300));
        write("cfg/menu_restart.cfg", "restartLabel_x = 90\nrestartLabel_y = 210\nrestartLabel_fontSize = 24\n" +
                                          buttonKeys("yesButton", 100, 300) + buttonKeys("noButton", 400, 300));
    }
    void TearDown() override
    {
        // The menus go first, before the sound and texture systems they were built from. Headless
        // mode and the clock source are then put back.
        GameMenus::shutdown();
        SoundManager::shutdown();
        SoundSystem::shutdown();
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
        platform::setClockSource(nullptr);
        platform::clearPathCache();
    }

    void write(const std::string& path, const std::string& text)
    {
        makeFoldersFor(path);
        // Binary mode writes the bytes unchanged, so the CR/LF and NUL cases reach the reader
        // exactly as given.
        std::ofstream(folder.file(path), std::ios::binary) << text;
        platform::clearPathCache();
    }
    void writeImage(const std::string& path, uint16_t width, uint16_t height)
    {
        makeFoldersFor(path);
        ASSERT_TRUE(tgatest::writeBytes(folder.file(path), tgatest::uncompressedTga(width, height, true)));
        platform::clearPathCache();
    }
    void writeSound(const std::string& path)
    {
        makeFoldersFor(path);
        ASSERT_TRUE(audiotest::writeFile(folder.file(path),
                                         audiotest::simpleWav(audiotest::constantSamples(1000, 4410), 1, 44100)));
        platform::clearPathCache();
    }
    void makeFoldersFor(const std::string& path)
    {
        // Each prefix before a '/' is created in turn, so "maps/a.brel" makes "maps". mkdir's
        // result is not checked, so a folder that already exists is passed over.
        for (std::string::size_type slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            mkdir(folder.file(path.substr(0, slash)).c_str(), 0755);
    }

    // The widget at a position of a screen's list (0 is the first added).
    template <class Widget = GuiWidget> static Widget* widgetAt(GuiScreen* screen, size_t index)
    {
        // A null screen or a position past the end gives null.
        if (!screen || index >= screen->widgets.size())
            return nullptr;
        // The list is walked index steps from the start. dynamic_cast gives null when the widget
        // is not of the requested type, which the tests' null checks catch.
        return dynamic_cast<Widget*>(*std::next(screen->widgets.begin(), long(index)));
    }
    // Menu ids start at 1, so id 1 is menus[0]. The id is not range-checked.
    static GuiScreen* menu(int id) { return GameMenus::menus[id - 1]; }
    // Lets the screen's queued callbacks come due, as redraws would.
    static void passTime(GuiScreen* screen, float seconds) { screen->runDelayedEvents(seconds); }

    audiotest::TemporaryFolder folder;
};

} // namespace menutest
