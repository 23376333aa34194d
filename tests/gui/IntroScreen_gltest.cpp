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
        std::vector<int16_t> tone = audiotest::rampSamples(44100, 0, 3);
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

    // A solid orange video of `frames` frames of `durationMs` each.
    void writeIntro(int frames, uint32_t durationMs)
    {
        avitest::AviClip clip;
        clip.width = 64;
        clip.height = 48;
        clip.frameDurationMs = durationMs;
        for (int f = 0; f < frames; ++f)
            clip.frames.push_back(avitest::solidFrame(64, 48, 0, 128, 255));
        ASSERT_TRUE(avitest::writeAvi(folder.file("vid/intro.avi"), clip));
    }

    // Runs `action` on a helper thread after `delayMs`, while the intro's
    // loop runs on this one; notes whether the music was playing by then.
    void after(int delayMs, std::function<void()> action)
    {
        helper = std::thread([this, delayMs, action] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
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
    std::thread helper;
    std::atomic<bool> musicWasPlaying{false};
};

TEST_F(IntroScreenTest, AKeySentThroughTheServerEndsTheIntroAndGoesNoFurther)
{
    writeIntro(250, 40);   // ten seconds
    IntroScreen intro;
    ASSERT_TRUE(intro.player->loaded());
    after(400, [] {
        gltest::sendKeysym(XK_space, true);
        gltest::sendKeysym(XK_space, false);
    });
    long took = runIntro(intro);
    EXPECT_LT(took, 5000);
    EXPECT_GE(took, 400);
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
    after(300, [x, y] {
        gltest::movePointerTo(x, y);
        gltest::sendButton(3, true);
        gltest::sendButton(3, false);
    });
    long took = runIntro(intro);
    EXPECT_LT(took, 5000);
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
    // Six frames of just over 30 ms each, every one shown.
    EXPECT_GE(took, 6 * 30);
    EXPECT_LT(took, 3000);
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
    after(300, [] { gltest::sendCloseRequest(); });
    long took = runIntro(intro);
    EXPECT_LT(took, 5000);
    EXPECT_FALSE(GLWindow::exists());
    EXPECT_EQ(nullptr, MusicSystem::stream);
    EXPECT_TRUE(musicWasPlaying);
}

TEST_F(IntroScreenTest, AMissingVideoEndsTheIntroAtOnce)
{
    IntroScreen intro;
    EXPECT_NE(std::string::npos, GLConsole::getOutputText().find("\nUnable to open AVI file 'vid\\intro.avi'"));
    long took = runIntro(intro);
    EXPECT_LT(took, 500);
    EXPECT_EQ(nullptr, MusicSystem::stream);
    EXPECT_EQ(&listener, GLWindow::getEventListener());
    EXPECT_TRUE(GLWindow::exists());
}

} // namespace
