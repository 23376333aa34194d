/*
 * Builds the level-finished screen and runs its continue action. The constructor reads
 * cfg\menu_levelFinished.cfg once and lays out the water gauge, the background, the labels and a
 * chain of counting figures. reset() scales the water ramps to the particles left before the
 * screen's own reset. continueAction records the score, requests a restart and switches menus, and
 * a static flag keeps it from running more than once per showing.
 */
#include "menus/Menu_LevelFinished.h"

#include "engine/CallTrace.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiImage.h"
#include "gui/GuiLabel.h"
#include "gui/GuiLevelTimeDisplay.h"
#include "gui/GuiScoreLabel.h"
#include "gui/GuiWaterLevel.h"
#include "menus/GameMenus.h"
#include "menus/HighScores.h"
#include "menus/MenuBuilder.h"

// Shared by every instance; it is cleared in the constructor and in reset(), and set by
// continueAction.
bool Menu_LevelFinished::continueHandled = false;

namespace
{

// The particle count of a full gauge: a level finished with 64 particles gives a share of 0.5.
const float fullWater = 128.0f;
// Lower bound on the water ramp time, so a file value of zero or below never reaches the ramps.
const float minimumWaterRampUpTime = 0.0001f;

// Sets the font, the shared size labelFontSizes and the text style, then the position from name_x
// and name_y; e.g. "timeLabel" reads timeLabel_x and timeLabel_y.
template <class Widget> void styleText(MenuBuilder& build, Widget* widget, const char* name)
{
    TRACE("styleText");
    widget->setFont(build.getFont());
    widget->setFontSize(build.menuFloat("labelFontSizes"));
    build.applyTextStyle(widget);
    widget->setPosition(build.menuInt(std::string(name) + "_x"), build.menuInt(std::string(name) + "_y"));
}

GuiLabel* addTextLabel(MenuBuilder& build, const char* name, const char* text)
{
    TRACE("addTextLabel");
    GuiLabel* label = new GuiLabel();
    label->setText(text);
    styleText(build, label, name);
    build.screen->addWidget(label);
    return label;
}

// A counting figure: score is called for its value, predecessor is the figure it is chained after,
// and soundKey names the menu-file key that holds its sound.
GuiScoreLabel* addScoreCount(MenuBuilder& build, const char* name, uint32_t (*score)(), GuiScoreLabel* predecessor,
                             float rampUpTime, const char* soundKey)
{
    TRACE("addScoreCount");
    GuiScoreLabel* count = new GuiScoreLabel();
    count->scoreFunction = score;
    count->predecessor = predecessor;
    count->setRampUpTime(rampUpTime);
    count->setRampUpSound(build.menuString(soundKey));
    styleText(build, count, name);
    build.screen->addWidget(count);
    return count;
}

} // namespace

Menu_LevelFinished::Menu_LevelFinished() : waterRampUpTime(minimumWaterRampUpTime), waterScoreCount(nullptr), waterLevel(nullptr)
{
    TRACE("Menu_LevelFinished::Menu_LevelFinished");
    // Unlike the menus drawn over the level, this screen clears, and it clears to black.
    clearColor[0] = 0.0f;
    clearColor[1] = 0.0f;
    clearColor[2] = 0.0f;
    clearScreen = true;
    swapBuffers = false;
    continueHandled = false;
    MenuBuilder build(this, "cfg\\menu_levelFinished.cfg");

    // A value of 0 or below, e.g. -1, becomes 0.0001.
    waterRampUpTime = build.menuFloat("waterRampUpTime");
    if (waterRampUpTime < minimumWaterRampUpTime)
        waterRampUpTime = minimumWaterRampUpTime;

    waterLevel = new GuiWaterLevel();
    waterLevel->setSize(build.menuInt("waterLevel_w"), build.menuInt("waterLevel_h"));
    waterLevel->setPosition(build.menuInt("waterLevel_x"), build.menuInt("waterLevel_y"));
    waterLevel->enabled = false;
    waterLevel->setRampUpTimePerParticle(waterRampUpTime);
    addWidget(waterLevel);

    GuiImage* background = new GuiImage();
    background->setImage(build.menuString("backgroundImage"));
    background->setPosition(0, 0);
    // The background covers 800 by 600 from the origin; only the portion of the picture it shows
    // comes from the file.
    background->setSize(800, 600);
    background->setImagePortion(build.menuFloat("backgroundImage_x"), build.menuFloat("backgroundImage_y"),
                                build.menuFloat("backgroundImage_w"), build.menuFloat("backgroundImage_h"));
    background->enabled = false;
    addWidget(background);

    addTextLabel(build, "waterScoreLabel", "Water score:");
    // The first figure of the chain has no predecessor; it counts over waterRampUpTime until
    // reset() rescales it.
    waterScoreCount =
        addScoreCount(build, "waterScoreCount", GameRules::getWaterScore, nullptr, waterRampUpTime, "waterRampUpSound");

    float timeRampUpTime = build.menuFloat("timeRampUpTime");
    GuiLevelTimeDisplay* time = new GuiLevelTimeDisplay();
    time->setPosition(build.menuInt("timeDisplay_x"), build.menuInt("timeDisplay_y"));
    time->setSize(build.menuInt("timeDisplay_w"), build.menuInt("timeDisplay_h"));
    time->setRampUpTime(timeRampUpTime);
    time->setFont(build.getFont());
    // The time display takes its font size and its shadow from the general file's time-display and
    // button keys, not from the text style's shadow.
    time->setFontSize(build.generalFloat("timeDisplay_fontSize"));
    time->setColor(build.textColor[0], build.textColor[1], build.textColor[2], build.textColor[3]);
    time->dropShadow = true;
    time->setDropShadowColor(build.generalFloat("buttonDropShadowColor_r"), build.generalFloat("buttonDropShadowColor_g"),
                             build.generalFloat("buttonDropShadowColor_b"), build.generalFloat("buttonDropShadowColor_a"));
    time->setDropShadowOffset(build.generalFloat("buttonDropShadowOffset_x"),
                              build.generalFloat("buttonDropShadowOffset_y"));
    time->predecessor = waterScoreCount;
    addWidget(time);

    addTextLabel(build, "timeScoreLabel", "Time  score:");
    // Like the time display, the time score follows the water figure.
    GuiScoreLabel* timeScoreCount = addScoreCount(build, "timeScoreCount", GameRules::getTimeScore, waterScoreCount,
                                                  timeRampUpTime, "timeRampUpSound");
    addTextLabel(build, "totalScoreLabel", "Total score:");
    // The total follows the time score and is the last figure of the chain.
    addScoreCount(build, "totalScoreCount", GameRules::getTotalScore, timeScoreCount, build.menuFloat("totalRampUpTime"),
                  "totalRampUpSound");

    GuiAnimatedButton* continueButton =
        build.addButton("continueButton", continueButton_clicked, continueButton_pressed);
    setDefaultFocusWidget(continueButton);

    // The level time has a row of its own among the figures; a label names
    // it where the menu file places one. Added last, so the widgets before
    // it keep their places.
    if (build.menu.variableExists("timeLabel_x"))
        addTextLabel(build, "timeLabel", "Level time:");
}

Menu_LevelFinished::~Menu_LevelFinished()
{
    TRACE("Menu_LevelFinished::~Menu_LevelFinished");
}

void Menu_LevelFinished::reset()
{
    TRACE("Menu_LevelFinished::reset");
    continueHandled = false;
    // E.g. 96 particles left give 0.75, so a 2 s water ramp sets both the figure's ramp and the
    // gauge's ramp to 1.5.
    float share = float(GameRules::getParticleCount()) / fullWater;
    if (waterScoreCount)
        waterScoreCount->setRampUpTime(waterRampUpTime * share);
    if (waterLevel)
        waterLevel->setRampUpTimePerParticle(share * waterRampUpTime);
    // Called last, after the ramps are set, because this reset restarts the counts.
    GuiScreen::reset();
}

void Menu_LevelFinished::continueAction(GuiWidget* widget)
{
    TRACE("Menu_LevelFinished::continueAction");
    // Without this check, a click and a key, or a second click, would record the score and switch
    // menus twice.
    if (continueHandled)
        return;
    GuiScreen* screen = widget ? widget->owner : nullptr;
    // The name entry redraws this screen behind itself, and every redraw
    // runs the screen's due callbacks: none may be left to run then.
    if (screen)
        screen->clearDelayedEvents();
    HighScores::checkScore(GameRules::getTotalScore(), screen);
    Game::restartRequested = 1;
    continueHandled = true;
    // Main first, then the high scores, so the main menu is the one shown before the table and the
    // table's back button leads to it.
    GameMenus::setCurrentMenu(GameMenus::MENU_MAIN);
    GameMenus::setCurrentMenu(GameMenus::MENU_HIGHSCORES);
}

bool Menu_LevelFinished::continueButton_clicked(GuiWidget* widget, int, int, int)
{
    TRACE("Menu_LevelFinished::continueButton_clicked");
    continueAction(widget);
    return true;
}

// Acts on Enter or Space only; other keys return false.
bool Menu_LevelFinished::continueButton_pressed(GuiWidget* widget, unsigned key)
{
    TRACE("Menu_LevelFinished::continueButton_pressed");
    if (!MenuBuilder::isActivationKey(key))
        return false;
    continueAction(widget);
    return true;
}
