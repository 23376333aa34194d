// The shipped menu layout against the shipped data: the map menu's card
// holds the longest level name of the maps folder with the chooser's arrows
// and a margin, and the level-finished screen names the level time's row.

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/ConfigFile.h"

namespace
{

const std::string sourceData = std::string(QUENMERE_SOURCE_DIR) + "/data";
const std::string builtData = std::string(QUENMERE_BINARY_DIR) + "/data";

// Width of a 32-bit TGA of the built data, 0 when it is not there.
int tgaWidth(const std::string& gamePath)
{
    std::string path = builtData + "/" + gamePath;
    for (char& c : path)
        c = c == '\\' ? '/' : c;
    std::ifstream file(path, std::ios::binary);
    unsigned char header[18] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return 0;
    return header[12] | (header[13] << 8);
}

TEST(ShippedMenuLayout, TheMapCardHoldsTheLongestLevelNameWithItsArrows)
{
    size_t longest = 0;
    std::string longestName;
    if (DIR* maps = opendir((builtData + "/maps").c_str()))
    {
        while (const dirent* entry = readdir(maps))
            if (std::strstr(entry->d_name, ".brel") && std::strlen(entry->d_name) > longest)
            {
                longest = std::strlen(entry->d_name);
                longestName = entry->d_name;
            }
        closedir(maps);
    }
    ConfigFile layout((sourceData + "/cfg/menu_loadMap.cfg").c_str());
    const int leftArrow = tgaWidth(layout.getVarAsString("optionChooserLeftButtons_frames_outOfFocus"));
    const int rightArrow = tgaWidth(layout.getVarAsString("optionChooserRightButtons_frames_outOfFocus"));
    if (longest == 0 || leftArrow == 0 || rightArrow == 0)
        GTEST_SKIP() << "the data folder is not built (target game_data)";

    // The chooser centres the name on its box and puts the arrows against
    // the name's ends.
    const float glyph = layout.getVarAsFloat("optionChooserFontSizes");
    const float centre = layout.getVarAsFloat("mapChooser_x") + layout.getVarAsFloat("mapChooser_w") * 0.5f;
    const float left = centre - float(longest) * glyph * 0.5f - float(leftArrow);
    const float right = centre + float(longest) * glyph * 0.5f + float(rightArrow);
    const float panelLeft = layout.getVarAsFloat("panel_x");
    const float panelRight = panelLeft + layout.getVarAsFloat("panel_w");
    const float margin = 16.0f;
    SCOPED_TRACE(longestName);
    EXPECT_GE(left, panelLeft + margin);
    EXPECT_LE(right, panelRight - margin);
    // The title stays on the card too.
    const float titleLeft = layout.getVarAsFloat("mapLabel_x");
    const float titleGlyph = layout.getVarAsFloat("labelFontSizes");
    const float titleRight = titleLeft + float(std::strlen("Choose Map to load")) * titleGlyph;
    EXPECT_GE(titleLeft, panelLeft + margin);
    EXPECT_LE(titleRight, panelRight - margin);
}

TEST(ShippedMenuLayout, TheLevelTimeRowHasItsLabelInTheLabelsColumn)
{
    ConfigFile layout((sourceData + "/cfg/menu_levelFinished.cfg").c_str());
    ASSERT_TRUE(layout.variableExists("timeLabel_x"));
    EXPECT_EQ(layout.getVarAsInt("timeLabel_x"), layout.getVarAsInt("waterScoreLabel_x"));
    EXPECT_EQ(layout.getVarAsInt("timeLabel_y"), layout.getVarAsInt("timeDisplay_y"));
    const float glyph = layout.getVarAsFloat("labelFontSizes");
    const float labelRight = layout.getVarAsFloat("timeLabel_x") + float(std::strlen("Level time:")) * glyph;
    EXPECT_LE(labelRight, layout.getVarAsFloat("timeDisplay_x"));
}

} // namespace
