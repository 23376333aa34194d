// What the fluid draws itself: effect sprites with their blending and fade,
// and the debugging views of ice bodies and moving edges.

#include "FluidTestWorld.h"

#include "engine/GLWindow.h"
#include "support/GlTestWindow.h"
#include "support/TgaFixtures.h"

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

using namespace fluidtest;

namespace
{
class FluidDrawGl : public FluidWorld
{
protected:
    void SetUp() override
    {
        FluidWorld::SetUp();
        std::vector<uint8_t> white = tgatest::tgaHeader(tgatest::TgaHeaderFields{0, 0, 2, 8, 8, 32, 0x28});
        for (int i = 0; i < 64; ++i)
            tgatest::appendPixel(white, 0xFFFFFFFFu);
        folder.write("gfx/white.tga", "");
        ASSERT_TRUE(tgatest::writeBytes(folder.path + "/gfx/white.tga", white));
        folder.write("fx/alpha.cfg", "texture1 = gfx\\white.tga");
        folder.write("fx/add.cfg", "useAlphaBlending = false texture1 = gfx\\white.tga");
        gltest::openWindow(800, 600);
        ASSERT_TRUE(GLWindow::exists());
        FxParticleManager::initalise();
        GLWindow::glBeginDraw2d();
        // The view: level units are pixels, the camera's origin top-left.
        GLWindow::clearScreen(0.0f, 0.0f, 1.0f);
    }
    void TearDown() override
    {
        FxParticleManager::shutdown();
        gltest::closeWindow();
        FluidWorld::TearDown();
    }

    void addSprite(const char* settings, float x, float y, float r, float g, float b, float lifeLeft)
    {
        FxParticleEmitter e;
        e.loadEmitterSettings(settings);
        e.position = Vector2D(x, y);
        e.size_1 = e.size_2 = 20.0f;
        const float colour[4] = {r, g, b, 1.0f};
        e.setColors(colour, colour);
        FxParticleManager::addEmitter(e);
        FxParticleManager::emitters.back().spawnParticle();
        FxParticleManager::particles.back().lifeLeft = lifeLeft;
    }

    static std::vector<uint8_t> pixel(int x, int y) { return gltest::readBackBuffer(x, y, 1, 1); }
};

#define expectColour(p, r, g, b) expectColourAt(p, r, g, b, __LINE__)

void expectColourAt(const std::vector<uint8_t>& p, int r, int g, int b, int line)
{
    SCOPED_TRACE(line);
    EXPECT_NEAR(p[0], r, 3);
    EXPECT_NEAR(p[1], g, 3);
    EXPECT_NEAR(p[2], b, 3);
}

// Whether any pixel within two of (x, y) has the colour: thin lines may land
// on a neighbouring pixel.
bool colourNear(int x, int y, int r, int g, int b)
{
    std::vector<uint8_t> area = gltest::readBackBuffer(x - 2, y - 2, 5, 5);
    for (size_t i = 0; i + 3 < area.size(); i += 4)
        if (std::abs(area[i] - r) < 4 && std::abs(area[i + 1] - g) < 4 && std::abs(area[i + 2] - b) < 4)
            return true;
    return false;
}
} // namespace

TEST_F(FluidDrawGl, SpritesBlendByTheirEmitterAndFadeWithAge)
{
    // Same texture file, different blending: the draw must switch modes
    // between them whichever comes first.
    addSprite("fx\\alpha.cfg", 100.0f, 100.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    addSprite("fx\\add.cfg", 300.0f, 100.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    addSprite("fx\\alpha.cfg", 200.0f, 100.0f, 1.0f, 0.0f, 0.0f, 0.5f);
    addSprite("fx\\add.cfg", 400.0f, 100.0f, 1.0f, 0.0f, 0.0f, 0.25f);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    FxParticleManager::draw();
    EXPECT_TRUE(FxParticleManager::drawQueue.empty());

    expectColour(pixel(100, 100), 255, 0, 0);   // opaque over blue
    expectColour(pixel(200, 100), 128, 0, 128); // half faded
    expectColour(pixel(300, 100), 0, 255, 255); // added to blue
    expectColour(pixel(400, 100), 64, 0, 255);  // a quarter added
    // Squares of edge 20 around their positions.
    expectColour(pixel(109, 109), 255, 0, 0);
    expectColour(pixel(112, 100), 0, 0, 255);
    expectColour(pixel(100, 88), 0, 0, 255);
}

TEST_F(FluidDrawGl, DebugViewsDrawOnlyWhenSwitchedOn)
{
    ParticleGroupMover::particleGroups.push_back(ParticleGroup());
    ParticleGroupMover::particleGroups.back().centre = Vector2D(400.0f, 300.0f);
    ParticleGroupMover::particleGroups.back().radius = 50.0f;
    Level::polygons.push_back(makeBox(100.0f, 400.0f, 200.0f, 500.0f, 3));
    Mover m;
    m.id = 3;
    m.setStartPoint(0.0f, 0.0f);
    m.setEndPoint(10.0f, 0.0f);
    MoverManager::addMover(m);
    Level::polygons.back().offset = Vector2D(10.0f, 0.0f);

    ParticleGroupMover::debugDraw();
    MoverManager::debugDraw();
    EXPECT_FALSE(colourNear(450, 300, 255, 0, 0));
    EXPECT_FALSE(colourNear(130, 400, 0, 255, 0));

    ParticleGroupMover::conCmdParticleGroupDraw(true, true);
    MoverManager::conCmdDynamicNodeDraw(true, true);
    ParticleGroupMover::debugDraw();
    MoverManager::debugDraw();
    EXPECT_TRUE(colourNear(450, 300, 255, 0, 0));
    EXPECT_TRUE(colourNear(350, 300, 255, 0, 0));
    EXPECT_TRUE(colourNear(400, 250, 255, 0, 0));
    // The top edge, moved by the offset; green while the polygon collides.
    EXPECT_TRUE(colourNear(130, 400, 0, 255, 0));
    EXPECT_FALSE(colourNear(105, 400, 0, 255, 0));

    Level::polygons.back().collideable = false;
    MoverManager::debugDraw();
    EXPECT_TRUE(colourNear(130, 400, 255, 0, 0));
}
