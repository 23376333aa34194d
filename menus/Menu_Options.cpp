/*
 * Builds the options screen with three off/on switches and a six-level quality chooser, and keeps
 * them in step with the running window, audio and textures. The constructor and every reset call
 * detectSettings, which maps the current state onto chooser options and then calls commitSettings.
 * The back button commits again before it returns to the previous menu. Committing changes only
 * what differs, so an unchanged quality level reloads nothing. The static chooser pointers are the
 * shared state, and every function checks each of them for null because the destructor clears
 * them.
 */
#include "menus/Menu_Options.h"

#include "audio/MusicSystem.h"
#include "audio/SoundSystem.h"
#include "engine/CallTrace.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "engine/SplashScreen.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiOptionChooser.h"
#include "level/LevelGeometryRenderer.h"
#include "menus/GameMenus.h"
#include "menus/MenuBuilder.h"

// The four tables are read together by the quality chooser's option index, so they must keep the
// same order and all hold qualityLevelCount entries.
const char* const Menu_Options::qualityNames[Menu_Options::qualityLevelCount] = {
    "very low", "low", "normal", "high", "very high", "best"};
// Levels 2 to 5 share detail 0 and differ only in samples and anisotropy, so detectSettings tells
// them apart by the sample count alone.
const unsigned Menu_Options::qualityDetailLevels[Menu_Options::qualityLevelCount] = {2, 1, 0, 0, 0, 0};
const int Menu_Options::qualitySamples[Menu_Options::qualityLevelCount] = {1, 1, 1, 2, 4, 8};
const unsigned Menu_Options::qualityAnisotropy[Menu_Options::qualityLevelCount] = {1, 1, 1, 2, 4, 8};

GuiOptionChooser* Menu_Options::fullscreenChooser = nullptr;
GuiOptionChooser* Menu_Options::musicChooser = nullptr;
GuiOptionChooser* Menu_Options::soundChooser = nullptr;
GuiOptionChooser* Menu_Options::graphicQualityChooser = nullptr;

namespace
{

// Option 0 is "off" and option 1 is "on"; the commit treats any nonzero option as on.
GuiOptionChooser* makeSwitch(MenuBuilder& build, const char* name)
{
    TRACE("makeSwitch");
    GuiOptionChooser* chooser = new GuiOptionChooser();
    chooser->addOption("off");
    chooser->addOption("on");
    build.setupChooser(chooser, name, 1);
    chooser->setOverSound(build.menuString("optionChooserSound_over"));
    chooser->setClickedSound(build.menuString("optionChooserSound_clicked"));
    build.screen->addWidget(chooser);
    return chooser;
}

} // namespace

Menu_Options::Menu_Options()
{
    TRACE("Menu_Options::Menu_Options");
    clearScreen = false;
    swapBuffers = false;
    MenuBuilder build(this, "cfg\\menu_options.cfg");
    build.addPanel();
    build.addLogo();
    build.addLabel("fullscreenLabel", "Fullscreen", "labelFontSizes");
    build.addLabel("musicLabel", "Music", "labelFontSizes");
    build.addLabel("soundLabel", "Sound", "labelFontSizes");
    build.addLabel("graphicQualityLabel", "Graphic quality", "labelFontSizes");

    fullscreenChooser = makeSwitch(build, "fullscreenChooser");
    setDefaultFocusWidget(fullscreenChooser);
    musicChooser = makeSwitch(build, "musicChooser");
    soundChooser = makeSwitch(build, "soundChooser");

    graphicQualityChooser = new GuiOptionChooser();
    for (const char* name : qualityNames)
        graphicQualityChooser->addOption(name);
    build.setupChooser(graphicQualityChooser, "graphicQualityChooser", qualityLevelCount - 1);
    graphicQualityChooser->setOverSound(build.menuString("optionChooserSound_over"));
    graphicQualityChooser->setClickedSound(build.menuString("optionChooserSound_clicked"));
    addWidget(graphicQualityChooser);

    GuiAnimatedButton* back = build.addButton("backButton", backButton_clicked, backButton_pressed);
    setDefaultFocusWidget(back);

    GuiWidget* column[] = {fullscreenChooser, musicChooser, soundChooser, graphicQualityChooser, back};
    MenuBuilder::linkColumn(column, sizeof(column) / sizeof(column[0]));

    // Runs last because it sets every chooser made above; its commit then applies whatever the
    // choosers end up showing.
    detectSettings();
}

Menu_Options::~Menu_Options()
{
    TRACE("Menu_Options::~Menu_Options");
    // The screen deletes the choosers; nothing may reach them afterwards.
    fullscreenChooser = nullptr;
    musicChooser = nullptr;
    soundChooser = nullptr;
    graphicQualityChooser = nullptr;
}

void Menu_Options::reset()
{
    TRACE("Menu_Options::reset");
    detectSettings();
    GuiScreen::reset();
}

void Menu_Options::detectSettings()
{
    TRACE("Menu_Options::detectSettings");
    if (graphicQualityChooser)
    {
        // At detail 0, 8 or more samples give option 5, 4 to 7 give 4, 2 or 3 give 3, and 1 gives
        // 2; for example, 6 samples read as "very high". Any other detail level leaves the chooser
        // as it was set up, and the commit below applies that level.
        int samples = GLWindow::getAntiAliasingMode();
        switch (GLTextureManager::textureDetailLevel)
        {
        case 2:
            graphicQualityChooser->setCurrentOption(0);
            break;
        case 1:
            graphicQualityChooser->setCurrentOption(1);
            break;
        case 0:
            if (samples > 7)
                graphicQualityChooser->setCurrentOption(5);
            else if (samples > 3)
                graphicQualityChooser->setCurrentOption(4);
            else if (samples > 1)
                graphicQualityChooser->setCurrentOption(3);
            else
                graphicQualityChooser->setCurrentOption(2);
            break;
        default:
            break;
        }
    }
    if (fullscreenChooser)
        fullscreenChooser->setCurrentOption(GLWindow::isFullscreen() ? 1 : 0);
    if (soundChooser)
        soundChooser->setCurrentOption(SoundSystem::volume != 0.0f ? 1 : 0);
    if (musicChooser)
        musicChooser->setCurrentOption(MusicSystem::getVolume() != 0 ? 1 : 0);
    // Committing straight after detection applies any reading that does not match the running
    // state exactly.
    commitSettings();
}

void Menu_Options::commitSettings()
{
    TRACE("Menu_Options::commitSettings");
    if (fullscreenChooser)
    {
        bool wantFullscreen = fullscreenChooser->currentOption != 0;
        // Going full screen uses the screen's own size, while leaving it always uses a fixed 800
        // by 600 window.
        if (wantFullscreen && !GLWindow::isFullscreen())
            GLWindow::setFullscreen(true, GLWindow::getScreenWidth(), GLWindow::getScreenHeight());
        else if (!wantFullscreen && GLWindow::isFullscreen())
            GLWindow::setFullscreen(false, 800, 600);
    }
    if (soundChooser)
        SoundSystem::setVolume(soundChooser->currentOption != 0 ? 1.0f : 0.0f);
    if (musicChooser)
        MusicSystem::setVolume(musicChooser->currentOption != 0 ? 255 : 0);

    if (!graphicQualityChooser)
        return;
    unsigned level = graphicQualityChooser->currentOption;
    // An option past the tables is not applied.
    if (level >= qualityLevelCount)
        return;
    unsigned detail = qualityDetailLevels[level];
    int samples = qualitySamples[level];
    unsigned anisotropy = qualityAnisotropy[level];
    // The sample count changes first: a new count re-creates the window and
    // its context, which the loading screen then draws into while the
    // textures and the level's display lists are made anew in that context.
    if (GLTextureManager::textureDetailLevel != detail)
    {
        GLWindow::setAntiAliasingMode(samples);
        SplashScreen::run();
        // A new detail level replaces the texture reload used in the branch below.
        GLTextureManager::setTextureDetailLevel(detail);
        LevelGeometryRenderer::initialise();
        SplashScreen::stop();
    }
    else if (GLWindow::getAntiAliasingMode() != samples)
    {
        // The detail is unchanged but the sample count differs, so the textures are reloaded at
        // their current detail in the new context.
        GLWindow::setAntiAliasingMode(samples);
        SplashScreen::run();
        GLTextureManager::reloadAllTextures();
        LevelGeometryRenderer::initialise();
        SplashScreen::stop();
    }
    // Anisotropy is set on every commit; "high" (level 3), for example, means detail 0, 2 samples
    // and anisotropy 2.
    GLTextureManager::setAnisotropicFilteringLevel(anisotropy);
}

void Menu_Options::leave()
{
    TRACE("Menu_Options::leave");
    // The choosers are applied before the menu changes, while the screen and its choosers still
    // exist.
    commitSettings();
    GameMenus::setCurrentMenu(GameMenus::getLastMenu());
}

bool Menu_Options::backButton_clicked(GuiWidget*, int, int, int)
{
    TRACE("Menu_Options::backButton_clicked");
    leave();
    return true;
}

bool Menu_Options::backButton_pressed(GuiWidget*, unsigned key)
{
    TRACE("Menu_Options::backButton_pressed");
    // Other keys return false and leave the screen open.
    if (!MenuBuilder::isActivationKey(key))
        return false;
    leave();
    return true;
}
