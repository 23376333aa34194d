// The sound system and the shared sound records: the WAV reader on a table of
// well-formed and broken files, reference counting, and the console commands.

#include "AudioTestHelpers.h"

#include "audio/Sound.h"
#include "platform/AudioBuffer.h"

using namespace audiotest;

namespace
{

// A 16-bit sample whose two bytes differ, so that reading from one byte off
// gives a different value.
const int16_t marker = 0x1234;

// This is the base of every table case: 64 copies of the marker as 16-bit PCM, which is 128 bytes
// of data.
WavLayout validLayout()
{
    WavLayout l;
    l.data = pcm16(constantSamples(marker, 64));
    return l;
}

// A case pairs a file name under snd with its layout and whether the reader must accept it.
struct WavCase
{
    const char* name;
    WavLayout layout;
    bool loads;
};

std::vector<WavCase> wavCases()
{
    std::vector<WavCase> cases;
    // Each case starts from a fresh valid layout and applies exactly one change. A refusal can
    // then be traced to that change alone.
    auto add = [&cases](const char* name, bool loads, auto change) {
        WavLayout l = validLayout();
        change(l);
        cases.push_back({name, l, loads});
    };
    add("VALID.WAV", true, [](WavLayout&) {});
    // An 18-byte format chunk, which is longer than the basic 16, must still load.
    add("FMT18.WAV", true, [](WavLayout& l) { l.formatSize = 18; });
    // The five-byte chunk before the data gives an odd size. The data chunk must still be found
    // after it.
    add("ODDCHUNK.WAV", true, [](WavLayout& l) { l.chunks.push_back({"LIST", {1, 2, 3, 4, 5}}); });
    add("TWOCHUNKS.WAV", true, [](WavLayout& l) {
        l.chunks.push_back({"fact", {0, 0, 0, 0}});
        l.chunks.push_back({"LIST", {9}});
    });
    // Bytes after the data chunk are ignored.
    add("TRAILING.WAV", true, [](WavLayout& l) { l.trailing = {'j', 'u', 'n', 'k', 1, 2, 3}; });
    // This case is 8-bit stereo. 40 bytes of 200 give 20 frames.
    add("EIGHTBIT.WAV", true, [](WavLayout& l) {
        l.bitsPerSample = 8;
        l.channels = 2;
        l.data = std::vector<uint8_t>(40, 200);
    });
    add("RIFX.WAV", false, [](WavLayout& l) { l.riffId = "RIFX"; });
    add("WAVX.WAV", false, [](WavLayout& l) { l.waveId = "WAVX"; });
    add("FMTX.WAV", false, [](WavLayout& l) { l.formatId = "fmtx"; });
    add("FLOAT.WAV", false, [](WavLayout& l) {
        l.formatTag = 3;
        l.bitsPerSample = 32;
    });
    add("CHANNELS0.WAV", false, [](WavLayout& l) {
        l.channels = 0;
        l.blockAlign = 2;
    });
    add("CHANNELS3.WAV", false, [](WavLayout& l) { l.channels = 3; });
    add("RATE0.WAV", false, [](WavLayout& l) {
        l.samplesPerSecond = 0;
        l.averageBytesPerSecond = 1;
    });
    // Block align is zeroed by hand in bytesFor.
    add("ALIGN0.WAV", false, [](WavLayout& l) {
        l.blockAlign = 0;
        l.bitsPerSample = 16;
        l.channels = 1;
        l.averageBytesPerSecond = 88200;
        // buildWav fills a zero alignment in; write it as zero by hand below
    });
    // With no data chunk the reader must refuse the file, whether or not other chunks come first.
    add("NODATA.WAV", false, [](WavLayout& l) { l.hasData = false; });
    add("NODATAJUNK.WAV", false, [](WavLayout& l) {
        l.hasData = false;
        l.chunks.push_back({"LIST", {1, 2, 3}});
    });
    add("EMPTYDATA.WAV", false, [](WavLayout& l) { l.data.clear(); });
    // The data chunk declares one byte more than the file holds.
    add("SHORTDATA.WAV", false, [](WavLayout& l) { l.declaredDataSize = static_cast<int64_t>(l.data.size()) + 1; });
    add("HUGEDATA.WAV", false, [](WavLayout& l) { l.declaredDataSize = 0x80000000LL; });
    // The LIST chunk's size is made huge by hand in bytesFor.
    add("HUGECHUNK.WAV", false, [](WavLayout& l) { l.chunks.push_back({"LIST", {}}); });
    add("HUGEFMT.WAV", false, [](WavLayout& l) { l.formatSize = 0; });
    // Renaming the format chunk means no "fmt " chunk comes before the data.
    add("CHUNKFIRST.WAV", false, [](WavLayout& l) { l.formatId = "LIST"; });
    return cases;
}

// Patches the few layouts buildWav cannot express.
std::vector<uint8_t> bytesFor(const WavCase& c)
{
    // bytesFor matches cases by name, so renaming a case in wavCases also requires the same rename
    // here.
    std::vector<uint8_t> bytes = buildWav(c.layout);
    const std::string name = c.name;
    if (name == "ALIGN0.WAV")
        bytes[32] = bytes[33] = 0;
    if (name == "HUGECHUNK.WAV")
    {
        // The empty LIST chunk's size field (right after the 36-byte header) claims 4 GiB - 1.
        bytes[40] = bytes[41] = bytes[42] = bytes[43] = 0xFF;
    }
    if (name == "HUGEFMT.WAV")
    {
        // A format chunk claiming 2 GiB: its tail would be skipped far past the end.
        bytes[16] = 0;
        // Little-endian bytes 00 00 00 80 read as 0x80000000.
        bytes[17] = 0;
        bytes[18] = 0;
        bytes[19] = 0x80;
    }
    return bytes;
}

class SoundManagerTest : public AudioTest
{
};

TEST_F(SoundManagerTest, WavFilesLoadOrAreRefusedCleanly)
{
    startSound();
    const std::vector<WavCase> cases = wavCases();
    for (const WavCase& c : cases)
        writeSound(std::string("snd/") + c.name, bytesFor(c));
    const std::vector<uint8_t> whole = buildWav(validLayout());
    // This file keeps only the first 30 bytes, so it ends inside the format chunk.
    writeSound("snd/TRUNCATED.WAV", std::vector<uint8_t>(whole.begin(), whole.begin() + 30));

    // Copying a Sound duplicates its buffer and takes a new reference. Reserving room for exactly
    // the cases plus the two extra sounds keeps emplace_back from reallocating. It also keeps
    // sounds[i] matched to cases[i] in the play loop below.
    std::vector<Sound> sounds;
    sounds.reserve(cases.size() + 2);
    for (const WavCase& c : cases)
        sounds.emplace_back(std::string("snd\\") + c.name);
    sounds.emplace_back(std::string("snd\\truncated.wav"));
    sounds.emplace_back(std::string("snd\\missing.wav"));

    // SoundList prints each record under its upper-cased name. A record whose load failed carries
    // " (loading failed)" after the name.
    const std::string list = runConsole("SoundList");
    EXPECT_NE(list.find("Sounds in use"), std::string::npos);
    for (const WavCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string line = std::string("\nSND\\") + c.name;
        // The trailing "\n" makes a match of a loaded sound's line impossible when the name is
        // followed by the failure suffix.
        const size_t at = list.find(line + "\n");
        const size_t failedAt = list.find(line + " (loading failed)");
        if (c.loads)
            EXPECT_NE(at, std::string::npos) << list;
        else
            EXPECT_NE(failedAt, std::string::npos) << list;
    }
    EXPECT_NE(list.find("\nSND\\TRUNCATED.WAV (loading failed)"), std::string::npos);
    EXPECT_NE(list.find("\nSND\\MISSING.WAV (loading failed)"), std::string::npos);

    // The loaded ones hold exactly the data chunk: played alone, each gives
    // the marker sample (a reader one byte off would not).
    for (size_t i = 0; i < cases.size(); ++i)
    {
        if (!cases[i].loads)
            continue;
        SCOPED_TRACE(cases[i].name);
        ASSERT_NE(sounds[i].buffer, nullptr);
        sounds[i].play();
        const std::vector<int16_t> out = renderFrames(4);
        // An 8-bit sample is unsigned around 128 and is scaled to 16 bits. For example, 200 gives
        // (200 - 128) * 256 = 18432.
        const int16_t expected = cases[i].layout.bitsPerSample == 8 ? (200 - 128) * 256 : marker;
        EXPECT_EQ(out[0], expected);
        // Index 7 is the right channel of the fourth frame. It checks that playback continues past
        // the first frame on both channels.
        EXPECT_EQ(out[7], expected);
        // Stopping each sound lets the next case render on its own.
        sounds[i].stop();
    }
}

// The data chunk of the valid layout ends at the last byte of the file. Removing that byte makes
// the declared data size overrun, and the load is refused.
TEST_F(SoundManagerTest, DataEndingExactlyAtTheEndOfTheFileLoads)
{
    startSound();
    std::vector<uint8_t> bytes = buildWav(validLayout());
    writeSound("snd/EXACT.WAV", bytes);
    bytes.pop_back();
    writeSound("snd/ONESHORT.WAV", bytes);
    Sound exact(std::string("snd\\exact.wav"));
    Sound oneShort(std::string("snd\\oneshort.wav"));
    EXPECT_NE(exact.buffer, nullptr);
    EXPECT_EQ(oneShort.buffer, nullptr);
    // 64 samples of 16 bits give 128 bytes.
    EXPECT_EQ(exact.buffer->getSize(), 128u);
}

TEST_F(SoundManagerTest, RecordsAreSharedByUpperCasedNameAndCounted)
{
    startSound();
    writeSound("snd/a.wav", buildWav(validLayout()));
    // Both spellings upper-case to the same key, so the second call returns the first record and
    // raises its count to 2.
    SoundManager::SoundInternal* first = SoundManager::loadSound("snd\\a.wav");
    SoundManager::SoundInternal* second = SoundManager::loadSound("SND\\A.WAV");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refCount, 2);
    EXPECT_NE(first->buffer, nullptr);
    ASSERT_EQ(SoundManager::sounds.size(), 1u);
    EXPECT_EQ(SoundManager::sounds.begin()->first, "SND\\A.WAV");
    // The master copy is silent.
    EXPECT_EQ(first->buffer->getVolume(), -10000);

    // freeSound upper-cases its argument too. The record is erased only when its count reaches 0,
    // and a free of an absent name is ignored.
    SoundManager::freeSound("snd\\A.wav");
    EXPECT_EQ(SoundManager::sounds.size(), 1u);
    SoundManager::freeSound("snd\\a.wav");
    EXPECT_TRUE(SoundManager::sounds.empty());
    SoundManager::freeSound("snd\\a.wav");
    EXPECT_TRUE(SoundManager::sounds.empty());

    // A failed record is shared too, and the file is not read again while it lives.
    SoundManager::SoundInternal* missing = SoundManager::loadSound("snd\\late.wav");
    EXPECT_EQ(missing->buffer, nullptr);
    writeSound("snd/late.wav", buildWav(validLayout()));
    SoundManager::SoundInternal* again = SoundManager::loadSound("snd\\late.wav");
    EXPECT_EQ(again, missing);
    EXPECT_EQ(again->buffer, nullptr);
    EXPECT_EQ(again->refCount, 2);
}

TEST_F(SoundManagerTest, SoundMemorySumsTheMasterBuffers)
{
    startSound();
    // The report has an exact layout, checked here with no sounds loaded.
    EXPECT_NE(runConsole("SoundMemory").find("Sound memory used\n\n****************************************************************\n\n0 bytes."),
              std::string::npos);
    writeSound("snd/a.wav", buildWav(validLayout()));
    WavLayout longer = validLayout();
    longer.data = pcm16(constantSamples(1, 1000));
    writeSound("snd/b.wav", buildWav(longer));
    Sound a(std::string("snd\\a.wav"));
    Sound a2(std::string("snd\\a.wav"));
    Sound b(std::string("snd\\b.wav"));
    Sound missing(std::string("snd\\none.wav"));
    // The total is counted per record, not per Sound: a.wav gives 128 bytes once although two
    // Sounds hold it, b.wav gives 1000 * 2 = 2000, and the missing file gives 0. That makes 2128.
    EXPECT_NE(runConsole("SoundMemory").find("\n2128 bytes."), std::string::npos);
}

TEST_F(SoundManagerTest, ShutdownRemovesCommandsAndRecords)
{
    startSound();
    // The Sound is still alive when shutdown runs, yet shutdown clears all records and removes the
    // commands anyway.
    Sound held(std::string("snd\\x.wav"));
    SoundManager::shutdown();
    EXPECT_TRUE(SoundManager::sounds.empty());
    EXPECT_EQ(GLConsole::commands.count("SOUNDLIST"), 0u);
    EXPECT_EQ(GLConsole::commands.count("SOUNDMEMORY"), 0u);
    EXPECT_NE(runConsole("SoundList").find("UNKNOWN COMMAND"), std::string::npos);
}

TEST_F(SoundManagerTest, SetVolumeClampsTheMasterVolume)
{
    // setVolume works before initialise and clamps to the range 0 to 1.
    SoundSystem::setVolume(-0.5f);
    EXPECT_EQ(SoundSystem::volume, 0.0f);
    SoundSystem::setVolume(3.0f);
    EXPECT_EQ(SoundSystem::volume, 1.0f);
    SoundSystem::setVolume(0.25f);
    EXPECT_EQ(SoundSystem::volume, 0.25f);
    // Initialising with no device yet restores full volume ...
    SoundSystem::initialise();
    EXPECT_EQ(SoundSystem::volume, 1.0f);
    EXPECT_NE(GLConsole::getOutputText().find("\nSound subsystem initialised successfully."), std::string::npos);
    // ... a second initialise changes nothing.
    platform::AudioDevice* device = SoundSystem::device;
    SoundSystem::setVolume(0.5f);
    SoundSystem::initialise();
    EXPECT_EQ(SoundSystem::volume, 0.5f);
    EXPECT_EQ(SoundSystem::device, device);
    // The second initialise does not open another device, so the open count stays at 1.
    EXPECT_EQ(platform::AudioDevice::getOpenCount(), 1);
}

TEST_F(SoundManagerTest, TheDeviceIsSharedWithTheMusicAndOutlivesTheSoundSystem)
{
    MusicSystem::initialise();
    startSound();
    // Music and sound each open the device once, so the count is 2. Shutting the sound system down
    // releases only its own opening.
    EXPECT_EQ(platform::AudioDevice::getOpenCount(), 2);
    SoundManager::shutdown();
    SoundSystem::shutdown();
    EXPECT_EQ(SoundSystem::device, nullptr);
    EXPECT_EQ(platform::AudioDevice::getOpenCount(), 1);
    MusicSystem::shutdown();
    EXPECT_EQ(platform::AudioDevice::getOpenCount(), 0);
}

// Without an audio device: every load fails without touching the file.
class SoundWithoutDeviceTest : public AudioTest
{
protected:
    unsigned failures() const override { return platform::AudioDevice::FailOpen; }
};

TEST_F(SoundWithoutDeviceTest, EverySoundIsSilentAndEveryLoadFails)
{
    writeSound("snd/a.wav", buildWav(validLayout()));
    startSound();
    EXPECT_EQ(SoundSystem::device, nullptr);
    EXPECT_NE(GLConsole::getOutputText().find("\nError initialising sound subsystem."), std::string::npos);

    // With no device the load fails, and every call below does nothing. frequency and pan stay 0,
    // but setVolume still stores its clamped level.
    Sound a(std::string("snd\\a.wav"));
    EXPECT_EQ(a.buffer, nullptr);
    a.play();
    a.loop();
    a.setFrequency(0.5f);
    a.setPan(1.0f);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(a.isLooping());
    EXPECT_EQ(a.frequency, 0.0f);
    EXPECT_EQ(a.pan, 0.0f);
    a.setVolume(0.4f);
    EXPECT_EQ(a.volume, 0.4f);
    // Copies keep the volume when there is nothing to duplicate.
    Sound copy(a);
    EXPECT_EQ(copy.volume, 0.4f);
    EXPECT_FALSE(copy.synchroniseWith(a));

    EXPECT_NE(runConsole("SoundList").find("\nSND\\A.WAV (loading failed)"), std::string::npos);
    EXPECT_NE(runConsole("SoundMemory").find("\n0 bytes."), std::string::npos);
    SoundSystem::setVolume(0.5f);
    EXPECT_EQ(SoundSystem::volume, 0.5f);
}

class SoundCooperativeFailureTest : public AudioTest
{
protected:
    // FailCooperativeLevel makes the step after opening the device fail. initialise must then
    // release the device, so the open count falls back to 0.
    unsigned failures() const override { return platform::AudioDevice::FailCooperativeLevel; }
};

TEST_F(SoundCooperativeFailureTest, GivesTheDeviceBack)
{
    startSound();
    EXPECT_EQ(SoundSystem::device, nullptr);
    EXPECT_EQ(platform::AudioDevice::getOpenCount(), 0);
    EXPECT_NE(GLConsole::getOutputText().find("\nError initialising sound subsystem."), std::string::npos);
}

class SoundPrimaryFailureTest : public AudioTest
{
protected:
    // FailPrimaryBuffer fails only the primary buffer. initialise reports an error but keeps the
    // device, and sounds still reach the mix.
    unsigned failures() const override { return platform::AudioDevice::FailPrimaryBuffer; }
};

TEST_F(SoundPrimaryFailureTest, KeepsTheDeviceSoEffectsStillPlay)
{
    writeSound("snd/a.wav", buildWav(validLayout()));
    startSound();
    EXPECT_NE(SoundSystem::device, nullptr);
    EXPECT_EQ(SoundSystem::primaryBuffer, nullptr);
    EXPECT_NE(GLConsole::getOutputText().find("\nError initialising sound subsystem."), std::string::npos);
    Sound a(std::string("snd\\a.wav"));
    a.play();
    EXPECT_TRUE(a.isPlaying());
    EXPECT_EQ(renderFrames(1)[0], marker);
}

} // namespace
