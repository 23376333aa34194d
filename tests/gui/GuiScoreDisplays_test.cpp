// The level-finished screen's counting displays: the score label with its
// predecessor and sound, the level time display and the water-level bar.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/Sound.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/GameRules.h"
#include "gui/GuiLevelTimeDisplay.h"
#include "gui/GuiScoreLabel.h"
#include "gui/GuiWaterLevel.h"
#include "tests/gui/GuiTestHelpers.h"

namespace
{

using guitest::Point;

// A fixed score of 1000 makes each counted value read directly as a share of the ramp: 250 is a
// quarter, 625 is five eighths.
uint32_t thousand()
{
    return 1000;
}

class GuiScoreDisplaysTest : public guitest::GuiTest
{
protected:
    // ParticleManager::particles and GameRules::levelTimer are static, so one test's particle
    // count or level time would otherwise reach the next test.
    void TearDown() override
    {
        ParticleManager::particles.clear();
        GameRules::levelTimer.elapsedMilliseconds = 0;
        guitest::GuiTest::TearDown();
    }
    // The clock moves first, so the widget sees exactly this much time since its previous redraw;
    // only the text logged during this one redraw is returned.
    template <class Widget> std::string redrawAfter(Widget& widget, uint32_t milliseconds)
    {
        guitest::ManualClock::advance(milliseconds);
        guitest::logDrawing([&] { widget.windowRedrawing(); });
        return guitest::loggedText();
    }
    // Clearing before resizing gives exactly count default particles whatever was there before.
    // The water bar is driven by how many there are.
    static void setParticles(unsigned count)
    {
        ParticleManager::particles.clear();
        ParticleManager::particles.resize(count);
    }
};

} // namespace

TEST_F(GuiScoreDisplaysTest, RampTimesHaveALowerLimit)
{
    GuiScoreLabel label;
    // A fresh label has its 4 s ramp already used up, which is why it shows its full value on the
    // first redraw.
    EXPECT_EQ(label.rampUpTime, 4.0f);
    EXPECT_EQ(label.rampUpTimeRemaining, 0.0f);
    EXPECT_EQ(label.color[0], 0.0f);
    // Zero and negative times are both raised to the 0.01 s floor. The setter also copies the new
    // time into the remaining time, so it restarts the ramp.
    for (float value : {0.0f, -3.0f})
    {
        label.setRampUpTime(value);
        EXPECT_EQ(label.rampUpTime, 0.01f);
        EXPECT_EQ(label.rampUpTimeRemaining, 0.01f);
    }
    GuiLevelTimeDisplay time;
    EXPECT_EQ(time.rampUpTime, 5.0f);
    time.setRampUpTime(-1.0f);
    EXPECT_EQ(time.rampUpTime, 0.01f);
    GuiWaterLevel water;
    EXPECT_EQ(water.rampUpTimePerParticle, 1.0f);
    water.reset();
    water.setRampUpTimePerParticle(0.0f);
    // The per-particle floor is 0.0001. Unlike the label's setter, this one leaves the remaining
    // time at 0 rather than copying the new time into it.
    EXPECT_EQ(water.rampUpTimePerParticle, 0.0001f);
    EXPECT_EQ(water.rampUpTimeRemaining, 0.0f);
}

TEST_F(GuiScoreDisplaysTest, ScoreLabelCountsUpOverItsRampAndHoldsTheValue)
{
    GuiScoreLabel label;
    label.scoreFunction = thousand;
    // After construction the ramp is finished: the full value at once.
    EXPECT_EQ(redrawAfter(label, 10), "1000");

    label.reset();
    // With the 4 s ramp, 1 s gives 1000 × 1/4 = 250. A further 1.5 s (2.5 s in all) gives 625, and
    // at 4 s the full 1000 is reached.
    EXPECT_EQ(redrawAfter(label, 1000), "250");
    EXPECT_EQ(redrawAfter(label, 1500), "625");
    EXPECT_EQ(redrawAfter(label, 1500), "1000");
    EXPECT_EQ(redrawAfter(label, 100), "1000");
    EXPECT_LT(label.rampUpTimeRemaining, 0.0f); // keeps falling after the end

    // One frame longer than the whole ramp ends it at once.
    label.reset();
    // The frame is 60 s against a 4 s ramp, yet the shown value stops at the score instead of
    // overshooting it.
    EXPECT_EQ(redrawAfter(label, 60000), "1000");

    // Without a score function the label counts towards 0, so it shows "0" however long it runs.
    label.scoreFunction = nullptr;
    label.reset();
    EXPECT_EQ(redrawAfter(label, 5000), "0");
}

TEST_F(GuiScoreDisplaysTest, ScoreLabelWaitsForItsPredecessorWithoutUsingItsOwnTime)
{
    GuiScoreLabel first;
    GuiScoreLabel second;
    first.scoreFunction = thousand;
    second.scoreFunction = thousand;
    second.predecessor = &first;
    first.setRampUpTime(2.0f);
    second.setRampUpTime(2.0f);
    first.reset();
    second.reset();

    // The first label still has 1 s of its 2 s left. The second label neither counts nor spends
    // its own remaining time while waiting.
    guitest::ManualClock::advance(1000);
    first.windowRedrawing();
    EXPECT_EQ(redrawAfter(second, 0), "0");
    EXPECT_EQ(second.rampUpTimeRemaining, 2.0f);

    guitest::ManualClock::advance(1000);
    first.windowRedrawing(); // finished now
    // It starts with the time since its last (waiting) redraw: 1 s of 2.
    EXPECT_EQ(redrawAfter(second, 0), "500");
    // Another 0.5 s makes 1.5 s of the 2 s ramp: 1000 × 0.75 = 750.
    EXPECT_EQ(redrawAfter(second, 500), "750");
}

TEST_F(GuiScoreDisplaysTest, TheRampSoundPlaysWhileTheLabelCounts)
{
    // The sound file must exist on disk before setRampUpSound can load a buffer from it.
    writeSound("snd/count.wav");
    GuiScoreLabel first;
    GuiScoreLabel label;
    label.setRampUpSound("snd\\count.wav");
    ASSERT_NE(label.rampUpSound.buffer, nullptr);
    // The stored name is the given path in upper case, backslash kept.
    EXPECT_EQ(label.rampUpSound.name, "SND\\COUNT.WAV");
    label.setRampUpTime(1.0f);
    label.predecessor = &first;
    first.setRampUpTime(1.0f);

    // setRampUpTime gave the first label 1 s remaining, so it counts as still running, and the
    // waiting label stays silent.
    redrawAfter(label, 100); // the predecessor still counts: silence
    EXPECT_FALSE(label.rampUpSound.isPlaying());
    // Setting the remaining time directly marks the predecessor as finished without redrawing it.
    first.rampUpTimeRemaining = 0.0f;
    redrawAfter(label, 100); // the first counting frame
    EXPECT_TRUE(label.rampUpSound.isPlaying());
    EXPECT_EQ(label.rampUpSound.volume, 1.0f);
    // 2 s is more than the 1 s ramp, so the count ends in this frame, but the sound is only
    // checked on the next redraw.
    redrawAfter(label, 2000); // this frame finishes the count, still sounding
    EXPECT_TRUE(label.rampUpSound.isPlaying());
    redrawAfter(label, 10); // the first redraw after the end stops it
    EXPECT_FALSE(label.rampUpSound.isPlaying());

    // The reset restarts the ramp, and the predecessor is already finished, so the very next
    // redraw counts and plays again.
    label.reset();
    redrawAfter(label, 10);
    EXPECT_TRUE(label.rampUpSound.isPlaying());
    label.reset(); // a reset stops it as well
    EXPECT_FALSE(label.rampUpSound.isPlaying());
}

TEST_F(GuiScoreDisplaysTest, ScoreLabelDrawsFromItsCornerWithAnOptionalShadow)
{
    GuiScoreLabel label;
    label.scoreFunction = thousand;
    label.setPosition(30, 40);
    label.setFontSize(3.0f);
    // A size of 3 is not kept; the size reads 16 afterwards.
    EXPECT_EQ(label.fontSize, 16.0f);
    label.setFontSize(10.0f);
    label.dropShadow = true;
    label.setDropShadowOffset(1.0f, 2.0f);
    label.setDropShadowColor(0.5f, 0.5f, 0.5f, 0.5f);
    // With the drop shadow on, the text is drawn twice: first the shadow at the offset (1, 2),
    // giving (31, 42), then the text itself at the corner (30, 40).
    EXPECT_EQ(redrawAfter(label, 10), "10001000");
    std::vector<Point> corners = guitest::loggedQuadCorners();
    EXPECT_EQ(corners[0], (Point{31, 42}));
    EXPECT_EQ(corners[4], (Point{30, 40}));
    EXPECT_EQ(corners[7], (Point{60, 40}));
}

TEST_F(GuiScoreDisplaysTest, TimeIsWrittenAsMinutesSecondsAndHundredths)
{
    struct Case
    {
        uint32_t ms;
        const char* text;
    };
    // Worked cases: 83456 ms is 1 min 23.456 s, and the hundredths are cut down to 45. 3605000 ms
    // is 60 min 5 s, and minutes wrap at 60 to give 00:05:00. 9 ms gives 0 hundredths. 4294967295
    // ms is 71582 min 47.29 s, and 71582 mod 60 = 2.
    for (const Case& c : {Case{0, "00:00:00"}, Case{83456, "01:23:45"}, Case{3605000, "00:05:00"},
                          Case{599999, "09:59:99"}, Case{9, "00:00:00"}, Case{4294967295u, "02:47:29"}})
        EXPECT_EQ(GuiLevelTimeDisplay::formatTime(c.ms), c.text) << c.ms;
}

TEST_F(GuiScoreDisplaysTest, TimeDisplayCountsTheLevelClockOnceItsPredecessorHasFinished)
{
    // The display counts towards the level clock's 60 s, so half of its 5 s ramp shows 30 s.
    GameRules::levelTimer.elapsedMilliseconds = 60000;
    GuiScoreLabel before;
    before.setRampUpTime(1.0f);
    GuiLevelTimeDisplay time;
    time.predecessor = &before;
    time.setPosition(100, 100);
    time.setSize(200, 40);
    time.reset();

    // While the predecessor has time left, the display shows zero and keeps its full 5 s
    // remaining. Centring: (200 − 8 × 16) / 2 = 36 gives x 136, and (40 − 16) / 2 = 12 gives y
    // 112.
    EXPECT_EQ(redrawAfter(time, 1000), "00:00:00");
    EXPECT_EQ(time.rampUpTimeRemaining, 5.0f);
    // Centred in the rectangle: 8 glyphs of 16.
    EXPECT_EQ(guitest::loggedQuadCorners()[0], (Point{136, 112}));

    before.rampUpTimeRemaining = 0.0f;
    // 2.5 s of the 5 s ramp gives half of 60 s. The next 2.5 s reaches the full minute, and the
    // value then holds.
    EXPECT_EQ(redrawAfter(time, 2500), "00:30:00");
    EXPECT_EQ(redrawAfter(time, 2500), "01:00:00");
    EXPECT_EQ(redrawAfter(time, 2500), "01:00:00");

    // Without a predecessor there is nothing to wait for.
    GuiLevelTimeDisplay alone;
    alone.reset();
    // With no predecessor, the same 2.5 s counts straight away.
    EXPECT_EQ(redrawAfter(alone, 2500), "00:30:00");
}

TEST_F(GuiScoreDisplaysTest, WaterBarFillsToTheShareOfTheWaterLeft)
{
    GuiWaterLevel water;
    water.setPosition(10, 100);
    water.setSize(20, 200);
    setParticles(64);

    guitest::logDrawing([&] { water.windowRedrawing(); }); // finished ramp: the full share
    EXPECT_EQ(guitest::loggedVertices(), (std::vector<Point>{{10, 200}, {30, 200}, {30, 300}, {10, 300}}));
    EXPECT_EQ(guitest::loggedColours(), (std::vector<std::vector<float>>{{0.8f, 0.85f, 1.0f, 1.0f},
                                                                           {0.7f, 0.75f, 1.0f, 1.0f}}));
    // Two glDisable calls are logged for one redraw of the bar.
    auto disabled = glcalllog::only({"glDisable"});
    ASSERT_EQ(disabled.size(), 2u);

    // Rising over the ramp after a reset.
    water.setRampUpTimePerParticle(2.0f);
    water.reset();
    guitest::ManualClock::advance(1000);
    guitest::logDrawing([&] { water.windowRedrawing(); });
    // With 2 s per particle, after 1 s the top is at 250: halfway up to the 200 that 64 particles
    // reach.
    EXPECT_EQ(guitest::loggedVertices()[0], (Point{10, 250}));

    setParticles(0);
    guitest::logDrawing([&] { water.windowRedrawing(); });
    // With no particles, the top sits on the bottom edge at 300, giving a quad of no height.
    EXPECT_EQ(guitest::loggedVertices()[0], (Point{10, 300})); // a quad of no height

    setParticles(128);
    guitest::ManualClock::advance(5000);
    guitest::logDrawing([&] { water.windowRedrawing(); });
    // 128 particles after a further 5 s fill the bar up to its top edge at 100.
    EXPECT_EQ(guitest::loggedVertices()[0], (Point{10, 100}));
}
