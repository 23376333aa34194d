/*
 * Builds the widgets of one menu screen from two configuration files: the menu's own file for
 * positions, sizes and frames, and cfg\menu_general.cfg for the colours, shadows, sounds, font and
 * animation speed that all menus share. The constructor caches the shared text style; each add
 * method creates a widget, sets it up from keys made of a name plus suffixes such as "_x" or "_w",
 * and hands it to the screen with addWidget. truncateToInt is the conversion from configured
 * floats to pixel integers, and HighScores uses it as well. The font is loaded on first use and
 * then reused.
 */
#include "menus/MenuBuilder.h"

#include <cstring>
#include <vector>

#include "engine/CallTrace.h"
#include "engine/GLTexture.h"
#include "engine/MemoryFile.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiImage.h"
#include "gui/GuiLabel.h"
#include "gui/GuiOptionChooser.h"
#include "gui/GuiScreen.h"
#include "platform/VirtualKeys.h"

// Given by addButton to every button as both its mouse and its keyboard press delay.
const float MenuBuilder::buttonDelay = 0.8f;

MenuBuilder::MenuBuilder(GuiScreen* screen, const char* menuFile)
    : screen(screen), menu(menuFile), general("cfg\\menu_general.cfg"), fontLoaded(false)
{
    TRACE("MenuBuilder::MenuBuilder");
    // Read once here, so every widget set up later uses the same values.
    animationSpeed = general.getVarAsFloat("menuAnimationSpeeds");
    textColor[0] = general.getVarAsFloat("menuFontColor_r");
    textColor[1] = general.getVarAsFloat("menuFontColor_g");
    textColor[2] = general.getVarAsFloat("menuFontColor_b");
    textColor[3] = general.getVarAsFloat("menuFontColor_a");
    textShadowOffset[0] = general.getVarAsFloat("textDropShadowOffset_x");
    textShadowOffset[1] = general.getVarAsFloat("textDropShadowOffset_y");
    textShadowColor[0] = general.getVarAsFloat("textDropShadowColor_r");
    textShadowColor[1] = general.getVarAsFloat("textDropShadowColor_g");
    textShadowColor[2] = general.getVarAsFloat("textDropShadowColor_b");
    textShadowColor[3] = general.getVarAsFloat("textDropShadowColor_a");
}

bool MenuBuilder::isActivationKey(unsigned key)
{
    TRACE("MenuBuilder::isActivationKey");
    return key == virtualKey::Enter || key == virtualKey::Space;
}

void MenuBuilder::linkColumn(GuiWidget* const* column, unsigned count)
{
    TRACE("MenuBuilder::linkColumn");
    for (unsigned i = 0; i < count; ++i)
    {
        // Example with three widgets: the first gets Down and Tab to the second; the second gets
        // Up to the first and Down and Tab to the third; the third gets Up to the second and Tab
        // back to the first. Up and Down never wrap, and a single widget gets no links.
        if (i > 0)
            column[i]->addFocusTraversal(virtualKey::Up, column[i - 1]);
        if (i + 1 < count)
        {
            column[i]->addFocusTraversal(virtualKey::Down, column[i + 1]);
            column[i]->addFocusTraversal(virtualKey::Tab, column[i + 1]);
        }
        else if (count > 1)
        {
            column[i]->addFocusTraversal(virtualKey::Tab, column[0]);
        }
    }
}

std::string MenuBuilder::readTextFile(const std::string& path)
{
    TRACE("MenuBuilder::readTextFile");
    MemoryFile file;
    file.open(path);
    // A failed open, or a file of at most one byte, gives an empty string.
    if (!file.good() || !file.is_open() || file.size() <= 1)
        return std::string();
    // One byte more than the file, for the terminator; the string ends at the first zero byte, so
    // any text after an embedded zero is lost.
    std::vector<char> buffer(size_t(file.size()) + 1);
    std::memcpy(buffer.data(), file.getDataAhead(), file.size());
    buffer[file.size()] = '\0';
    return std::string(buffer.data());
}

int MenuBuilder::truncateToInt(float value)
{
    TRACE("MenuBuilder::truncateToInt");
    // Only NaN compares unequal to itself; it gives 0.
    if (!(value == value))
        return 0;
    // Out-of-range values are clamped before the cast, since static_cast of a float beyond int's
    // range is undefined. 2147483648 is 2 to the 31st, exact as a float, so every float below it
    // fits.
    if (value >= 2147483648.0f)
        return 2147483647;
    // Written as -2147483647 - 1 so the expression stays an int.
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    // Truncates toward zero: 3.9 gives 3, -3.9 gives -3.
    return static_cast<int>(value);
}

int MenuBuilder::menuInt(const std::string& key)
{
    TRACE("MenuBuilder::menuInt");
    return truncateToInt(menu.getVarAsFloat(key));
}

float MenuBuilder::menuFloat(const std::string& key)
{
    TRACE("MenuBuilder::menuFloat");
    return menu.getVarAsFloat(key);
}

std::string MenuBuilder::menuString(const std::string& key)
{
    TRACE("MenuBuilder::menuString");
    return menu.getVarAsString(key);
}

float MenuBuilder::generalFloat(const std::string& key)
{
    TRACE("MenuBuilder::generalFloat");
    return general.getVarAsFloat(key);
}

std::string MenuBuilder::generalString(const std::string& key)
{
    TRACE("MenuBuilder::generalString");
    return general.getVarAsString(key);
}

GLFont& MenuBuilder::getFont()
{
    TRACE("MenuBuilder::getFont");
    if (!fontLoaded)
    {
        // Assigned from the configured name on the first call only; labels and choosers set up
        // afterwards share this one font.
        font = general.getVarAsString("menuFont");
        fontLoaded = true;
    }
    return font;
}

GuiImage* MenuBuilder::addPanel()
{
    TRACE("MenuBuilder::addPanel");
    std::string panelFile = menu.getVarAsString("panel");
    // An empty "panel" value adds nothing and returns null, so callers must allow for no panel.
    if (panelFile.empty())
        return nullptr;
    GuiImage* panel = new GuiImage();
    panel->setImage(panelFile);
    panel->setPosition(menuInt("panel_x"), menuInt("panel_y"));
    panel->setSize(menuInt("panel_w"), menuInt("panel_h"));
    // Behind everything, and never under the pointer in place of a button.
    panel->enabled = false;
    screen->addWidget(panel);
    return panel;
}

GuiImage* MenuBuilder::addLogo()
{
    TRACE("MenuBuilder::addLogo");
    std::string logoFile = general.getVarAsString("logo");
    // Loaded only to learn the logo's size; the image takes it again by name.
    GLTexture logo(logoFile);
    float centreX = general.getVarAsFloat("logo_x");
    float centreY = general.getVarAsFloat("logo_y");
    GuiImage* image = new GuiImage();
    // Centres the logo on the configured point. Example: a 200x100 logo with centre (400, 150) is
    // placed at (300, 100).
    image->setPosition(truncateToInt(centreX - float(logo.width) * 0.5f),
                       truncateToInt(centreY - float(logo.height) * 0.5f));
    image->setSize(logo.width, logo.height);
    image->setImage(logoFile);
    screen->addWidget(image);
    return image;
}

void MenuBuilder::setupButton(GuiAnimatedButton* button, ConfigFile& layout, const std::string& name)
{
    TRACE("MenuBuilder::setupButton");
    // layout may be the menu's file or another one: only position, size and frame keys come from
    // it, while the shadow and sounds come from the general file.
    button->setPosition(truncateToInt(layout.getVarAsFloat(name + "_x")),
                        truncateToInt(layout.getVarAsFloat(name + "_y")));
    button->setSize(truncateToInt(layout.getVarAsFloat(name + "_w")),
                    truncateToInt(layout.getVarAsFloat(name + "_h")));
    button->dropShadow = true;
    button->setDropShadowColor(general.getVarAsFloat("buttonDropShadowColor_r"),
                               general.getVarAsFloat("buttonDropShadowColor_g"),
                               general.getVarAsFloat("buttonDropShadowColor_b"),
                               general.getVarAsFloat("buttonDropShadowColor_a"));
    button->setDropShadowOffset(general.getVarAsFloat("buttonDropShadowOffset_x"),
                                general.getVarAsFloat("buttonDropShadowOffset_y"));
    button->setClickedSound(general.getVarAsString("menuClickedSound"));
    button->setOverSound(general.getVarAsString("menuOverSound"));
    button->setFramesOutOfFocus(layout.getVarAsString(name + "_frames_outOfFocus"));
    button->setFramesInFocus(layout.getVarAsString(name + "_frames_inFocus"));
    button->setFramesClicked(layout.getVarAsString(name + "_frames_clicked"));
    button->frameRate = animationSpeed;
}

GuiAnimatedButton* MenuBuilder::addButton(const std::string& name, GuiMouseCallback clicked, GuiKeyCallback pressed)
{
    TRACE("MenuBuilder::addButton");
    GuiAnimatedButton* button = new GuiAnimatedButton();
    setupButton(button, menu, name);
    button->mousePressedCallback = clicked;
    button->keyboardPressedCallback = pressed;
    button->mousePressedDelay = buttonDelay;
    button->keyboardPressedDelay = buttonDelay;
    screen->addWidget(button);
    return button;
}

GuiLabel* MenuBuilder::addLabel(const std::string& name, const char* text, const std::string& sizeKey)
{
    TRACE("MenuBuilder::addLabel");
    GuiLabel* label = new GuiLabel();
    label->setText(text);
    label->setFont(getFont());
    label->setPosition(menuInt(name + "_x"), menuInt(name + "_y"));
    applyTextStyle(label);
    // The size is looked up in the menu's file under sizeKey as given, not under the label's name.
    label->setFontSize(menu.getVarAsFloat(sizeKey));
    screen->addWidget(label);
    return label;
}

void MenuBuilder::setupChooser(GuiOptionChooser* chooser, const std::string& name, unsigned startOption)
{
    TRACE("MenuBuilder::setupChooser");
    // Every chooser takes its font size and arrow-button frames from the same menu keys; only its
    // position and size depend on its name.
    chooser->setCurrentOption(startOption);
    chooser->setFont(getFont());
    chooser->setPosition(menuInt(name + "_x"), menuInt(name + "_y"));
    chooser->setSize(menuInt(name + "_w"), menuInt(name + "_h"));
    chooser->setColor(textColor[0], textColor[1], textColor[2], textColor[3]);
    chooser->dropShadow = true;
    chooser->leftButton.dropShadow = true;
    chooser->rightButton.dropShadow = true;
    chooser->setDropShadowOffset(textShadowOffset[0], textShadowOffset[1]);
    chooser->setDropShadowColor(textShadowColor[0], textShadowColor[1], textShadowColor[2], textShadowColor[3]);
    chooser->setFontSize(menu.getVarAsFloat("optionChooserFontSizes"));
    chooser->setLeftButtonFramesOutOfFocus(menu.getVarAsString("optionChooserLeftButtons_frames_outOfFocus"));
    chooser->setLeftButtonFramesInFocus(menu.getVarAsString("optionChooserLeftButtons_frames_inFocus"));
    chooser->setLeftButtonFramesClicked(menu.getVarAsString("optionChooserLeftButtons_frames_clicked"));
    chooser->setRightButtonFramesOutOfFocus(menu.getVarAsString("optionChooserRightButtons_frames_outOfFocus"));
    chooser->setRightButtonFramesInFocus(menu.getVarAsString("optionChooserRightButtons_frames_inFocus"));
    chooser->setRightButtonFramesClicked(menu.getVarAsString("optionChooserRightButtons_frames_clicked"));
}
