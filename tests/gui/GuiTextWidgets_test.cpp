// Labels, images and text boxes: their settings, where and in which colours
// they draw, and how the text box breaks its text into lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/GuiImage.h"
#include "gui/GuiLabel.h"
#include "gui/GuiTextBox.h"
#include "tests/gui/GuiTestHelpers.h"

namespace
{

using guitest::Point;
using Lines = std::vector<std::string>;
using Colours = std::vector<std::vector<float>>;

class GuiTextWidgetsTest : public guitest::GuiTest
{
};

} // namespace

TEST_F(GuiTextWidgetsTest, LabelDrawsItsShadowFirstFromTheTopLeftCorner)
{
    GuiLabel label;
    EXPECT_EQ(label.color[0], 0.0f);
    EXPECT_EQ(label.color[3], 1.0f);
    label.setFontSize(3.0f);
    EXPECT_EQ(label.fontSize, 16.0f);
    label.setFontSize(10.0f);
    label.setText("Hi");
    label.setPosition(40, 50);
    label.setSize(1, 1); // plays no part
    label.setColor(0.5f, 0.6f, 0.7f, 0.8f);
    label.setDropShadowOffset(2.0f, 3.0f);
    label.setDropShadowColor(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FALSE(label.dropShadow);

    guitest::logDrawing([&] { label.windowRedrawing(); });
    EXPECT_EQ(guitest::loggedQuadCorners(), (std::vector<Point>{{40, 50}, {50, 50}}));

    label.dropShadow = true;
    guitest::logDrawing([&] { label.windowRedrawing(); });
    EXPECT_EQ(guitest::loggedQuadCorners(), (std::vector<Point>{{42, 53}, {52, 53}, {40, 50}, {50, 50}}));
    Colours colours = guitest::loggedColours();
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours[0], (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(colours[3], (std::vector<float>{0.5f, 0.6f, 0.7f, 0.8f}));
}

TEST_F(GuiTextWidgetsTest, ImageStretchesItsPortionOverTheWidget)
{
    writeImage("gfx/logo.tga", 64, 32);
    GuiImage image;
    image.setImage("gfx\\logo.tga");
    EXPECT_EQ(image.image.fileName, "GFX\\LOGO.TGA");
    EXPECT_EQ(image.portionWidth, 64.0f);
    EXPECT_EQ(image.portionHeight, 32.0f);
    image.setPosition(10, 20);
    image.setSize(200, 100);
    image.setColor(1.0f, 1.0f, 1.0f, 0.5f);

    guitest::logDrawing([&] { image.windowRedrawing(); });
    EXPECT_EQ(guitest::loggedVertices(), (std::vector<Point>{{10, 20}, {210, 20}, {210, 120}, {10, 120}}));
    std::vector<Point> texCoords;
    for (const glcalllog::Call& c : glcalllog::only({"glTexCoord2f"}))
        texCoords.push_back(Point{c.floats[0], c.floats[1]});
    EXPECT_EQ(texCoords, (std::vector<Point>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(guitest::loggedColours(), (Colours{{1.0f, 1.0f, 1.0f, 0.5f}}));

    image.setImagePortion(16, 8, 32, 16);
    guitest::logDrawing([&] { image.windowRedrawing(); });
    texCoords.clear();
    for (const glcalllog::Call& c : glcalllog::only({"glTexCoord2f"}))
        texCoords.push_back(Point{c.floats[0], c.floats[1]});
    EXPECT_EQ(texCoords, (std::vector<Point>{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}));

    // A texture without a size: every texture coordinate 0.
    image.image.width = 0;
    guitest::logDrawing([&] { image.windowRedrawing(); });
    for (const glcalllog::Call& c : glcalllog::only({"glTexCoord2f"}))
    {
        EXPECT_EQ(c.floats[0], 0.0f);
        EXPECT_EQ(c.floats[1], 0.0f);
    }
}

TEST_F(GuiTextWidgetsTest, TextBoxBreaksLinesAtSpacesAndLineEnds)
{
    struct Case
    {
        std::string text;
        int width; // with font size 8
        Lines lines;
    };
    const Case cases[] = {
        {"", 80, {}},
        {"aaaaa bbbbb ccccc", 64, {"aaaaa ", "bbbbb ", "ccccc"}},
        {"abc\r\nabc", 80, {"abc\r", "\n", "abc"}},
        {"abcdefgh ijk", 64, {"abcdefgh ", "ijk"}},     // the space after a full line stays on it
        {"ab abcdefghij", 40, {"ab ", "abcde", "fghij"}}, // a word longer than a line is cut at the limit
        {" abcdefg", 32, {" abc", "defg"}},               // a space at the line start does not count
        {"ab c", 5, {"a", "b ", "c"}},                    // narrower than a glyph: one per line
        {"one\ntwo", 800, {"one\n", "two"}},
        {"abc", -10, {"a", "b", "c"}},
    };
    for (const Case& c : cases)
    {
        GuiTextBox box;
        box.setSize(c.width, 10);
        box.width = c.width; // a negative width as it may be
        box.setText(c.text);
        EXPECT_EQ(box.lines, c.lines) << c.text;
    }
    GuiTextBox nul;
    nul.setSize(80, 10);
    nul.setText(std::string("ab\0cd", 5)); // ends at the first NUL
    EXPECT_EQ(nul.lines, (Lines{"ab"}));
}

TEST_F(GuiTextWidgetsTest, TextBoxWrapsOnlyWhenTheTextOrTheSizeIsSet)
{
    GuiTextBox box;
    EXPECT_EQ(box.fontSize, 8.0f);
    EXPECT_EQ(box.color[0], 1.0f);
    box.setSize(32, 100);
    box.setText("abcd efgh");
    EXPECT_EQ(box.lines, (Lines{"abcd ", "efgh"}));
    box.setSize(800, 100);
    EXPECT_EQ(box.lines, (Lines{"abcd ", "efgh"}));
    box.setFontSize(3.0f); // raised to 4, and re-wrapped with the new width
    EXPECT_EQ(box.fontSize, 4.0f);
    EXPECT_EQ(box.lines, (Lines{"abcd efgh"}));
    box.setFontSize(1000.0f); // wider than the box: one glyph per line
    EXPECT_EQ(box.lines, (Lines{"a", "b", "c", "d ", "e", "f", "g", "h"}));
}

TEST_F(GuiTextWidgetsTest, TextBoxDrawsOneLinePerRowCentredOnRequest)
{
    GuiTextBox box;
    box.setPosition(10, 20);
    box.setSize(100, 300);
    box.setText("abc \r\nxy"); // "abc \r", "\n", "xy"
    ASSERT_EQ(box.lines.size(), 3u);

    guitest::logDrawing([&] { box.windowRedrawing(); });
    // The LF line draws no glyph; the CR draws one.
    EXPECT_EQ(guitest::loggedQuadCorners(),
              (std::vector<Point>{{10, 20}, {18, 20}, {26, 20}, {34, 20}, {42, 20}, {10, 36}, {18, 36}}));

    box.centered = true;
    box.dropShadow = true;
    box.setDropShadowOffset(1.0f, 2.0f);
    guitest::logDrawing([&] { box.windowRedrawing(); });
    std::vector<Point> corners = guitest::loggedQuadCorners();
    ASSERT_EQ(corners.size(), 14u);
    // Centring counts every character of the line, the trailing CR too.
    EXPECT_EQ(corners[0], (Point{41, 22}));
    EXPECT_EQ(corners[5], (Point{53, 38}));
    EXPECT_EQ(corners[7], (Point{40, 20}));
    EXPECT_EQ(corners[12], (Point{52, 36}));
    Colours colours = guitest::loggedColours();
    EXPECT_EQ(colours.front(), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(colours.back(), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));

    box.setText("");
    guitest::logDrawing([&] { box.windowRedrawing(); });
    EXPECT_TRUE(guitest::loggedVertices().empty());
}
