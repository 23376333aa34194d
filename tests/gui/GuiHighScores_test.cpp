// The high-score list: three columns under a title row, read from the table
// at every redraw.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/GuiHighScores.h"
#include "menus/HighScores.h"
#include "tests/menus/HighScoresTestAccess.h"
#include "tests/gui/GuiTestHelpers.h"

namespace
{

using guitest::Point;

// Resets the shared score table to zeroed entries named "NO NAME" before and after each test, so
// no test sees another's edits.
class GuiHighScoresTest : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        guitest::GuiTest::SetUp();
        defaultTable();
    }
    void TearDown() override
    {
        defaultTable();
        guitest::GuiTest::TearDown();
    }
    static void defaultTable()
    {
        for (HighScoreEntry& entry : HighScoresTestAccess::scores())
        {
            // Zeroing the whole entry first leaves a score of 0 and ends the name right after "NO
            // NAME".
            std::memset(&entry, 0, sizeof(HighScoreEntry));
            std::strcpy(entry.name, "NO NAME");
        }
    }
};

} // namespace

// With the default title size T = 32, "Name" starts at 10 + 6T = 202 and "Score" at 10 + 18T =
// 586. Row 1 sits at 20 + 2T = 84 and row 10 at 20 + 352 = 372, so the rows are one T apart.
// Corner 13 is the rank glyph of row 1, after the 4 + 4 + 5 title glyphs.
TEST_F(GuiHighScoresTest, DrawsTitleAndTenRowsSpacedByTheTitleSize)
{
    std::strcpy(HighScoresTestAccess::scores()[0].name, "Ann");
    HighScoresTestAccess::scores()[0].score = 4321;
    std::strcpy(HighScoresTestAccess::scores()[9].name, "Zed");
    HighScoresTestAccess::scores()[9].score = 7;

    GuiHighScores list;
    EXPECT_EQ(list.color[0], 0.0f);
    EXPECT_EQ(list.color[3], 1.0f);
    list.setPosition(10, 20);
    list.setSize(1, 1); // plays no part
    guitest::logDrawing([&] { list.windowRedrawing(); });

    std::string text = guitest::loggedText();
    EXPECT_EQ(text.substr(0, 13), "RankNameScore");
    EXPECT_EQ(text.substr(13, 8), "1Ann4321");
    EXPECT_NE(text.find("2NO NAME0"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 6), "10Zed7");

    std::vector<Point> corners = guitest::loggedQuadCorners();
    EXPECT_EQ(corners[0], (Point{10, 20}));   // "Rank"
    EXPECT_EQ(corners[4], (Point{202, 20}));  // "Name" at 6T
    EXPECT_EQ(corners[8], (Point{586, 20}));  // "Score" at 18T
    EXPECT_EQ(corners[13], (Point{10, 84}));  // row 1 at 2T
    EXPECT_EQ(corners[14], (Point{202, 84}));
    EXPECT_EQ(corners[17], (Point{586, 84}));
    size_t last = corners.size();
    EXPECT_EQ(corners[last - 6], (Point{10, 372})); // row 10 at y + 352
    EXPECT_EQ(corners[last - 1], (Point{586, 372}));
    // Row glyphs are entry-sized.
    std::vector<Point> all = guitest::loggedVertices();
    // The last glyph's height is 16, the default entry size, not the title size.
    EXPECT_EQ(all[all.size() - 2].y - all[all.size() - 4].y, 16.0f);
}

// Sizes of 3 and 2 leave the defaults of 32 and 16. Title size 10 then puts row 1 at 0 + 2 × 10 =
// 20.
TEST_F(GuiHighScoresTest, SizesBelowFourAreIgnoredAndTheTableIsReadAtEveryRedraw)
{
    GuiHighScores list;
    list.setTitleFontSize(3.0f);
    list.setEntryFontSize(2.0f);
    EXPECT_EQ(list.titleFontSize, 32.0f);
    EXPECT_EQ(list.entryFontSize, 16.0f);
    list.setTitleFontSize(10.0f);
    list.setEntryFontSize(5.0f);
    guitest::logDrawing([&] { list.windowRedrawing(); });
    EXPECT_EQ(guitest::loggedQuadCorners()[13], (Point{0, 20}));

    // The score changes without any call on the list, so each redraw reads the table afresh.
    HighScoresTestAccess::scores()[0].score = 99;
    guitest::logDrawing([&] { list.windowRedrawing(); });
    EXPECT_EQ(guitest::loggedText().substr(13, 10), "1NO NAME99");

    // A name that fills all its bytes without an end is cut at its size.
    std::memset(HighScoresTestAccess::scores()[0].name, 'W', sizeof HighScoresTestAccess::scores()[0].name);
    guitest::logDrawing([&] { list.windowRedrawing(); });
    EXPECT_EQ(guitest::loggedText().substr(13, 24), "1" + std::string(21, 'W') + "99");
}

// With the shadow on, the colour list doubles. The first half is in the shadow colour and the
// second half in the main colour.
TEST_F(GuiHighScoresTest, TheShadowTableIsDrawnFirstInTheShadowColour)
{
    GuiHighScores list;
    list.setColor(1.0f, 0.0f, 0.0f, 1.0f);
    list.setDropShadowColor(0.0f, 0.0f, 1.0f, 0.5f);
    list.setDropShadowOffset(3.0f, 4.0f);
    guitest::logDrawing([&] { list.windowRedrawing(); });
    size_t single = guitest::loggedColours().size();

    list.dropShadow = true;
    guitest::logDrawing([&] { list.windowRedrawing(); });
    std::vector<std::vector<float>> colours = guitest::loggedColours();
    ASSERT_EQ(colours.size(), 2 * single);
    EXPECT_EQ(colours.front(), (std::vector<float>{0.0f, 0.0f, 1.0f, 0.5f}));
    EXPECT_EQ(colours[single - 1], (std::vector<float>{0.0f, 0.0f, 1.0f, 0.5f}));
    EXPECT_EQ(colours[single], (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
}
