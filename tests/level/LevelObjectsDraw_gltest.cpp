// Level objects drawn on the real GL context: which objects the view square
// lets through, and the quads each layer's run of one texture emits.

#include "support/GlCallLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Camera.h"
#include "game/Game.h"
#include "level/LevelObjectsManager.h"
#include "platform/PlatformFile.h"
#include "support/GlTestWindow.h"
#include "support/TgaFixtures.h"

namespace
{

struct Quad
{
    float u[4], v[4], x[4], y[4];
    // Sorts by the first corner's x and then its y, so quads can be matched regardless of draw
    // order.
    bool operator<(const Quad& o) const { return x[0] < o.x[0] || (x[0] == o.x[0] && y[0] < o.y[0]); }
};

struct TextureRun
{
    unsigned texture;
    std::vector<Quad> quads;
};

// The logged calls as runs: a bind, a quad block, its quads.
std::vector<TextureRun> runsOf(const std::vector<glcalllog::Call>& calls)
{
    std::vector<TextureRun> runs;
    Quad q;
    // corner counts the vertices of the quad being collected, from 0 to 3.
    int corner = 0;
    bool inBlock = false;
    for (const glcalllog::Call& c : calls)
    {
        // Every bind opens a new run; ints[1] is the bound texture name.
        if (c.name == "glBindTexture")
            runs.push_back(TextureRun{c.ints[1], {}});
        else if (c.name == "glBegin")
        {
            // Only GL_QUADS blocks are expected, and they must not nest.
            EXPECT_EQ(c.ints[0], (unsigned)GL_QUADS);
            EXPECT_FALSE(inBlock);
            inBlock = true;
        }
        else if (c.name == "glEnd")
        {
            EXPECT_TRUE(inBlock);
            // A block may only end after whole quads.
            EXPECT_EQ(corner, 0);
            inBlock = false;
        }
        else if (c.name == "glTexCoord2f")
        {
            // The texture coordinate is stored for the corner whose vertex comes next.
            q.u[corner] = c.floats[0];
            q.v[corner] = c.floats[1];
        }
        else if (c.name == "glVertex2f")
        {
            q.x[corner] = c.floats[0];
            q.y[corner] = c.floats[1];
            // The fourth vertex completes a quad; quads drawn before any bind belong to no run and
            // are dropped.
            if (++corner == 4)
            {
                corner = 0;
                if (!runs.empty())
                    runs.back().quads.push_back(q);
            }
        }
    }
    EXPECT_FALSE(inBlock);
    return runs;
}

// Corners run from the top-left, clockwise, with y growing downward; mirroring swaps u. For
// example, (10, 20, 4, 2, mirrored) gives x 6, 14, 14, 6, y 18, 18, 22, 22 and u 1, 0, 0, 1.
Quad expectedQuad(float px, float py, float hw, float hh, bool mirrored)
{
    float u0 = mirrored ? 1.0f : 0.0f, u1 = mirrored ? 0.0f : 1.0f;
    return Quad{{u0, u1, u1, u0}, {0, 0, 1, 1}, {px - hw, px + hw, px + hw, px - hw}, {py - hh, py - hh, py + hh, py + hh}};
}

void expectQuads(std::vector<Quad> got, std::vector<Quad> want)
{
    // Both lists are sorted, so the order of quads within a run does not matter, while each
    // corner's values must match exactly.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(got[i].u[k], want[i].u[k]) << "quad " << i << " corner " << k;
            EXPECT_EQ(got[i].v[k], want[i].v[k]) << "quad " << i << " corner " << k;
            EXPECT_EQ(got[i].x[k], want[i].x[k]) << "quad " << i << " corner " << k;
            EXPECT_EQ(got[i].y[k], want[i].y[k]) << "quad " << i << " corner " << k;
        }
}

class LevelObjectsDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        char pattern[] = "/tmp/quenmere-objectsgl-XXXXXX";
        folder = mkdtemp(pattern);
        mkdir((folder + "/gfx").c_str(), 0755);
        // An 8 by 4 and a 16 by 8 texture give half sizes of 4 by 2 and 8 by 4.
        ASSERT_TRUE(tgatest::writeBytes(folder + "/gfx/small.tga", tgatest::uncompressedTga(8, 4, true)));
        ASSERT_TRUE(tgatest::writeBytes(folder + "/gfx/big.tga", tgatest::uncompressedTga(16, 8, true)));
        ASSERT_EQ(chdir(folder.c_str()), 0);
        platform::clearPathCache();
        gltest::openWindow(800, 600);
        LevelObjectsManager::initialise();
        // The camera sits at the origin without shake at zoom 1, so the view square is centred on
        // (0, 0).
        Camera::position = Vector2D(0, 0);
        Camera::shakeOffset = Vector2D(0, 0);
        Camera::zoom = 1.0f;
    }
    void TearDown() override
    {
        LevelObjectsManager::shutdown();
        gltest::closeWindow();
        ASSERT_EQ(chdir(previous.c_str()), 0);
        platform::clearPathCache();
        std::filesystem::remove_all(folder);
    }

    static void add(const char* texture, float x, float y, unsigned layer, bool mirrored = false, bool visible = true)
    {
        LevelObject o;
        o.setTexture(texture);
        o.x = x;
        o.y = y;
        o.layer = layer;
        o.mirrored = mirrored;
        o.visible = visible;
        LevelObjectsManager::addObject(o);
    }

    std::string previous;
    std::string folder;
};

TEST_F(LevelObjectsDraw, ViewSquareAndTextureRuns)
{
    // The view square's half size at zoom 1: 0.65 of the larger view side.
    const float h = std::max(Game::getViewAreaX(), Game::getViewAreaY()) * 0.65f;
    // Adding and removing 4 must not round, so the edge positions used below land exactly on the
    // square's edge.
    ASSERT_EQ(h + 4.0f - 4.0f, h); // the edges below are exact
    add("gfx\\small.tga", 10, 20, 1, true);
    add("gfx\\big.tga", -30, 5, 1);
    add("gfx\\small.tga", 100, -50, 1);
    add("gfx\\small.tga", 0, 0, 1, false, false); // hidden
    // With a half width of 4, the left edge sits exactly at h; it is still queued, so an edge
    // lying on the square counts as inside.
    add("gfx\\small.tga", h + 4, 0, 1);             // its left edge on the square's right edge
    add("gfx\\small.tga", h + 4.5f, 0, 1);          // half a unit beyond it
    add("gfx\\big.tga", 0, -h - 4, 3);              // its bottom edge on the square's top edge
    LevelObjectsManager::prepareDraw();
    // Of the six objects on layer 1, the hidden one and the one half a unit beyond the edge are
    // left out.
    EXPECT_EQ(LevelObjectsManager::layerQueues[1].size(), 4u);
    EXPECT_EQ(LevelObjectsManager::layerQueues[3].size(), 1u);
    // Drawn here to empty layer 3's queue before it is filled again.
    LevelObjectsManager::drawLayer(LevelObjectsManager::layerQueues[3]);
    // The mover offset counts: 5 further up, the object is out.
    LevelObjectsManager::staticObjects.front().offsetX = 5;
    LevelObjectsManager::staticObjects.front().offsetY = -5;
    LevelObjectsManager::drawLayer(LevelObjectsManager::layerQueues[1]);
    LevelObjectsManager::prepareDraw();
    EXPECT_EQ(LevelObjectsManager::layerQueues[1].size(), 4u);
    EXPECT_EQ(LevelObjectsManager::layerQueues[3].size(), 0u);

    // back() is the first object added, a small one.
    unsigned smallId = LevelObjectsManager::staticObjects.back().frames[0].texId; // added first
    unsigned bigId = 0;
    for (const LevelObject& o : LevelObjectsManager::staticObjects)
        if (o.frames[0].width == 16)
            bigId = o.frames[0].texId;
    ASSERT_NE(smallId, 0u);
    ASSERT_NE(bigId, 0u);

    glcalllog::start();
    LevelObjectsManager::drawLayer(LevelObjectsManager::layerQueues[1]);
    glcalllog::stop();
    EXPECT_TRUE(LevelObjectsManager::layerQueues[1].empty());
    std::vector<TextureRun> runs = runsOf(glcalllog::calls());
    // The three small objects share one run and the single big one forms the other.
    ASSERT_EQ(runs.size(), 2u);
    // Ascending texture id: one bind and one quad block per texture.
    const TextureRun& first = smallId < bigId ? runs[0] : runs[1];
    const TextureRun& second = smallId < bigId ? runs[1] : runs[0];
    EXPECT_LT(runs[0].texture, runs[1].texture);
    EXPECT_EQ(first.texture, smallId);
    EXPECT_EQ(second.texture, bigId);
    expectQuads(first.quads, {expectedQuad(10, 20, 4, 2, true), expectedQuad(100, -50, 4, 2, false),
                              expectedQuad(h + 4, 0, 4, 2, false)});
    expectQuads(second.quads, {expectedQuad(-30, 5, 8, 4, false)});

    // Without culling every object of the layer is drawn, hidden or not.
    LevelObjectsManager::objectsCull = false;
    LevelObjectsManager::prepareDraw();
    // With culling off, the hidden object and the one past the edge are queued too, making all
    // six.
    EXPECT_EQ(LevelObjectsManager::layerQueues[1].size(), 6u);
    EXPECT_EQ(LevelObjectsManager::layerQueues[3].size(), 1u);
    glcalllog::start();
    LevelObjectsManager::drawLayer(LevelObjectsManager::layerQueues[3]);
    glcalllog::stop();
    runs = runsOf(glcalllog::calls());
    ASSERT_EQ(runs.size(), 1u);
    // The object is drawn at its position plus the offset.
    expectQuads(runs[0].quads, {expectedQuad(5, -h - 9, 8, 4, false)});
    // Empties layer 1's queue before the final check.
    LevelObjectsManager::drawLayer(LevelObjectsManager::layerQueues[1]);

    // Objects switched off: nothing is queued.
    LevelObjectsManager::objectsDraw = false;
    LevelObjectsManager::prepareDraw();
    for (const LevelObjectsManager::LayerQueue& q : LevelObjectsManager::layerQueues)
        EXPECT_TRUE(q.empty());
}

} // namespace
