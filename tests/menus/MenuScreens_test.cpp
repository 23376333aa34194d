/*
 * Checks that GameMenus::initialise builds each menu from the configuration, text and map files
 * written by the MenuTest fixture. It checks the widget order, positions and styles, the keyboard
 * focus links, and what each button's callback does to the current menu, the Game request flags
 * and the master volume. Widgets are reached by their position in a screen's list, and menus by
 * their 1-based id. Each test writes any extra files before calling initialise, because the menus
 * read them only then. Tests that rebuild the menus with other files or settings call shutdown
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundSystem.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "game/Game.h"
#include "gui/GuiHighScores.h"
#include "gui/GuiImage.h"
#include "gui/GuiLabel.h"
#include "gui/GuiOptionChooser.h"
#include "gui/GuiTextBox.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"
#include "menus/Menu_LoadMap.h"
#include "menus/Menu_Options.h"
#include "tests/menus/MenuTestHelpers.h"

namespace
{

using namespace menutest;

TEST_F(MenuTest, TheMainMenuIsBuiltFromItsFiles)
{
    GameMenus::initialise();
    GuiScreen* main = menu(1);
    ASSERT_EQ(main->widgets.size(), 8u);
    // The logo is centred on (logo_x, logo_y) at its texture's size.
    GuiImage* logo = widgetAt<GuiImage>(main, 0);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->x, 350);
    EXPECT_EQ(logo->y, 40);
    EXPECT_EQ(logo->width, 100);
    EXPECT_EQ(logo->height, 40);
    // Positions 1 to 7 hold the main file's seven buttons in their listed order. The fixture puts
    // button i at y 120+50*i, the first at 170, with buttonKeys' default 200 by 40 size.
    for (size_t i = 1; i < 8; ++i)
    {
        GuiAnimatedButton* button = widgetAt<GuiAnimatedButton>(main, i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->x, 300);
        EXPECT_EQ(button->y, 120 + 50 * int(i));
        EXPECT_EQ(button->width, 200);
        EXPECT_EQ(button->height, 40);
        EXPECT_EQ(button->framesOutOfFocus.size(), 1u);
        // The frame rate comes from menuAnimationSpeeds, and the shadow offsets and alpha come
        // from the buttonDropShadow keys of the general file.
        EXPECT_FLOAT_EQ(button->frameRate, 12.0f);
        EXPECT_TRUE(button->dropShadow);
        EXPECT_FLOAT_EQ(button->dropShadowOffsetX, 4.0f);
        EXPECT_FLOAT_EQ(button->dropShadowOffsetY, 5.0f);
        EXPECT_FLOAT_EQ(button->dropShadowColor[3], 0.25f);
        EXPECT_NE(button->clickedSound, nullptr);
        EXPECT_NE(button->overSound, nullptr);
        EXPECT_EQ(button->mousePressedDelay, 0.8f);
        EXPECT_EQ(button->keyboardPressedDelay, 0.8f);
        // No release callback is set, so each button acts on its press callback alone.
        EXPECT_EQ(button->mouseReleasedCallback, nullptr);
    }
    EXPECT_EQ(main->defaultFocusWidget, widgetAt(main, 1));
}

// Every button of the main and in-game menus: which menu it shows. Any mouse
// button acts, the keys only with Enter or Space.
TEST_F(MenuTest, MainAndInGameButtonsShowTheirMenus)
{
    GameMenus::initialise();
    struct Case
    {
        int menuId;
        size_t widget;
        int shows;
    };
    // Each row is menu id, widget position and the menu shown after the press. For example, {1, 2,
    // 7} is the main menu's load button opening the map menu (7). {2, 1, 0} is the in-game
    // continue button closing all menus. {2, 2, 10} is the restart button opening the restart
    // question.
    const Case cases[] = {
        {1, 2, 7}, {1, 3, 3}, {1, 4, 5}, {1, 5, 4}, {1, 6, 8}, {1, 7, 6},
        {2, 1, 0}, {2, 2, 10}, {2, 3, 7}, {2, 4, 3}, {2, 5, 5}, {2, 6, 4}, {2, 7, 8}, {2, 8, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("menu " + std::to_string(c.menuId) + " widget " + std::to_string(c.widget));
        GuiWidget* button = widgetAt(menu(c.menuId), c.widget);
        ASSERT_NE(button, nullptr);
        // Mouse buttons 1, 2 and 4 all act. The menu is reset before each press so every press
        // starts from the menu that owns the button.
        for (int mouseButton : {1, 2, 4})
        {
            GameMenus::setCurrentMenu(c.menuId);
            EXPECT_TRUE(button->mousePressedCallback(button, 0, 0, mouseButton));
            EXPECT_EQ(GameMenus::getCurrentMenu(), c.shows);
        }
        for (unsigned key : {keyEnter, keySpace})
        {
            GameMenus::setCurrentMenu(c.menuId);
            EXPECT_TRUE(button->keyboardPressedCallback(button, key));
            EXPECT_EQ(GameMenus::getCurrentMenu(), c.shows);
        }
        // Tab, Escape and an ordinary letter code make the callback return false and leave the
        // current menu unchanged.
        for (unsigned key : {keyTab, keyEscape, 65u})
        {
            GameMenus::setCurrentMenu(c.menuId);
            EXPECT_FALSE(button->keyboardPressedCallback(button, key));
            EXPECT_EQ(GameMenus::getCurrentMenu(), c.menuId);
        }
    }
}

TEST_F(MenuTest, StartingTheLevelClosesTheMenus)
{
    GameMenus::initialise();
    GameMenus::setCurrentMenu(1);
    // Widget 1 of the main menu is the start button. Starting closes every menu (0) and stops the
    // menu background sound.
    GuiWidget* start = widgetAt(menu(1), 1);
    EXPECT_TRUE(start->keyboardPressedCallback(start, keySpace));
    EXPECT_EQ(GameMenus::getCurrentMenu(), 0);
    EXPECT_FALSE(GameMenus::menuBgSound->isPlaying());
}

// Pressing Enter on a focused button acts 0.8 s later; a second press in
// the meantime is dropped by the first action's true result.
TEST_F(MenuTest, AButtonActsWhenItsDelayHasPassed)
{
    GameMenus::initialise();
    GameMenus::setCurrentMenu(1);
    GuiScreen* main = menu(1);
    main->keyboardPressed(keyDown); // focuses the start button only
    main->keyboardPressed(keyDown); // the load button
    main->keyboardPressed(keyEnter);
    main->keyboardPressed(keyDown); // the options button
    main->keyboardPressed(keySpace);
    // 0.79 s is just under the 0.8 s press delay set on every main-menu button, so nothing has
    // happened yet. The next 0.02 s brings the total to 0.81 s and the queued action runs.
    passTime(main, 0.79f);
    EXPECT_EQ(GameMenus::getCurrentMenu(), 1);
    passTime(main, 0.02f);
    EXPECT_EQ(GameMenus::getCurrentMenu(), 7); // the load button's action, not the options'
}

TEST_F(MenuTest, KeyLinksOfTheMainAndInGameMenus)
{
    GameMenus::initialise();
    for (int id : {1, 2})
    {
        GuiScreen* screen = menu(id);
        // Position 0 is the logo, so count is 7 on the main menu and 8 on the in-game menu.
        size_t count = screen->widgets.size() - 1; // the buttons after the logo
        for (size_t i = 1; i <= count; ++i)
        {
            SCOPED_TRACE("menu " + std::to_string(id) + " button " + std::to_string(i));
            GuiWidget* button = widgetAt(screen, i);
            std::map<int, GuiWidget*> expected;
            // Up links to the previous button and Down to the next, except at the ends. Tab wraps
            // from the last button back to position 1. For the main menu, button 7 has Up to 6 and
            // Tab to 1, and no Down.
            if (i > 1)
                expected[int(keyUp)] = widgetAt(screen, i - 1);
            if (i < count)
                expected[int(keyDown)] = widgetAt(screen, i + 1);
            expected[int(keyTab)] = widgetAt(screen, i < count ? i + 1 : 1);
            EXPECT_EQ(button->focusTraversal, expected);
        }
    }
}

TEST_F(MenuTest, QuestionsAnswerYesAndNo)
{
    GameMenus::initialise();
    for (int id : {6, 10})
    {
        SCOPED_TRACE("menu " + std::to_string(id));
        GuiScreen* question = menu(id);
        // The widgets are the logo, the label, yes and no, in that order.
        ASSERT_EQ(question->widgets.size(), 4u);
        GuiLabel* label = widgetAt<GuiLabel>(question, 1);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, id == 6 ? "Quit game: are you sure?" : "Restart game: are you sure?");
        // The sizes come from quitLabel_fontSize 20 and restartLabel_fontSize 24. The red value
        // 0.9 and shadow offset 3 come from menuFontColor_r and textDropShadowOffset_y.
        EXPECT_FLOAT_EQ(label->fontSize, id == 6 ? 20.0f : 24.0f);
        EXPECT_FLOAT_EQ(label->color[0], 0.9f);
        EXPECT_TRUE(label->dropShadow);
        EXPECT_FLOAT_EQ(label->dropShadowOffsetY, 3.0f);
        GuiAnimatedButton* yes = widgetAt<GuiAnimatedButton>(question, 2);
        GuiAnimatedButton* no = widgetAt<GuiAnimatedButton>(question, 3);
        EXPECT_EQ(question->defaultFocusWidget, no);
        // Focus starts on No. Tab moves between the two buttons, Left moves from No to Yes, and
        // Right moves from Yes to No.
        EXPECT_EQ(no->focusTraversal, (std::map<int, GuiWidget*>{{int(keyTab), yes}, {int(keyLeft), yes}}));
        EXPECT_EQ(yes->focusTraversal, (std::map<int, GuiWidget*>{{int(keyTab), no}, {int(keyRight), no}}));

        // No: the button shows its in-focus look from frame 0 and the
        // previous menu returns.
        GameMenus::setCurrentMenu(2);
        // Entering from menu 2 makes 2 the menu that No goes back to.
        GameMenus::setCurrentMenu(id);
        // A non-default state and frame are set first, so the test can see the press reset them to
        // 1 and 0.
        no->state = 2;
        no->currentFrame = 3;
        EXPECT_TRUE(no->mousePressedCallback(no, 5, 5, 2));
        EXPECT_EQ(no->state, 1u);
        EXPECT_EQ(no->currentFrame, 0u);
        EXPECT_EQ(GameMenus::getCurrentMenu(), 2);
        EXPECT_FALSE(Game::stopRequested);
        EXPECT_FALSE(Game::restartRequested);
        // An arrow key is not an activation key, so the callback returns false and the menu stays
        // at 2.
        EXPECT_FALSE(no->keyboardPressedCallback(no, keyDown));
        EXPECT_EQ(GameMenus::getCurrentMenu(), 2);
    }

    GameMenus::setCurrentMenu(6);
    GuiWidget* quitYes = widgetAt(menu(6), 2);
    // Yes on the quit question sets Game::stopRequested.
    EXPECT_TRUE(quitYes->keyboardPressedCallback(quitYes, keyEnter));
    EXPECT_TRUE(Game::stopRequested);

    GameMenus::setCurrentMenu(10);
    GuiWidget* restartYes = widgetAt(menu(10), 2);
    EXPECT_TRUE(restartYes->keyboardPressedCallback(restartYes, keySpace));
    EXPECT_TRUE(Game::restartRequested);
    // Yes on the restart question sets Game::restartRequested and also closes every menu.
    EXPECT_EQ(GameMenus::getCurrentMenu(), 0);
    // A callback given no widget skips the button's restore.
    GameMenus::setCurrentMenu(10);
    EXPECT_TRUE(restartYes->mousePressedCallback(nullptr, 0, 0, 1));
    // The restart action still runs without a widget and closes the menus.
    EXPECT_EQ(GameMenus::getCurrentMenu(), 0);
}

TEST_F(MenuTest, TextFilesAreReadUpToTheirFirstNulByte)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // Each row gives the file's bytes and the text expected back. Reading stops at the first NUL,
    // so "ab\0cd" gives "ab". CR and LF bytes are returned unchanged, and an empty file gives an
    // empty string.
    const Case cases[] = {
        {"one byte", "a", ""},
        {"two bytes", "ab", "ab"},
        {"nul inside", std::string("ab\0cd", 5), "ab"},
        {"line ends kept", "a\r\nb\n", "a\r\nb\n"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
    {
        write("txt/file.txt", c.bytes);
        // The file is written with '/' but asked for with a backslash, and readTextFile finds it
        // under the folder the test wrote.
        EXPECT_EQ(MenuBuilder::readTextFile("txt\\file.txt"), c.text) << c.name;
    }
    // A missing file and an empty path both give an empty string rather than failing.
    EXPECT_EQ(MenuBuilder::readTextFile("txt\\missing.txt"), "");
    EXPECT_EQ(MenuBuilder::readTextFile(""), "");
}

TEST_F(MenuTest, CreditsAndInstructionsWrapTheirTextAtTheBoxWidth)
{
    write("txt/credits.txt", "ab cd");
    write("txt/instructions.txt", "one\r\ntwo\n");
    write("cfg/menu_credits.cfg", "creditsText_text = txt\\credits.txt\ncreditsText_fontSize = 10\n"
                                  "creditsText_x = 50\ncreditsText_y = 60\ncreditsText_w = 30.9\n" +
                                      buttonKeys("backButton", 300, 500));
    // The file name here differs in letter case from the file written as txt/instructions.txt, and
    // it is still found.
    write("cfg/menu_instructions.cfg", "instructionsText_text = TXT\\Instructions.TXT\ninstructionsText_fontSize = 2\n"
                                       "instructionsText_x = 40\ninstructionsText_y = 70\ninstructionsText_w = 400\n" +
                                           buttonKeys("backButton", 300, 500));
    GameMenus::initialise();

    GuiTextBox* credits = widgetAt<GuiTextBox>(menu(8), 2);
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->centered);
    // The configured width 30.9 is cut to 30.
    EXPECT_EQ(credits->width, 30);
    EXPECT_EQ(credits->x, 50);
    // At width 30 and font size 10, "ab cd" breaks after the space.
    EXPECT_EQ(credits->lines, (std::vector<std::string>{"ab ", "cd"}));
    // Position 1 on both text menus is the back button and position 2 is the text box.
    EXPECT_EQ(menu(8)->defaultFocusWidget, widgetAt(menu(8), 1));

    GuiTextBox* instructions = widgetAt<GuiTextBox>(menu(5), 2);
    ASSERT_NE(instructions, nullptr);
    EXPECT_FALSE(instructions->centered);
    EXPECT_FLOAT_EQ(instructions->fontSize, 4.0f); // raised to the smallest size
    // The expected lines split the CR from the LF that follows it and keep each line end on its
    // line.
    EXPECT_EQ(instructions->lines, (std::vector<std::string>{"one\r", "\n", "two\n"}));

    // Back returns to the menu shown before, with any mouse button.
    GameMenus::setCurrentMenu(2);
    GameMenus::setCurrentMenu(5);
    GuiWidget* back = widgetAt(menu(5), 1);
    EXPECT_TRUE(back->mousePressedCallback(back, 0, 0, 4));
    EXPECT_EQ(GameMenus::getCurrentMenu(), 2);
}

TEST_F(MenuTest, TheHighScoreMenuListsTheTableUnderTheLogo)
{
    write("cfg/menu_highScores.cfg", "highScores_x = 120\nhighScores_y = 150\nhighScores_entryFontSize = 3\n"
                                     "highScores_titleFontSize = 28\n" +
                                         buttonKeys("backButton", 300, 500));
    GameMenus::initialise();
    GuiScreen* screen = menu(4);
    // The widgets are the score list, the logo and the back button.
    ASSERT_EQ(screen->widgets.size(), 3u);
    GuiHighScores* list = widgetAt<GuiHighScores>(screen, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->x, 120);
    EXPECT_EQ(list->y, 150);
    EXPECT_FLOAT_EQ(list->titleFontSize, 28.0f);
    // The configured entry size 3 is ignored, leaving 16.
    EXPECT_FLOAT_EQ(list->entryFontSize, 16.0f); // a size below 4 is ignored
    EXPECT_TRUE(list->dropShadow);
    // The green value 0.8 comes from menuFontColor_g in the general file.
    EXPECT_FLOAT_EQ(list->color[1], 0.8f);
    EXPECT_NE(widgetAt<GuiImage>(screen, 1), nullptr);
    EXPECT_EQ(screen->defaultFocusWidget, widgetAt(screen, 2));
    // The logo takes no part in keyboard focus.
    EXPECT_TRUE(widgetAt(screen, 1)->focusTraversal.empty());
}

TEST_F(MenuTest, TheMapMenuListsTheLevelFilesAndRequestsTheChosenOne)
{
    write("cfg/menu_loadMap.cfg", "mapChooser_x = 200\nmapChooser_y = 250\nmapChooser_w = 400\nmapChooser_h = 40\n"
                                  "optionChooserFontSizes = 20\n" +
                                      buttonKeys("loadButton", 300, 350) + buttonKeys("backButton", 300, 420));
    struct Case
    {
        std::vector<std::string> files;
        std::vector<std::string> listed;
        unsigned shown;
    };
    // Each row gives the files placed in maps, the names listed and the option first shown. Only
    // .brel files are listed, in name order, so "b.brel" and "a.brel" list as a then b. In these
    // rows the chooser starts on the last listed name, or on 0 when nothing is listed.
    const Case cases[] = {
        {{"b.brel", "a.brel", "notes.txt"}, {"a.brel", "b.brel"}, 1},
        {{"only.brel"}, {"only.brel"}, 0},
        {{}, {}, 0},
    };
    for (const Case& c : cases)
    {
        // The menus are shut down and the maps folder is recreated, so each case lists only its
        // own files.
        GameMenus::shutdown();
        std::system(("rm -rf '" + folder.file("maps") + "'").c_str());
        folder.makeFolder("maps");
        for (const std::string& name : c.files)
            write("maps/" + name, "x");
        GameMenus::initialise();
        EXPECT_EQ(std::vector<std::string>(Menu_LoadMap::mapList.begin(), Menu_LoadMap::mapList.end()), c.listed);
        ASSERT_NE(Menu_LoadMap::mapChooser, nullptr);
        EXPECT_EQ(Menu_LoadMap::mapChooser->options, c.listed);
        EXPECT_EQ(Menu_LoadMap::mapChooser->currentOption, c.shown);
        EXPECT_EQ(Menu_LoadMap::mapChooser->x, 200);
        EXPECT_FLOAT_EQ(Menu_LoadMap::mapChooser->fontSize, 20.0f);

        GuiScreen* screen = menu(7);
        // On the map menu, position 3 is the load button and position 4 is the back button. They
        // link to each other by Tab and by Down or Up.
        GuiWidget* load = widgetAt(screen, 3);
        GuiWidget* back = widgetAt(screen, 4);
        EXPECT_EQ(screen->defaultFocusWidget, back);
        EXPECT_EQ(load->focusTraversal, (std::map<int, GuiWidget*>{{int(keyDown), back}, {int(keyTab), back}}));
        EXPECT_EQ(back->focusTraversal, (std::map<int, GuiWidget*>{{int(keyUp), load}, {int(keyTab), load}}));

        Game::mapRequested = 0;
        GameMenus::setCurrentMenu(7);
        // Loading sets Game::mapRequested and puts the shown name after "maps\\". An empty list
        // requests "maps\\" alone.
        EXPECT_TRUE(load->mousePressedCallback(load, 0, 0, 2));
        EXPECT_TRUE(Game::mapRequested);
        EXPECT_EQ(Game::requestedMap, "maps\\" + (c.listed.empty() ? std::string() : c.listed[c.shown]));
        EXPECT_EQ(GameMenus::getCurrentMenu(), 7); // the load happens at the end of the frame
    }
    // A chooser past the list's end (not reachable by the player) still
    // requests a name from the list or none.
    Menu_LoadMap::mapChooser->currentOption = 9;
    Menu_LoadMap::requestMap();
    // Option 9 is past both names, so only the "maps\\" prefix is requested.
    EXPECT_EQ(Game::requestedMap, "maps\\");
}

TEST_F(MenuTest, OptionsShowTheSettingsInForce)
{
    write("cfg/menu_options.cfg", "labelFontSizes = 18\n");
    struct Case
    {
        uint32_t detail;
        int samples;
        float soundVolume;
        unsigned quality;
        unsigned sound;
    };
    // Each row is texture detail, antialiasing samples and volume, followed by the expected
    // quality and sound options. Quality options count from very low (0) to best (5). Detail 0
    // with 1 sample gives normal (2), and samples 2, 4 and 8 give high, very high and best. Detail
    // 2 gives very low and detail 1 gives low. Samples 3 gives the same as 2. Any volume above 0,
    // such as 0.5, reads as sound on.
    const Case cases[] = {
        {0, 1, 1.0f, 2, 1}, {2, 1, 0.5f, 0, 1}, {1, 1, 0.0f, 1, 0},
        {0, 2, 1.0f, 3, 1}, {0, 4, 1.0f, 4, 1}, {0, 8, 1.0f, 5, 1}, {0, 3, 1.0f, 3, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("detail " + std::to_string(c.detail) + " samples " + std::to_string(c.samples));
        // The menus are shut down before the settings change, so initialise reads the new values.
        GameMenus::shutdown();
        GLTextureManager::textureDetailLevel = c.detail;
        GLWindow::antiAliasingMode = c.samples;
        SoundSystem::volume = c.soundVolume;
        GameMenus::initialise();
        EXPECT_EQ(Menu_Options::graphicQualityChooser->currentOption, c.quality);
        EXPECT_EQ(Menu_Options::soundChooser->currentOption, c.sound);
        EXPECT_EQ(Menu_Options::fullscreenChooser->currentOption, 0u);
        EXPECT_EQ(Menu_Options::musicChooser->currentOption, 0u); // no music system
        // The detection commits: any master volume becomes 1 or 0.
        EXPECT_EQ(SoundSystem::volume, c.sound ? 1.0f : 0.0f);
    }
    // The default settings are restored before the second half, which reads them again.
    GLTextureManager::textureDetailLevel = 0;
    GLWindow::antiAliasingMode = 1;

    // The player's choice is applied by the back button and nowhere else.
    GameMenus::setCurrentMenu(1);
    GameMenus::setCurrentMenu(3);
    Menu_Options::soundChooser->setCurrentOption(0);
    // Leaving without Back does not apply the choice. Re-entering the menu shows the setting in
    // force again.
    GameMenus::setCurrentMenu(1); // as Escape leaves
    EXPECT_EQ(SoundSystem::volume, 1.0f);
    GameMenus::setCurrentMenu(3);
    EXPECT_EQ(Menu_Options::soundChooser->currentOption, 1u);
    Menu_Options::soundChooser->setCurrentOption(0);
    GuiWidget* back = menu(3)->defaultFocusWidget;
    // Tab on the back button returns false and applies nothing.
    EXPECT_FALSE(back->keyboardPressedCallback(back, keyTab));
    EXPECT_EQ(SoundSystem::volume, 1.0f);
    // Enter applies the off choice, setting the volume to 0, and returns to menu 1.
    EXPECT_TRUE(back->keyboardPressedCallback(back, keyEnter));
    EXPECT_EQ(SoundSystem::volume, 0.0f);
    EXPECT_EQ(GameMenus::getCurrentMenu(), 1);
    // SoundSystem's volume is static, so it is put back for later tests.
    SoundSystem::setVolume(1.0f);
}

TEST_F(MenuTest, OptionsLabelsChoosersAndKeyLinks)
{
    write("cfg/menu_options.cfg", "labelFontSizes = 18\ngraphicQualityChooser_x = 420.7\ngraphicQualityChooser_y = 380\n"
                                  "graphicQualityChooser_w = 300\ngraphicQualityChooser_h = -2\n"
                                  "optionChooserFontSizes = 22\n" +
                                      buttonKeys("backButton", 300, 500));
    GameMenus::initialise();
    GuiScreen* screen = menu(3);
    // The widgets are the logo at 0 and the four labels at 1 to 4. Then come the choosers and the
    // back button, which sits at 9.
    ASSERT_EQ(screen->widgets.size(), 10u);
    const char* labels[] = {"Fullscreen", "Music", "Sound", "Graphic quality"};
    for (size_t i = 0; i < 4; ++i)
    {
        GuiLabel* label = widgetAt<GuiLabel>(screen, 1 + i);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, labels[i]);
        EXPECT_FLOAT_EQ(label->fontSize, 18.0f);
    }
    GuiOptionChooser* quality = Menu_Options::graphicQualityChooser;
    EXPECT_EQ(quality->options, (std::vector<std::string>{"very low", "low", "normal", "high", "very high", "best"}));
    // x 420.7 is cut to 420, and the negative height -2 becomes 0.
    EXPECT_EQ(quality->x, 420);
    EXPECT_EQ(quality->height, 0);
    EXPECT_FLOAT_EQ(quality->fontSize, 22.0f);
    EXPECT_TRUE(quality->dropShadow && quality->leftButton.dropShadow && quality->rightButton.dropShadow);
    EXPECT_EQ(Menu_Options::musicChooser->options, (std::vector<std::string>{"off", "on"}));

    GuiWidget* back = widgetAt(screen, 9);
    EXPECT_EQ(screen->defaultFocusWidget, back);
    // The column lists the focus order from top to bottom. Up and Down follow this order. Tab
    // follows it too and wraps from Back to the fullscreen chooser, which has no Up link.
    GuiWidget* column[] = {Menu_Options::fullscreenChooser, Menu_Options::musicChooser, Menu_Options::soundChooser,
                           quality, back};
    EXPECT_EQ(quality->focusTraversal,
              (std::map<int, GuiWidget*>{{int(keyUp), column[2]}, {int(keyDown), back}, {int(keyTab), back}}));
    EXPECT_EQ(back->focusTraversal, (std::map<int, GuiWidget*>{{int(keyUp), quality}, {int(keyTab), column[0]}}));
    EXPECT_EQ(column[0]->focusTraversal,
              (std::map<int, GuiWidget*>{{int(keyDown), column[1]}, {int(keyTab), column[1]}}));

    // Once the menus are gone, the settings operations find no chooser.
    GameMenus::shutdown();
    EXPECT_EQ(Menu_Options::graphicQualityChooser, nullptr);
    EXPECT_EQ(Menu_Options::soundChooser, nullptr);
    EXPECT_EQ(Menu_LoadMap::mapChooser, nullptr);
    SoundSystem::setVolume(0.5f);
    Menu_Options::detectSettings();
    EXPECT_EQ(SoundSystem::volume, 0.5f);
    SoundSystem::setVolume(1.0f);
}

} // namespace

namespace
{

using namespace menutest;

// A menu whose file names a panel gets it behind every other widget, at the
// configured rectangle, and the pointer passes through it to the buttons.
TEST_F(MenuTest, APanelNamedByTheMenuFileLiesBehindItsWidgets)
{
    writeImage("gfx/panel.tga", 32, 32);
    write("cfg/menu_quitGame.cfg", "panel = gfx\\panel.tga\npanel_x = 56\npanel_y = 190.9\npanel_w = 688\npanel_h = 200\n"
                                   "quitLabel_x = 100\nquitLabel_y = 200\nquitLabel_fontSize = 20\n" +
                                       buttonKeys("yesButton", 100, 300) + buttonKeys("noButton", 400, 300));
    GameMenus::initialise();
    GuiScreen* quit = menu(6);
    // The widgets are the panel, the logo, the label and the yes and no buttons.
    ASSERT_EQ(quit->widgets.size(), 5u);
    GuiImage* panel = widgetAt<GuiImage>(quit, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->x, 56);
    // The configured panel_y 190.9 is cut to 190. The widget keeps the configured 688 by 200 size
    // while its image stays 32 wide.
    EXPECT_EQ(panel->y, 190);
    EXPECT_EQ(panel->width, 688);
    EXPECT_EQ(panel->height, 200);
    EXPECT_EQ(panel->image.width, 32);
    // The panel is disabled, so pointer movement passes through it.
    EXPECT_FALSE(panel->enabled);
    EXPECT_NE(widgetAt<GuiImage>(quit, 1), nullptr) << "the logo follows";
    EXPECT_NE(widgetAt<GuiLabel>(quit, 2), nullptr);

    // Over the yes button, which lies on the panel, the pointer finds the button.
    GameMenus::setCurrentMenu(6);
    GuiWidget* yes = widgetAt(quit, 3);
    quit->mouseMoved(yes->x + 5, yes->y + 5);
    EXPECT_EQ(quit->focusedWidget, yes);
    // Over the panel alone it finds nothing.
    quit->mouseMoved(60, 380);
    EXPECT_EQ(quit->focusedWidget, nullptr);

    // Menus whose files name no panel have none.
    EXPECT_EQ(menu(10)->widgets.size(), 4u);
    EXPECT_EQ(menu(1)->widgets.size(), 8u);
}

} // namespace
