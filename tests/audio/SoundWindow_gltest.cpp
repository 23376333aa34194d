// The sound device is not bound to the window: a sound looping while the
// window is re-created (an anti-aliasing change) goes on playing.

#include "AudioTestHelpers.h"

#include "audio/Sound.h"
#include "engine/GLWindow.h"
#include "support/GlTestWindow.h"

using namespace audiotest;

namespace
{

class SoundWindowTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        gltest::openWindow();
    }

    void TearDown() override
    {
        AudioTest::TearDown();
        gltest::closeWindow();
    }
};

TEST_F(SoundWindowTest, ALoopGoesOnWhenTheWindowIsRecreated)
{
    const std::vector<int16_t> ramp = rampSamples(1000, 0, 7);
    writeSound("snd/loop.wav", simpleWav(ramp, 1, 44100));
    startSound();
    ASSERT_NE(SoundSystem::device, nullptr);
    Sound sound(std::string("snd\\loop.wav"));
    sound.loop();
    renderFrames(300);

    const unsigned long before = GLWindow::windowHandle;
    ASSERT_TRUE(GLWindow::setAntiAliasingMode(GLWindow::getAntiAliasingMode() == 2 ? 4 : 2));
    ASSERT_TRUE(GLWindow::exists());
    EXPECT_NE(GLWindow::windowHandle, before);

    EXPECT_TRUE(sound.isPlaying());
    const std::vector<int16_t> out = renderFrames(3);
    EXPECT_EQ(out[0], ramp[300]);
    EXPECT_EQ(out[4], ramp[302]);
}

} // namespace
