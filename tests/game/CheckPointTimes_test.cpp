/*
 * Checks the checkpoint time display without a GL window: how formatTime turns milliseconds into
 * text, which settings initialise reads from cfg/checkPoints.cfg in a temporary working folder,
 * and which display mode and times recordTime picks for first and repeated visits. The texture
 * manager runs headless so the font can load. Each test writes its own settings before initialise,
 * and TearDown shuts the manager down before the texture manager.
 */
#include <gtest/gtest.h>

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "game/CheckPointTimesManager.h"
#include "game/Trigger.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

TEST(CheckPointTimesFormat, MinutesSecondsAndHundredthsWithoutHours)
{
    struct Case
    {
        uint32_t ms;
        const char* text;
    };
    // Hours are dropped and hundredths are truncated. For example, 83456 ms is 1 min 23.456 s,
    // which shows as 01:23:45. 3600000 ms is exactly one hour, so it shows as 00:00:00.
    const Case cases[] = {
        {0u, "00:00:00"},
        {9u, "00:00:00"},
        {10u, "00:00:01"},
        {59999u, "00:59:99"},
        {60000u, "01:00:00"},
        {83456u, "01:23:45"},
        {3599999u, "59:59:99"},
        {3600000u, "00:00:00"},
        {3600000u + 2u * 60000u + 3000u + 450u, "02:03:45"},
        {4294967295u, "02:47:29"}, // 1193 h 2 min 47.295 s
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPointTimesManager::formatTime(c.ms), c.text) << c.ms;
}

class CheckPointTimesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Headless mode lets initialise load the font with no GL context. TearDown turns it off
        // again so later tests in the same program start from the default.
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
    }
    void TearDown() override
    {
        // The manager goes first and releases its font while the texture manager is still running.
        CheckPointTimesManager::shutdown();
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
    }
    // Each test gets a fresh folder. initialise reads cfg/checkPoints.cfg relative to it, so
    // settings never leak between tests.
    gametest::TemporaryWorkingFolder folder;
    // The triggers only serve as keys: recordedTimes is indexed by their addresses.
    Trigger first;
    Trigger second;
};

TEST_F(CheckPointTimesTest, InitialiseReadsTheSettingsAndForgetsEveryVisit)
{
    folder.write("cfg/checkPoints.cfg", "font = gfx\\font.tga\nfontSize = 28\n"
                                        "fontColor_r = 1\nfontColor_g = 0.9\nfontColor_b = 0.8\nfontColor_a = 0.7\n"
                                        "slowerFontColor_r = 0.6\nslowerFontColor_g = 0.5\n"
                                        "slowerFontColor_b = 0.4\nslowerFontColor_a = 0.3\n"
                                        "fasterFontColor_r = 0.2\nfasterFontColor_g = 0.1\n"
                                        "fasterFontColor_b = 0.05\nfasterFontColor_a = 1\n"
                                        "y_position = 60\nfadeTime = 1.5\n");
    CheckPointTimesManager::initialise();
    ASSERT_NE(CheckPointTimesManager::font, nullptr);
    EXPECT_EQ(CheckPointTimesManager::fontSize, 28.0f);
    // The three colours in the order normal, slower, faster, with four components each.
    const float expected[12] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.05f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(CheckPointTimesManager::fontColor[i], expected[i]);
        EXPECT_FLOAT_EQ(CheckPointTimesManager::slowerFontColor[i], expected[4 + i]);
        EXPECT_FLOAT_EQ(CheckPointTimesManager::fasterFontColor[i], expected[8 + i]);
    }
    EXPECT_EQ(CheckPointTimesManager::yPosition, 60.0f);
    EXPECT_EQ(CheckPointTimesManager::fadeTime, 1.5f);
    EXPECT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayNothing);

    CheckPointTimesManager::recordTime(&first, 5000);
    CheckPointTimesManager::recordTime(&first, 7000);
    ASSERT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayDifferenceFadingIn);

    // A new level: the checkpoint is new again and nothing shows.
    GLConsole::clear();
    CheckPointTimesManager::initialise();
    // The log shows that a second initialise first shuts the manager down. That is why
    // recordedTimes comes back empty and the first trigger counts as new again.
    EXPECT_NE(GLConsole::getOutputText().find("\nShutting down check point times manager.."
                                              "\nInitialising check point times manager.."),
              std::string::npos);
    EXPECT_TRUE(CheckPointTimesManager::recordedTimes.empty());
    EXPECT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayNothing);
    CheckPointTimesManager::recordTime(&first, 9000);
    EXPECT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayTimeFadingIn);
}

TEST_F(CheckPointTimesTest, MissingOrTinyFadeTimesBecomeAHundredthOfASecond)
{
    // Each text leaves fadeTime missing, too small, negative or unreadable. All four end as 0.01,
    // while other missing keys read as 0.
    for (const char* text : {"", "fadeTime = 0.001\n", "fadeTime = -3\n", "fadeTime = nonsense\n"})
    {
        SCOPED_TRACE(text);
        folder.write("cfg/checkPoints.cfg", text);
        CheckPointTimesManager::initialise();
        EXPECT_EQ(CheckPointTimesManager::fadeTime, 0.01f);
        EXPECT_EQ(CheckPointTimesManager::fontSize, 0.0f);
        EXPECT_EQ(CheckPointTimesManager::fontColor[3], 0.0f);
    }
    CheckPointTimesManager::shutdown();
    EXPECT_EQ(CheckPointTimesManager::font, nullptr);
}

TEST_F(CheckPointTimesTest, RepeatedVisitsCompareWithTheLastOne)
{
    folder.write("cfg/checkPoints.cfg", "fadeTime = 2\n");
    CheckPointTimesManager::initialise();

    CheckPointTimesManager::recordTime(&first, 10000);
    EXPECT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayTimeFadingIn);
    // A new display starts with the whole fade time left.
    EXPECT_EQ(CheckPointTimesManager::remaining, 2.0f);
    EXPECT_EQ(CheckPointTimesManager::recordedTimes[&first], 10000u);

    // A restart does not forget it: the next attempt compares.
    CheckPointTimesManager::remaining = 0.3f;
    // This visit interrupts a fade with 0.3 s left. It switches to the difference display and
    // restarts remaining at the full 2 s.
    CheckPointTimesManager::recordTime(&first, 13250);
    EXPECT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayDifferenceFadingIn);
    EXPECT_EQ(CheckPointTimesManager::previousTime, 10000u);
    EXPECT_EQ(CheckPointTimesManager::currentTime, 13250u);
    EXPECT_EQ(CheckPointTimesManager::remaining, 2.0f);

    // Another checkpoint, seen for the first time, replaces the display at
    // once and leaves the two times of the comparison alone.
    CheckPointTimesManager::recordTime(&second, 20000);
    EXPECT_EQ(CheckPointTimesManager::displayMode, CheckPointTimesManager::displayTimeFadingIn);
    EXPECT_EQ(CheckPointTimesManager::previousTime, 10000u);
    EXPECT_EQ(CheckPointTimesManager::currentTime, 13250u);
    EXPECT_EQ(CheckPointTimesManager::recordedTimes.size(), 2u);

    // The stored time for a trigger is overwritten on every visit. So previousTime is 13250 from
    // the second visit, not 10000 from the first.
    CheckPointTimesManager::recordTime(&first, 11750);
    EXPECT_EQ(CheckPointTimesManager::previousTime, 13250u); // the last visit, not the first
    EXPECT_EQ(CheckPointTimesManager::currentTime, 11750u);
    EXPECT_EQ(CheckPointTimesManager::recordedTimes[&first], 11750u);
}

} // namespace
