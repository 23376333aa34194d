// The BSP tree's console commands on small fixture trees, without a window:
// size and depth, the walk cursor and its messages, and the timed random ray
// casts whose last batch the cast view shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "engine/MathHelpers.h"
#include "level/BspNode.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/Polygon2D.h"

namespace
{

// Clears the console first, so the returned text holds only this line's echo and the command's
// output; strncpy writes no terminator when the line fills the buffer, so the last slot is set to
// NUL by hand.
std::string run(const char* line)
{
    GLConsole::clear();
    std::strncpy(GLConsole::inputLine, line, GLConsole::inputLineSize - 1);
    GLConsole::inputLine[GLConsole::inputLineSize - 1] = '\0';
    GLConsole::runCommand();
    return GLConsole::getOutputText();
}

// The console keys its commands in upper case, so the name is upper-cased before the lookup; a
// count of exactly one means the command is registered.
bool registered(const char* name)
{
    std::string upper = name;
    for (char& c : upper)
        c = char(std::toupper((unsigned char)c));
    return GLConsole::commands.count(upper) == 1;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Corners go round the box as (x0,y0), (x1,y0), (x1,y1), (x0,y1); the polygon is only appended
// here, and buildRoom calls create once all four are in.
void addBox(float x0, float y0, float x1, float y1)
{
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    Polygon2D polygon;
    polygon.addPoints(xs, ys, 4);
    Level::polygons.push_back(polygon);
}

// A room from -100 to 100 on both axes, closed by four walls 20 units thick.
void buildRoom()
{
    // The left and right walls span the full height, from -120 to 120; the bottom and top walls
    // fill the gap between them. The inner faces therefore sit at exactly ±100, which the cast
    // test checks against.
    addBox(-120.0f, -120.0f, -100.0f, 120.0f);
    addBox(100.0f, -120.0f, 120.0f, 120.0f);
    addBox(-100.0f, -120.0f, 100.0f, -100.0f);
    addBox(-100.0f, 100.0f, 100.0f, 120.0f);
    LevelBspTree::create();
}

// root with a back child and a front child; the front child has a back child.
struct HandTree
{
    // Parent links are set as well as child links, so PARENT can climb back up. The longest path
    // is root, front, frontBack: 4 nodes, depth 3.
    BspNode* root = new BspNode();
    BspNode* back = new BspNode();
    BspNode* front = new BspNode();
    BspNode* frontBack = new BspNode();
    HandTree()
    {
        root->back = back;
        root->front = front;
        back->parent = root;
        front->parent = root;
        front->back = frontBack;
        frontBack->parent = front;
        // The cursor starts on the root, as a build would put it, so the walk steps trace from
        // there.
        LevelBspTree::root = root;
        LevelBspTree::walkNode = root;
    }
};

class BspCommands : public ::testing::Test
{
protected:
    // Textures are made headless once for the whole suite, so the commands run without a GL
    // window.
    static void SetUpTestSuite()
    {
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
        LevelBspTree::clear();
        Level::polygons.clear();
        // The commands exist from the first build on, also without a tree.
        LevelBspTree::create();
    }
    void TearDown() override
    {
        LevelBspTree::clear();
        Level::polygons.clear();
    }
};

TEST_F(BspCommands, BuildRegistersTheEightCommandsAndClearRemovesThem)
{
    const char* names[8] = {"BspSize",     "BspDepth",    "BspWalk",      "BspWalkDraw",
                            "BspCast",     "BspCastDraw", "BspSplitDraw", "BspNodeDraw"};
    for (const char* name : names)
        EXPECT_TRUE(registered(name)) << name;
    LevelBspTree::clear();
    for (const char* name : names)
        EXPECT_FALSE(registered(name)) << name;
}

TEST_F(BspCommands, SizeAndDepthWithoutTreeAreZero)
{
    ASSERT_EQ(LevelBspTree::root, nullptr);
    // Both counts are 0 when root is null, rather than 1 for an empty tree.
    EXPECT_EQ(0, LevelBspTree::conCmdBspSize());
    EXPECT_EQ(0, LevelBspTree::conCmdBspDepth());
    // Walking without a tree does nothing and says nothing.
    GLConsole::clear();
    LevelBspTree::conCmdBspWalk("LEFT");
    EXPECT_EQ("", GLConsole::getOutputText());
}

TEST_F(BspCommands, SizeAndDepthOfHandBuiltTrees)
{
    LevelBspTree::root = new BspNode();
    EXPECT_EQ(1, LevelBspTree::conCmdBspSize());
    EXPECT_EQ(1, LevelBspTree::conCmdBspDepth());
    // clear also unregisters the commands, as the first test shows, so create is called again to
    // get back to the state SetUp leaves before the hand tree takes over root.
    LevelBspTree::clear();
    LevelBspTree::create();
    HandTree tree;
    EXPECT_EQ(4, LevelBspTree::conCmdBspSize());
    EXPECT_EQ(3, LevelBspTree::conCmdBspDepth());
}

TEST_F(BspCommands, SizeOfARoomCountsEveryNode)
{
    buildRoom();
    ASSERT_NE(LevelBspTree::root, nullptr);
    std::list<BspNode*> nodes;
    // The node list from getNodeList gives an independent count to check the size command against.
    LevelBspTree::getNodeList(nodes);
    EXPECT_EQ(int(nodes.size()), LevelBspTree::conCmdBspSize());
    EXPECT_GE(LevelBspTree::conCmdBspDepth(), 2);
    EXPECT_LE(LevelBspTree::conCmdBspDepth(), LevelBspTree::conCmdBspSize());
    EXPECT_EQ(LevelBspTree::root, LevelBspTree::walkNode) << "a build puts the cursor on the root";
}

TEST_F(BspCommands, WalkMovesTheCursorAndListsTheNextMoves)
{
    HandTree tree;
    struct Step
    {
        const char* line;
        // A pointer to member, so the expected node is read from this test's own tree instance.
        BspNode* HandTree::*expected;
        const char* message; // printed before the options line ("" for none)
        const char* options;
    };
    // LEFT goes to the back child and RIGHT to the front child, and the words match in any case.
    // The options list ROOT and PARENT only off the root, then LEFT and RIGHT only where that
    // child exists. For example, at front the options are ROOT PARENT LEFT, because it has only a
    // back child.
    const Step steps[] = {
        {"BspWalk ROOT", &HandTree::root, "\nAlready at root node.", "LEFT RIGHT "},
        {"BspWalk PARENT", &HandTree::root, "\nNo parent node at current node.", "LEFT RIGHT "},
        {"BspWalk left", &HandTree::back, "", "ROOT PARENT "},
        {"BspWalk LEFT", &HandTree::back, "\nNo left child node at current node.", "ROOT PARENT "},
        {"BspWalk RIGHT", &HandTree::back, "\nNo right child node at current node.", "ROOT PARENT "},
        {"BspWalk Parent", &HandTree::root, "", "LEFT RIGHT "},
        {"BspWalk right", &HandTree::front, "", "ROOT PARENT LEFT "},
        {"BspWalk left", &HandTree::frontBack, "", "ROOT PARENT "},
        {"BspWalk root", &HandTree::root, "", "LEFT RIGHT "},
    };
    for (const Step& step : steps)
    {
        std::string out = run(step.line);
        EXPECT_EQ(tree.*step.expected, LevelBspTree::walkNode) << step.line;
        // The console echoes the line first; what follows is the command's.
        std::string expected = std::string(step.message) + "\nWalk options for current node: " + step.options;
        ASSERT_GE(out.size(), expected.size()) << step.line;
        // Only the tail is compared, because the echoed command line comes first.
        EXPECT_EQ(expected, out.substr(out.size() - expected.size())) << step.line;
    }
}

TEST_F(BspCommands, UnknownWalkWordPrintsHelpAndKeepsTheCursor)
{
    HandTree tree;
    LevelBspTree::walkNode = tree.front;
    GLConsole::clear();
    // Called directly, not through run, so there is no echo and the whole output can be compared
    // exactly. The help text names BspTreeWalk, not BspWalk.
    LevelBspTree::conCmdBspWalk("UP");
    EXPECT_EQ("\nUnrecognised tree walk command. Valid commands are: \n\nBspTreeWalk LEFT\nBspTreeWalk RIGHT"
              "\nBspTreeWalk PARENT\nBspTreeWalk ROOT\n\nWalk options for current node: ROOT PARENT LEFT ",
              GLConsole::getOutputText());
    EXPECT_EQ(tree.front, LevelBspTree::walkNode);
}

TEST_F(BspCommands, CastRefusesAnythingButTwoNumbers)
{
    // The refused forms are nothing, one number, words, three numbers, a signed number and an
    // exponent.
    const char* const wrong[] = {"", "10", "a b", "1 2 3", "1 +2", "1e3 4"};
    LevelBspTree::castStarts[0] = Vector2D(7.0f, 7.0f);
    for (const char* args : wrong)
    {
        GLConsole::clear();
        LevelBspTree::conCmdBspCast(args);
        EXPECT_EQ("\nUSAGE: BspCast < number > < number >", GLConsole::getOutputText()) << "'" << args << "'";
    }
    EXPECT_EQ(7.0f, LevelBspTree::castStarts[0].x) << "a refused cast casts nothing";
}

TEST_F(BspCommands, CastReportsTheBatchAndKeepsTheLastRaysStoppedAtTheWalls)
{
    buildRoom();
    // A fixed seed, so the whole batch can be replayed below.
    setRandomState(12345);
    GLConsole::clear();
    LevelBspTree::conCmdBspCast("10 -20");
    const std::string out = GLConsole::getOutputText();
    EXPECT_TRUE(contains(out, "Test ray cast results"));
    // 256 rays × 2048 iterations = 524288 rays in all.
    EXPECT_TRUE(contains(out, "\nTest cast rays:              256\n"));
    EXPECT_TRUE(contains(out, "\nTest cast iterations:        2048\n"));
    EXPECT_TRUE(contains(out, "\nTotal rays cast:             524288\n"));
    EXPECT_TRUE(contains(out, "\nSeconds taken:               "));
    EXPECT_TRUE(contains(out, "\nClocks taken:                "));
    EXPECT_TRUE(contains(out, "\nRays per second (average):   "));
    EXPECT_TRUE(out.find("Seconds") < out.find("Clocks") && out.find("Clocks") < out.find("Rays per"));

    // The kept rays are the last 256 of the batch: the generator is replayed
    // to the start of the last repetition, two draws per ray.
    setRandomState(12345);
    // 2047 repetitions × 256 rays × 2 draws = 1048064 draws are skipped, leaving the generator at
    // the start of the last repetition.
    for (int i = 0; i < 2047 * 256 * 2; ++i)
        randomFloat();
    for (unsigned int i = 0; i < LevelBspTree::castRayCount; ++i)
    {
        const float r1 = randomFloat();
        const float r2 = randomFloat();
        Vector2D start(10.0f, -20.0f);
        // Each offset lies within ±50000 of the start, far beyond the room, so the ray must be cut
        // short at a wall.
        Vector2D end(10.0f + 100000.0f * (r1 - 0.5f), -20.0f + 100000.0f * (r2 - 0.5f));
        EXPECT_EQ(start.x, LevelBspTree::castStarts[i].x);
        EXPECT_EQ(start.y, LevelBspTree::castStarts[i].y);
        // raycast moves end back to the hit point, and that point is what castEnds should hold.
        ASSERT_NE(nullptr, LevelBspTree::raycast(&start, &end)) << "every ray from inside the room hits a wall";
        EXPECT_EQ(end.x, LevelBspTree::castEnds[i].x) << i;
        EXPECT_EQ(end.y, LevelBspTree::castEnds[i].y) << i;
        // ... and it stopped on the inner face of a wall.
        const float reach = std::max(std::fabs(end.x), std::fabs(end.y));
        // With the inner faces at ±100, the larger of |x| and |y| at the hit is 100, within the
        // tolerance.
        EXPECT_NEAR(100.0f, reach, 0.05f) << i;
    }
}

TEST_F(BspCommands, CastWithoutTreeKeepsTheRandomEnds)
{
    ASSERT_EQ(LevelBspTree::root, nullptr);
    setRandomState(99);
    // The start is (0,0), so an end that was never cut short equals the raw offset 100000 × (r −
    // 0.5).
    LevelBspTree::conCmdBspCast("0 0");
    setRandomState(99);
    for (int i = 0; i < 2047 * 256 * 2; ++i)
        randomFloat();
    const float r1 = randomFloat();
    const float r2 = randomFloat();
    EXPECT_EQ(100000.0f * (r1 - 0.5f), LevelBspTree::castEnds[0].x);
    EXPECT_EQ(100000.0f * (r2 - 0.5f), LevelBspTree::castEnds[0].y);
}

TEST_F(BspCommands, ViewTogglesAreConsoleValuesClearedByBuildAndReset)
{
    // run returns the echo plus the command's reply, and the reply shows the value just set.
    EXPECT_TRUE(contains(run("BspSplitDraw true"), "true"));
    run("BspNodeDraw true");
    run("BspCastDraw true");
    run("BspWalkDraw true");
    EXPECT_TRUE(LevelBspTree::drawSplits && LevelBspTree::drawNodes && LevelBspTree::drawCasts &&
                LevelBspTree::drawWalk);
    // Given no argument, the command reports its current value.
    EXPECT_TRUE(contains(run("BspNodeDraw"), "true"));
    // resetTree turns all four views off.
    LevelBspTree::resetTree();
    EXPECT_FALSE(LevelBspTree::drawSplits || LevelBspTree::drawNodes || LevelBspTree::drawCasts ||
                 LevelBspTree::drawWalk);
    run("BspCastDraw true");
    // A build also turns the cast view off, even after it was set just before the build.
    buildRoom();
    EXPECT_FALSE(LevelBspTree::drawCasts);
}

} // namespace
