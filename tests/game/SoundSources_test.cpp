/*
 * Exercises the level sound sources on the manual mixer with a working device, so buffers exist
 * and advanceMix moves their playing positions. SetUp writes two long files (hum and wind) and a
 * short bell, starts sound with a device, and resets the camera, pause and finish state. add()
 * hands a source to the manager and answers the manager's copy, and position() reads that copy's
 * buffer. Tests move the camera and call updateAllSounds to check distance volume, position
 * sharing between loops of one file, triggers by id, pauses, menus, restarts and the console
 * commands.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "audio/Sound.h"
#include "engine/GLConsole.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "game/SoundSourceManager.h"
#include "menus/GameMenus.h"
#include "platform/AudioBuffer.h"
#include "tests/game/GameTestHelpers.h"
#include "tests/game/SoundTestHelpers.h"

namespace
{

// Level sound sources on the manual mixer: positions, triggers, pauses and
// the keeping in step of loops that play one file.
class SoundSourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        soundtest::writeSound(folder, "hum.wav", 44100);
        soundtest::writeSound(folder, "wind.wav", 44100);
        soundtest::writeSound(folder, "bell.wav", 4410);
        // Started with a device, because the position and volume checks below need real buffers.
        soundtest::startSound(true);
        SoundSourceManager::initialise();
        Camera::position = Vector2D(0.0f, 0.0f);
        Camera::shakeOffset = Vector2D(0.0f, 0.0f);
        // Zoom is reset because one test sets it to show that it does not move the listening
        // point.
        Camera::zoom = 1.0f;
        Game::paused = 0;
        GameRules::finished = 0;
        GameRules::finishTimeRemaining = 0.0f;
    }
    void TearDown() override
    {
        SoundSourceManager::shutdown();
        soundtest::stopSound();
        Game::paused = 0;
        GameRules::finished = 0;
        Camera::zoom = 1.0f;
    }
    // Adds a source and answers the manager's copy (the front of its id's list).
    static SoundSource& add(const char* file, bool looping, int id, float x, float y = 0.0f,
                            float strength = 1000.0f)
    {
        SoundSourceManager::addSoundSource(SoundSource(Sound(std::string(file)), x, y, looping, id, strength));
        // Loops and one-shots sit in separate maps keyed by id, so the looping flag picks where to
        // look.
        std::map<int, std::list<SoundSource>>& map =
            looping ? SoundSourceManager::loopingSources : SoundSourceManager::oneShotSources;
        // The result of find() goes unchecked because addSoundSource has just made the entry;
        // front() is the newest source of that id.
        return map.find(id)->second.front();
    }
    // Dereferences the buffer, which is null for a file that failed to load, so it is used only on
    // loaded sounds.
    static uint32_t position(SoundSource& source) { return source.sound.buffer->getCurrentPosition(); }

    gametest::TemporaryWorkingFolder folder;
};

TEST_F(SoundSourcesTest, ALoopComingIntoRangeJoinsTheLoopsOfItsFile)
{
    // With strength 1000, source 3 sits on the view centre and plays, while 5 at 5000 and 7 at
    // 1500 are out of reach.
    SoundSource& three = add("snd\\hum.wav", true, 3, 0.0f);
    SoundSource& five = add("snd\\wind.wav", true, 5, 5000.0f);
    SoundSource& seven = add("snd\\hum.wav", true, 7, 1500.0f);
    SoundSourceManager::playExcludedSounds({});
    SoundSourceManager::updateAllSounds();
    ASSERT_TRUE(three.sound.isPlaying());
    ASSERT_FALSE(five.sound.isPlaying());
    ASSERT_FALSE(seven.sound.isPlaying());

    // Only the playing loop moves: 3 reaches 6000 while the stopped 7 stays at 0.
    soundtest::advanceMix(3000);
    ASSERT_TRUE(five.sound.buffer->setCurrentPosition(800)); // another file, stopped: no part in it
    ASSERT_EQ(position(three), 6000u);
    ASSERT_EQ(position(seven), 0u);

    Camera::position = Vector2D(750.0f, 0.0f); // both 3 and 7 in range now
    // Coming into range, 7 takes the position of 3, the loop of the same file already playing. At
    // 750 of 1000 its volume is 1 - 750/1000 = 0.25.
    SoundSourceManager::updateAllSounds();
    ASSERT_TRUE(seven.sound.isPlaying());
    EXPECT_EQ(position(seven), position(three));
    EXPECT_NEAR(seven.sound.volume, 0.25f, 1e-6f);
    EXPECT_FALSE(five.sound.isPlaying());

    // Leaving 3 behind: it stops, taking the position of 7, which plays on.
    soundtest::advanceMix(500);
    ASSERT_TRUE(seven.sound.buffer->setCurrentPosition(20000));
    Camera::position = Vector2D(1400.0f, 0.0f);
    SoundSourceManager::updateAllSounds();
    EXPECT_FALSE(three.sound.isPlaying());
    // Now 1400 away, 3 stops and copies the position of 7, which plays on 100 away.
    EXPECT_EQ(position(three), 20000u);
}

TEST_F(SoundSourcesTest, TheLastPlayingLoopOfTheFileInWalkOrderGivesThePosition)
{
    // The walk goes in ascending id order. At x 3500, source 1 is 500 away and starts, while 2, 9
    // and 12 are 3500 away and stop.
    SoundSource& late = add("snd\\hum.wav", true, 1, 4000.0f);
    SoundSource& low = add("snd\\hum.wav", true, 2, 0.0f);
    SoundSource& high = add("snd\\hum.wav", true, 9, 0.0f);
    SoundSource& otherFile = add("snd\\wind.wav", true, 12, 0.0f);
    SoundSourceManager::playExcludedSounds({});
    SoundSourceManager::updateAllSounds();
    ASSERT_TRUE(low.sound.isPlaying() && high.sound.isPlaying() && otherFile.sound.isPlaying());
    ASSERT_TRUE(low.sound.buffer->setCurrentPosition(1000));
    ASSERT_TRUE(high.sound.buffer->setCurrentPosition(3000));
    ASSERT_TRUE(otherFile.sound.buffer->setCurrentPosition(5000));

    Camera::position = Vector2D(3500.0f, 0.0f);
    SoundSourceManager::updateAllSounds(); // 2, 9 and 12 stop, 1 starts
    ASSERT_TRUE(late.sound.isPlaying());
    // Each of them synchronised with whatever still played of its file when its turn came.
    EXPECT_EQ(position(late), 3000u);
    // No other wind loop plays when 12 stops, so it keeps its own 5000.
    EXPECT_EQ(position(otherFile), 5000u);
}

TEST_F(SoundSourcesTest, TheViewCentreIncludesTheShakeButNotTheZoom)
{
    SoundSource& source = add("snd\\hum.wav", true, 1, 0.0f, 0.0f, 1000.0f);
    SoundSourceManager::playExcludedSounds({});
    Camera::position = Vector2D(0.0f, 1200.0f);
    Camera::shakeOffset = Vector2D(0.0f, -600.0f);
    Camera::zoom = 2.5f;
    // The view centre is position plus shake, (0, 600). At 600 from the source the volume is 1 -
    // 600/1000 = 0.4, and zoom 2.5 changes nothing.
    SoundSourceManager::updateAllSounds();
    ASSERT_TRUE(source.sound.isPlaying());
    EXPECT_NEAR(source.sound.volume, 0.4f, 1e-6f);
    Camera::shakeOffset = Vector2D(0.0f, 0.0f);
    // Without the shake the centre is 1200 away, beyond strength 1000, so the loop stops.
    SoundSourceManager::updateAllSounds();
    EXPECT_FALSE(source.sound.isPlaying());
}

TEST_F(SoundSourcesTest, PausesAndTheEndOfTheLevelStopLoopsWhileOneShotsGoOn)
{
    SoundSource& loop = add("snd\\hum.wav", true, 4, 100.0f);
    SoundSource& bell = add("snd\\bell.wav", false, 4, 20000.0f); // far away: distance does not matter
    SoundSourceManager::playExcludedSounds({4}); // a trigger waits for id 4
    SoundSourceManager::updateAllSounds();
    EXPECT_FALSE(loop.sound.isPlaying());
    EXPECT_FALSE(bell.sound.isPlaying());

    SoundSourceManager::playSounds(4);
    EXPECT_TRUE(loop.sound.isPlaying()); // at once, before any distance pass
    EXPECT_TRUE(bell.sound.isPlaying());
    EXPECT_FALSE(bell.disabled);
    SoundSourceManager::updateAllSounds();
    // The loop is 100 away, so 1 - 100/1000 = 0.9, while the one-shot plays at full volume
    // although it is 20000 away.
    EXPECT_NEAR(loop.sound.volume, 0.9f, 1e-6f);
    EXPECT_EQ(bell.sound.volume, 1.0f);

    for (int hold = 0; hold < 2; ++hold)
    {
        SCOPED_TRACE(hold == 0 ? "paused" : "level over");
        SoundSourceManager::playSounds(4); // the bell rings again
        if (hold == 0)
            Game::paused = 1;
        else
            GameRules::finished = 1;
        // Either hold stops the loops without disabling them, while the bell rung just before
        // keeps playing.
        SoundSourceManager::updateAllSounds();
        EXPECT_FALSE(loop.sound.isPlaying());
        EXPECT_FALSE(loop.disabled);
        EXPECT_TRUE(bell.sound.isPlaying());
        Game::paused = 0;
        GameRules::finished = 0;
        SoundSourceManager::updateAllSounds();
        EXPECT_TRUE(loop.sound.isPlaying());
    }

    // The rules stop everything when the level is over; the flags stay.
    SoundSourceManager::pauseAllSounds();
    EXPECT_FALSE(loop.sound.isPlaying());
    EXPECT_FALSE(bell.sound.isPlaying());
    EXPECT_FALSE(loop.disabled);
    EXPECT_FALSE(bell.disabled);
    // The pass restarts only loops; a stopped one-shot waits for another trigger.
    SoundSourceManager::updateAllSounds();
    EXPECT_TRUE(loop.sound.isPlaying()); // enabled loops come back on the next pass
    EXPECT_FALSE(bell.sound.isPlaying());
}

TEST_F(SoundSourcesTest, MenusStopLoopsWhileOneShotsGoOn)
{
    SoundSource& loop = add("snd\\hum.wav", true, 4, 100.0f);
    SoundSource& bell = add("snd\\bell.wav", false, 4, 0.0f);
    SoundSourceManager::playSounds(4);
    GameMenus::initialise();
    GameMenus::setCurrentMenu(2);
    ASSERT_EQ(GameMenus::getCurrentMenu(), 2);
    // With current menu 2 the pass stops the loop as a pause does, while the bell goes on; back at
    // menu 0 the loop restarts.
    SoundSourceManager::updateAllSounds();
    EXPECT_FALSE(loop.sound.isPlaying());
    EXPECT_TRUE(bell.sound.isPlaying());
    GameMenus::setCurrentMenu(0);
    SoundSourceManager::updateAllSounds();
    EXPECT_TRUE(loop.sound.isPlaying());
    GameMenus::shutdown();
}

TEST_F(SoundSourcesTest, TriggersFindTheirIdsWithoutMakingEntries)
{
    SoundSource& loopA = add("snd\\hum.wav", true, 6, 0.0f);
    SoundSource& loopB = add("snd\\wind.wav", true, 6, 0.0f);
    SoundSource& bell = add("snd\\bell.wav", false, 6, 0.0f);
    add("snd\\bell.wav", false, 8, 0.0f);

    std::list<SoundSource*> found;
    SoundSourceManager::getSoundSources(6, found);
    // Loops first, each id's list from its newest source on.
    std::list<SoundSource*> expected = {&loopB, &loopA, &bell};
    // Looping entries come before one-shots, and within an id the newest source comes first, so
    // wind (added after hum) leads.
    EXPECT_EQ(found, expected);

    // Ids with no sources, zero and a negative one included: lookups and triggers do nothing and,
    // as the map sizes below show, make no entries.
    for (int missing : {-1, 0, 7, 99})
    {
        found.clear();
        SoundSourceManager::getSoundSources(missing, found);
        SoundSourceManager::playSounds(missing);
        SoundSourceManager::stopSounds(missing);
        EXPECT_TRUE(found.empty());
    }
    found.clear();
    SoundSourceManager::getSoundSources(8, found); // one-shot only: no looping entry made
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(SoundSourceManager::loopingSources.size(), 1u);
    EXPECT_EQ(SoundSourceManager::oneShotSources.size(), 2u);
    // Distinct ids are 6 among the loops, and 6 and 8 among the one-shots, giving 3.
    EXPECT_EQ(SoundSourceManager::conCmdSoundSourceCount(), 3);

    SoundSourceManager::playSounds(6);
    EXPECT_TRUE(loopA.sound.isLooping());
    EXPECT_TRUE(bell.sound.isPlaying());
    EXPECT_FALSE(bell.sound.isLooping());
    SoundSourceManager::stopSounds(6);
    for (SoundSource* source : expected)
    {
        EXPECT_TRUE(source->disabled);
        EXPECT_FALSE(source->sound.isPlaying());
    }
    SoundSourceManager::updateAllSounds(); // disabled loops stay silent in range
    EXPECT_FALSE(loopA.sound.isPlaying());
}

TEST_F(SoundSourcesTest, ARestartDisablesRewindsAndHidesTheView)
{
    SoundSource& loop = add("snd\\hum.wav", true, 2, 0.0f);
    SoundSource& bell = add("snd\\bell.wav", false, 3, 0.0f);
    SoundSourceManager::playExcludedSounds({3});
    SoundSourceManager::updateAllSounds();
    SoundSourceManager::playSounds(3);
    soundtest::advanceMix(1000);
    ASSERT_GT(position(loop), 0u);
    SoundSourceManager::conCmdSoundSourceDraw(true, true);

    // A restart disables every source, stops it, sets its position back to 0 and turns the
    // debugging view off.
    SoundSourceManager::resetSounds();
    for (SoundSource* source : {&loop, &bell})
    {
        EXPECT_TRUE(source->disabled);
        EXPECT_FALSE(source->sound.isPlaying());
        EXPECT_EQ(position(*source), 0u);
    }
    EXPECT_FALSE(SoundSourceManager::conCmdSoundSourceDraw(false, false));

    // The start of play after the restart, as the level does it.
    SoundSourceManager::playExcludedSounds({3});
    // Loops that are not excluded start at once at volume 0 and become enabled, while the excluded
    // bell stays off.
    EXPECT_TRUE(loop.sound.isPlaying());
    EXPECT_EQ(loop.sound.volume, 0.0f); // silent until the distance pass
    EXPECT_FALSE(loop.disabled);
    SoundSourceManager::updateAllSounds();
    EXPECT_EQ(loop.sound.volume, 1.0f);
    EXPECT_FALSE(bell.sound.isPlaying());
}

TEST_F(SoundSourcesTest, AnEnabledLoopingSourceStartsWhenAdded)
{
    SoundSource enabled(Sound(std::string("snd\\hum.wav")), 0.0f, 0.0f, true, 1, 1000.0f);
    enabled.disabled = false;
    SoundSourceManager::addSoundSource(enabled);
    // Adding an enabled loop starts the manager's copy at once.
    EXPECT_TRUE(SoundSourceManager::loopingSources.find(1)->second.front().sound.isPlaying());
    EXPECT_FALSE(enabled.sound.isPlaying()); // the manager plays its own copy

    SoundSource oneShot(Sound(std::string("snd\\bell.wav")), 0.0f, 0.0f, false, 1, 1000.0f);
    oneShot.disabled = false;
    SoundSourceManager::addSoundSource(oneShot);
    // An enabled one-shot is stored but not started by being added.
    EXPECT_FALSE(SoundSourceManager::oneShotSources.find(1)->second.front().sound.isPlaying());
}

TEST_F(SoundSourcesTest, TheConsoleMakesSilentSourcesFromWellFormedLines)
{
    const char* malformed[] = {
        "1 2 300 true 4",                   // five words
        "1 2 300 yes 4 snd\\hum.wav",       // looping neither true nor false
        "1 2 300 true 4.5 snd\\hum.wav",    // id with a decimal point
        "x 2 300 true 4 snd\\hum.wav",      // position not a number
        "1 2 300 true 4 snd\\hum.wav extra", // seven words
    };
    for (const char* line : malformed)
    {
        SCOPED_TRACE(line);
        GLConsole::clear();
        // Each malformed line gives only the usage text and adds nothing to either map.
        SoundSourceManager::conCmdSoundSourceCreate(line);
        EXPECT_EQ(GLConsole::getOutputText(), "\nUSAGE: SoundSourceCreate < x : number > < y : number > "
                                              "< strenght : number > < looping : true OR false > "
                                              "< id : integer > < fileName > ");
        EXPECT_TRUE(SoundSourceManager::loopingSources.empty());
        EXPECT_TRUE(SoundSourceManager::oneShotSources.empty());
    }

    SoundSourceManager::conCmdSoundSourceCreate("10 -20.5 300 true 4 snd\\hum.wav");
    // A missing file is still accepted, and the source is made with a null buffer.
    SoundSourceManager::conCmdSoundSourceCreate("0 0 50 false 4 snd\\missing.wav");
    SoundSource& made = SoundSourceManager::loopingSources.find(4)->second.front();
    EXPECT_EQ(made.x, 10.0f);
    EXPECT_EQ(made.y, -20.5f);
    EXPECT_EQ(made.strength, 300.0f);
    EXPECT_TRUE(made.disabled);
    EXPECT_FALSE(made.sound.isPlaying()); // silent until a trigger or a restart
    SoundSource& missing = SoundSourceManager::oneShotSources.find(4)->second.front();
    EXPECT_EQ(missing.sound.buffer, nullptr); // made all the same, and stays silent
    SoundSourceManager::playSounds(4);
    EXPECT_TRUE(made.sound.isPlaying());
    EXPECT_FALSE(missing.sound.isPlaying());
}

TEST_F(SoundSourcesTest, InitialiseShutsDownFirstAndRegistersThreeCommands)
{
    add("snd\\hum.wav", true, 1, 0.0f);
    GLConsole::clear();
    // Calling initialise again first shuts the manager down, as the two messages show, which
    // clears the source added above.
    SoundSourceManager::initialise();
    EXPECT_EQ(GLConsole::getOutputText(),
              "\nShutting down sound source manager..\nInitialising sound source manager..");
    EXPECT_TRUE(SoundSourceManager::loopingSources.empty());
    for (const char* name : {"SOUNDSOURCECREATE", "SOUNDSOURCECOUNT", "SOUNDSOURCEDRAW"})
        EXPECT_EQ(GLConsole::commands.count(name), 1u) << name;
    SoundSourceManager::shutdown();
    for (const char* name : {"SOUNDSOURCECREATE", "SOUNDSOURCECOUNT", "SOUNDSOURCEDRAW"})
        EXPECT_EQ(GLConsole::commands.count(name), 0u) << name;
}

} // namespace
