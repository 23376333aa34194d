// Movers and effect emitters arrive from a level file through the reader's
// hand-over: the mover finds the polygons and objects that bear its id, the
// emitter comes with its direction and settings.

#include "FluidTestWorld.h"

#include "engine/GLTextureManager.h"
#include "level/LevelObjectsManager.h"
#include "level/SurfaceTypeManager.h"
#include "tools/LevelText.h"

using namespace fluidtest;

namespace
{
const float dt = 1.0f / 75.0f;

class LevelHandOverTest : public FluidWorld
{
protected:
    void SetUp() override
    {
        FluidWorld::SetUp();
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        folder.write("cfg/surfaces.cfg", "metal = 0.5\nwood = 0.5\nstone = 0.8\ncloth = 0.5\nsand = 0.5\n");
        folder.write("fx/smoke.cfg", "frequency = 0.5 spread = 30 texture1 = gfx\\smoke.tga");
        SurfaceTypeManager::initialise();
    }
    void TearDown() override
    {
        Level::clear();
        FxParticleManager::shutdown();
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
        FluidWorld::TearDown();
    }
};
} // namespace

TEST_F(LevelHandOverTest, MoversAndEmittersReachTheirManagers)
{
    folder.write("maps/lift.brel", leveltext::compile("water 0 0\ncamera 0 0\n"
                                                      "polygon id=1 surface=3\n points -100 100 100 100 100 120 -100 120\n"
                                                      "polygon id=4 surface=3\n points -20 40 20 40 20 50 -20 50\n"
                                                      "polygon id=4 surface=3 collision=1\n points 30 40 40 40 40 50 30 50\n"
                                                      "mover id=4 speed=75 x1=0 y1=0 x2=0 y2=-30\n"
                                                      "mover id=8 speed=1 x1=5 y1=5 x2=5 y2=5\n"
                                                      "emitter id=9 x=5 y=6 dx=0 dy=2 settings=\"fx\\smoke.cfg\"\n"));
    ASSERT_TRUE(Level::load("maps\\lift.brel"));

    ASSERT_EQ(MoverManager::movers.size(), 2u);
    Mover& lift = MoverManager::movers.front();
    EXPECT_EQ(lift.id, 4u);
    EXPECT_EQ(lift.speed, 75.0f);
    EXPECT_EQ(lift.direction, Vector2D(0.0f, -1.0f));
    EXPECT_EQ(lift.length, 30.0f);
    EXPECT_EQ(lift.state, 0);
    EXPECT_EQ(MoverManager::moverPolygons[&lift].size(), 2u);
    // Only the collideable one of the two carried polygons gets moving edges.
    ASSERT_EQ(MoverManager::dynamicPolygons.size(), 1u);
    EXPECT_EQ(MoverManager::dynamicPolygons.front().polygon->outlineX[0], -20.0f);
    EXPECT_EQ(MoverManager::movers.back().direction, Vector2D(0.0f, 0.0f));

    ASSERT_EQ(FxParticleManager::emitters.size(), 1u);
    const FxParticleEmitter& emitter = FxParticleManager::emitters.front();
    EXPECT_EQ(emitter.id, 9u);
    EXPECT_EQ(emitter.position, Vector2D(5.0f, 6.0f));
    EXPECT_EQ(emitter.direction, Vector2D(0.0f, 1.0f));
    EXPECT_EQ(emitter.frequency, 0.5f);
    ASSERT_EQ(emitter.textures.size(), 1u);
    EXPECT_EQ(emitter.textures[0].fileName, "GFX\\SMOKE.TGA");

    // Started by hand as a trigger would: the lift rises one unit a step and
    // lifts the drop that stands on it.
    ParticleManager::createParticles(0.0f, 37.0f, 0.0f, 1);
    lift.state = Mover::toEnd;
    for (int step = 0; step < 10; ++step)
    {
        MoverManager::updateCollideableNodes();
        MoverManager::runMovers(dt);
        ParticleManager::runSimulation(dt);
    }
    EXPECT_FLOAT_EQ(Level::polygons.back().offset.y, -10.0f);
    ASSERT_EQ(ParticleManager::particles.size(), 1u);
    EXPECT_LT(ParticleManager::particles.front().position.y, 30.0f);
}
