// The sound sources' debugging view drawn into the real window, read back
// from its GL calls: a label per source in walk order, whatever the length of
// the sound's name.

#include "support/GlCallLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/Sound.h"
#include "game/SoundSourceManager.h"
#include "support/GlTestWindow.h"
#include "tests/game/GameTestHelpers.h"
#include "tests/game/SoundTestHelpers.h"

namespace
{

// The labels drawn: each source draws its point (after setting the point
// size) and then its label, one textured quad per glyph.
std::vector<std::string> readLabels()
{
    std::vector<std::string> labels;
    bool inQuad = false;
    bool haveCorner = false;
    bool newLabel = false;
    for (const glcalllog::Call& call : glcalllog::calls())
    {
        if (call.name == "glPointSize")
        {
            newLabel = true;
        }
        else if (call.name == "glBegin")
        {
            inQuad = call.ints[0] == GL_QUADS;
            haveCorner = false;
        }
        else if (call.name == "glEnd")
        {
            inQuad = false;
        }
        else if (inQuad && call.name == "glTexCoord2f" && !haveCorner)
        {
            int column = int(std::lround(call.floats[0] / 0.0625f));
            int row = int(std::lround(call.floats[1] / 0.0625f));
            haveCorner = true;
            if (newLabel || labels.empty())
                labels.emplace_back();
            newLabel = false;
            labels.back() += char(row * 16 + column);
        }
    }
    return labels;
}

class SoundSourcesDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::openWindow(800, 600);
        soundtest::startSound(false);
        SoundSourceManager::initialise();
    }
    void TearDown() override
    {
        glcalllog::stop();
        SoundSourceManager::shutdown();
        soundtest::stopSound();
        gltest::closeWindow();
    }
    gametest::TemporaryWorkingFolder folder;
};

TEST_F(SoundSourcesDrawTest, LabelsNameIdAndSoundInWalkOrderEvenForHugeNames)
{
    std::string huge(65535, 'w'); // as long as a level file may name a sound
    SoundSourceManager::addSoundSource(SoundSource(Sound(std::string("snd\\bell.wav")), 10.0f, 20.0f, false, 2, 50.0f));
    SoundSourceManager::addSoundSource(SoundSource(Sound(huge), 0.0f, 0.0f, true, 7, 100.0f));
    SoundSourceManager::addSoundSource(SoundSource(Sound(std::string("snd\\hum.wav")), 0.0f, 0.0f, true, -3, 100.0f));

    glcalllog::start();
    SoundSourceManager::debugDraw();
    glcalllog::stop();
    EXPECT_TRUE(glcalllog::calls().empty()); // the view is off

    SoundSourceManager::conCmdSoundSourceDraw(true, true);
    glcalllog::start();
    SoundSourceManager::debugDraw();
    glcalllog::stop();
    std::vector<std::string> labels = readLabels();
    ASSERT_EQ(labels.size(), 3u);
    // Looping sources first, in ascending id order; then the one-shots.
    EXPECT_EQ(labels[0], "id: -3 sound: SND\\HUM.WAV");
    EXPECT_EQ(labels[1].size(), std::string("id: 7 sound: ").size() + huge.size());
    EXPECT_EQ(labels[1].substr(0, 13), "id: 7 sound: ");
    EXPECT_EQ(labels[1].find_first_not_of('W', 13), std::string::npos);
    EXPECT_EQ(labels[2], "id: 2 sound: SND\\BELL.WAV");
}

} // namespace
