// The camera's view transform on the real GL context: where world points
// land on the screen, and that turned gravity always points down the screen.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "support/GlTestWindow.h"

namespace
{

// Window pixel of a world point under the current model-view matrix (the
// projection of glBeginDraw2d is client pixels).
Vector2D toPixel(Vector2D world)
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    return Vector2D(m[0] * world.x + m[4] * world.y + m[12], m[1] * world.x + m[5] * world.y + m[13]);
}

class CameraViewTest : public ::testing::Test
{
protected:
    void SetUp() override { gltest::openWindow(1000, 500); }
    void TearDown() override { gltest::closeWindow(); }
};

TEST_F(CameraViewTest, ViewCentreLandsInTheMiddleAndZoomShowsMore)
{
    Camera::position = Vector2D(100.0f, 50.0f);
    Camera::shakeOffset = Vector2D(4.0f, -2.0f);
    Camera::angle = 0.0f;
    Camera::zoom = 2.0f;
    GLWindow::glBeginDraw2d();
    Camera::viewFrom();

    // The view area of a 1000 by 500 client is 1200 by 600 world units.
    Vector2D centre = toPixel(Vector2D(104.0f, 48.0f));
    EXPECT_NEAR(centre.x, 500.0f, 0.01f);
    EXPECT_NEAR(centre.y, 250.0f, 0.01f);
    Vector2D right = toPixel(Vector2D(104.0f + 120.0f, 48.0f));
    EXPECT_NEAR(right.x - centre.x, 120.0f * (1000.0f / 1200.0f) / 2.0f, 0.01f);
    EXPECT_NEAR(right.y, centre.y, 0.01f);
}

TEST_F(CameraViewTest, GravityTurnedWithTheCameraPointsDownTheScreen)
{
    Camera::position = Vector2D(0.0f, 0.0f);
    Camera::shakeOffset = Vector2D(0.0f, 0.0f);
    Camera::zoom = 1.0f;
    for (float angle : {-40.0f, -10.0f, 0.0f, 25.0f, 40.0f})
    {
        Camera::angle = angle;
        GLWindow::glBeginDraw2d();
        Camera::viewFrom();
        // The fluid's gravity: (0, 1) turned by the camera angle.
        Vector2D gravity(0.0f, 100.0f);
        rotate2D(&gravity, angle * 0.017453292f);
        Vector2D from = toPixel(Vector2D(0.0f, 0.0f));
        Vector2D to = toPixel(gravity);
        EXPECT_NEAR(to.x - from.x, 0.0f, 0.01f) << angle;
        EXPECT_GT(to.y - from.y, 0.0f) << angle;
    }
}

} // namespace
