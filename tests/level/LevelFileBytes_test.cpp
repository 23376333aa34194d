#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/GLConsole.h"
#include "engine/GLTextureManager.h"
#include "fluid/ForceManager.h"
#include "fluid/FxParticleManager.h"
#include "fluid/MoverManager.h"
#include "game/SoundSourceManager.h"
#include "game/TriggerManager.h"
#include "level/Level.h"
#include "level/LevelLoader.h"
#include "level/LevelObjectsManager.h"
#include "level/SurfaceTypeManager.h"

// A level file written byte by byte here, not by the level compiler, so that
// the reader and the compiler cannot agree on a wrong layout unnoticed.

namespace
{

class Bytes
{
public:
    Bytes& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s.push_back((char)((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& i32(int32_t v) { return u32((uint32_t)v); }
    Bytes& f32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    Bytes& u8(uint8_t v)
    {
        s.push_back((char)v);
        return *this;
    }
    Bytes& name(const std::string& text)
    {
        u32((uint32_t)text.size());
        s += text;
        return *this;
    }
    std::string s;
};

class LevelFileBytes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
    }
    void TearDown() override
    {
        ::Level::clear();
        for (float& f : SurfaceTypeManager::frictions)
            f = 1.0f;
    }
};

TEST_F(LevelFileBytes, EveryFieldArrivesWhereItBelongs)
{
    SurfaceTypeManager::frictions[1] = 0.5f; // wood
    Bytes b;
    b.u32(0x008F1397u).u32(12);
    // One polygon: id, texture name, surface, collision mode, layer, points.
    b.u32(1).u32(77).name("").i32(2).i32(2).u32(3).u32(3);
    b.i32(0).i32(0).i32(10).i32(0).i32(0).i32(10);
    // One object: id, name, layer, x, y, mirror byte.
    b.u32(1).u32(8).name("gfx\\lamp.tga").u32(4).i32(-5).i32(6).u8(2);
    // One force: id, x, y, direction, strength.
    b.u32(1).u32(9).i32(11).i32(-12).f32(0.0f).f32(-2.0f).f32(0.5f);
    // One mover: id, speed, start, end.
    b.u32(1).u32(77).f32(3.5f).i32(1).i32(2).i32(30).i32(40);
    // One trigger: target, type, delay, four corners.
    b.u32(1).u32(77).i32(300).f32(0.25f).i32(-1).i32(-2).i32(50).i32(-2).i32(50).i32(60).i32(-1).i32(60);
    // One sound source: id, x, y, strength, loop byte, file name.
    b.u32(1).u32(4).i32(100).i32(200).i32(50).u8(1).name("snd\\hum.wav");
    // One emitter: id, x, y, direction, settings file name.
    b.u32(1).u32(13).i32(7).i32(8).f32(0.0f).f32(1.0f).name("cfg\\none.cfg");
    // Water start, camera start.
    b.i32(-100).i32(-200).i32(300).i32(400);

    ASSERT_TRUE(LevelLoader::loadLevelFromMemory(reinterpret_cast<const unsigned char*>(b.s.data()), b.s.size(),
                                                 "bytes.brel"));

    ASSERT_EQ(::Level::polygons.size(), 1u);
    const Polygon2D& p = ::Level::polygons.front();
    EXPECT_EQ(p.id, 77u);
    EXPECT_EQ(p.friction, 0.5f);
    EXPECT_TRUE(p.collideable);
    EXPECT_FALSE(p.drawStatic);
    EXPECT_EQ(p.layer, 3u);
    EXPECT_EQ(p.outlineX, (std::vector<float>{0, 10, 0}));
    EXPECT_EQ(p.outlineY, (std::vector<float>{0, 0, 10}));
    EXPECT_EQ(p.triangleCount, 1u);

    ASSERT_EQ(LevelObjectsManager::staticObjects.size(), 1u);
    const LevelObject& o = LevelObjectsManager::staticObjects.front();
    EXPECT_EQ(o.id, 8u);
    EXPECT_EQ(o.layer, 4u);
    EXPECT_EQ(o.x, -5.0f);
    EXPECT_EQ(o.y, 6.0f);
    EXPECT_TRUE(o.mirrored);

    ASSERT_EQ(ForceManager::forces.size(), 1u);
    const Force& f = ForceManager::forces.front();
    EXPECT_EQ(f.id, 9);
    EXPECT_EQ(f.position, Vector2D(11, -12));
    EXPECT_EQ(f.direction, Vector2D(0, -1));
    EXPECT_EQ(f.strength, 5.0f);

    ASSERT_EQ(MoverManager::movers.size(), 1u);
    const Mover& m = MoverManager::movers.front();
    EXPECT_EQ(m.id, 77u);
    EXPECT_EQ(m.speed, 3.5f);
    EXPECT_EQ(m.start, Vector2D(1, 2));
    EXPECT_EQ(m.end, Vector2D(30, 40));

    ASSERT_EQ(TriggerManager::triggers.size(), 1u);
    const Trigger& t = TriggerManager::triggers.front();
    EXPECT_EQ(t.type, 300);
    EXPECT_EQ(t.targetId, 77);
    EXPECT_EQ(t.minX, -1.0f);
    EXPECT_EQ(t.maxX, 50.0f);
    EXPECT_EQ(t.minY, -2.0f);
    EXPECT_EQ(t.maxY, 60.0f);
    EXPECT_EQ(t.triangleA.vertices[1], Vector2D(50, -2));
    EXPECT_EQ(t.triangleB.vertices[1], Vector2D(-1, 60));

    ASSERT_EQ(SoundSourceManager::loopingSources.count(4), 1u);
    const SoundSource& s = SoundSourceManager::loopingSources.at(4).front();
    EXPECT_EQ(s.x, 100.0f);
    EXPECT_EQ(s.y, 200.0f);
    EXPECT_EQ(s.strength, 50.0f);
    EXPECT_TRUE(s.looping);

    ASSERT_EQ(FxParticleManager::emitters.size(), 1u);
    const FxParticleEmitter& e = FxParticleManager::emitters.front();
    EXPECT_EQ(e.id, 13u);
    EXPECT_EQ(e.position, Vector2D(7, 8));
    EXPECT_EQ(e.direction, Vector2D(0, 1));

    EXPECT_EQ(::Level::waterStart, Vector2D(-100, -200));
    EXPECT_EQ(::Level::cameraStart, Vector2D(300, 400));

    // The same bytes through the file and the whole level load: the polygon
    // is the mover's and the removal trigger's.
    std::string path = testing::TempDir() + "bytes.brel";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(b.s.data(), 1, b.s.size(), file);
    std::fclose(file);
    ASSERT_TRUE(::Level::load(path));
    EXPECT_TRUE(::Level::polygons.front().moveable);
    EXPECT_TRUE(::Level::polygons.front().destructable);
    std::remove(path.c_str());
}

} // namespace
