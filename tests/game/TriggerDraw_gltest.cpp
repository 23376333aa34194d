// The triggers' debugging view on the GL context: white outlines for the
// triggers inside the activity window, red for those outside it.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "engine/GLWindow.h"
#include "game/Camera.h"
#include "game/TriggerManager.h"
#include "support/GlTestWindow.h"

namespace
{

// Whether a pixel of the given colour lies in the small square around (x, y).
bool colourNear(int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels = gltest::readBackBuffer(x - 3, y - 3, 7, 7);
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i] == r && pixels[i + 1] == g && pixels[i + 2] == b)
            return true;
    return false;
}

TEST(TriggerDrawTest, OutlinesAreWhiteInsideTheActivityWindowAndRedOutside)
{
    gltest::openWindow(800, 600);
    TriggerManager::initialise();
    Vector2D a0(-50, -50), a1(50, -50), a2(50, 50), a3(-50, 50);
    TriggerManager::addTrigger(801, 0, 0.0f, &a0, &a1, &a2, &a3);
    // Beyond 0.55 x 800 from the view centre, yet on screen when zoomed out.
    Vector2D b0(600, -50), b1(700, -50), b2(700, 50), b3(600, 50);
    TriggerManager::addTrigger(801, 0, 0.0f, &b0, &b1, &b2, &b3);

    Camera::position = Vector2D(0.0f, 0.0f);
    Camera::shakeOffset = Vector2D(0.0f, 0.0f);
    Camera::angle = 0.0f;
    Camera::zoom = 2.5f;

    for (bool on : {false, true})
    {
        TriggerManager::conCmdTriggerDraw(on, true);
        GLWindow::glBeginDraw2d();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Camera::viewFrom();
        TriggerManager::debugDraw();
        glFinish();
        // World (0, -50) and (600, 0) at zoom 2.5 in an 800 by 600 window.
        EXPECT_EQ(colourNear(400, 280, 255, 255, 255), on);
        EXPECT_EQ(colourNear(640, 300, 255, 0, 0), on);
    }
    TriggerManager::shutdown();
    gltest::closeWindow();
}

} // namespace
