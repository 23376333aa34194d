// The message box on a real X server: it is as wide as its longest line and
// as high as its wrapped lines, within the screen, and Return closes it.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/MessageBox.h"
#include "support/GlTestWindow.h"

namespace
{

struct BoxSize
{
    int width = 0;
    int height = 0;
};

// Shows the box on a thread of its own, measures its window, and closes it
// with Return as a player would.
BoxSize showAndMeasure(Display* display, const std::string& text, const char* caption)
{
    platform::setDialogsEnabled(true);
    std::thread box([&] { platform::showMessageBox(text, caption); });
    BoxSize size;
    // The box takes the keyboard focus when it is mapped; Return is OK.
    const Window window = gltest::focusedWindowNamed(display, caption);
    EXPECT_NE(window, 0u) << "the box did not show, or did not take the focus";
    if (window)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        size.width = attributes.width;
        size.height = attributes.height;
    }
    // Pressed even without the box in view, so that a box that came late
    // still goes and the thread ends.
    const KeyCode code = XKeysymToKeycode(display, XK_Return);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
    box.join();
    platform::setDialogsEnabled(false);
    return size;
}

TEST(MessageBoxOnScreen, GrowsWithItsWrappedTextWithinTheScreen)
{
    // The boxes are wanted here, whatever the test run says for the others.
    const char* noDialogs = std::getenv("PLATFORM_NO_DIALOGS");
    const std::string savedNoDialogs = noDialogs ? noDialogs : "";
    unsetenv("PLATFORM_NO_DIALOGS");
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    ASSERT_NE(font, nullptr);
    const int charWidth = font->max_bounds.width;
    const int lineHeight = font->ascent + font->descent + 2;
    XFreeFont(display, font);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));

    // A line of 115 characters is shown whole.
    const std::string wide = std::string(115, '*') + "\nshort";
    BoxSize size = showAndMeasure(display, wide, "Wide box");
    EXPECT_GE(size.width, 115 * charWidth);
    EXPECT_GE(size.height, 2 * lineHeight);

    // A paragraph of 40 sentences wraps into many lines: the box is as wide
    // as the wrapping width and grows downwards, within the screen.
    std::string paragraph;
    for (int i = 0; i < 40; ++i)
        paragraph += "Sentence number " + std::to_string(i) + " of a long message. ";
    const size_t lines = platform::wrapMessageLines(paragraph, platform::messageBoxColumns).size();
    ASSERT_GT(lines, 10u);
    size = showAndMeasure(display, paragraph, "Long box");
    EXPECT_GE(size.width, int(platform::messageBoxColumns - 10) * charWidth);
    EXPECT_LE(size.width, screenWidth);
    EXPECT_GE(size.height, int(lines) * lineHeight);
    EXPECT_LE(size.height, screenHeight);
    XCloseDisplay(display);
    if (noDialogs)
        setenv("PLATFORM_NO_DIALOGS", savedNoDialogs.c_str(), 1);
}

} // namespace
