/*
 * Covers level objects and their manager with textures loaded headless, mostly inside a fresh
 * temporary folder that serves as the working directory. Frame sets are found by scanning that
 * folder for files that share a name up to their last "_FRAME" and end the same way, and animation
 * steps the frame from elapsed time and speed. The manager files one-frame objects as static and
 * multi-frame objects as animated, reads its speed from cfg/animation.cfg on initialise, and
 * creates objects from console command lines. Draw queues order objects by their first frame's
 * texture id.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "level/LevelObject.h"
#include "level/LevelObjectsManager.h"
#include "platform/PlatformFile.h"

namespace
{

// Runs each test inside a fresh temporary folder as the working directory,
// as the game runs inside its data folder.
class InDataFolder : public ::testing::Test
{
protected:
    // Textures load headless, the working directory is saved, and the test moves into a new
    // temporary folder; the path cache is cleared after the chdir so lookups see the new folder.
    void SetUp() override
    {
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        char pattern[] = "/tmp/quenmere-objects-XXXXXX";
        folder = mkdtemp(pattern);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        platform::clearPathCache();
    }
    void TearDown() override
    {
        // Objects are released before the folder they were loaded from is removed.
        LevelObjectsManager::shutdown();
        ASSERT_EQ(chdir(previous.c_str()), 0);
        platform::clearPathCache();
        std::filesystem::remove_all(folder);
    }
    // Creates every parent directory by cutting the path at each slash, then writes the text;
    // mkdir failing on a folder that already exists is harmless here.
    void file(const std::string& path, const std::string& text = "")
    {
        for (std::string::size_type slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            mkdir(path.substr(0, slash).c_str(), 0755);
        std::ofstream(path) << text;
    }
    std::string previous;
    std::string folder;
};

using FrameSets = InDataFolder;

// Other extensions and other prefixes such as "fishy" are left out; frames come back in frame
// order, with the directory upper-cased and each file name in its case on disk.
TEST_F(FrameSets, FilesFoundSortedAndCaseInsensitive)
{
    file("gfx/objects/fish_frame03.tga");
    file("gfx/objects/Fish_Frame01.TGA");
    file("gfx/objects/FISH_FRAME02.tga");
    file("gfx/objects/fish_frame04.png"); // other extension
    file("gfx/objects/fishy_frame01.tga");
    std::vector<std::string> names = LevelObject::findFrameNames("gfx\\objects\\Fish_frame01.tga");
    EXPECT_EQ(names, (std::vector<std::string>{"GFX\\OBJECTS\\Fish_Frame01.TGA", "GFX\\OBJECTS\\FISH_FRAME02.tga",
                                               "GFX\\OBJECTS\\fish_frame03.tga"}));
    LevelObject o;
    o.setTexture("gfx\\objects\\Fish_frame01.tga");
    EXPECT_EQ(o.frameCount, 3u);
    ASSERT_NE(o.frames, nullptr);
    // setTexture stores every frame name fully upper-cased, unlike the list that findFrameNames
    // returns.
    EXPECT_EQ(o.frames[1].fileName, "GFX\\OBJECTS\\FISH_FRAME02.TGA");
}

TEST_F(FrameSets, PatternRules)
{
    file("gfx/anim_frame_frame01.png");
    file("gfx/anim_frame_frame02.png");
    file("gfx/anim_frame_x.png");
    file("top_frame1.tga");
    file("top_frame2.bmp");
    // The last "_FRAME" counts.
    EXPECT_EQ(LevelObject::findFrameNames("gfx\\anim_frame_frame01.png").size(), 2u);
    // No dot: any ending matches; no backslash: the working directory, bare names.
    EXPECT_EQ(LevelObject::findFrameNames("top_frame"), (std::vector<std::string>{"top_frame1.tga", "top_frame2.bmp"}));
    // No match: the name itself, upper-cased, as the only frame.
    EXPECT_EQ(LevelObject::findFrameNames("gfx\\none_frame01.tga"), std::vector<std::string>{"GFX\\NONE_FRAME01.TGA"});
    // Not a frame set.
    EXPECT_EQ(LevelObject::findFrameNames("gfx\\plain.tga"), std::vector<std::string>{"GFX\\PLAIN.TGA"});
}

// At speed 10 a frame lasts 0.1: two steps of 0.05 add up to it, the frame moves on, and the time
// restarts at 0 with no carry-over.
TEST(LevelObjectAnimation, AdvancesOneFramePerCall)
{
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
    LevelObject o;
    o.frameCount = 4;
    o.stopped = false;
    o.runAnimation(0.05f, 10.0f);
    EXPECT_EQ(o.frame, 0u);
    EXPECT_FLOAT_EQ(o.frameTime, 0.05f);
    o.runAnimation(0.05f, 10.0f);
    EXPECT_EQ(o.frame, 1u);
    EXPECT_EQ(o.frameTime, 0.0f);
    // 0.25 is more than two frame lengths, yet the frame rises by only one and the leftover time
    // is dropped.
    o.runAnimation(0.25f, 10.0f); // a long step still advances one frame only
    EXPECT_EQ(o.frame, 2u);
    EXPECT_EQ(o.frameTime, 0.0f);
    o.runAnimation(1.0f, 0.0f); // speed 0 freezes
    o.runAnimation(1.0f, -5.0f);
    EXPECT_EQ(o.frame, 2u);
    o.stopped = true;
    o.runAnimation(1.0f, 10.0f);
    EXPECT_EQ(o.frame, 2u);
}

// With playCount 2, four frames run through twice (1, 2, 3, 0, 1, 2, 3), then hold on the last
// frame, stop, and playsDone returns to 0; with no play count the frames keep wrapping.
TEST(LevelObjectAnimation, PlayCounts)
{
    LevelObject twice;
    twice.frameCount = 4;
    twice.stopped = false;
    twice.playCount = 2;
    std::vector<unsigned> shown;
    for (int i = 0; i < 10; ++i)
    {
        twice.runAnimation(1.0f, 10.0f);
        shown.push_back(twice.frame);
    }
    EXPECT_EQ(shown, (std::vector<unsigned>{1, 2, 3, 0, 1, 2, 3, 3, 3, 3}));
    EXPECT_TRUE(twice.stopped);
    EXPECT_EQ(twice.playsDone, 0);

    LevelObject loop;
    loop.frameCount = 4;
    loop.stopped = false;
    shown.clear();
    for (int i = 0; i < 6; ++i)
    {
        loop.runAnimation(1.0f, 10.0f);
        shown.push_back(loop.frame);
    }
    EXPECT_EQ(shown, (std::vector<unsigned>{1, 2, 3, 0, 1, 2}));
    EXPECT_FALSE(loop.stopped);
    loop.resetAnimation();
    EXPECT_EQ(loop.frame, 0u);
}

using ObjectsManager = InDataFolder;

// A negative configured speed is used as its absolute value, 12.5. The object with no frames goes
// to neither list, so the count covers the other two.
TEST_F(ObjectsManager, ListsByFrameCountAndSpeedFromConfig)
{
    file("cfg/animation.cfg", "animationSpeeds = -12.5\n");
    file("gfx/a_frame1.tga");
    file("gfx/a_frame2.tga");
    LevelObjectsManager::initialise();
    EXPECT_FLOAT_EQ(LevelObjectsManager::animationSpeed, 12.5f);
    LevelObject one, two, none;
    one.setTexture("gfx\\b.tga");
    two.setTexture("gfx\\a_frame1.tga");
    none.frameCount = 0;
    LevelObjectsManager::addObject(one);
    LevelObjectsManager::addObject(two);
    LevelObjectsManager::addObject(none);
    EXPECT_EQ(LevelObjectsManager::staticObjects.size(), 1u);
    EXPECT_EQ(LevelObjectsManager::animatedObjects.size(), 1u);
    EXPECT_EQ(LevelObjectsManager::conCmdObjectsCount(), 2);
    // Animations run only for animated objects, and only once started.
    LevelObjectsManager::runAnimations(1.0f);
    EXPECT_EQ(LevelObjectsManager::animatedObjects.front().frame, 0u);
    LevelObjectsManager::animatedObjects.front().stopped = false;
    LevelObjectsManager::runAnimations(1.0f);
    EXPECT_EQ(LevelObjectsManager::animatedObjects.front().frame, 1u);
    LevelObjectsManager::animatedObjects.front().visible = false;
    LevelObjectsManager::animatedObjects.front().offsetX = 5;
    LevelObjectsManager::objectsCull = false;
    // resetObjects restores visibility, the stopped state, frame 0 and offsets, and turns culling
    // back on.
    LevelObjectsManager::resetObjects();
    const LevelObject& a = LevelObjectsManager::animatedObjects.front();
    EXPECT_TRUE(a.visible && a.stopped);
    EXPECT_EQ(a.frame, 0u);
    EXPECT_EQ(a.offsetX, 0.0f);
    EXPECT_TRUE(LevelObjectsManager::objectsCull);

    // A missing key freezes every animation.
    file("cfg/animation.cfg", "other = 1\n");
    platform::clearPathCache();
    LevelObjectsManager::initialise();
    EXPECT_EQ(LevelObjectsManager::animationSpeed, 0.0f);
    EXPECT_EQ(LevelObjectsManager::conCmdObjectsCount(), 0);
}

TEST_F(ObjectsManager, CreateCommand)
{
    LevelObjectsManager::initialise();
    // Too few arguments, a non-numeric x, a non-integer id, and an extra argument: each must print
    // the usage line and create nothing.
    const char* bad[] = {"1 2 3", "x 2 3 gfx\\a.tga", "1 2 3.5 gfx\\a.tga", "1 2 3 a b"};
    for (const char* line : bad)
    {
        GLConsole::clear();
        LevelObjectsManager::conCmdObjectCreate(line);
        EXPECT_EQ(GLConsole::getOutputText(), "\nUSAGE: ObjectCreate < x : number > < y : number > "
                                              "< object id : integer > < textureName : string >")
            << line;
    }
    EXPECT_EQ(LevelObjectsManager::conCmdObjectsCount(), 0);
    // x and y may be fractional or negative; the created object is static on layer 0, visible,
    // stopped and not mirrored.
    LevelObjectsManager::conCmdObjectCreate("10.5 -4 7 gfx\\a.tga");
    ASSERT_EQ(LevelObjectsManager::staticObjects.size(), 1u);
    const LevelObject& o = LevelObjectsManager::staticObjects.front();
    EXPECT_EQ(o.x, 10.5f);
    EXPECT_EQ(o.y, -4.0f);
    EXPECT_EQ(o.id, 7u);
    EXPECT_EQ(o.layer, 0u);
    EXPECT_TRUE(o.visible && o.stopped && !o.mirrored);
}

// Layer queues pop the smallest texture id first, so the comparison is reversed: the object with
// the larger id compares as less.
TEST(LevelObjectDrawable, OrdersBySmallestTextureIdFirst)
{
    GLTextureManager::setHeadless(true);
    GLTextureManager::initialise();
    LevelObject a, b, bare;
    a.setTexture("gfx\\first.tga");
    b.setTexture("gfx\\second.tga");
    // The texture loaded first receives the smaller id, which the ordering checks below rely on.
    ASSERT_LT(a.frames[0].texId, b.frames[0].texId);
    LevelObjectsManager::LayerQueue queue;
    queue.push(LevelObjectsManager::LevelObjectDrawable(&b));
    queue.push(LevelObjectsManager::LevelObjectDrawable(&a));
    queue.push(LevelObjectsManager::LevelObjectDrawable(&b));
    EXPECT_EQ(queue.top().object, &a);
    using D = LevelObjectsManager::LevelObjectDrawable;
    EXPECT_TRUE(D(&b) < D(&a));
    // An object without frames has no texture id, so all three comparisons with it come out false.
    EXPECT_FALSE(D(&a) < D(&bare)); // no frames: every comparison is false
    EXPECT_FALSE(D(&a) == D(&bare));
    EXPECT_FALSE(D(&a) != D(&bare));
}

} // namespace
