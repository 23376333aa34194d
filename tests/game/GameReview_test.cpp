#include <gtest/gtest.h>

#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/GameRules.h"

namespace
{

class WinningNeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        for (int i = 0; i < 10; ++i)
        {
            Particle particle;
            particle.position = Vector2D(0.0f, 0.0f);
            particle.temperature = 20.0f;
            ParticleManager::particles.push_back(particle);
        }
        Camera::state = 1;
        GameRules::finished = 0;
        GameRules::finishAnimationTime = 2.0f;
        GameRules::finishTimeRemaining = 2.0f;
        GameRules::endOfLevelTriggerParticleCount = 0;
        GameRules::levelTimer.reset();
    }
    void TearDown() override
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
    }
};

// The water volume comes from "cfg\game.cfg" as written: whatever the file
// says, the need is the truncated product and at least one particle. A
// negative volume used to wrap round to an unreachable unsigned count.
TEST_F(WinningNeedTest, NeedIsTheTruncatedProductAndAtLeastOne)
{
    struct Case
    {
        float volume;
        uint32_t counted;
        bool wins;
    };
    const Case cases[] = {
        {-0.5f, 0, false}, {-0.5f, 1, true}, {-100.0f, 1, true}, {0.35f, 2, false},
        {0.35f, 3, true},  {1.0f, 9, false}, {1.0f, 10, true},   {1.0e12f, 1000000, false},
    };
    for (const Case& c : cases)
    {
        SetUp();
        GameRules::finishWaterVolume = c.volume;
        GameRules::incrementEndOfLevelTriggerParticleCount(c.counted);
        GameRules::update(0.02f);
        EXPECT_EQ(GameRules::finished != 0, c.wins) << "volume " << c.volume << ", counted " << c.counted;
        EXPECT_EQ(GameRules::endOfLevelTriggerParticleCount, 0u);
    }
}

} // namespace
