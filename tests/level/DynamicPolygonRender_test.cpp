// The moving-polygon renderer's bookkeeping without a window: which level
// polygons it records, their bounds, and which of them a frame queues in
// which layer, in texture order, after culling against the view square.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GLConsole.h"
#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "game/Camera.h"
#include "level/DynamicPolygonRenderer.h"
#include "level/Level.h"
#include "level/Polygon2D.h"

namespace
{

class DynamicPolygonRender : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Textures are made without a window: headless mode is set before the manager starts and
        // unset only after it shuts down.
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
    }
    static void TearDownTestSuite()
    {
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
    }
    void SetUp() override
    {
        Level::polygons.clear();
        // The cull reads the camera's position, shake and zoom, so each test starts from the
        // origin at zoom 1.
        Camera::position = Vector2D(0.0f, 0.0f);
        Camera::shakeOffset = Vector2D(0.0f, 0.0f);
        Camera::zoom = 1.0f;
    }
    void TearDown() override
    {
        // Shutdown drops the renderer's records, so the next test's initialise starts clean.
        DynamicPolygonRenderer::shutdown();
        Level::polygons.clear();
    }

    // A box polygon that a mover carries, unless the flags say otherwise.
    static Polygon2D& add(float x0, float y0, float x1, float y1, const char* texture = "gfx\\a.tga",
                          unsigned int layer = 0)
    {
        // Corners in order (x0, y0), (x1, y0), (x1, y1), (x0, y1).
        const float xs[4] = {x0, x1, x1, x0};
        const float ys[4] = {y0, y0, y1, y1};
        Polygon2D polygon;
        polygon.addPoints(xs, ys, 4);
        polygon.moveable = true;
        polygon.layer = layer;
        polygon.texture = GLTexture(texture);
        Level::polygons.push_back(polygon);
        return Level::polygons.back();
    }

    // Empties every queue, returning what each held from top to bottom.
    static std::vector<std::vector<Polygon2D*>> takeQueues()
    {
        // One list per layer, 0 to 4.
        std::vector<std::vector<Polygon2D*>> out(5);
        for (int layer = 0; layer < 5; ++layer)
            for (DynamicPolygonRenderer::LayerQueue& q = DynamicPolygonRenderer::layerQueues[layer]; !q.empty();
                 q.pop())
                out[layer].push_back(q.top());
        return out;
    }

    static bool queued(const Polygon2D& polygon)
    {
        // Runs one frame's queueing and then drains it, matching by address in any layer.
        DynamicPolygonRenderer::prepareDraw();
        bool found = false;
        for (const std::vector<Polygon2D*>& layer : takeQueues())
            for (const Polygon2D* p : layer)
                found = found || p == &polygon;
        return found;
    }
};

TEST_F(DynamicPolygonRender, RecordsOnlyDrawnPolygonsThatMoveOrDisappear)
{
    Polygon2D& carried = add(0, 0, 10, 10);
    Polygon2D& removable = add(20, 0, 30, 10);
    removable.moveable = false;
    removable.destructable = true;
    Polygon2D& still = add(40, 0, 50, 10);
    still.moveable = false;
    Polygon2D& hidden = add(60, 0, 70, 10);
    hidden.drawStatic = false;
    // A bow tie crosses itself and gets no triangles.
    const float xs[4] = {100, 110, 100, 110};
    const float ys[4] = {0, 10, 10, 0};
    Polygon2D bowTie;
    bowTie.addPoints(xs, ys, 4);
    bowTie.moveable = true;
    Level::polygons.push_back(bowTie);
    // The bow tie is only left out if it has no triangles, which this checks first.
    ASSERT_TRUE(Level::polygons.back().isDegenerate() || Level::polygons.back().triangleCount == 0);

    GLConsole::clear();
    DynamicPolygonRenderer::initialise();
    // Initialising logs a shutdown before the start, so it always begins from nothing.
    EXPECT_EQ("\nShuttrng down dynamic polygon renderer..\nIntialising dynamic polygon renderer..",
              GLConsole::getOutputText());
    ASSERT_EQ(2u, DynamicPolygonRenderer::polygons.size());
    // Only the carried and the removable polygons are recorded, in level order. The still one
    // neither moves nor disappears, the hidden one is not drawn, and the bow tie has no triangles.
    EXPECT_EQ(&carried, DynamicPolygonRenderer::polygons.front().polygon);
    EXPECT_EQ(&removable, DynamicPolygonRenderer::polygons.back().polygon);
    (void)still;
    (void)hidden;

    // Initialising again starts from an empty list.
    DynamicPolygonRenderer::initialise();
    // Two, not four: the second initialise replaced the list rather than appending to it.
    EXPECT_EQ(2u, DynamicPolygonRenderer::polygons.size());
}

TEST_F(DynamicPolygonRender, BoundsCoverTheOutlineWithoutTheOffset)
{
    const float xs[5] = {5, -3, 12, 7, 0};
    const float ys[5] = {-8, 2, 4, 9, 1};
    Polygon2D polygon;
    polygon.addPoints(xs, ys, 5);
    polygon.offset = Vector2D(1000.0f, 1000.0f);
    Level::polygons.push_back(polygon);
    PolygonBounds bounds;
    bounds.polygon = &Level::polygons.back();
    DynamicPolygonRenderer::findPolygonBounds(bounds);
    // The bounds come from the raw points, -3 to 12 in x and -8 to 9 in y, and ignore the offset
    // of 1000.
    EXPECT_EQ(-3.0f, bounds.minX);
    EXPECT_EQ(12.0f, bounds.maxX);
    EXPECT_EQ(-8.0f, bounds.minY);
    EXPECT_EQ(9.0f, bounds.maxY);
}

TEST_F(DynamicPolygonRender, ViewSquareCullsByMovedBoundsInclusively)
{
    // The square's half size: 0.65 times the larger view side (800 for the
    // 800 by 600 area used without a window) times the zoom.
    const float half = 800.0f * 0.65f * 1.0f;
    Polygon2D& polygon = add(0, 0, 10, 10);
    DynamicPolygonRenderer::initialise();
    struct Case
    {
        const char* what;
        Vector2D camera, shake, offset;
        float zoom;
        bool drawn;
    };
    // The box spans 0 to 10. With half = 520, an offset of 520 puts its left edge exactly on the
    // right side and it is drawn, since the test is inclusive. A shake of 30 moves the square's
    // side to 550, past the left edge at 540. Zoom 2 doubles half to 1040, so 780 is seen and 1041
    // is not.
    const Case cases[] = {
        {"at the centre", {0, 0}, {0, 0}, {0, 0}, 1.0f, true},
        {"left edge on the right side", {0, 0}, {0, 0}, {half, 0}, 1.0f, true},
        {"just beyond the right side", {0, 0}, {0, 0}, {half + 0.001f, 0}, 1.0f, false},
        {"right edge on the left side", {0, 0}, {0, 0}, {-half - 10.0f, 0}, 1.0f, true},
        {"beyond the left side", {0, 0}, {0, 0}, {-half - 10.5f, 0}, 1.0f, false},
        {"beyond the bottom", {0, 0}, {0, 0}, {0, half + 1.0f}, 1.0f, false},
        {"top edge on the bottom side", {0, 0}, {0, 0}, {0, half}, 1.0f, true},
        {"beyond the top", {0, 0}, {0, 0}, {0, -half - 11.0f}, 1.0f, false},
        {"camera followed it", {2000, 0}, {0, 0}, {2000, 0}, 1.0f, true},
        {"the shake counts", {0, 0}, {30, 0}, {half + 20.0f, 0}, 1.0f, true},
        {"zoomed out sees further", {0, 0}, {0, 0}, {half * 1.5f, 0}, 2.0f, true},
        {"zoomed out still ends", {0, 0}, {0, 0}, {800.0f * 0.65f * 2.0f + 1.0f, 0}, 2.0f, false},
    };
    for (const Case& c : cases)
    {
        Camera::position = c.camera;
        Camera::shakeOffset = c.shake;
        Camera::zoom = c.zoom;
        polygon.offset = c.offset;
        EXPECT_EQ(c.drawn, queued(polygon)) << c.what;
    }
}

TEST_F(DynamicPolygonRender, RemovedPolygonIsQueuedAgainOnceRestored)
{
    Polygon2D& polygon = add(0, 0, 10, 10);
    polygon.moveable = false;
    polygon.destructable = true;
    DynamicPolygonRenderer::initialise();
    polygon.enabled = false;
    // A disabled removable polygon is skipped at queue time. Re-enabling it needs no new
    // initialise, as the record stays.
    EXPECT_FALSE(queued(polygon));
    polygon.enabled = true;
    EXPECT_TRUE(queued(polygon));
}

TEST_F(DynamicPolygonRender, QueuesSortEachLayerByTextureId)
{
    // Textures made in this order get ascending ids: c < b < a.
    GLTexture c("gfx\\c.tga"), b("gfx\\b.tga"), a("gfx\\a.tga");
    ASSERT_LT(c.texId, b.texId);
    ASSERT_LT(b.texId, a.texId);
    Polygon2D& a1 = add(0, 0, 10, 10, "gfx\\a.tga", 2);
    Polygon2D& c1 = add(0, 0, 10, 10, "gfx\\c.tga", 2);
    Polygon2D& b1 = add(0, 0, 10, 10, "gfx\\b.tga", 2);
    Polygon2D& a2 = add(0, 0, 10, 10, "gfx\\a.tga", 2);
    Polygon2D& other = add(0, 0, 10, 10, "gfx\\a.tga", 4);
    DynamicPolygonRenderer::initialise();
    DynamicPolygonRenderer::prepareDraw();
    std::vector<std::vector<Polygon2D*>> queues = takeQueues();
    // Only layers 2 and 4 were used, so the others stay empty.
    EXPECT_TRUE(queues[0].empty() && queues[1].empty() && queues[3].empty());
    ASSERT_EQ(4u, queues[2].size());
    // The lowest texture id comes out on top. The two polygons with texture a share an id, and the
    // queue keeps no order among equals.
    EXPECT_EQ(&c1, queues[2][0]);
    EXPECT_EQ(&b1, queues[2][1]);
    EXPECT_TRUE((queues[2][2] == &a1 && queues[2][3] == &a2) || (queues[2][2] == &a2 && queues[2][3] == &a1));
    ASSERT_EQ(1u, queues[4].size());
    EXPECT_EQ(&other, queues[4][0]);
}

TEST_F(DynamicPolygonRender, LayerBeyondFourIsQueuedInLayerZero)
{
    // Only a polygon made outside the level reader can carry such a layer;
    // it is drawn first, like the static renderer draws it.
    Polygon2D& odd = add(0, 0, 10, 10, "gfx\\a.tga", 9);
    DynamicPolygonRenderer::initialise();
    DynamicPolygonRenderer::prepareDraw();
    std::vector<std::vector<Polygon2D*>> queues = takeQueues();
    ASSERT_EQ(1u, queues[0].size());
    EXPECT_EQ(&odd, queues[0][0]);
}

TEST_F(DynamicPolygonRender, ShutdownForgetsTheRecords)
{
    add(0, 0, 10, 10);
    DynamicPolygonRenderer::initialise();
    GLConsole::clear();
    DynamicPolygonRenderer::shutdown();
    // Shutdown logs a single line and forgets every record. A frame after it queues nothing,
    // though the level still holds the polygon.
    EXPECT_EQ("\nShuttrng down dynamic polygon renderer..", GLConsole::getOutputText());
    EXPECT_TRUE(DynamicPolygonRenderer::polygons.empty());
    DynamicPolygonRenderer::prepareDraw();
    for (const std::vector<Polygon2D*>& layer : takeQueues())
        EXPECT_TRUE(layer.empty());
}

} // namespace
