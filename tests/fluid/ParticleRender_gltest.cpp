// The fluid drawn into the real window: the water colour where drops stand,
// outlines under bodies, and, from the GL calls of one drawing, the order of
// the six passes, the sizes, colours and fading of every square.

#define GL_CALL_LOG_DEFINE
#include "support/GlCallLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/GLConsole.h"
#include "engine/GLTexture.h"
#include "engine/GLWindow.h"
#include "fluid/Particle.h"
#include "fluid/ParticleGroup.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "fluid/ParticleRenderer.h"
#include "game/Camera.h"
#include "support/GlTestWindow.h"
#include "support/TgaFixtures.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

// An 8 by 8 texture of opaque white, so each square's drawn colour is the colour set before it.
std::string whiteTga()
{
    tgatest::TgaHeaderFields f;
    f.width = 8;
    f.height = 8;
    std::vector<uint8_t> bytes = tgatest::tgaHeader(f);
    for (int i = 0; i < 64; ++i)
        tgatest::appendPixel(bytes, 0xFFFFFFFFu);
    return std::string(bytes.begin(), bytes.end());
}

// Water: blue bodies, red outlines 3 wide. Steam: grey at 0.8 with faint outlines 2 wide and a
// size growth of 4. Ice: cyan with half-green outlines 1.5 wide. Speed adds 0.1 per unit up to
// 1.5.
const char* const waterConfig = R"(waterTexture = gfx\water.tga
steamTexture = gfx\steam.tga
iceTexture = gfx\ice.tga
water_color_r = 0
water_color_g = 0
water_color_b = 1
water_color_a = 1
water_outline_color_r = 1
water_outline_color_g = 0
water_outline_color_b = 0
water_outline_color_a = 1
water_outline_size = 3
steam_color_r = 0.5
steam_color_g = 0.5
steam_color_b = 0.5
steam_color_a = 0.8
steam_outline_color_r = 0.25
steam_outline_color_g = 0.25
steam_outline_color_b = 0.25
steam_outline_color_a = 0.4
steam_outline_size = 2
ice_color_r = 0
ice_color_g = 1
ice_color_b = 1
ice_color_a = 1
ice_outline_color_r = 0
ice_outline_color_g = 0.5
ice_outline_color_b = 0
ice_outline_color_a = 0.75
ice_outline_size = 1.5
steamExpansion = 4
iceExpansion = 1
velocityExpansion = 0.1
maxVelocityExpansion = 1.5
)";

// All trail positions start on the drop itself, so trail squares overlap its body unless a test
// moves them; 20 degrees makes it water.
Particle drop(float x, float y, float temperature = 20.0f, float speed = 0.0f)
{
    Particle p;
    p.position = Vector2D(x, y);
    for (Vector2D& old : p.oldPositions)
        old = p.position;
    p.temperature = temperature;
    p.speed = speed;
    return p;
}

struct Square
{
    // The colour current when the fourth corner arrives, since each corner applies the last
    // glColor4f.
    float r, g, b, a;
    // Half the edge length and the centre, both taken from the first two corners.
    float centreX, centreY, half;
    std::array<float, 8> texCoords;
};

struct Pass
{
    unsigned int texture = 0;
    std::vector<Square> squares;
};

// The passes of one drawing, read back from the GL call log: each bind
// starts a pass of one block of quadrilaterals.
std::vector<Pass> passes()
{
    std::vector<Pass> out;
    // Starts at opaque white, so squares drawn before any glColor4f are read as white.
    float colour[4] = {1, 1, 1, 1};
    std::vector<std::array<float, 4>> corners; // x, y, s, t
    float s = 0, t = 0;
    for (const glcalllog::Call& c : glcalllog::calls())
    {
        // The second argument of glBindTexture is the texture name.
        if (c.name == "glBindTexture")
            out.emplace_back(), out.back().texture = c.ints[1];
        else if (c.name == "glBegin")
            EXPECT_EQ(unsigned(GL_QUADS), c.ints[0]);
        else if (c.name == "glColor4f")
            for (int i = 0; i < 4; ++i)
                colour[i] = c.floats[i];
        else if (c.name == "glTexCoord2f")
            s = c.floats[0], t = c.floats[1];
        else if (c.name == "glVertex2f")
        {
            // Each corner keeps the texture coordinate that was current when it was sent.
            corners.push_back({c.floats[0], c.floats[1], s, t});
            if (corners.size() == 4)
            {
                Square q;
                q.r = colour[0], q.g = colour[1], q.b = colour[2], q.a = colour[3];
                // Corner 1 lies to the right of corner 0, so half the x gap is the half size, and
                // corner 0 plus half gives the centre.
                q.half = (corners[1][0] - corners[0][0]) * 0.5f;
                q.centreX = corners[0][0] + q.half;
                q.centreY = corners[0][1] + q.half;
                // The corners run (-,-), (+,-), (+,+), (-,+).
                EXPECT_EQ(corners[0][1], corners[1][1]);
                EXPECT_EQ(corners[1][0], corners[2][0]);
                EXPECT_EQ(corners[2][1], corners[3][1]);
                EXPECT_EQ(corners[3][0], corners[0][0]);
                for (int i = 0; i < 4; ++i)
                    q.texCoords[2 * i] = corners[i][2], q.texCoords[2 * i + 1] = corners[i][3];
                // A square sent before any bind belongs to no pass and fails the test.
                EXPECT_FALSE(out.empty());
                if (!out.empty())
                    out.back().squares.push_back(q);
                corners.clear();
            }
        }
    }
    // Left-over corners mean an unfinished square.
    EXPECT_TRUE(corners.empty());
    return out;
}

class ParticleRenderGl : public ::testing::Test
{
protected:
    // The textures and settings are written first, because initialise reads them. The view is
    // centred on (400, 300) at zoom 1 with no shake or turn.
    void SetUp() override
    {
        folder.write("cfg/water.cfg", waterConfig);
        mkdir("gfx", 0755);
        folder.write("gfx/water.tga", whiteTga());
        folder.write("gfx/steam.tga", whiteTga());
        folder.write("gfx/ice.tga", whiteTga());
        gltest::openWindow(800, 600);
        ASSERT_TRUE(GLWindow::exists());
        Camera::position = Vector2D(400.0f, 300.0f);
        Camera::shakeOffset = Vector2D(0.0f, 0.0f);
        Camera::angle = 0.0f;
        Camera::zoom = 1.0f;
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        ParticleManager::particleKillTime = 0.5f;
        ParticleRenderer::initialise();
    }
    // Logging is stopped first, so calls made during shutdown and closing are not recorded.
    void TearDown() override
    {
        glcalllog::stop();
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        ParticleRenderer::shutdown();
        gltest::closeWindow();
    }

    // Copies each particle into a new group; members of any group are drawn as ice.
    static void addIce(const std::vector<Particle>& members)
    {
        ParticleGroup group;
        for (const Particle& p : members)
            group.members.push_back(p);
        ParticleGroupMover::particleGroups.push_back(group);
    }

    // The fluid's part of a frame over a black background, a level unit per pixel.
    static void drawFrame()
    {
        // Logging runs only around draw, so passes reads just the renderer's calls.
        GLWindow::glBeginDraw2d();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Camera::viewFrom();
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glcalllog::start();
        ParticleRenderer::draw();
        glcalllog::stop();
    }

    static std::array<int, 3> pixel(int x, int y)
    {
        // Reads one pixel's red, green and blue from the back buffer.
        std::vector<uint8_t> p = gltest::readBackBuffer(x, y, 1, 1);
        return {p[0], p[1], p[2]};
    }

    static void expectColour(std::array<int, 3> expected, int x, int y)
    {
        std::array<int, 3> got = pixel(x, y);
        // A tolerance of 2 per channel absorbs rounding in blending.
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::abs(expected[i] - got[i]), 2)
                << "at " << x << ", " << y << ": " << got[0] << " " << got[1] << " " << got[2];
    }

    gametest::TemporaryWorkingFolder folder;
};

TEST_F(ParticleRenderGl, WaterColourWhereDropsStandAndOutlinesStayUnderBodies)
{
    // Two resting drops 5 apart: each body reaches 2 from its centre, each
    // outline 2 + 3. The right drop's outline covers the left drop's body
    // area, yet the body shows, because all outlines are drawn first.
    ParticleManager::particles.push_back(drop(400, 300));
    ParticleManager::particles.push_back(drop(405, 300));
    drawFrame();
    expectColour({0, 0, 255}, 400, 300);
    // One unit right of the left drop and four from the right one, inside the right drop's outline
    // square.
    expectColour({0, 0, 255}, 401, 300); // inside the neighbour's outline square
    expectColour({0, 0, 255}, 405, 300);
    // Four right of the right drop: past its body of 2, inside its outline of 5.
    expectColour({255, 0, 0}, 409, 300); // outline only
    // Four left and three down from the left drop, inside its outline square only.
    expectColour({255, 0, 0}, 396, 297);
    // Six from the nearest drop, past every outline.
    expectColour({0, 0, 0}, 411, 300);
    expectColour({0, 0, 0}, 394, 300);
}

TEST_F(ParticleRenderGl, SteamIsFaintAndIceFramedByItsOutline)
{
    ParticleManager::particles.push_back(drop(300, 300, 150.0f));
    addIce({drop(500, 300, -5.0f)});
    drawFrame();
    // Steam body (0.5 grey at 0.8) over its outline (0.25 grey at 0.4) over black,
    // then three trail squares at the same place.
    const float outline = 0.25f * 0.4f;
    // The steam body blends over its outline, then each trail square blends again with alpha 0.8
    // times its factor.
    float steam = outline * (1 - 0.8f) + 0.5f * 0.8f;
    for (float factor : {0.5f, 0.25f, 0.0125f})
        steam = steam * (1 - 0.8f * factor) + 0.5f * 0.8f * factor;
    const int grey = int(steam * 255.0f + 0.5f);
    expectColour({grey, grey, grey}, 300, 300);
    expectColour({0, 255, 255}, 500, 300);
    // The ice body reaches 1 + 2 = 3, its outline 1.5 + 2 + 1 = 4.5: half green at 0.75 alpha.
    expectColour({0, 96, 0}, 503, 300);
    expectColour({0, 96, 0}, 500, 296);
    expectColour({0, 0, 0}, 506, 300);
}

TEST_F(ParticleRenderGl, SixPassesOutlinesFirstEachInOneBatch)
{
    ParticleManager::particles.push_back(drop(100, 100));
    // 100 degrees already counts as steam, while 99.9 stays water.
    ParticleManager::particles.push_back(drop(120, 100, 100.0f)); // exactly 100 degrees: steam
    ParticleManager::particles.push_back(drop(140, 100, 99.9f));
    addIce({drop(200, 100, -10.0f), drop(204, 100, 50.0f)}); // members are ice whatever their temperature
    drawFrame();
    std::vector<Pass> p = passes();
    ASSERT_EQ(6u, p.size());
    const unsigned int water = ParticleRenderer::waterTexture->texId;
    const unsigned int steam = ParticleRenderer::steamTexture->texId;
    const unsigned int ice = ParticleRenderer::iceTexture->texId;
    const unsigned int textures[6] = {water, steam, ice, water, steam, ice};
    // Outline passes hold one square per drop. Water and steam bodies add three trail squares
    // each, making four per drop. Ice has no trail.
    const std::size_t squares[6] = {2, 1, 2, 2 * 4, 1 * 4, 2};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(textures[i], p[i].texture) << "pass " << i;
        EXPECT_EQ(squares[i], p[i].squares.size()) << "pass " << i;
    }
    // Six glBegin calls: each pass is one batch of squares.
    EXPECT_EQ(6, int(glcalllog::only({"glBegin"}).size()));
    EXPECT_EQ(120.0f, p[1].squares[0].centreX);
    EXPECT_EQ(120.0f, p[4].squares[0].centreX);
    // Every square maps the whole texture, top-left corner first.
    const std::array<float, 8> whole = {0, 0, 1, 0, 1, 1, 0, 1};
    for (const Pass& pass : p)
        for (const Square& q : pass.squares)
            EXPECT_EQ(whole, q.texCoords);
}

TEST_F(ParticleRenderGl, DropsAreDrawnInTheReverseOfTheirListOrder)
{
    ParticleManager::particles.push_back(drop(10, 0));
    ParticleManager::particles.push_back(drop(20, 0));
    ParticleManager::particles.push_back(drop(30, 0));
    addIce({drop(40, 0), drop(50, 0)});
    addIce({drop(60, 0)});
    drawFrame();
    std::vector<Pass> p = passes();
    ASSERT_EQ(6u, p.size());
    const float waterOrder[3] = {30, 20, 10};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(waterOrder[i], p[0].squares[i].centreX);
        // In the body pass each drop's own square comes first, followed by its three trail
        // squares, so drop i starts at square 4 * i.
        EXPECT_EQ(waterOrder[i], p[3].squares[4 * i].centreX);
    }
    const float iceOrder[3] = {60, 50, 40};
    // Groups and their members are both drawn last first: the second group's 60, then 50 and 40.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(iceOrder[i], p[5].squares[i].centreX);
}

TEST_F(ParticleRenderGl, SizesGrowWithSpeedUpToTheLimit)
{
    // velocityExpansion 0.1, maxVelocityExpansion 1.5: speed 5 adds 0.5, speed 100 adds 1.5.
    struct Case
    {
        float temperature, speed, expansion;
    };
    // Water at speed 5 gets 0.5 more. Speed 100 is held at 1.5, and so is steam at speed 15.
    const Case cases[] = {{20, 0, 0}, {20, 5, 0.5f}, {20, 100, 1.5f}, {150, 0, 0}, {150, 15, 1.5f}};
    for (const Case& c : cases)
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        Particle d = drop(100, 100, c.temperature, c.speed);
        // Trail positions are spread out, so each trail square can be found by its centre.
        d.oldPositions[0] = Vector2D(90, 100);
        d.oldPositions[1] = Vector2D(80, 100);
        d.oldPositions[2] = Vector2D(70, 100);
        ParticleManager::particles.push_back(d);
        addIce({drop(300, 100, -5.0f, c.speed)});
        drawFrame();
        std::vector<Pass> p = passes();
        ASSERT_EQ(6u, p.size());
        const bool isSteam = c.temperature >= 100.0f;
        const Pass& outline = p[isSteam ? 1 : 0];
        const Pass& body = p[isSteam ? 4 : 3];
        ASSERT_EQ(1u, outline.squares.size());
        ASSERT_EQ(4u, body.squares.size());
        // Body half is speed part, plus 4 for steam, plus radius 2: water at speed 5 gives 2.5,
        // with outline 2.5 + 3 = 5.5.
        const float bodyHalf = c.expansion + (isSteam ? 4.0f : 0.0f) + 2.0f;
        const float outlineHalf = isSteam ? c.expansion + 2.0f + 2.0f + 4.0f : c.expansion + 3.0f + 2.0f;
        SCOPED_TRACE("temperature " + std::to_string(c.temperature) + " speed " + std::to_string(c.speed));
        EXPECT_FLOAT_EQ(outlineHalf, outline.squares[0].half);
        EXPECT_FLOAT_EQ(bodyHalf, body.squares[0].half);
        const float trailX[3] = {90, 80, 70};
        for (int i = 1; i < 4; ++i)
        {
            // Every trail square is one unit larger than the body.
            EXPECT_FLOAT_EQ(bodyHalf + 1.0f, body.squares[i].half) << "trail square " << i;
            EXPECT_FLOAT_EQ(trailX[i - 1], body.squares[i].centreX);
        }
        // Ice: outline 1.5 + 2 + 1 beyond the speed part, body 1 + 2; no trail.
        EXPECT_FLOAT_EQ(c.expansion + 1.5f + 2.0f + 1.0f, p[2].squares[0].half);
        EXPECT_FLOAT_EQ(c.expansion + 1.0f + 2.0f, p[5].squares[0].half);
    }
}

TEST_F(ParticleRenderGl, ColoursTrailsAndFadeOfKilledDrops)
{
    struct Case
    {
        const char* what;
        uint8_t killed;
        float killTimer;
        float killTime;
        float fade;
    };
    // Fade is killTimer / killTime while killed: 0.25 of 0.5 gives 0.5. An expired timer or no
    // kill time gives 0, and a timer on a live drop is ignored.
    const Case cases[] = {{"alive", 0, 0.0f, 0.5f, 1.0f},
                          {"half of the kill time left", 1, 0.25f, 0.5f, 0.5f},
                          {"kill time over", 1, -0.1f, 0.5f, 0.0f},
                          {"alive, a stale timer does not count", 0, 0.1f, 0.5f, 1.0f},
                          {"killed without any kill time", 1, 0.0f, 0.0f, 0.0f},
                          {"killed, timer left, no kill time", 1, 0.3f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleManager::particleKillTime = c.killTime;
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        Particle water = drop(100, 100);
        Particle steam = drop(200, 100, 120.0f);
        Particle ice = drop(300, 100, -1.0f);
        for (Particle* p : {&water, &steam, &ice})
            p->killed = c.killed, p->killTimer = c.killTimer;
        ParticleManager::particles.push_back(water);
        ParticleManager::particles.push_back(steam);
        addIce({ice});
        drawFrame();
        std::vector<Pass> p = passes();
        ASSERT_EQ(6u, p.size());
        auto expectColourOf = [](const Square& q, float r, float g, float b, float a) {
            EXPECT_FLOAT_EQ(r, q.r);
            EXPECT_FLOAT_EQ(g, q.g);
            EXPECT_FLOAT_EQ(b, q.b);
            EXPECT_FLOAT_EQ(a, q.a);
        };
        // Every alpha is scaled by the fade, on top of the configured alpha and the trail factor.
        const float f = c.fade;
        expectColourOf(p[0].squares[0], 1, 0, 0, 1 * f);
        expectColourOf(p[1].squares[0], 0.25f, 0.25f, 0.25f, 0.4f * f);
        expectColourOf(p[2].squares[0], 0, 0.5f, 0, 0.75f * f);
        const float waterTrail[4] = {1, 0.5f, 0.25f, 0.125f};
        // Water trail alpha halves each step; steam's last trail square is much fainter.
        const float steamTrail[4] = {1, 0.5f, 0.25f, 0.0125f};
        for (int i = 0; i < 4; ++i)
        {
            expectColourOf(p[3].squares[i], 0, 0, 1, 1 * f * waterTrail[i]);
            expectColourOf(p[4].squares[i], 0.5f, 0.5f, 0.5f, 0.8f * f * steamTrail[i]);
        }
        expectColourOf(p[5].squares[0], 0, 1, 1, 1 * f);
    }
}

TEST_F(ParticleRenderGl, ParticleDrawOffDrawsNothingUntilTheNextInitialise)
{
    ParticleManager::particles.push_back(drop(400, 300));
    addIce({drop(420, 300, -5.0f)});
    // The first call returns true and the second false. Afterwards drawing makes no GL calls at
    // all.
    EXPECT_TRUE(ParticleRenderer::conCmdParticleDraw(false, false));
    EXPECT_FALSE(ParticleRenderer::conCmdParticleDraw(false, true));
    drawFrame();
    EXPECT_TRUE(glcalllog::calls().empty());
    expectColour({0, 0, 0}, 400, 300);
    expectColour({0, 0, 0}, 420, 300);

    GLConsole::clear();
    // initialise first shuts down, as the console text shows, then turns drawing back on and
    // registers the command again.
    ParticleRenderer::initialise();
    EXPECT_EQ("\nShutting down particle renderer..\nInitialising particle renderer..", GLConsole::getOutputText());
    EXPECT_EQ(1, ParticleRenderer::particleDraw);
    EXPECT_EQ(1u, GLConsole::commands.count("PARTICLEDRAW"));
    drawFrame();
    expectColour({0, 0, 255}, 400, 300);
    expectColour({0, 255, 255}, 420, 300);
}

TEST_F(ParticleRenderGl, WithoutTexturesNothingIsDrawn)
{
    ParticleManager::particles.push_back(drop(400, 300));
    GLConsole::clear();
    // Shutdown frees all three textures and drops the console command, so draw makes no GL calls.
    ParticleRenderer::shutdown();
    EXPECT_EQ("\nShutting down particle renderer..", GLConsole::getOutputText());
    EXPECT_EQ(nullptr, ParticleRenderer::waterTexture);
    EXPECT_EQ(nullptr, ParticleRenderer::steamTexture);
    EXPECT_EQ(nullptr, ParticleRenderer::iceTexture);
    EXPECT_EQ(0u, GLConsole::commands.count("PARTICLEDRAW"));
    drawFrame();
    EXPECT_TRUE(glcalllog::calls().empty());
    expectColour({0, 0, 0}, 400, 300);
}

TEST_F(ParticleRenderGl, MissingSettingsGiveInvisibleDropsOnTheCheckerboard)
{
    // With no settings, every colour and size comes out as 0.
    folder.write("cfg/water.cfg", "# nothing set\n");
    ParticleRenderer::initialise();
    // Speed 50 would add size, but the cap is 0.
    ParticleManager::particles.push_back(drop(400, 300, 20.0f, 50.0f));
    drawFrame();
    std::vector<Pass> p = passes();
    ASSERT_EQ(6u, p.size());
    EXPECT_EQ(16, ParticleRenderer::waterTexture->width) << "an empty name loads the checkerboard";
    // Alpha 0 everywhere, and the size is the particle radius alone (the
    // speed part is capped at a maximum of 0).
    EXPECT_EQ(0.0f, p[3].squares[0].a);
    EXPECT_EQ(2.0f, p[3].squares[0].half);
    expectColour({0, 0, 0}, 400, 300);
}

} // namespace
