#pragma once
// Builds a menu screen from its own configuration file and the shared
// "cfg\menu_general.cfg": the logo, animated buttons, labels and the text
// style that every text widget shares. Lives only while a menu constructor
// runs; both files are read once, when the builder is made.

#include <string>

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLFont.h"
#include "gui/GuiWidget.h"

class GuiAnimatedButton;
class GuiImage;
class GuiLabel;
class GuiOptionChooser;
class GuiScreen;

class MenuBuilder
{
public:
    // Reads the menu's own file, then the general file, and the animation
    // speed of the buttons.
    MenuBuilder(GuiScreen* screen, const char* menuFile);

    // A number of the menu's own file, truncated toward zero.
    int menuInt(const std::string& key);
    float menuFloat(const std::string& key);
    std::string menuString(const std::string& key);
    float generalFloat(const std::string& key);
    std::string generalString(const std::string& key);

    // The menu font, loaded from `menuFont` on first use.
    GLFont& getFont();

    // The backing panel named by the menu file's `panel`, stretched over
    // (panel_x, panel_y, panel_w, panel_h): a darkened, framed picture that
    // keeps the menu's text legible over any level. It never takes the
    // pointer. None when the menu file names no panel.
    GuiImage* addPanel();
    // The general logo, centred on (logo_x, logo_y) at its texture's size.
    GuiImage* addLogo();
    // An animated button named `name`: position, size and frame sets from the
    // menu's file, shadow and sounds from the general file, both handlers
    // with the menus' 0.8 s delay.
    GuiAnimatedButton* addButton(const std::string& name, GuiMouseCallback clicked, GuiKeyCallback pressed);
    // The button recipe without adding the button to the screen: `layout` is
    // the file holding the name's position, size and frame keys.
    void setupButton(GuiAnimatedButton* button, ConfigFile& layout, const std::string& name);
    // A label with fixed text at (name_x, name_y), in the text style, with
    // the font size of the menu file's key `sizeKey`.
    GuiLabel* addLabel(const std::string& name, const char* text, const std::string& sizeKey);
    // A chooser with its options, starting option, layout, text style, arrow
    // frames of the menu file; added to the screen.
    void setupChooser(GuiOptionChooser* chooser, const std::string& name, unsigned startOption);

    // The text style of the general file on any widget with the text setters.
    template <class Widget> void applyTextStyle(Widget* widget)
    {
        TRACE("MenuBuilder::applyTextStyle");
        widget->setColor(textColor[0], textColor[1], textColor[2], textColor[3]);
        widget->dropShadow = true;
        widget->setDropShadowOffset(textShadowOffset[0], textShadowOffset[1]);
        widget->setDropShadowColor(textShadowColor[0], textShadowColor[1], textShadowColor[2], textShadowColor[3]);
    }

    // Key links of a column listed top to bottom: Down and Tab lead to the
    // widget below, Up to the one above, and the last one's Tab to the first.
    static void linkColumn(GuiWidget* const* column, unsigned count);

    // The text of a credits or instructions file: its bytes up to the first
    // NUL byte. Empty for a missing or unreadable file, an empty path, and a
    // file of a single byte.
    static std::string readTextFile(const std::string& path);

    // A configured number as a whole number, truncated toward zero; values
    // beyond the int range stop at its ends and NaN gives 0, so that no file
    // can make the conversion undefined.
    static int truncateToInt(float value);
    // True for the keys that press a menu button: Enter and Space.
    static bool isActivationKey(unsigned key);

    // The f32 nearest to 0.8: how long a menu button waits before it acts.
    static const float buttonDelay;

    GuiScreen* screen;
    ConfigFile menu;
    ConfigFile general;
    float animationSpeed;
    float textColor[4];
    float textShadowOffset[2];
    float textShadowColor[4];

private:
    GLFont font;
    bool fontLoaded;
};
