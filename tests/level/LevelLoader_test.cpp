/*
 * Tests the binary level loader without a GL window: textures load headless, and each level is
 * either written into one shared temporary folder or passed straight from memory. A Snapshot
 * records what the polygon list and the object, force, mover, trigger and sound managers hold,
 * together with the tree and the start points. That lets a test load a baseline level, try a bad
 * one, and show that the failed load changed nothing. Fixture levels are leveltext structures
 * serialised with toBinary, and they are either edited before serialising or patched byte by byte
 * where a count must disagree with the data.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "fluid/ForceManager.h"
#include "fluid/FxParticleManager.h"
#include "fluid/MoverManager.h"
#include "game/SoundSourceManager.h"
#include "game/TriggerManager.h"
#include "level/Level.h"
#include "level/LevelBspTree.h"
#include "level/LevelLoader.h"
#include "level/LevelObjectsManager.h"
#include "tests/level/LevelFixture.h"

namespace
{

using leveltext::Level;

// What the managers hold, to compare before and after a load.
struct Snapshot
{
    // Ids are kept in list order, so a reordered load compares unequal as well.
    std::vector<unsigned> polygonIds;
    std::vector<unsigned> objectIds;
    std::vector<int> forceIds;
    std::vector<unsigned> moverIds;
    std::vector<int> triggerTargets;
    std::size_t loopingSounds = 0, oneShotSounds = 0;
    float waterX = 0, waterY = 0, cameraX = 0, cameraY = 0;
    bool hasTree = false;

    static Snapshot take()
    {
        Snapshot s;
        for (const Polygon2D& p : ::Level::polygons)
            s.polygonIds.push_back(p.id);
        for (const LevelObject& o : LevelObjectsManager::staticObjects)
            s.objectIds.push_back(o.id);
        for (const LevelObject& o : LevelObjectsManager::animatedObjects)
            s.objectIds.push_back(o.id + 1000000);
        for (const Force& f : ForceManager::forces)
            s.forceIds.push_back(f.id);
        for (const Mover& m : MoverManager::movers)
            s.moverIds.push_back(m.id);
        for (const Trigger& t : TriggerManager::triggers)
            s.triggerTargets.push_back(t.targetId);
        // Sound sources are grouped under map keys, so only the total number in each group is
        // compared.
        for (auto& kv : SoundSourceManager::loopingSources)
            s.loopingSounds += kv.second.size();
        for (auto& kv : SoundSourceManager::oneShotSources)
            s.oneShotSounds += kv.second.size();
        s.waterX = ::Level::waterStart.x;
        s.waterY = ::Level::waterStart.y;
        s.cameraX = ::Level::cameraStart.x;
        s.cameraY = ::Level::cameraStart.y;
        // Only whether a tree exists is recorded, not its shape.
        s.hasTree = LevelBspTree::root != nullptr;
        return s;
    }
    bool operator==(const Snapshot& o) const
    {
        // Floats are compared exactly, because an unchanged level must keep bit-identical start
        // points.
        return polygonIds == o.polygonIds && objectIds == o.objectIds && forceIds == o.forceIds &&
               moverIds == o.moverIds && triggerTargets == o.triggerTargets && loopingSounds == o.loopingSounds &&
               oneShotSounds == o.oneShotSounds && waterX == o.waterX && waterY == o.waterY &&
               cameraX == o.cameraX && cameraY == o.cameraY && hasTree == o.hasTree;
    }
};

class LevelLoaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Textures load without a GL context, since no window is opened in this suite.
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        char pattern[] = "/tmp/quenmere-level-XXXXXX";
        // One folder is shared by every test in the suite; files of the same name are overwritten
        // between loads.
        folder = mkdtemp(pattern);
    }
    static void TearDownTestSuite()
    {
        ::Level::clear();
        std::filesystem::remove_all(folder);
    }

    static std::string write(const std::string& name, const std::string& bytes)
    {
        std::string path = folder + "/" + name;
        // The temporary ofstream flushes and closes at the end of the statement, so the file is
        // complete before the path is returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
        return path;
    }

    static bool loadBytes(const std::string& bytes)
    {
        // Loads straight from memory; error messages name the level "fixture.brel", as the version
        // test expects.
        return LevelLoader::loadLevelFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                bytes.size(), "fixture.brel");
    }

    // Loads the rich fixture as the "previous level" that failures must keep.
    static void loadBaseline()
    {
        // Loaded through a file path rather than from memory, so the open-and-read path is
        // exercised as well.
        ASSERT_TRUE(::Level::load(write("rich.brel", leveltext::toBinary(levelfixture::richLevel()))));
    }

    static std::string folder;
};

std::string LevelLoaderTest::folder;

TEST_F(LevelLoaderTest, RichLevelLoadsAndHandsEverythingOver)
{
    // The console is emptied first so that the searches below only see this load's messages.
    GLConsole::clear();
    loadBaseline();
    std::string out = GLConsole::getOutputText();
    EXPECT_NE(out.find("\nLevel '"), std::string::npos);
    EXPECT_NE(out.find("' loaded successfully.."), std::string::npos);
    EXPECT_NE(out.find("\nLevel loading took "), std::string::npos);

    // Five polygons in file order: the flags checked below come from each polygon's collision mode
    // and from the movers and triggers that refer to it.
    ASSERT_EQ(::Level::polygons.size(), 5u);
    auto it = ::Level::polygons.begin();
    EXPECT_EQ(it->id, 1u);
    EXPECT_EQ(it->layer, 2u);
    EXPECT_TRUE(it->collideable && it->drawStatic);
    EXPECT_EQ(it->triangleCount, 2u);
    ++it;
    EXPECT_FALSE(it->collideable); // mode 1
    EXPECT_TRUE(it->drawStatic);
    EXPECT_EQ(it->winding, 0);
    ++it;
    EXPECT_TRUE(it->collideable); // mode 2
    EXPECT_FALSE(it->drawStatic);
    EXPECT_TRUE(it->moveable); // its id is a mover's
    ++it;
    EXPECT_TRUE(it->destructable); // targeted by a type 300 trigger
    ++it;
    EXPECT_FALSE(it->collideable || it->drawStatic); // caulk
    EXPECT_EQ(::Level::waterStart, Vector2D(120, -40));
    EXPECT_EQ(::Level::cameraStart, Vector2D(200, 10));

    // Objects whose frame set resolves to one frame go to the static list; no frame files exist
    // here, so both fixture objects are static.
    EXPECT_EQ(LevelObjectsManager::staticObjects.size(), 2u); // the frame set matches no file: one frame
    const LevelObject& lamp = LevelObjectsManager::staticObjects.back();
    EXPECT_EQ(lamp.id, 5u);
    EXPECT_TRUE(lamp.mirrored);
    EXPECT_EQ(lamp.layer, 3u);

    ASSERT_EQ(ForceManager::forces.size(), 2u);
    const Force& f = ForceManager::forces.front();
    EXPECT_EQ(f.direction, Vector2D(1, 0)); // (0, 0) becomes +x
    EXPECT_FLOAT_EQ(f.strength, 25.0f);     // ten times the stored 2.5
    // Fixture directions are normalised: the stored direction has an x share of 0.6 after scaling
    // to unit length, and a negative stored strength keeps its sign once multiplied by ten.
    EXPECT_FLOAT_EQ(ForceManager::forces.back().direction.x, 0.6f);
    EXPECT_FLOAT_EQ(ForceManager::forces.back().strength, -10.0f);

    ASSERT_EQ(MoverManager::movers.size(), 1u);
    EXPECT_EQ(MoverManager::movers.front().id, 5u);
    EXPECT_EQ(TriggerManager::triggers.size(), 2u);
    EXPECT_EQ(Snapshot::take().loopingSounds, 1u);
    EXPECT_EQ(Snapshot::take().oneShotSounds, 1u);
    EXPECT_NE(LevelBspTree::root, nullptr);

    // Every tree node is listed under its owner in the map.
    std::list<BspNode*> nodes;
    LevelBspTree::getNodeList(nodes);
    std::size_t mapped = 0;
    for (auto& kv : ::Level::polyNodeMap)
        for (BspNode* n : kv.second)
        {
            EXPECT_EQ(n->owner, kv.first);
            ++mapped;
        }
    // Together with the owner check above, equal counts mean the map lists as many nodes as the
    // tree holds.
    EXPECT_EQ(mapped, nodes.size());
}

// A second load has to replace the first one's data, not add to it.
TEST_F(LevelLoaderTest, LoadingTwiceLeavesOneSet)
{
    loadBaseline();
    Snapshot first = Snapshot::take();
    loadBaseline();
    EXPECT_TRUE(Snapshot::take() == first);
}

// One bad level: a label for failure output, a generator of its bytes, and the reason text the
// console must end with.
struct Mutation
{
    const char* name;
    std::function<std::string()> bytes;
    const char* reason;
};

// Overwrites the 32-bit count of one section as four little-endian bytes while the data stays
// unchanged; for example, 65536 becomes the bytes 00 00 01 00. Kind selects the section, in the
// order used by the table below: 0 polygons up to 6 emitters.
std::string withCount(int kind, uint32_t value)
{
    Level l = levelfixture::richLevel();
    std::string b = leveltext::toBinary(l);
    std::size_t at = levelfixture::countOffset(l, kind);
    // Byte i takes bits 8*i to 8*i+7 of the value.
    for (int i = 0; i < 4; ++i)
        b[at + i] = (char)((value >> (8 * i)) & 0xFF);
    return b;
}

// Edits the structure before serialising, so every count still matches its data and only the
// edited field is bad.
std::string mutated(const std::function<void(Level&)>& change)
{
    Level l = levelfixture::richLevel();
    change(l);
    return leveltext::toBinary(l);
}

TEST_F(LevelLoaderTest, EveryReasonTextAndNothingChanges)
{
    // 65535 characters is the longest polygon, sound and emitter name that still loads, as
    // BoundaryValuesThatLoad shows; one more character must fail. An object name already fails at
    // 65535, while 65534 loads.
    const std::string longName(65535, 'a');
    // 65536 is the first count that must be refused; 0x80000000 and 0xFFFFFFFF check that counts
    // with the top bit set are refused too and are not taken as negative or small.
    std::vector<Mutation> table = {
        {"magic", [] { return mutated([](Level& l) { l.magic = 0x008F1398; }); }, "Not a QVM level file."},
        {"version", [] { return mutated([](Level& l) { l.version = 11; }); }, "Invalid level file version."},
        {"polygons", [] { return withCount(0, 65536); }, "Too many polygons in level."},
        {"polygons top bit", [] { return withCount(0, 0x80000000u); }, "Too many polygons in level."},
        {"objects", [] { return withCount(1, 65536); }, "Too many objects in level"},
        {"forces", [] { return withCount(2, 65536); }, "Too many forces in level."},
        {"movers", [] { return withCount(3, 0xFFFFFFFFu); }, "Too many movers in level."},
        {"triggers", [] { return withCount(4, 65536); }, "Too many triggers in level."},
        {"sounds", [] { return withCount(5, 65536); }, "Too many sounds in level."},
        {"emitters", [] { return withCount(6, 65536); }, "Too many emitters in level."},
        {"points", [] { return mutated([](Level& l) { l.polygons[1].points.assign(2 * 65536, 7); }); },
         "Too many polygon points."},
        {"polygon name",
         [&] { return mutated([&](Level& l) { l.polygons[2].texture = longName + "a"; }); },
         "\nPolygon texture name too long."},
        {"object name", [&] { return mutated([&](Level& l) { l.objects[1].texture = longName; }); },
         "Object texture name too long."},
        {"sound name", [&] { return mutated([&](Level& l) { l.sounds[0].file = longName + "a"; }); },
         "Sound source sound name too long."},
        {"emitter name", [&] { return mutated([&](Level& l) { l.emitters[0].settings = longName + "a"; }); },
         "Emitter settings file name too long."},
        {"surface 0", [] { return mutated([](Level& l) { l.polygons[3].surface = 0; }); },
         "Invalid surface type encountered."},
        {"surface 6", [] { return mutated([](Level& l) { l.polygons[0].surface = 6; }); },
         "Invalid surface type encountered."},
        {"polygon layer", [] { return mutated([](Level& l) { l.polygons[4].layer = 5; }); },
         "Invalid polygon layer."},
        {"object layer", [] { return mutated([](Level& l) { l.objects[0].layer = 5; }); },
         "Invalid polygon layer."},
        {"sound strength", [] { return mutated([](Level& l) { l.sounds[1].strength = -1; }); },
         "Invalid sound source strenght."},
        {"cut short", [] { return mutated([](Level& l) { l.polygons[0].points.pop_back(); }).substr(0, 60); },
         "Unable to read file"},
    };
    // The baseline is loaded once; each failed load must leave exactly this state behind.
    loadBaseline();
    Snapshot before = Snapshot::take();
    for (const Mutation& m : table)
    {
        GLConsole::clear();
        std::string path = write("mutated.brel", m.bytes());
        EXPECT_FALSE(::Level::load(path)) << m.name;
        // The reason line has to be the last text printed, so the comparison is made against the
        // end of the output.
        std::string expected = std::string("\nError reading level file '") + path + "'\nReason: " + m.reason;
        std::string out = GLConsole::getOutputText();
        ASSERT_GE(out.size(), expected.size()) << m.name;
        EXPECT_EQ(out.substr(out.size() - expected.size()), expected) << m.name;
        EXPECT_TRUE(Snapshot::take() == before) << m.name;
    }
}

TEST_F(LevelLoaderTest, VersionLineComesFirst)
{
    // 0xFFFFFFFF is printed as -1, so the version shows up as a signed number in the message.
    for (uint32_t version : {11u, 0xFFFFFFFFu})
    {
        GLConsole::clear();
        std::string bytes = mutated([&](Level& l) { l.version = version; });
        EXPECT_FALSE(loadBytes(bytes));
        std::string line = std::string("\nInvalid level file version. Version is ") +
                           (version == 11 ? "11" : "-1") + ". Version used by game is 12.";
        std::string out = GLConsole::getOutputText();
        // Position 0 means the version line is the first thing printed, before the general error
        // line.
        EXPECT_EQ(out.find(line), 0u) << out;
        EXPECT_NE(out.find("\nError reading level file 'fixture.brel'\nReason: Invalid level file version."),
                  std::string::npos);
    }
}

// A file that cannot be opened prints only the open failure, never the "Error reading" block.
TEST_F(LevelLoaderTest, MissingFileIsOnlyReportedAsUnopened)
{
    GLConsole::clear();
    std::string path = folder + "/no-such-level.brel";
    EXPECT_FALSE(::Level::load(path));
    std::string out = GLConsole::getOutputText();
    EXPECT_NE(out.find("\nUnable to open level file '" + path + "'"), std::string::npos);
    EXPECT_EQ(out.find("Error reading"), std::string::npos);
    // A folder is not a level file either.
    EXPECT_FALSE(::Level::load(folder));
}

TEST_F(LevelLoaderTest, EveryProperPrefixFailsAndKeepsThePreviousLevel)
{
    loadBaseline();
    Snapshot before = Snapshot::take();
    std::string bytes = leveltext::toBinary(levelfixture::richLevel());
    // Every length from 0 up to one byte short of the full file must fail with the same read
    // error, so no count or field is ever read past the end of the data.
    for (std::size_t n = 0; n < bytes.size(); ++n)
    {
        GLConsole::clear();
        ASSERT_FALSE(loadBytes(bytes.substr(0, n))) << n;
        std::string out = GLConsole::getOutputText();
        const std::string tail = "\nReason: Unable to read file";
        ASSERT_GE(out.size(), tail.size());
        ASSERT_EQ(out.substr(out.size() - tail.size()), tail) << n;
    }
    EXPECT_TRUE(Snapshot::take() == before);
    // Trailing bytes are never read.
    EXPECT_TRUE(::Level::load(write("tail.brel", bytes + std::string("\x01\x02\x03", 3))));
    EXPECT_TRUE(Snapshot::take() == before);
}

// Values at the edge of each rule that must still load.
TEST_F(LevelLoaderTest, BoundaryValuesThatLoad)
{
    Level l;
    leveltext::Polygon empty; // no points: stays, without triangles or edges
    empty.id = 4;
    empty.surface = 2;
    l.polygons.push_back(empty);
    leveltext::Polygon odd; // unknown collision modes act like mode 0
    odd.collision = 7;
    odd.points = {0, 0, 10, 0, 10, 10};
    odd.texture = std::string(65535, 'b');
    l.polygons.push_back(odd);
    leveltext::Polygon negative = odd;
    negative.collision = -1;
    // The 12 bytes contain a zero byte, and the name keeps only what comes before it.
    negative.texture = std::string("gfx\\cut\0rest", 12); // cut at the zero byte
    l.polygons.push_back(negative);
    leveltext::Object named;
    // One below the polygon limit: 65534 is the longest object name that loads.
    named.texture = std::string(65534, 'c');
    l.objects.push_back(named);
    leveltext::Sound silent;
    // A strength of 0 loads; only the negative strength in the table is refused.
    silent.strength = 0;
    silent.file = std::string(65535, 'd');
    l.sounds.push_back(silent);
    leveltext::Emitter fx;
    fx.settings = std::string(65535, 'e');
    l.emitters.push_back(fx);
    ASSERT_TRUE(loadBytes(leveltext::toBinary(l)));
    ASSERT_EQ(::Level::polygons.size(), 3u);
    auto it = ::Level::polygons.begin();
    EXPECT_EQ(it->getPointCount(), 0u);
    EXPECT_EQ(it->triangleCount, 0u);
    ++it;
    EXPECT_TRUE(it->collideable && it->drawStatic);
    // Texture names are upper-cased, so the 65535 lower-case b's come back as B's.
    EXPECT_EQ(it->texture.fileName, std::string(65535, 'B'));
    ++it;
    EXPECT_TRUE(it->collideable && it->drawStatic);
    EXPECT_EQ(it->texture.fileName, "GFX\\CUT");

    // Counts all zero: an empty level.
    Level none;
    // A level whose counts are all zero loads and leaves every manager empty and no tree.
    ASSERT_TRUE(loadBytes(leveltext::toBinary(none)));
    EXPECT_TRUE(::Level::polygons.empty());
    EXPECT_TRUE(ForceManager::forces.empty());
    EXPECT_TRUE(MoverManager::movers.empty());
    EXPECT_TRUE(TriggerManager::triggers.empty());
    EXPECT_EQ(LevelBspTree::root, nullptr);
}

// Looping sounds start disabled only when a trigger of type 100 targets them; a stop trigger of
// type 101, or no trigger, leaves them enabled.
TEST_F(LevelLoaderTest, LoopingSoundsWaitOnlyForTheirPlayTrigger)
{
    Level l = levelfixture::richLevel();
    l.sounds.clear();
    for (uint32_t id : {21u, 22u, 23u})
    {
        leveltext::Sound s;
        s.id = id;
        s.strength = 100;
        s.loop = 1;
        s.file = "snd\\hum.wav";
        l.sounds.push_back(s);
    }
    leveltext::Trigger play; // "Sound_play_1" holds 21 back
    play.type = 100;
    play.target = 21;
    leveltext::Trigger stop; // "Sound_stop_1" does not hold 22 back
    stop.type = 101;
    stop.target = 22;
    l.triggers = {play, stop};
    ASSERT_TRUE(::Level::load(write("sounds.brel", leveltext::toBinary(l))));
    auto disabled = [](int id) {
        // at() throws if no looping source was registered under that id, which fails the test.
        return SoundSourceManager::loopingSources.at(id).front().disabled;
    };
    EXPECT_TRUE(disabled(21));
    EXPECT_FALSE(disabled(22));
    EXPECT_FALSE(disabled(23));
}

// Ids 9 and 2 are taken from the rich fixture: 9 has tree nodes, and 2 is drawn only.
TEST_F(LevelLoaderTest, ResetRestoresLoadTimeCollisionFlags)
{
    loadBaseline();
    Polygon2D* block = nullptr;
    Polygon2D* wall = nullptr;
    for (Polygon2D& p : ::Level::polygons)
    {
        if (p.id == 9)
            block = &p;
        if (p.id == 2)
            wall = &p;
    }
    ASSERT_TRUE(block && wall);
    ASSERT_NE(::Level::polyNodeMap.count(block), 0u);
    ::Level::setPolygonCollideable(block, false);
    block->enabled = false;
    for (BspNode* n : ::Level::polyNodeMap[block])
        EXPECT_FALSE(n->collideable);
    ::Level::drawTriangles = true;
    ::Level::reset();
    EXPECT_TRUE(block->collideable);
    EXPECT_TRUE(block->enabled);
    EXPECT_FALSE(wall->collideable); // drawn-only from the file: stays so
    for (BspNode* n : ::Level::polyNodeMap[block])
        EXPECT_TRUE(n->collideable);
    EXPECT_FALSE(::Level::drawTriangles);
    // A polygon without tree nodes only has its own flag changed.
    ::Level::setPolygonCollideable(wall, true);
    EXPECT_TRUE(wall->collideable);
    // The wall still has no map entry, so count() shows that no nodes were created for it.
    EXPECT_EQ(::Level::polyNodeMap.count(wall), 0u);
}

} // namespace
