/*
 * Describes, as tables the tests walk, what the game reads from each shipped configuration file.
 * Small builders (number, integer, boolean, file, frames) each make one Key. Appenders such as
 * colour, button, place, rectangle, panel and chooserArrows push the key families that repeat
 * across menus. menuFiles assembles the menu files, and configFiles starts from that list and
 * appends the other files after it. emitterGroups and fixedFiles are separate lists for the
 * emitter settings and for files the program names itself, and upper gives the letter-case-free
 * form the tests use to compare names.
 */
#pragma once
// What the game reads from each shipped configuration file: every key with
// the kind of value its reader takes and the range in which the game works.
// Shared by the configuration test and the file-name walk.

#include <string>
#include <vector>

namespace shipped
{

// Only Number and Integer are checked against lo and hi. Boolean, File and FrameSet values are
// judged by the form of the string alone.
enum class Kind
{
    Number,    // a decimal number within [lo, hi] (open ends where noted)
    Integer,   // a whole number within [lo, hi]
    Boolean,   // "true" or "false"
    File,      // the name of a file of the data folder
    FrameSet,  // the name of an animation frame set (contains "_frame")
};

// Built through the helpers below, so Boolean, File and FrameSet keys keep lo and hi at their
// default of 0, which no check reads.
struct Key
{
    std::string name;
    Kind kind;
    // hi is always inclusive. lo is inclusive unless openLo is set.
    float lo = 0.0f, hi = 0.0f;
    bool openLo = false;   // the lower bound itself is outside the range
};

struct File
{
    // sourcePath in the configuration test turns these backslashes into slashes to find the file
    // in the source tree.
    std::string path;      // as the game names it, with backslashes
    // The line test collects these into a set of upper-case names, so a key listed twice adds
    // nothing there but is checked twice for presence and value.
    std::vector<Key> keys;
};

// With openLo the range is (lo, hi], otherwise [lo, hi]. For example, number("gravity", 0, 5000,
// true) rejects 0 and accepts 0.001 and 5000.
inline Key number(const std::string& n, float lo, float hi, bool openLo = false)
{
    return Key{n, Kind::Number, lo, hi, openLo};
}
// Integer bounds are floats because inRange compares the integer after converting it to float.
// Integer ranges are never open at the low end.
inline Key integer(const std::string& n, float lo, float hi) { return Key{n, Kind::Integer, lo, hi, false}; }
// Relies on the default member initializers, so lo, hi and openLo come out as 0, 0 and false.
inline Key boolean(const std::string& n) { return Key{n, Kind::Boolean}; }
inline Key file(const std::string& n) { return Key{n, Kind::File}; }
inline Key frames(const std::string& n) { return Key{n, Kind::FrameSet}; }

// Colour channels prefix_r, _g, _b (and _a) in [0, 1].
inline void colour(std::vector<Key>& keys, const std::string& prefix, bool alpha)
{
    // colour(keys, "background", false) appends background_r, background_g and background_b. With
    // alpha, background_a follows. Each channel gets the closed range [0, 1].
    for (const char* c : {"_r", "_g", "_b", "_a"})
    {
        if (!alpha && std::string(c) == "_a")
            continue;
        keys.push_back(number(prefix + c, 0.0f, 1.0f));
    }
}

// A menu button: its rectangle on the 800 by 600 menu screen, its picture at
// rest and its two animations.
inline void button(std::vector<Key>& keys, const std::string& name)
{
    // Seven keys per button. A width or height of 0 fails because their lower bound is 1. The
    // picture at rest must be a single file (no "_FRAME"), while the focus and click values must
    // name frame sets.
    keys.push_back(number(name + "_x", 0, 800));
    keys.push_back(number(name + "_y", 0, 600));
    keys.push_back(number(name + "_w", 1, 800));
    keys.push_back(number(name + "_h", 1, 600));
    keys.push_back(file(name + "_frames_outOfFocus"));
    keys.push_back(frames(name + "_frames_inFocus"));
    keys.push_back(frames(name + "_frames_clicked"));
}

// A label or other widget placed by its top-left corner.
inline void place(std::vector<Key>& keys, const std::string& name)
{
    // Only the corner is listed, with no size keys.
    keys.push_back(number(name + "_x", 0, 800));
    keys.push_back(number(name + "_y", 0, 600));
}

// A widget placed and sized on the menu screen.
inline void rectangle(std::vector<Key>& keys, const std::string& name)
{
    // Appends name_x and name_y, then name_w and name_h, so a rectangle is a place plus a size of
    // at least 1 by 1.
    place(keys, name);
    keys.push_back(number(name + "_w", 1, 800));
    keys.push_back(number(name + "_h", 1, 600));
}

// The dark card behind a menu's text.
inline void panel(std::vector<Key>& keys)
{
    // "panel" is both a key holding the picture's file name and the prefix of panel_x, panel_y,
    // panel_w and panel_h.
    keys.push_back(file("panel"));
    rectangle(keys, "panel");
}

// The arrows shared by the choosers of a menu, and their text size.
inline void chooserArrows(std::vector<Key>& keys)
{
    // The key names are fixed rather than built from a prefix, so a menu holds one set of arrows.
    // The arrows carry no position keys of their own.
    keys.push_back(number("optionChooserFontSizes", 4, 64));
    for (const char* side : {"optionChooserLeftButtons", "optionChooserRightButtons"})
    {
        keys.push_back(file(std::string(side) + "_frames_outOfFocus"));
        keys.push_back(frames(std::string(side) + "_frames_inFocus"));
        keys.push_back(frames(std::string(side) + "_frames_clicked"));
    }
}

// The menus' own files and the file of the look they share.
inline std::vector<File> menuFiles()
{
    // Each block builds one File, fills in its keys and pushes it. The order of the result is the
    // order of these blocks.
    std::vector<File> files;
    {
        // menuAnimationSpeeds is open at 0, so a speed of 0 fails. The drop shadow offsets may be
        // negative, from -32 to 32.
        File f{"cfg\\menu_general.cfg",
               {number("menuAnimationSpeeds", 0, 120, true), file("logo"), number("logo_x", 0, 800),
                number("logo_y", 0, 600), number("buttonDropShadowOffset_x", -32, 32),
                number("buttonDropShadowOffset_y", -32, 32), file("menuClickedSound"), file("menuOverSound"),
                file("menuFont"), number("textDropShadowOffset_x", -32, 32), number("textDropShadowOffset_y", -32, 32),
                number("timeDisplay_fontSize", 4, 64), file("menuBgSound")}};
        // All three colours include alpha, adding 12 keys.
        colour(f.keys, "buttonDropShadowColor", true);
        colour(f.keys, "menuFontColor", true);
        colour(f.keys, "textDropShadowColor", true);
        files.push_back(f);
    }
    {
        // Seven buttons of seven keys each give 49 keys.
        File f{"cfg\\menu_main.cfg", {}};
        for (const char* b : {"startButton", "loadButton", "optionsButton", "instructionsButton", "highScoresButton",
                              "creditsButton", "quitButton"})
            button(f.keys, b);
        files.push_back(f);
    }
    {
        // Eight buttons give 56 keys.
        File f{"cfg\\menu_inGame.cfg", {}};
        for (const char* b : {"continueButton", "restartButton", "loadButton", "optionsButton", "instructionsButton",
                              "highScoresButton", "creditsButton", "quitButton"})
            button(f.keys, b);
        files.push_back(f);
    }
    {
        File f{"cfg\\menu_options.cfg",
               {number("labelFontSizes", 4, 64), file("optionChooserSound_over"), file("optionChooserSound_clicked")}};
        // "music", for example, gives musicLabel_x and musicLabel_y, then musicChooser_x through
        // musicChooser_h.
        for (const char* name : {"fullscreen", "music", "sound", "graphicQuality"})
        {
            place(f.keys, std::string(name) + "Label");
            rectangle(f.keys, std::string(name) + "Chooser");
        }
        chooserArrows(f.keys);
        button(f.keys, "backButton");
        panel(f.keys);
        files.push_back(f);
    }
    {
        File f{"cfg\\menu_highScores.cfg",
               {number("highScores_entryFontSize", 4, 64), number("highScores_titleFontSize", 4, 64)}};
        // Adds highScores_x and highScores_y.
        place(f.keys, "highScores");
        button(f.keys, "backButton");
        panel(f.keys);
        files.push_back(f);
    }
    // "instructions" gives the file "cfg\\menu_instructions.cfg" with instructionsText_text,
    // instructionsText_fontSize, instructionsText_w, instructionsText_x and instructionsText_y.
    for (const char* name : {"instructions", "credits"})
    {
        std::string text = std::string(name) + "Text";
        File f{std::string("cfg\\menu_") + name + ".cfg",
               {file(text + "_text"), number(text + "_fontSize", 4, 64), number(text + "_w", 16, 800)}};
        place(f.keys, text);
        button(f.keys, "backButton");
        panel(f.keys);
        files.push_back(f);
    }
    {
        File f{"cfg\\menu_loadMap.cfg", {number("labelFontSizes", 4, 64)}};
        place(f.keys, "mapLabel");
        rectangle(f.keys, "mapChooser");
        chooserArrows(f.keys);
        button(f.keys, "loadButton");
        button(f.keys, "backButton");
        panel(f.keys);
        files.push_back(f);
    }
    for (const char* name : {"quitGame", "restart"})
    {
        // The label prefix differs from the file name: menu_quitGame.cfg uses quitLabel and
        // menu_restart.cfg uses restartLabel.
        std::string label = std::string(name) == "quitGame" ? "quitLabel" : "restartLabel";
        File f{std::string("cfg\\menu_") + name + ".cfg", {number(label + "_fontSize", 4, 64)}};
        place(f.keys, label);
        button(f.keys, "yesButton");
        button(f.keys, "noButton");
        panel(f.keys);
        files.push_back(f);
    }
    {
        // The background picture is bounded by 4096, not by the 800 by 600 of the menu screen.
        // waterRampUpTime is closed at 0.0001, while the other two ramp times are open at 0, so
        // none of the three accepts 0.
        File f{"cfg\\menu_levelFinished.cfg",
               {file("backgroundImage"), number("backgroundImage_x", 0, 4096), number("backgroundImage_y", 0, 4096),
                number("backgroundImage_w", 1, 4096), number("backgroundImage_h", 1, 4096),
                number("waterRampUpTime", 0.0001f, 30), number("timeRampUpTime", 0, 30, true),
                number("totalRampUpTime", 0, 30, true), number("labelFontSizes", 4, 64), file("waterRampUpSound"),
                file("timeRampUpSound"), file("totalRampUpSound")}};
        rectangle(f.keys, "waterLevel");
        rectangle(f.keys, "timeDisplay");
        // Each of these gets only its x and y keys.
        for (const char* name : {"waterScoreLabel", "waterScoreCount", "timeLabel", "timeScoreLabel",
                                 "timeScoreCount", "totalScoreLabel", "totalScoreCount"})
            place(f.keys, name);
        button(f.keys, "continueButton");
        files.push_back(f);
    }
    return files;
}

inline std::vector<File> configFiles()
{
    // The menu files come first, and the remaining files are appended in the order written below.
    std::vector<File> files = menuFiles();

    {
        // fontSize is an Integer key, so "16.5" fails even though it is a number. Of the console
        // colours, only output_background has an alpha channel.
        File f{"cfg\\console.cfg", {file("fontTextureName"), integer("fontSize", 4, 64), boolean("enableLogging")}};
        colour(f.keys, "output_background", true);
        colour(f.keys, "output_text", false);
        colour(f.keys, "input_background", false);
        colour(f.keys, "input_border", false);
        colour(f.keys, "input_text", false);
        files.push_back(f);
    }
    // The background is given a size but no position, and the animation a position but no size.
    // The animation speed is open at 0.
    files.push_back(File{"cfg\\splashScreen.cfg",
                         {file("splashBackground"), number("splashBackgroundW", 1, 4096), number("splashBackgroundH", 1, 4096),
                          frames("splashAnimation"), number("splashAnimationX", 0, 800), number("splashAnimationY", 0, 600),
                          number("splashAnimationSpeed", 0, 120, true)}});
    {
        // finishWaterVolume lies in (0, 1]. The background colour has no alpha channel.
        File f{"cfg\\game.cfg",
               {file("music"), file("cursor"), file("font"), number("finishAnimationTime", 0.001f, 30),
                number("finishWaterVolume", 0, 1, true), frames("finishAnimationFrames"),
                number("finishAnimationFrameRate", 0, 120, true), file("finishSound"), file("deadSound"),
                file("highScoreSound")}};
        colour(f.keys, "background", false);
        files.push_back(f);
    }
    {
        // Lower bounds vary by key: triggerTemperatureChangeAmountSteam must exceed 100,
        // particleKillTime must be at least 0.0001, and several keys are open at 0 so that 0
        // itself fails.
        File f{"cfg\\water.cfg",
               {number("gravity", 0, 5000, true), number("roomTemperature", 0, 100, true), number("heatTransferRate", 0, 1),
                number("steamRiseRate", 0, 10, true), number("steamScatterRate", 0, 10), number("particleKillTime", 0.0001f, 10),
                number("particleGroupInterpolation", 0, 1), number("groupExpandSpeed", 0, 1),
                number("iceGravityStrenght", 0, 10, true), number("triggerTemperatureChangeSpeed", 0, 10000, true),
                number("triggerTemperatureChangeAmountIce", 0, 1000, true),
                number("triggerTemperatureChangeAmountSteam", 100, 1000, true), file("waterTexture"), file("steamTexture"),
                file("iceTexture"), number("ice_outline_size", 0, 20), number("water_outline_size", 0, 20),
                number("steam_outline_size", 0, 20), number("steamExpansion", 0, 20), number("iceExpansion", 0, 20),
                number("velocityExpansion", 0, 1), number("maxVelocityExpansion", 0, 20)}};
        // Three kinds, each with a colour and an outline colour of four channels, give 24 keys,
        // such as ice_color_r and steam_outline_color_a.
        for (const char* kind : {"ice", "water", "steam"})
        {
            colour(f.keys, std::string(kind) + "_color", true);
            colour(f.keys, std::string(kind) + "_outline_color", true);
        }
        files.push_back(f);
    }
    // waypointInterpolateSpeed tops out at 0.99, so a value of 1 fails.
    files.push_back(File{"cfg\\camera.cfg",
                         {number("rotationSmooth", 0, 1), number("movementInterpolateSpeed", 0, 1), number("maxAngle", 0, 180, true),
                          number("keyboardTurnSpeed", 0, 1000, true), number("mouseTurnSpeed", 0, 1000, true),
                          number("zoomSpeed", 0, 100, true), number("zoomWait", 0, 60), number("waypointInterpolateSpeed", 0, 0.99f),
                          number("waypointInterpolateDistance", 0, 1000, true), number("shakeTime", 0, 10, true),
                          number("shakeStrenght", 0, 100, true), number("shakeSpeed", 0, 5000, true)}});
    files.push_back(File{"cfg\\surfaces.cfg",
                         {number("surfaceFriction_metal", 0, 1), number("surfaceFriction_wood", 0, 1),
                          number("surfaceFriction_stone", 0, 1), number("surfaceFriction_cloth", 0, 1),
                          number("surfaceFriction_sand", 0, 1)}});
    files.push_back(File{"cfg\\animation.cfg", {number("animationSpeeds", 0, 120, true)}});
    {
        // This fontSize may reach 200, unlike the limit of 64 elsewhere.
        File f{"cfg\\checkPoints.cfg",
               {file("font"), number("fontSize", 4, 200), number("y_position", 0, 600), number("fadeTime", 0.01f, 10)}};
        colour(f.keys, "fontColor", true);
        colour(f.keys, "slowerFontColor", true);
        colour(f.keys, "fasterFontColor", true);
        files.push_back(f);
    }
    {
        // Each disturbance threshold is checked here only for range. Their rising order from level
        // 1 to 3 is checked by a separate test.
        File f{"cfg\\game_sfx.cfg",
               {number("ice_frictionChangeRate", 0, 1), number("ice_frictionSpeed", 0, 1, true),
                number("ice_freezeEffectSpeed", 0, 1), number("ice_freezeVolume", 0, 1, true),
                number("ice_freezeVolumeFadeRate", 0, 1), number("ice_disturbance_level1_speed", 0, 10000, true),
                number("ice_disturbance_level2_speed", 0, 10000, true), number("ice_disturbance_level3_speed", 0, 10000, true),
                number("ice_disturbance_randomness_pitch", 0, 0.5f), number("ice_disturbance_randomness_volume", 0, 1),
                number("water_disturbance_level1_speed", 0, 10000, true),
                number("water_disturbance_level2_speed", 0, 10000, true),
                number("water_disturbance_level3_speed", 0, 10000, true),
                number("water_disturbance_randomness_pitch", 0, 0.5f), number("water_disturbance_randomness_volume", 0, 1),
                number("waterSound_ambient_volume", 0, 1, true), file("iceSound_freeze"), file("iceSound_friction"),
                file("waterSound_ambient"), file("steamEvaporate"), file("steamAmbient")}};
        // Three levels by four sounds give 12 ice and 12 water file keys. Level 2, sound 3 yields
        // "iceSound_disturbance_Level_2_3" and "waterSound_disturbance_level_2_3", spelt as
        // written here. The line test compares them in upper case.
        for (int level = 1; level <= 3; ++level)
            for (int k = 1; k <= 4; ++k)
            {
                std::string n = std::to_string(level) + "_" + std::to_string(k);
                f.keys.push_back(file("iceSound_disturbance_Level_" + n));
                f.keys.push_back(file("waterSound_disturbance_level_" + n));
            }
        files.push_back(f);
    }
    return files;
}

// The keys of an effect emitter settings file. Unlike the other files, a
// missing key keeps a built-in default, but keys of one group count only
// when the whole group is there.
inline std::vector<std::vector<std::string>> emitterGroups()
{
    // The emitter test requires every group to be complete in every emitter file. The colour group
    // needs all eight channels of both colours. texture1 and later textures are not listed here
    // because the emitter test counts them separately.
    return {{"active"},
            {"frequency"},
            {"burstSize"},
            {"spread"},
            {"gravity_1", "gravity_2"},
            {"size_1", "size_2"},
            {"liveTime_1", "liveTime_2"},
            {"velocity_1", "velocity_2"},
            {"useAlphaBlending"},
            {"color_1_r", "color_1_g", "color_1_b", "color_1_a", "color_2_r", "color_2_g", "color_2_b", "color_2_a"}};
}

// Files the program names itself, not through a configuration file.
inline std::vector<std::string> fixedFiles()
{
    // The file-name walk adds these with "the program" as the place that names them, and each must
    // be found through the file layer.
    return {"gfx\\default.tga", "snd\\default.wav", "maps\\testLevel.brel", "vid\\intro.avi", "vid\\intro.ogg"};
}

// Takes its argument by value and returns the changed copy. Only ASCII a to z are raised, and
// every other byte is unchanged. For example, "x_frame01.tga" becomes "X_FRAME01.TGA", so "_frame"
// and "_Frame" both match "_FRAME".
inline std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

} // namespace shipped
