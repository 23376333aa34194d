// Sounds: volume, frequency and pan as they reach the buffer, copies and
// assignment with their references on the shared records, and independence
// of sounds of one file.

#include "AudioTestHelpers.h"

#include "audio/Sound.h"
#include "platform/AudioBuffer.h"

using namespace audiotest;

namespace
{

// The fixture writes three files: ramp.wav is 1000 frames where frame i holds i * 10 at 44100 Hz,
// slow.wav is a constant 3000 at 22050 Hz, and default.wav is the file a default-constructed Sound
// uses.
class SoundTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        writeSound("snd/ramp.wav", simpleWav(rampSamples(1000, 0, 10), 1, 44100));
        writeSound("snd/slow.wav", simpleWav(constantSamples(3000, 500), 1, 22050));
        writeSound("snd/default.wav", simpleWav(constantSamples(100, 100), 1, 44100));
        startSound();
    }

    // Answers 0 when no record exists for the key, so a released file reads as 0 rather than
    // failing.
    static int countOf(const std::string& key)
    {
        auto found = SoundManager::sounds.find(key);
        return found == SoundManager::sounds.end() ? 0 : found->second->refCount;
    }
};

TEST_F(SoundTest, VolumeReachesTheBufferInHundredthsOfADecibel)
{
    Sound s(std::string("snd\\ramp.wav"));
    ASSERT_NE(s.buffer, nullptr);
    const struct
    {
        float level;
        long expected;
    } cases[] = {{1.0f, 0}, {0.75f, -559}, {0.5f, -1294}, {0.25f, -2421}, {0.1f, -3690}, {0.01f, -6018}, {0.0f, -10000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        s.setVolume(c.level);
        EXPECT_EQ(s.buffer->getVolume(), c.expected);
    }
    s.setVolume(2.0f);
    EXPECT_EQ(s.volume, 1.0f);
    s.setVolume(-1.0f);
    EXPECT_EQ(s.volume, 0.0f);

    // The master volume applies when the sound next applies its own.
    s.setVolume(1.0f);
    // Changing the master volume leaves the buffer as it is. play and loop apply the product of
    // the two: master 0.0 gives -10000, and own 1.0 with master 0.5 gives -1294, the same as own
    // 0.5 alone.
    SoundSystem::setVolume(0.0f);
    EXPECT_EQ(s.buffer->getVolume(), 0);
    s.play();
    EXPECT_EQ(s.buffer->getVolume(), -10000);
    SoundSystem::setVolume(0.5f);
    s.loop();
    EXPECT_EQ(s.buffer->getVolume(), -1294);
}

TEST_F(SoundTest, FrequencyFactorMapsOntoTheRateRange)
{
    Sound s(std::string("snd\\slow.wav"));
    ASSERT_NE(s.buffer, nullptr);
    EXPECT_EQ(s.baseFrequency, 22050u);
    const struct
    {
        float factor;
        uint32_t hertz;
        float stored;
    } cases[] = {{0.5f, 111025, 0.5f}, {-0.5f, 11075, -0.5f}, {1.5f, 200000, 1.0f}, {-1.0f, 100, -1.0f}, {0.0f, 22050, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.factor);
        s.setFrequency(c.factor);
        EXPECT_EQ(s.buffer->getFrequency(), c.hertz);
        EXPECT_EQ(s.frequency, c.stored);
    }
    s.setPan(2.0f);
    // The pan is clamped to the range -1 to 1 and scaled by 10000, so 2.0 gives 10000 and -0.25
    // gives -2500.
    EXPECT_EQ(s.buffer->getPan(), 10000);
    EXPECT_EQ(s.pan, 1.0f);
    s.setPan(-0.25f);
    EXPECT_EQ(s.buffer->getPan(), -2500);
}

TEST_F(SoundTest, PlayLoopStopRewindAndStatus)
{
    Sound s(std::string("snd\\ramp.wav"));
    EXPECT_FALSE(s.isPlaying());
    s.loop();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.isLooping());
    std::vector<int16_t> out = renderFrames(1500);
    // Output frame 1200 is frame 200 of the second pass, and 200 * 10 = 2000.
    EXPECT_EQ(out[1200 * 2], 2000);   // frame 200 of the second pass
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    // After 1500 frames the loop is 500 frames into its second pass. Positions are in bytes, two
    // per mono frame, so the position is 1000.
    EXPECT_EQ(s.buffer->getCurrentPosition(), 500u * 2);
    s.rewind();
    s.play();
    EXPECT_FALSE(s.isLooping());
    out = renderFrames(1100);
    // The last frame of the one-shot is 999 * 10 = 9990. After it the output is silent and the
    // sound reports it is no longer playing.
    EXPECT_EQ(out[999 * 2], 9990);
    EXPECT_EQ(out[1000 * 2], 0);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SoundTest, SoundsOfOneFilePlayIndependently)
{
    // Each Sound has its own buffer even though both share one record. Stopping and rewinding a
    // leaves b at 100 frames, which is 200 bytes.
    Sound a(std::string("snd\\ramp.wav"));
    Sound b(std::string("SND\\RAMP.WAV"));
    EXPECT_EQ(countOf("SND\\RAMP.WAV"), 2);
    a.loop();
    b.loop();
    renderFrames(100);
    a.stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    a.rewind();
    EXPECT_EQ(a.buffer->getCurrentPosition(), 0u);
    EXPECT_EQ(b.buffer->getCurrentPosition(), 100u * 2);
    // Both play: the mix is their sum.
    a.loop();
    const std::vector<int16_t> out = renderFrames(1);
    // a restarts at frame 0, which holds 0, and b is at frame 100, which holds 1000. Their sum is
    // 1000.
    EXPECT_EQ(out[0], 0 + 1000);
    EXPECT_TRUE(a.synchroniseWith(b));
    EXPECT_EQ(a.buffer->getCurrentPosition(), b.buffer->getCurrentPosition());
}

TEST_F(SoundTest, TheThreeNamedFormsShareOneRecord)
{
    {
        Sound byDefault;
        Sound byText(std::string("snd\\default.wav"));
        Sound byCharacters("snd\\default.wav");
        // The default constructor stores the upper-cased name. The const char* constructor keeps
        // the name as it was given, yet all three forms share one record.
        EXPECT_EQ(byDefault.name, "SND\\DEFAULT.WAV");
        EXPECT_EQ(byText.name, "SND\\DEFAULT.WAV");
        EXPECT_EQ(byCharacters.name, "snd\\default.wav");
        EXPECT_EQ(SoundManager::sounds.size(), 1u);
        EXPECT_EQ(countOf("SND\\DEFAULT.WAV"), 3);
        EXPECT_NE(byCharacters.buffer, nullptr);
        EXPECT_EQ(byText.volume, 1.0f);
        EXPECT_EQ(byText.frequency, 0.0f);
        EXPECT_EQ(byText.pan, 0.0f);
    }
    // Leaving the scope releases all three references, which erases the record.
    EXPECT_TRUE(SoundManager::sounds.empty());
}

TEST_F(SoundTest, CopiesDuplicateTheSourceAndTakeOneReference)
{
    Sound source(std::string("snd\\ramp.wav"));
    source.setVolume(0.3f);
    source.loop();
    renderFrames(10);
    // A copy duplicates the source's buffer and takes one more reference. The new buffer is
    // stopped at position 0 with full volume, and it does not take the source's 0.3 volume.
    Sound copy(source);
    EXPECT_EQ(countOf("SND\\RAMP.WAV"), 2);
    ASSERT_NE(copy.buffer, nullptr);
    EXPECT_NE(copy.buffer, source.buffer);
    EXPECT_EQ(copy.volume, 1.0f);
    EXPECT_EQ(copy.buffer->getVolume(), 0);
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_EQ(copy.buffer->getCurrentPosition(), 0u);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(SoundTest, AssignmentMovesTheReferenceToTheOtherFile)
{
    Sound target(std::string("snd\\slow.wav"));
    Sound source(std::string("snd\\ramp.wav"));
    target.loop();
    EXPECT_NE(runConsole("SoundList").find("\nSND\\SLOW.WAV"), std::string::npos);
    // Assignment releases the reference to slow.wav, whose record then disappears from SoundList,
    // and takes one on ramp.wav. The target ends stopped with ramp.wav's 44100 Hz base rate.
    target = source;
    EXPECT_EQ(target.name, "SND\\RAMP.WAV");
    EXPECT_EQ(countOf("SND\\RAMP.WAV"), 2);
    EXPECT_EQ(runConsole("SoundList").find("SLOW"), std::string::npos);
    ASSERT_NE(target.buffer, nullptr);
    EXPECT_FALSE(target.isPlaying());
    EXPECT_EQ(target.baseFrequency, 44100u);

    // Assigning to itself changes nothing; assigning the same file keeps one record.
    Sound& alias = target;
    // Self-assignment leaves the count at 2.
    target = alias;
    EXPECT_EQ(countOf("SND\\RAMP.WAV"), 2);
    Sound third(std::string("snd\\ramp.wav"));
    // third already held ramp.wav, so assigning source keeps the count at 3, one per Sound.
    third = source;
    EXPECT_EQ(countOf("SND\\RAMP.WAV"), 3);
    // Nothing left playing from the old buffer: only silence is mixed.
    for (int16_t s : renderFrames(50))
        ASSERT_EQ(s, 0);
}

TEST_F(SoundTest, SoundsOutlivingTheManagerGiveNothingBack)
{
    Sound* late = new Sound(std::string("snd\\ramp.wav"));
    late->loop();
    // Shutdown clears the records while this Sound still holds one. Its later play does nothing,
    // and deleting it must not create or change any record.
    SoundManager::shutdown();
    SoundSystem::shutdown();
    EXPECT_TRUE(SoundManager::sounds.empty());
    late->play();   // the device is gone: nothing happens
    EXPECT_FALSE(late->isPlaying());
    delete late;
    EXPECT_TRUE(SoundManager::sounds.empty());
}

TEST_F(SoundTest, AFileThatDoesNotLoadGivesASilentSound)
{
    Sound missing(std::string("snd\\nothing.wav"));
    // Both a missing file and an empty name give a null buffer. synchroniseWith fails whichever
    // side lacks a buffer.
    Sound empty{std::string()};
    EXPECT_EQ(missing.buffer, nullptr);
    EXPECT_EQ(empty.buffer, nullptr);
    missing.loop();
    EXPECT_FALSE(missing.isPlaying());
    Sound ok(std::string("snd\\ramp.wav"));
    EXPECT_FALSE(ok.synchroniseWith(missing));
    EXPECT_FALSE(missing.synchroniseWith(ok));
}

} // namespace
