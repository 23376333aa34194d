#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/AudioFixtures.h"
#include "support/AviFixtures.h"
#include "support/GlTestWindow.h"
#include "support/ShownPixels.h"
#include "audio/MusicSystem.h"
#include "engine/GLAviPlayer.h"
#include "engine/GLConsole.h"
#include "engine/GLWindow.h"
#include "gui/IntroScreen.h"
#include "platform/AudioDevice.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace
{

struct CountingListener : GLWindowEventListener
{
    int keys = 0;
    int buttons = 0;
    void keyboardPressed(unsigned) override { ++keys; }
    void mousePressed(int, int, int) override { ++buttons; }
};

using Clock = std::chrono::steady_clock;

class IntroScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.makeFolder("vid");
        ASSERT_TRUE(platform::AudioDevice::selectBackend(platform::AudioBackend::Manual));
        // Far longer than any intro here: an intro that waited for its music
        // would show.
        std::vector<int16_t> tone = audiotest::rampSamples(musicSeconds * 44100, 0, 3);
        ASSERT_TRUE(audiotest::writeOgg(folder.file("vid/intro.ogg"), tone, 1, 44100));
        folder.enter();
        GLConsole::clear();
        MusicSystem::initialise();
        gltest::openWindow(800, 600);
        GLWindow::setEventListener(&listener);
    }
    void TearDown() override
    {
        if (helper.joinable())
            helper.join();
        MusicSystem::shutdown();
        gltest::closeWindow();
        // The intro gives the listener back even when the window has gone;
        // the next test's window must not find this fixture's listener.
        GLWindow::setEventListener(nullptr);
    }

    // A video of `frames` frames of `durationMs` each: the first
    // `blueFrames` solid blue, the others solid orange.
    void writeIntro(int frames, uint32_t durationMs, int blueFrames = 0)
    {
        avitest::AviClip clip;
        clip.width = 64;
        clip.height = 48;
        clip.frameDurationMs = durationMs;
        for (int f = 0; f < frames; ++f)
            clip.frames.push_back(f < blueFrames ? avitest::solidFrame(64, 48, 255, 0, 0)
                                                 : avitest::solidFrame(64, 48, 0, 128, 255));
        ASSERT_TRUE(avitest::writeAvi(folder.file("vid/intro.avi"), clip));
    }

    // Runs `action` on a second thread once the window shows the video's
    // orange, as the server shows it to that thread's own connection, while
    // the intro's loop runs on this one; notes whether the music was playing
    // by then.
    void onceOrangeShows(std::function<void()> action)
    {
        const unsigned long window = GLWindow::windowHandle;
        helper = std::thread([this, window, action] {
            Display* display = XOpenDisplay(nullptr);
            orangeShown = display && gltest::waitUntil([&] {
                return showntest::shownPixel(display, window, 400, 300) == std::vector<int>{255, 128, 0};
            });
            if (display)
                XCloseDisplay(display);
            musicWasPlaying = MusicSystem::stream != nullptr;
            action();
        });
    }

    // Runs the intro and answers how long it took in milliseconds.
    long runIntro(IntroScreen& intro)
    {
        auto start = Clock::now();
        intro.run();
        auto took = Clock::now() - start;
        if (helper.joinable())
            helper.join();
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
    }

    audiotest::TemporaryFolder folder;
    CountingListener listener;
    static const int musicSeconds = 20;
    std::thread helper;
    std::atomic<bool> orangeShown{false};
    std::atomic<bool> musicWasPlaying{false};
};

TEST_F(IntroScreenTest, AKeySentThroughTheServerEndsTheIntroAndGoesNoFurther)
{
    // Ten seconds, the key once the four blue frames have gone by.
    writeIntro(250, 40, 4);
    IntroScreen intro;
    ASSERT_TRUE(intro.player->loaded());
    onceOrangeShows([] {
        gltest::sendKeysym(XK_space, true);
        gltest::sendKeysym(XK_space, false);
    });
    long took = runIntro(intro);
    EXPECT_TRUE(orangeShown);
    // It played until the key came, and not to its end.
    EXPECT_GE(took, 4 * 40);
    EXPECT_FALSE(intro.running);
    EXPECT_FALSE(intro.player->isFinished());
    EXPECT_GT(intro.player->frame, 3u);
    EXPECT_TRUE(musicWasPlaying);
    EXPECT_EQ(nullptr, MusicSystem::stream);
    EXPECT_EQ(&listener, GLWindow::getEventListener());
    // The video's picture is what the window shows, full height and centred:
    // 64 by 48 in 800 by 600 is 800 wide.
    EXPECT_EQ((std::vector<int>{255, 128, 0}), showntest::shownPixel(400, 300));
    EXPECT_EQ((std::vector<int>{255, 128, 0}), showntest::shownPixel(20, 20));
    gltest::pumpFor(100);
    EXPECT_EQ(0, listener.keys);
}

TEST_F(IntroScreenTest, AMouseButtonEndsTheIntro)
{
    writeIntro(250, 40);
    IntroScreen intro;
    int x = GLWindow::getClientCenterX();
    int y = GLWindow::getClientCenterY();
    onceOrangeShows([x, y] {
        gltest::movePointerTo(x, y);
        gltest::sendButton(3, true);
        gltest::sendButton(3, false);
    });
    runIntro(intro);
    EXPECT_TRUE(orangeShown);
    EXPECT_FALSE(intro.player->isFinished());
    EXPECT_EQ(&listener, GLWindow::getEventListener());
    gltest::pumpFor(100);
    EXPECT_EQ(0, listener.buttons);
}

TEST_F(IntroScreenTest, TheLastFrameEndsTheIntroAndRunPlaysAgain)
{
    writeIntro(6, 30);
    IntroScreen intro;
    long took = runIntro(intro);
    // Six frames of just over 30 ms each, every one shown; the music had far
    // longer to go.
    EXPECT_GE(took, 6 * 30);
    EXPECT_LT(took, musicSeconds * 1000);
    EXPECT_TRUE(intro.player->isFinished());
    EXPECT_TRUE(intro.player->loaded());
    EXPECT_TRUE(intro.running);
    EXPECT_EQ(nullptr, MusicSystem::stream);
    EXPECT_EQ(&listener, GLWindow::getEventListener());

    took = runIntro(intro);
    EXPECT_GE(took, 6 * 30);
    EXPECT_TRUE(intro.player->isFinished());
}

TEST_F(IntroScreenTest, ClosingTheWindowEndsTheIntro)
{
    writeIntro(250, 40);
    IntroScreen intro;
    onceOrangeShows([] { gltest::sendCloseRequest(); });
    runIntro(intro);
    EXPECT_TRUE(orangeShown);
    EXPECT_FALSE(intro.player->isFinished());
    EXPECT_FALSE(GLWindow::exists());
    EXPECT_EQ(nullptr, MusicSystem::stream);
    EXPECT_TRUE(musicWasPlaying);
}

TEST_F(IntroScreenTest, AMissingVideoEndsTheIntroAtOnce)
{
    IntroScreen intro;
    EXPECT_NE(std::string::npos, GLConsole::getOutputText().find("\nUnable to open AVI file 'vid\\intro.avi'"));
    // It does not wait for the music either.
    long took = runIntro(intro);
    EXPECT_LT(took, musicSeconds * 1000);
    EXPECT_EQ(nullptr, MusicSystem::stream);
    EXPECT_EQ(&listener, GLWindow::getEventListener());
    EXPECT_TRUE(GLWindow::exists());
}

} // namespace
