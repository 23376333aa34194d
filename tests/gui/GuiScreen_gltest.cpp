// Screens on a real window: window pixels stretched onto the 800 by 600
// virtual screen, widgets drawn in virtual units, and the modal loop.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <X11/keysym.h>

#include <cstdint>
#include <vector>

#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiImage.h"
#include "gui/GuiScreen.h"
#include "platform/VirtualKeys.h"
#include "support/AudioFixtures.h"
#include "support/GlTestWindow.h"
#include "support/TgaFixtures.h"

namespace
{

// Notes the virtual position of the last pointer move it received.
class PointerWidget : public GuiWidget
{
public:
    void mouseMoved(int px, int py) override
    {
        lastX = px;
        lastY = py;
    }
    int lastX = -1;
    int lastY = -1;
};

// Ends its screen's modal loop at its third redraw.
class StoppingWidget : public GuiWidget
{
public:
    void windowRedrawing() override
    {
        if (++redraws == 3)
            owner->exit();
    }
    int redraws = 0;
};

bool exitOnKey(GuiWidget* widget, unsigned key)
{
    if (key == virtualKey::Space)
        widget->owner->exit();
    return false;
}

struct OtherListener : GLWindowEventListener
{
};

class GuiScreenGlTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        GLWindow::setEventListener(nullptr);
        gltest::closeWindow();
    }
    // RGBA of one window pixel (top-left origin) of the back buffer.
    static std::vector<uint8_t> pixel(int x, int y) { return gltest::readBackBuffer(x, y, 1, 1); }
};

} // namespace

TEST_F(GuiScreenGlTest, WindowPixelsAreStretchedOntoTheVirtualScreen)
{
    gltest::openWindow(1600, 1200);
    ASSERT_EQ(GLWindow::getClientWidth(), 1600);
    ASSERT_EQ(GLWindow::getClientHeight(), 1200);
    GuiScreen screen;
    PointerWidget* widget = new PointerWidget();
    widget->setSize(800, 600);
    screen.addWidget(widget);

    screen.mouseMoved(799, 599);
    EXPECT_EQ(widget->lastX, 400);
    EXPECT_EQ(widget->lastY, 300);
    screen.mouseMoved(1, 1); // 0.5 rounds up
    EXPECT_EQ(widget->lastX, 1);
    EXPECT_EQ(widget->lastY, 1);
    gltest::closeWindow();

    gltest::openWindow(1920, 600);
    ASSERT_EQ(GLWindow::getClientWidth(), 1920);
    screen.mouseMoved(1918, 10);
    EXPECT_EQ(screen.focusedWidget, widget);
    EXPECT_EQ(widget->lastX, 799);
    screen.mouseMoved(1919, 10); // the last column maps to 800: outside every widget
    EXPECT_EQ(screen.focusedWidget, nullptr);
}

TEST_F(GuiScreenGlTest, WidgetsDrawInVirtualUnitsOverTheClearColour)
{
    audiotest::TemporaryFolder folder;
    folder.makeFolder("gfx");
    // A 4 by 4 opaque white image, 32 bits, top row first.
    std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 0x28};
    tga.resize(tga.size() + 4 * 4 * 4, 255);
    ASSERT_TRUE(tgatest::writeBytes(folder.file("gfx/white.tga"), tga));
    folder.enter();
    gltest::openWindow(400, 300);

    GuiScreen screen;
    screen.swapBuffers = false;
    screen.clearColor[0] = 0.0f;
    screen.clearColor[1] = 0.0f;
    screen.clearColor[2] = 1.0f;
    GuiImage* image = new GuiImage();
    image->setImage("gfx\\white.tga");
    image->setImagePortion(1, 1, 0.1f, 0.1f); // one texel, stretched
    image->setPosition(400, 300);
    image->setSize(400, 300); // the lower right quarter
    image->setColor(0.0f, 1.0f, 0.0f, 1.0f);
    screen.addWidget(image);
    screen.windowRedrawing();

    std::vector<uint8_t> inside = pixel(300, 220);
    std::vector<uint8_t> outside = pixel(100, 100);
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(outside[2], 255); // the clear colour
    EXPECT_EQ(inside[0], 0); // white tinted green
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(inside[2], 0);
    // The screen restores the enable state it changed.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Drawn over the previous frame when it does not clear.
    image->visible = false;
    screen.clearScreen = false;
    screen.windowRedrawing();
    EXPECT_EQ(pixel(300, 220), inside);
}

TEST_F(GuiScreenGlTest, ModalLoopRunsUntilExitAndGivesTheListenerBack)
{
    gltest::openWindow(800, 600);
    OtherListener other;
    GLWindow::setEventListener(&other);
    GuiScreen screen;
    StoppingWidget* widget = new StoppingWidget();
    screen.addWidget(widget);
    screen.swapBuffers = false;
    screen.run();
    EXPECT_EQ(widget->redraws, 3);
    EXPECT_FALSE(screen.running);
    EXPECT_EQ(GLWindow::getEventListener(), &other);
}

TEST_F(GuiScreenGlTest, KeysReachTheScreenDuringItsModalLoop)
{
    gltest::openWindow(800, 600);
    GuiScreen screen;
    GuiAnimatedButton* button = new GuiAnimatedButton();
    button->keyboardPressedCallback = exitOnKey;
    screen.addWidget(button);
    screen.setDefaultFocusWidget(button);
    // The first press only focuses the default widget; the second reaches it.
    for (int i = 0; i < 2; ++i)
    {
        gltest::sendKeysym(XK_space, true);
        gltest::sendKeysym(XK_space, false);
    }
    gltest::flushX();
    screen.run();
    EXPECT_EQ(button->state, 2u);
    EXPECT_EQ(GLWindow::getEventListener(), nullptr);
}

TEST_F(GuiScreenGlTest, ClosingTheWindowEndsTheLoopAndDeletesTheWidgets)
{
    gltest::openWindow(800, 600);
    GuiScreen screen;
    screen.addWidget(new GuiWidget());
    gltest::sendCloseRequest();
    gltest::flushX();
    screen.run();
    EXPECT_FALSE(GLWindow::exists());
    EXPECT_TRUE(screen.widgets.empty());
}
