// The level's static and moving polygons drawn into the real window: pixels
// of a small fixture level, and the GL calls of the display lists and of one
// frame where pixels cannot show the batching (one bind per texture and
// layer, in ascending texture id). Also the BSP tree's debugging views.

#define GL_CALL_LOG_DEFINE
#include "support/GlCallLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/GLConsole.h"
#include "engine/GLTexture.h"
#include "engine/GLWindow.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "level/DynamicPolygonRenderer.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/LevelGeometryRenderer.h"
#include "level/Polygon2D.h"
#include "support/GlTestWindow.h"
#include "support/TgaFixtures.h"
#include "tests/game/GameTestHelpers.h"
#include "tools/LevelText.h"

namespace
{

// Channels of a read-back pixel, compared through show() so that a mismatch prints the numbers.
typedef std::array<uint8_t, 3> Rgb;
const Rgb black = {0, 0, 0};
const Rgb red = {255, 0, 0};
const Rgb green = {0, 255, 0};
const Rgb blue = {0, 0, 255};
const Rgb yellow = {255, 255, 0};
const Rgb magenta = {255, 0, 255};

// Builds an 8 by 8 image of one fully opaque colour. The 8 by 8 size is why the list test expects
// texture coordinates of level position divided by 8.
std::string solidTga(const Rgb& c)
{
    tgatest::TgaHeaderFields f;
    f.width = 8;
    f.height = 8;
    std::vector<uint8_t> bytes = tgatest::tgaHeader(f);
    // 64 is 8 times 8 pixels; each is packed with 0xFF in the top byte and the colour as red,
    // green and blue below it.
    for (int i = 0; i < 64; ++i)
        tgatest::appendPixel(bytes, 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]);
    return std::string(bytes.begin(), bytes.end());
}

// Layer 0: a green backdrop. Layer 1: red. Layer 3: blue over the red, and
// four small squares of four textures. A mover carries the yellow square
// (layer 2), a trigger removes and restores the magenta one (layer 2), the
// white one collides without being drawn, and the white bow tie of layer 4
// crosses itself and has no triangles.
const char* const fixtureLevel = R"(
water 0 0
camera 0 0
polygon id=1 texture="gfx\red.tga" layer=1
  points 100 100 200 100 200 200 100 200
polygon id=2 texture="gfx\blue.tga" layer=3
  points 150 150 250 150 250 250 150 250
polygon id=3 texture="gfx\green.tga" layer=0
  points 50 50 300 50 300 300 50 300
polygon id=4 texture="gfx\green.tga" layer=3
  points 400 400 420 400 420 420 400 420
polygon id=5 texture="gfx\blue.tga" layer=3
  points 450 400 470 400 470 420 450 420
polygon id=6 texture="gfx\red.tga" layer=3
  points 500 400 520 400 520 420 500 420
polygon id=10 texture="gfx\yellow.tga" layer=3
  points 550 400 570 400 570 420 550 420
polygon id=11 texture="gfx\white.tga" layer=4
  points 700 200 750 250 700 250 750 200
polygon id=7 texture="gfx\white.tga" collision=2
  points 600 300 650 300 650 350 600 350
polygon id=8 texture="gfx\magenta.tga" layer=2
  points 600 100 650 100 650 150 600 150
polygon id=9 texture="gfx\yellow.tga" layer=2
  points 300 450 350 450 350 500 300 500
mover id=9 speed=0 x1=0 y1=0 x2=100 y2=0
trigger target=8 type=300 corners=700,500,750,500,750,550,700,550
)";

// Each test runs in its own temporary working folder holding the six one-colour textures and a
// config file, with an 800 by 600 window and a fixed camera, so a level unit lands on one pixel.
class LevelRenderGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.write("cfg/surfaces.cfg", "surfaceFriction_metal = 1\n");
        // The folders are relative to the current directory, where the level's backslash texture
        // paths and the compiled map are looked up.
        mkdir("gfx", 0755);
        mkdir("maps", 0755);
        folder.write("gfx/red.tga", solidTga(red));
        folder.write("gfx/green.tga", solidTga(green));
        folder.write("gfx/blue.tga", solidTga(blue));
        folder.write("gfx/yellow.tga", solidTga(yellow));
        folder.write("gfx/magenta.tga", solidTga(magenta));
        folder.write("gfx/white.tga", solidTga({255, 255, 255}));
        // The window is 800 by 600. The camera at its centre (400, 300) with zoom 1 puts level
        // coordinates on the same pixel coordinates the probes read.
        gltest::openWindow(800, 600);
        ASSERT_TRUE(GLWindow::exists());
        // The camera is static state shared by every test, so it is reset here rather than left
        // from an earlier test.
        Camera::position = Vector2D(400.0f, 300.0f);
        Camera::shakeOffset = Vector2D(0.0f, 0.0f);
        Camera::angle = 0.0f;
        Camera::zoom = 1.0f;
    }
    void TearDown() override
    {
        // Logging is stopped here as well, because a failed ASSERT between start and stop returns
        // from the test with the log still recording.
        glcalllog::stop();
        Level::clear();
        gltest::closeWindow();
    }

    // Compiles the text form into the binary map and loads it through the game's backslash path,
    // returning whether Level::load succeeded.
    bool load(const std::string& text)
    {
        folder.write("maps/fixture.brel", leveltext::compile(text));
        return Level::load("maps\\fixture.brel");
    }

    // Returns the first polygon with that id in load order. For a missing id it records a failure
    // and hands back the first polygon, so the caller still gets a reference.
    Polygon2D& polygon(unsigned int id)
    {
        for (Polygon2D& p : Level::polygons)
            if (p.id == id)
                return p;
        ADD_FAILURE() << "no polygon " << id;
        return Level::polygons.front();
    }

    // The level part of the game's frame: camera at (400, 300), zoom 1, so a
    // level unit is a pixel; per layer the moving polygons, then the list.
    static void drawFrame()
    {
        GLWindow::glBeginDraw2d();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Camera::viewFrom();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        // Indexed by layer number, so lists[layer] draws that layer's compiled static geometry.
        static void (*const lists[5])() = {LevelGeometryRenderer::drawLayer0, LevelGeometryRenderer::drawLayer1,
                                           LevelGeometryRenderer::drawLayer2, LevelGeometryRenderer::drawLayer3,
                                           LevelGeometryRenderer::drawLayer4};
        // Fills layerQueues with the moving polygons to be drawn this frame; drawLayer empties
        // each queue as it draws.
        DynamicPolygonRenderer::prepareDraw();
        // Layers go in ascending order so higher layers cover lower ones. Within a layer the
        // moving polygons come first, so that layer's static list is drawn over them.
        for (int layer = 0; layer < 5; ++layer)
        {
            DynamicPolygonRenderer::drawLayer(DynamicPolygonRenderer::layerQueues[layer]);
            lists[layer]();
        }
    }

    static Rgb pixel(int x, int y)
    {
        // The frame is never swapped, so the back buffer still holds what drawFrame drew. Each
        // pixel is four bytes; only the first three are kept.
        std::vector<uint8_t> p = gltest::readBackBuffer(x, y, 1, 1);
        return {p[0], p[1], p[2]};
    }

    static std::string show(const Rgb& c)
    {
        return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
    }

    void expectPixels(const std::vector<std::pair<std::array<int, 2>, Rgb>>& probes)
    {
        // EXPECT rather than ASSERT, so every wrong probe is reported, not just the first.
        for (const auto& probe : probes)
            EXPECT_EQ(show(probe.second), show(pixel(probe.first[0], probe.first[1])))
                << "at " << probe.first[0] << ", " << probe.first[1];
    }

    // Receives the config, texture and map files the fixture writes.
    gametest::TemporaryWorkingFolder folder;
};

TEST_F(LevelRenderGl, LayersCoverEachOtherInLayerOrder)
{
    ASSERT_TRUE(load(fixtureLevel));
    drawFrame();
    // (175, 175) lies in both polygon 1 (100 to 200) and polygon 2 (150 to 250); blue wins because
    // of layer 3 against layer 1. (20, 20) lies outside every polygon and shows the black clear
    // colour.
    expectPixels({
        {{60, 60}, green},      // layer 0 alone
        {{120, 120}, red},      // layer 1 over layer 0
        {{175, 175}, blue},     // layer 3 over layer 1, though earlier in the file
        {{240, 240}, blue},     // layer 3 over layer 0
        {{410, 410}, green},    // the small squares of layer 3
        {{460, 410}, blue},
        {{510, 410}, red},
        {{560, 410}, yellow},
        {{625, 125}, magenta},  // removable polygon, present
        {{325, 475}, yellow},   // carried polygon at rest
        {{625, 325}, black},    // collides but is not drawn
        {{20, 20}, black},
    });
}

TEST_F(LevelRenderGl, MovingPolygonIsDrawnAtItsOffsetAndRemovedOneIsHidden)
{
    ASSERT_TRUE(load(fixtureLevel));
    // Polygon 9 spans 300 to 350 by 450 to 500. With offset (100, -20) it is drawn over 400 to 450
    // by 430 to 480, which contains both yellow probes but not (310, 490).
    polygon(9).offset = Vector2D(100.0f, -20.0f);
    polygon(8).enabled = false;
    drawFrame();
    expectPixels({
        {{310, 490}, black},    // where the carried polygon was
        {{425, 455}, yellow},   // 100 to the right, 20 up
        {{445, 435}, yellow},
        {{625, 125}, black},    // removed by its trigger
    });
    // Turning the flag back on is enough: polygon 8 is drawn from the moving queues, not from a
    // list that would need rebuilding.
    polygon(8).enabled = true;
    drawFrame();
    EXPECT_EQ(show(magenta), show(pixel(625, 125))) << "restored, it is drawn in the next frame";
}

TEST_F(LevelRenderGl, DrawLevelGeometryHidesTheListsUntilTheNextLoad)
{
    ASSERT_TRUE(load(fixtureLevel));
    // The console command is read from inputLine, so it is written there as typed and then run.
    std::strcpy(GLConsole::inputLine, "DrawLevelGeometry false");
    GLConsole::runCommand();
    EXPECT_FALSE(LevelGeometryRenderer::drawLevelGeometry);
    drawFrame();
    // The static squares vanish, but the carried yellow polygon is still drawn, since it is not in
    // any list.
    expectPixels({{{120, 120}, black}, {{410, 410}, black}, {{325, 475}, yellow}});
    // Loading again sets drawLevelGeometry back to true, so the switch lasts only until the next
    // load.
    ASSERT_TRUE(load(fixtureLevel));
    EXPECT_TRUE(LevelGeometryRenderer::drawLevelGeometry);
    drawFrame();
    EXPECT_EQ(show(red), show(pixel(120, 120)));
}

// One layer's list as compiled: the bound texture ids and, per bind, the
// vertices of its triangle block.
struct CompiledList
{
    // Texture ids in the order the list binds them, and for each bind the glTexCoord2f and
    // glVertex3f calls of its glBegin/glEnd block.
    std::vector<unsigned int> binds;
    std::vector<std::vector<glcalllog::Call>> blocks;
    unsigned int otherCalls = 0; // anything but binds, blocks and vertices
};

// Groups logged calls by the list name passed to glNewList and ignores anything outside a list.
// Inside a list it checks the compile mode, that every block draws triangles, that no bind happens
// inside a block, and that each glBegin follows exactly one new bind. Any other call, including a
// vertex outside a block, counts in otherCalls.
std::map<unsigned int, CompiledList> compiledLists(const std::vector<glcalllog::Call>& calls)
{
    std::map<unsigned int, CompiledList> lists;
    CompiledList* current = nullptr;
    bool inBlock = false;
    for (const glcalllog::Call& c : calls)
    {
        if (c.name == "glNewList")
        {
            EXPECT_EQ(unsigned(GL_COMPILE), c.ints[1]);
            // operator[] creates the entry, so a name compiled twice would add to the same record.
            current = &lists[c.ints[0]];
        }
        else if (c.name == "glEndList")
            current = nullptr;
        else if (!current)
            continue;
        else if (c.name == "glBindTexture")
        {
            EXPECT_FALSE(inBlock);
            current->binds.push_back(c.ints[1]);
        }
        else if (c.name == "glBegin")
        {
            EXPECT_EQ(unsigned(GL_TRIANGLES), c.ints[0]);
            // Example: after the second bind the list holds 2 binds and 1 block, so a glBegin is
            // allowed; a second glBegin without a new bind would find 2 against 3.
            EXPECT_EQ(current->binds.size(), current->blocks.size() + 1) << "one block per bind";
            current->blocks.emplace_back();
            inBlock = true;
        }
        else if (c.name == "glEnd")
            inBlock = false;
        else if ((c.name == "glTexCoord2f" || c.name == "glVertex3f") && inBlock)
            current->blocks.back().push_back(c);
        else
            ++current->otherCalls;
    }
    return lists;
}

// The test's own statement of which polygons belong in a list: static, neither moving nor
// destructable, and with at least one triangle.
bool staticallyDrawn(const Polygon2D& p)
{
    return p.drawStatic && !p.moveable && !p.destructable && !p.isDegenerate() && p.triangleCount > 0;
}

TEST_F(LevelRenderGl, EachListBindsEachTextureOnceInAscendingIdWithOneTriangleBlock)
{
    ASSERT_TRUE(load(fixtureLevel));
    // A polygon from elsewhere with a layer beyond 4 joins layer 0's list.
    polygon(6).layer = 7;
    // Polygon 6's layer was set to 7 after loading, so the lists are rebuilt here. Only this
    // rebuild is logged, so the log holds no drawing calls.
    glcalllog::start();
    LevelGeometryRenderer::initialise();
    glcalllog::stop();
    std::map<unsigned int, CompiledList> lists = compiledLists(glcalllog::calls());
    // One list per layer, including the layers that end up empty.
    ASSERT_EQ(5u, lists.size());

    for (unsigned int layer = 0; layer < 5; ++layer)
    {
        SCOPED_TRACE("layer " + std::to_string(layer));
        // layerLists holds the list name of each layer, which keys the parsed map.
        ASSERT_TRUE(lists.count(LevelGeometryRenderer::layerLists[layer]));
        const CompiledList& list = lists[LevelGeometryRenderer::layerLists[layer]];
        // Expected: the distinct texture ids of the layer's static polygons,
        // ascending, each with all their triangle corners.
        std::map<unsigned int, std::vector<const Polygon2D*>> byTexture;
        // Layers beyond 4 count as layer 0, matching the moved red square.
        for (const Polygon2D& p : Level::polygons)
            if (staticallyDrawn(p) && (p.layer > 4 ? 0u : p.layer) == layer)
                byTexture[p.texture.texId].push_back(&p);
        // The std::map is keyed by texture id, so its order is the ascending bind order the list
        // must follow.
        std::vector<unsigned int> expectedBinds;
        for (const auto& entry : byTexture)
            expectedBinds.push_back(entry.first);
        EXPECT_EQ(expectedBinds, list.binds);
        EXPECT_EQ(0u, list.otherCalls) << "no colour, blending or other state inside a list";
        ASSERT_EQ(list.binds.size(), list.blocks.size());
        for (std::size_t b = 0; b < list.blocks.size(); ++b)
        {
            const std::vector<const Polygon2D*>& polygons = byTexture[list.binds[b]];
            // Multisets, because the order of triangles and corners within a block is not checked,
            // and corners shared by a square's two triangles appear twice.
            std::multiset<std::array<float, 3>> expected, got;
            // Each corner's expected depth is 65535 minus the layer; for example, layer 3 gives
            // 65532.
            for (const Polygon2D* p : polygons)
                for (unsigned int i = 0; i < p->triangleCount * 3; ++i)
                    expected.insert({p->triangleX[i], p->triangleY[i], 65535.0f - float(p->layer)});
            const std::vector<glcalllog::Call>& block = list.blocks[b];
            // The calls come in pairs: a texture coordinate, then the vertex it belongs to.
            ASSERT_EQ(0u, block.size() % 2);
            for (std::size_t i = 0; i < block.size(); i += 2)
            {
                ASSERT_EQ("glTexCoord2f", block[i].name);
                ASSERT_EQ("glVertex3f", block[i + 1].name);
                // Equality is exact: a corner at 150 must carry texture coordinate 18.75.
                const float x = block[i + 1].floats[0], y = block[i + 1].floats[1];
                // One texel per level unit from the level origin (8 by 8 textures).
                EXPECT_EQ(x / 8.0f, block[i].floats[0]);
                EXPECT_EQ(y / 8.0f, block[i].floats[1]);
                got.insert({x, y, block[i + 1].floats[2]});
            }
            EXPECT_EQ(expected, got) << "texture " << list.binds[b];
        }
    }
    // Layer 3 keeps three textures and layer 0 gains red; the carried, removable
    // and undrawn polygons are in no list.
    EXPECT_EQ(3u, lists[LevelGeometryRenderer::layerLists[3]].binds.size());
    EXPECT_EQ(2u, lists[LevelGeometryRenderer::layerLists[0]].binds.size());
    EXPECT_TRUE(lists[LevelGeometryRenderer::layerLists[2]].binds.empty());
    EXPECT_TRUE(lists[LevelGeometryRenderer::layerLists[4]].binds.empty()) << "the bow tie is in no list";
    EXPECT_EQ(0u, polygon(11).triangleCount);
}

TEST_F(LevelRenderGl, RebuildingFreesTheOldListsAndShutdownTwiceDeletesOnce)
{
    ASSERT_TRUE(load(fixtureLevel));
    // The old names are copied before initialise replaces the contents of layerLists.
    std::vector<GLuint> before(LevelGeometryRenderer::layerLists, LevelGeometryRenderer::layerLists + 5);
    for (GLuint name : before)
        EXPECT_TRUE(glIsList(name));
    GLConsole::clear();
    LevelGeometryRenderer::initialise();
    const std::string out = GLConsole::getOutputText();
    // find returning 0 means the output starts with the shutdown line, then the initialise line.
    // Initialising frees the old lists before compiling new ones.
    EXPECT_EQ(0u, out.find("\nShutting down level geometry renderer...\nInitialising level geometry renderer..."
                           "\nLevel geometry prepared for rendering in "));
    // "\nseconds." is 9 characters, so this checks that the output ends with it, after the timing
    // figure.
    EXPECT_EQ(out.size() - 9, out.rfind("\nseconds."));
    for (GLuint name : LevelGeometryRenderer::layerLists)
        EXPECT_TRUE(glIsList(name));
    drawFrame();
    EXPECT_EQ(show(blue), show(pixel(175, 175)));

    GLConsole::clear();
    glcalllog::start();
    // The second shutdown prints its line again. Afterwards every list name is 0 and the
    // DRAWLEVELGEOMETRY command is no longer registered.
    LevelGeometryRenderer::shutdown();
    LevelGeometryRenderer::shutdown();
    glcalllog::stop();
    EXPECT_EQ("\nShutting down level geometry renderer...\nShutting down level geometry renderer...",
              GLConsole::getOutputText());
    for (GLuint name : LevelGeometryRenderer::layerLists)
        EXPECT_EQ(0u, name);
    drawFrame();
    // Blue at (175, 175) came only from layer 3's list, so with no lists the pixel shows the clear
    // colour.
    EXPECT_EQ(show(black), show(pixel(175, 175))) << "no lists, nothing static drawn";
    EXPECT_EQ(0u, GLConsole::commands.count("DRAWLEVELGEOMETRY"));
}

TEST_F(LevelRenderGl, AntiAliasingChangeRebuildsTheListsForTheNewContext)
{
    ASSERT_TRUE(load(fixtureLevel));
    // Game::running is forced to 1 only around the console call, then put back.
    const uint8_t wasRunning = Game::running;
    Game::running = 1;
    GLConsole::clear();
    GLConsole::conCmdAntiAliasingSamples(4, true);
    Game::running = wasRunning;
    EXPECT_NE(std::string::npos, GLConsole::getOutputText().find("\nInitialising level geometry renderer..."));
    drawFrame();
    expectPixels({{{120, 120}, red}, {{175, 175}, blue}, {{60, 60}, green}});
    // The granted mode is read before the window is set back to mode 1. The skip comes after the
    // pixel checks, so they count even where 4 samples were not granted.
    const int granted = GLWindow::getAntiAliasingMode();
    GLWindow::setAntiAliasingMode(1);
    if (granted != 4)
        GTEST_SKIP() << "no 4-sample format here: the context was not re-created";
}

TEST_F(LevelRenderGl, FrameBindsMovingPolygonsPerLayerInAscendingIdAtTheirOffset)
{
    // Four carried polygons in layer 1 over three textures, one far away.
    ASSERT_TRUE(load(R"(
polygon id=1 texture="gfx\blue.tga" layer=1
  points 0 0 10 0 10 10 0 10
polygon id=1 texture="gfx\red.tga" layer=1
  points 20 0 30 0 30 10 20 10
polygon id=1 texture="gfx\blue.tga" layer=1
  points 40 0 50 0 50 10 40 10
polygon id=1 texture="gfx\green.tga" layer=1
  points 60 0 70 0 70 10 60 10
polygon id=2 texture="gfx\yellow.tga" layer=4
  points 0 0 10 0 10 10 0 10
mover id=1 speed=0 x1=0 y1=0 x2=1 y2=0
mover id=2 speed=0 x1=0 y1=0 x2=1 y2=0
)"));
    // Moving every id 1 polygon by (7, 3) keeps them on screen. The id 2 polygon is moved to x
    // 5000, out of the view.
    for (Polygon2D& p : Level::polygons)
        p.offset = p.id == 2 ? Vector2D(5000.0f, 0.0f) : Vector2D(7.0f, 3.0f);
    glcalllog::start();
    DynamicPolygonRenderer::prepareDraw();
    for (int layer = 0; layer < 5; ++layer)
        DynamicPolygonRenderer::drawLayer(DynamicPolygonRenderer::layerQueues[layer]);
    glcalllog::stop();

    std::vector<unsigned int> binds;
    std::vector<unsigned int> verticesPerBlock;
    for (const glcalllog::Call& c : glcalllog::calls())
    {
        if (c.name == "glBindTexture")
            binds.push_back(c.ints[1]);
        else if (c.name == "glBegin")
            verticesPerBlock.push_back(0);
        else if (c.name == "glVertex2f")
            ++verticesPerBlock.back();
    }
    std::set<unsigned int> ids;
    for (const Polygon2D& p : Level::polygons)
        if (p.id == 1)
            ids.insert(p.texture.texId);
    // The distinct texture ids of the four id 1 polygons in ascending order: blue is bound once
    // for two polygons, and yellow never.
    EXPECT_EQ(std::vector<unsigned int>(ids.begin(), ids.end()), binds) << "the far yellow one is culled";
    // One block per bound texture. Each square is drawn as two triangles of 3 vertices, so 4
    // squares give 24.
    ASSERT_EQ(3u, verticesPerBlock.size());
    unsigned int total = 0;
    for (unsigned int n : verticesPerBlock)
        total += n;
    EXPECT_EQ(4u * 6u, total);

    // Texture coordinates come from the unmoved corner, the vertex is moved.
    const std::vector<glcalllog::Call>& calls = glcalllog::calls();
    for (std::size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i].name == "glTexCoord2f")
        {
            ASSERT_EQ("glVertex2f", calls[i + 1].name);
            // Example: the corner (10, 0) is drawn at (17, 3) and gets texture coordinates (1.25,
            // 0).
            EXPECT_EQ((calls[i + 1].floats[0] - 7.0f) * (1.0f / 8.0f), calls[i].floats[0]);
            EXPECT_EQ((calls[i + 1].floats[1] - 3.0f) * (1.0f / 8.0f), calls[i].floats[1]);
        }
    // Drawing drains every queue, so nothing is left for the next frame.
    for (int layer = 0; layer < 5; ++layer)
        EXPECT_TRUE(DynamicPolygonRenderer::layerQueues[layer].empty());
}

TEST_F(LevelRenderGl, PortraitWindowWidensTheViewSquareByItsHeight)
{
    ASSERT_TRUE(load(fixtureLevel));
    Polygon2D& carried = polygon(9);
    // Runs prepareDraw and pops every queue to the end, whether or not the carried polygon was
    // found, so no queue is left holding entries for the next call.
    auto queued = [&carried] {
        DynamicPolygonRenderer::prepareDraw();
        bool found = false;
        for (DynamicPolygonRenderer::LayerQueue& q : DynamicPolygonRenderer::layerQueues)
            for (; !q.empty(); q.pop())
                found = found || q.top() == &carried;
        return found;
    };
    // Its top edge 1250 lies beyond 300 + 0.65 * 800 but within 300 + 0.65 * 1600.
    carried.offset = Vector2D(0.0f, 800.0f);
    // Polygon 9's top edge at 450 plus the offset 800 gives 1250.
    EXPECT_FALSE(queued()) << "landscape: half size 0.65 times the view width 800";
    GLWindow::setClientSize(400, 800);
    // The window manager may refuse or delay the resize; pumpUntil processes events until the
    // client area reports 400 by 800, or gives up.
    if (!gltest::pumpUntil([] { return GLWindow::getClientWidth() == 400 && GLWindow::getClientHeight() == 800; }))
        GTEST_SKIP() << "the window manager kept another size";
    EXPECT_TRUE(queued()) << "portrait: view area 800 by 1600, half size 0.65 times 1600";
}

TEST_F(LevelRenderGl, BspViewsDrawInOrderWithTheirWidthsAndColours)
{
    ASSERT_TRUE(load(fixtureLevel));
    ASSERT_NE(nullptr, LevelBspTree::root);
    // The number of nodes in the tree; each view's expected call counts scale with it.
    const int nodes = LevelBspTree::conCmdBspSize();
    // Sets the cast point at the view centre, which the cast view's rays start from.
    LevelBspTree::conCmdBspCast("400 300");
    LevelBspTree::drawSplits = LevelBspTree::drawWalk = LevelBspTree::drawCasts = LevelBspTree::drawNodes = true;
    drawFrame();
    // Only debugDraw is logged; drawFrame before it just puts the level in the frame.
    glcalllog::start();
    Level::debugDraw();
    glcalllog::stop();

    // Split the log at the views' opening state changes.
    std::vector<std::vector<glcalllog::Call>> views;
    const std::vector<glcalllog::Call>& calls = glcalllog::calls();
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        // Each view opens by disabling texturing and then blending. The pair starts a new view and
        // is skipped (++i); any call before the first pair fails the test.
        if (calls[i].name == "glDisable" && calls[i].ints[0] == GL_TEXTURE_2D && i + 1 < calls.size() &&
            calls[i + 1].name == "glDisable" && calls[i + 1].ints[0] == GL_BLEND)
        {
            views.emplace_back();
            ++i;
            continue;
        }
        ASSERT_FALSE(views.empty()) << calls[i].name << " before any view";
        views.back().push_back(calls[i]);
    }
    // Four views, in the order splits, walk, casts, nodes.
    ASSERT_EQ(4u, views.size());
    // Counts the calls in one view with the given name.
    auto count = [](const std::vector<glcalllog::Call>& v, const char* name) {
        unsigned int n = 0;
        for (const glcalllog::Call& c : v)
            n += c.name == name;
        return n;
    };
    // Splits: per node the edge and normal at width 2, the line at width 1.
    EXPECT_EQ(6u * nodes, count(views[0], "glVertex2f"));
    // Six vertices per node: two each for the edge, the normal and the line. The view's first call
    // sets line width 2.
    EXPECT_EQ(2.0f, views[0][0].floats[0]);
    EXPECT_EQ("glLineWidth", views[0][0].name);
    // Walk: the cursor's edge, width 3 in yellow, its normal width 4 in blue.
    ASSERT_EQ(4u, count(views[1], "glVertex2f"));
    // Two vertices for the edge and two for its normal. The first call sets width 3.
    EXPECT_EQ(3.0f, views[1][0].floats[0]);
    // The third call's first and third arguments are 1 and 0, and the fourth call's first argument
    // is the walked node's x1.
    EXPECT_EQ(1.0f, views[1][2].floats[0]);
    EXPECT_EQ(0.0f, views[1][2].floats[2]);
    EXPECT_EQ(LevelBspTree::walkNode->x1, views[1][3].floats[0]);
    // Casts: 256 yellow lines from the cast point.
    EXPECT_EQ(512u, count(views[2], "glVertex2f"));
    // 256 rays of two vertices give 512; the fourth call is a vertex at the cast point (400, 300).
    EXPECT_EQ(400.0f, views[2][3].floats[0]);
    EXPECT_EQ(300.0f, views[2][3].floats[1]);
    // Nodes: edge and normal as lines, both ends as white points of size 2.
    EXPECT_EQ(6u * nodes, count(views[3], "glVertex2f"));
    // Per node, one point size and one colour call, set before the node's two end points.
    EXPECT_EQ(unsigned(nodes), count(views[3], "glPointSize"));
    EXPECT_EQ(unsigned(nodes), count(views[3], "glColor3f"));

    // The cast view really reaches the frame: yellow rays fan out from (400, 300).
    std::vector<uint8_t> frame = gltest::readBackBuffer(0, 0, 800, 600);
    int yellowPixels = 0;
    for (std::size_t i = 0; i < frame.size(); i += 4)
        yellowPixels += frame[i] == 255 && frame[i + 1] == 255 && frame[i + 2] == 0;
    EXPECT_GT(yellowPixels, 200);
}

} // namespace
