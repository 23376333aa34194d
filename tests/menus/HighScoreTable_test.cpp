/*
 * Tests the ten-row high-score table's ordering and the name-entry dialog that opens for a
 * qualifying score. Rows are set through HighScoresTestAccess. The dialog tests write a cursor, a
 * jingle and a continue-button config, then drive the dialog with characters, keys, pointer moves
 * and redraws under the manual clock. The last tests call checkScore, which runs the dialog
 * without a window and then stores and saves the score.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "audio/Sound.h"
#include "engine/GLTexture.h"
#include "gui/GuiAnimatedButton.h"
#include "menus/HighScores.h"
#include "tests/menus/HighScoresTestAccess.h"
#include "tests/menus/MenuTestHelpers.h"

namespace
{

using namespace menutest;

// Zeroing the whole row first leaves every byte after the copied name null, so the name stays
// terminated even at 20 characters.
HighScoreEntry entry(const char* name, uint32_t score)
{
    HighScoreEntry e;
    std::memset(&e, 0, sizeof(e));
    std::strncpy(e.name, name, 20);
    e.score = score;
    return e;
}

// Ten rows scored 100, 90, ..., 10.
void fillTable()
{
    for (unsigned i = 0; i < HighScores::count; ++i)
        HighScoresTestAccess::scores()[i] = entry(("P" + std::to_string(i + 1)).c_str(), 100 - 10 * i);
}

TEST(HighScoreTableTest, NewScoresGoBelowEqualOnesAndPushTheLastOut)
{
    struct Case
    {
        uint32_t score;
        int place; // -1: not entered
    };
    // Ties go below: 100 equals P1's score, so NEW lands at index 1. 75 lies between 80 and 70, so
    // it takes index 3. 70 ties P4 and goes to index 4. 10 ties the last row and, like 0, is not
    // entered.
    const Case cases[] = {{200, 0}, {100, 1}, {75, 3}, {70, 4}, {11, 9}, {10, -1}, {0, -1}};
    for (const Case& c : cases)
    {
        fillTable();
        EXPECT_EQ(HighScores::scoreQualifies(c.score), c.place >= 0) << c.score;
        HighScores::addHighScore(entry("NEW", c.score));
        for (int i = 0; i < 10; ++i)
        {
            std::string expected;
            // Rows above the place keep their names, the place holds NEW, and each row below holds
            // the name from one row up, so P10 drops off.
            if (c.place < 0 || i < c.place)
                expected = "P" + std::to_string(i + 1);
            else if (i == c.place)
                expected = "NEW";
            else
                expected = "P" + std::to_string(i);
            EXPECT_STREQ(HighScoresTestAccess::scores()[i].name, expected.c_str()) << "score " << c.score << " place " << i;
        }
    }
    // The default rows all score 0, so by the same ties-go-below rule 1 qualifies and goes first
    // while 0 does not.
    HighScores::setDefaultScores();
    EXPECT_FALSE(HighScores::scoreQualifies(0));
    EXPECT_TRUE(HighScores::scoreQualifies(1));
    HighScores::addHighScore(entry("FIRST", 1));
    EXPECT_STREQ(HighScoresTestAccess::scores()[0].name, "FIRST");
    EXPECT_STREQ(HighScoresTestAccess::scores()[1].name, "NO NAME");
    EXPECT_EQ(HighScoresTestAccess::scores()[9].score, 0u);
}

class NameEntryTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The continue button comes from the level-finished menu's config, at 300,400 and 200 by
        // 40.
        write("cfg/game.cfg", "cursor = gfx\\logo.tga\nhighScoreSound = snd\\bg.wav\n");
        write("cfg/menu_levelFinished.cfg", buttonKeys("continueButton", 300, 400, 200, 40));
    }
};

TEST_F(NameEntryTest, TheDialogIsSetUpFromTheMenusFilesAndPlaysItsJingle)
{
    HighScores dialog(nullptr);
    EXPECT_TRUE(dialog.running);
    EXPECT_FALSE(dialog.closing);
    EXPECT_EQ(dialog.nameLength, 0u);
    EXPECT_EQ(std::string(dialog.name, sizeof(dialog.name)), std::string(21, '\0'));
    EXPECT_FLOAT_EQ(dialog.closeDelay, 0.8f);
    EXPECT_FLOAT_EQ(dialog.textColor[0], 0.9f);
    EXPECT_FLOAT_EQ(dialog.textDropShadowOffsetY, 3.0f);
    EXPECT_EQ(dialog.cursor->width, 100);
    EXPECT_TRUE(dialog.highScoreSound->isPlaying());
    GuiAnimatedButton* button = dialog.continueButton;
    EXPECT_EQ(button->x, 300);
    EXPECT_EQ(button->width, 200);
    EXPECT_EQ(button->owner, nullptr);
    EXPECT_EQ(button->mousePressedCallback, nullptr);
    EXPECT_TRUE(button->dropShadow);
    EXPECT_FLOAT_EQ(button->dropShadowOffsetX, 4.0f);
    EXPECT_FLOAT_EQ(button->frameRate, 12.0f);
    EXPECT_EQ(button->framesClicked.size(), 1u);
}

TEST_F(NameEntryTest, NamesTakeTwentyLettersDigitsAndSpaces)
{
    HighScores dialog(nullptr);
    // Only letters, digits and spaces are kept; '.', '!', '-' and '_' are dropped, which leaves
    // six characters.
    for (char c : std::string("Ab9 .!-_zZ"))
        dialog.typeCharacter(c);
    EXPECT_STREQ(dialog.name, "Ab9 zZ");
    EXPECT_EQ(dialog.nameLength, 6u);
    dialog.keyboardPressed(8); // Backspace
    EXPECT_STREQ(dialog.name, "Ab9 z");
    // Typing stops at 20 characters: the five already there plus 15 x, with the 21st byte left as
    // the terminator.
    for (int i = 0; i < 25; ++i)
        dialog.typeCharacter('x');
    EXPECT_EQ(dialog.nameLength, 20u);
    EXPECT_EQ(std::string(dialog.name), "Ab9 z" + std::string(15, 'x'));
    EXPECT_EQ(dialog.name[20], '\0');
    for (int i = 0; i < 30; ++i)
        dialog.keyboardPressed(8);
    EXPECT_EQ(dialog.nameLength, 0u);
    EXPECT_EQ(std::string(dialog.name, sizeof(dialog.name)), std::string(21, '\0'));
}

TEST_F(NameEntryTest, EnterOrEscapeConfirmsAndLaterInputChangesNothing)
{
    for (unsigned confirmKey : {keyEnter, keyEscape})
    {
        HighScores dialog(nullptr);
        dialog.typeCharacter('Q');
        dialog.keyboardPressed(confirmKey);
        EXPECT_TRUE(dialog.closing) << confirmKey;
        // The button is set back to state 1 below, so a press that is ignored after closing can be
        // seen.
        EXPECT_EQ(dialog.continueButton->state, 2u) << "the button plays its click";
        dialog.keyboardPressed(8); // Backspace would take the Q
        EXPECT_STREQ(dialog.name, "Q") << confirmKey;
        dialog.continueButton->state = 1;
        dialog.mousePressed(dialog.continueButton->x, dialog.continueButton->y, 1);
        EXPECT_EQ(dialog.continueButton->state, 1u);
    }
}

TEST_F(NameEntryTest, ThePointerHighlightsAndClicksTheButtonEdgesIncluded)
{
    HighScores dialog(nullptr);
    GuiAnimatedButton* button = dialog.continueButton;
    // Without a window the pointer is taken in screen units as it comes.
    EXPECT_TRUE(dialog.pointOnButton(300, 400));
    EXPECT_TRUE(dialog.pointOnButton(500, 440));
    EXPECT_FALSE(dialog.pointOnButton(501, 420));
    EXPECT_FALSE(dialog.pointOnButton(400, 399));

    // A press before the button is highlighted does nothing.
    dialog.mousePressed(500, 440, 1);
    EXPECT_FALSE(dialog.closing);
    dialog.mouseMoved(500, 440);
    EXPECT_TRUE(button->hasFocus);
    EXPECT_EQ(button->state, 1u);
    dialog.mouseMoved(10, 10);
    EXPECT_FALSE(button->hasFocus);
    dialog.mouseMoved(320, 410);
    dialog.mousePressed(320, 410, 4); // any mouse button
    EXPECT_TRUE(dialog.closing);
    EXPECT_EQ(button->state, 2u);
}

TEST_F(NameEntryTest, TheDialogEndsAtTheFirstRedrawAfterItsCloseDelay)
{
    HighScores dialog(nullptr);
    dialog.windowRedrawing();
    dialog.keyboardPressed(keyEnter);
    ManualClock::advance(500);
    dialog.windowRedrawing();
    EXPECT_TRUE(dialog.running);
    ManualClock::advance(400); // 0.9 s after the confirmation: the delay has run out
    dialog.windowRedrawing();
    // The redraw that finds the delay over still leaves the dialog running; only the next one, 16
    // ms later, ends it.
    EXPECT_TRUE(dialog.running);
    ManualClock::advance(16);
    dialog.windowRedrawing();
    EXPECT_FALSE(dialog.running);
}

TEST_F(NameEntryTest, ScoresThatDoNotQualifyOpenNoDialog)
{
    fillTable();
    HighScores::checkScore(10, nullptr);
    EXPECT_STREQ(HighScoresTestAccess::scores()[9].name, "P10");
    // Without a window the dialog's loop ends at once and the score goes in
    // with the name typed so far: none.
    HighScores::checkScore(55, nullptr);
    // 55 lies between 60 at index 4 and 50 at index 5, so it takes index 5 with an empty name, and
    // P10 drops off.
    EXPECT_EQ(HighScoresTestAccess::scores()[5].score, 55u);
    EXPECT_STREQ(HighScoresTestAccess::scores()[5].name, "");
    EXPECT_STREQ(HighScoresTestAccess::scores()[9].name, "P9");
    HighScores::setDefaultScores();
}

// The table is saved as soon as the score is in: a session that ends badly
// later (here a kill) keeps it.
TEST_F(NameEntryTest, AnEnteredScoreIsInTheFileEvenIfTheProcessIsKilledRightAfter)
{
    fillTable();
    // The child is killed right after checkScore returns, so the parent's reload finds 55 only if
    // checkScore saved it to the file.
    EXPECT_EXIT(
        {
            HighScores::checkScore(55, nullptr);
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Resetting to the defaults first means the checked rows can only come from the file.
    HighScores::setDefaultScores();
    HighScores::loadScores();
    EXPECT_EQ(HighScoresTestAccess::scores()[5].score, 55u);
    EXPECT_STREQ(HighScoresTestAccess::scores()[4].name, "P5");
    EXPECT_STREQ(HighScoresTestAccess::scores()[9].name, "P9");
    HighScores::setDefaultScores();
}

} // namespace
