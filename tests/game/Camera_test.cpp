#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/MathHelpers.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "tests/game/GameTestHelpers.h"

namespace
{

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        Camera::state = 1;
        Camera::zoom = 1.0f;
        Camera::zoomSpeed = 1.0f;
        Camera::zoomWait = 2.0f;
        Camera::zoomWaitTimeLeft = 0.0f;
        Camera::shaking = false;
        Camera::shakeTimeLeft = 0.0f;
        Camera::shakeOffset = Vector2D(0.0f, 0.0f);
        Camera::shakeTarget = Vector2D(0.0f, 0.0f);
        Camera::shakeTime = 1.0f;
        Camera::shakeStrenght = 10.0f;
        Camera::shakeSpeed = 100.0f;
        Camera::angle = 0.0f;
        Camera::angularVelocity = 0.0f;
        Camera::position = Vector2D(0.0f, 0.0f);
    }
    void TearDown() override
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
    }
};

TEST_F(CameraTest, InitialiseClampsSettingsAndResetsState)
{
    gametest::TemporaryWorkingFolder folder;
    folder.write("cfg/camera.cfg",
                 "rotationSmooth = 3\nmovementInterpolateSpeed = -0.5\nmaxAngle = -200\n"
                 "keyboardTurnSpeed = -40\nwaypointInterpolateSpeed = -5\nshakeStrenght = -7\nzoomWait = 3\n");
    Camera::state = 3;
    Camera::zoom = 2.0f;
    Camera::angle = 12.0f;
    Camera::shaking = true;
    Camera::shakeOffset = Vector2D(3.0f, 4.0f);
    Camera::initialise();

    EXPECT_FLOAT_EQ(Camera::rotationSmooth, 1.0f);
    EXPECT_FLOAT_EQ(Camera::movementInterpolateSpeed, 0.0f);
    EXPECT_FLOAT_EQ(Camera::maxAngle, 180.0f);
    EXPECT_FLOAT_EQ(Camera::keyboardTurnSpeed, 40.0f);
    EXPECT_FLOAT_EQ(Camera::waypointInterpolateSpeed, 0.99f);
    EXPECT_FLOAT_EQ(Camera::shakeStrenght, 7.0f);
    EXPECT_FLOAT_EQ(Camera::zoomWait, 3.0f);
    EXPECT_FLOAT_EQ(Camera::zoomSpeed, 0.0f); // missing key

    EXPECT_EQ(Camera::state, 0);
    EXPECT_FLOAT_EQ(Camera::zoom, 1.0f);
    EXPECT_FLOAT_EQ(Camera::angle, 0.0f);
    EXPECT_FALSE(Camera::shaking);
    EXPECT_EQ(Camera::position, Vector2D(-1000.0f, 0.0f));
    EXPECT_EQ(Camera::shakeOffset, Vector2D(0.0f, 0.0f));
}

TEST_F(CameraTest, SetStateIgnoresUnknownStates)
{
    for (int state : {0, 1, 2, 3, 4})
    {
        Camera::setState(state);
        EXPECT_EQ(Camera::state, state);
    }
    Camera::setState(5);
    EXPECT_EQ(Camera::state, 4);
    Camera::setState(-1);
    EXPECT_EQ(Camera::state, 4);
    EXPECT_FALSE(Camera::movingTowardsWaypoint());
    Camera::setState(0);
    EXPECT_TRUE(Camera::movingTowardsWaypoint());
}

TEST_F(CameraTest, ZoomOutRunsThroughItsStates)
{
    // zoomOut does nothing on the tour or while already zooming out.
    Camera::state = 0;
    Camera::zoomOut();
    EXPECT_EQ(Camera::state, 0);

    Camera::state = 1;
    Camera::zoomOut();
    EXPECT_EQ(Camera::state, 2);
    Camera::zoomOut();
    EXPECT_EQ(Camera::state, 2);

    Camera::doZooming(1.0f);
    EXPECT_FLOAT_EQ(Camera::zoom, 2.0f);
    EXPECT_EQ(Camera::state, 2);
    Camera::doZooming(1.0f); // passes 2.5: stops there and waits
    EXPECT_FLOAT_EQ(Camera::zoom, 2.5f);
    EXPECT_EQ(Camera::state, 3);
    EXPECT_FLOAT_EQ(Camera::zoomWaitTimeLeft, 2.0f);

    Camera::doZooming(1.5f);
    EXPECT_EQ(Camera::state, 3);
    Camera::zoomOut(); // restarts the wait
    EXPECT_FLOAT_EQ(Camera::zoomWaitTimeLeft, 2.0f);
    Camera::doZooming(2.0f);
    EXPECT_EQ(Camera::state, 4);

    Camera::doZooming(0.5f);
    EXPECT_FLOAT_EQ(Camera::zoom, 2.0f);
    Camera::zoomOut(); // zooming in turns back to zooming out
    EXPECT_EQ(Camera::state, 2);
    Camera::state = 4;
    Camera::doZooming(5.0f);
    EXPECT_FLOAT_EQ(Camera::zoom, 1.0f);
    EXPECT_EQ(Camera::state, 1);
}

TEST_F(CameraTest, ZoomSpeedZeroNeverEndsAZoomOut)
{
    Camera::zoomSpeed = 0.0f;
    Camera::zoomOut();
    for (int i = 0; i < 100; ++i)
        Camera::doZooming(1.0f);
    EXPECT_EQ(Camera::state, 2);
    EXPECT_FLOAT_EQ(Camera::zoom, 1.0f);
}

TEST_F(CameraTest, ShakeDrawsTargetsOnTheCircleFromTheSharedGenerator)
{
    setRandomState(12345);
    float r1 = randomFloat();
    float r2 = randomFloat();
    Vector2D expected(r1 - 0.5f, r2 - 0.5f);
    normalise2D(&expected);

    setRandomState(12345);
    Camera::shake();
    EXPECT_TRUE(Camera::shaking);
    EXPECT_FLOAT_EQ(Camera::shakeTimeLeft, 1.0f);
    EXPECT_FLOAT_EQ(Camera::shakeTarget.x, expected.x * 10.0f);
    EXPECT_FLOAT_EQ(Camera::shakeTarget.y, expected.y * 10.0f);
    EXPECT_NEAR(length2D(&Camera::shakeTarget), 10.0f, 1e-4f);

    // A second shake only prolongs the first: no new draw, same target.
    Vector2D target = Camera::shakeTarget;
    uint32_t stateBefore = randomState;
    Camera::shakeTimeLeft = 0.25f;
    Camera::shake();
    EXPECT_EQ(randomState, stateBefore);
    EXPECT_EQ(Camera::shakeTarget, target);
    EXPECT_FLOAT_EQ(Camera::shakeTimeLeft, 1.0f);
}

TEST_F(CameraTest, ShakeOffsetMovesAtShakeSpeedAndReturnsHome)
{
    Camera::shaking = true;
    Camera::shakeTimeLeft = 1.0f;
    Camera::shakeTarget = Vector2D(10.0f, 0.0f);

    Camera::doShaking(0.05f); // step 5 towards the target
    EXPECT_NEAR(Camera::shakeOffset.x, 5.0f, 1e-5f);
    EXPECT_NEAR(Camera::shakeOffset.y, 0.0f, 1e-5f);

    setRandomState(777);
    Camera::doShaking(0.1f); // step 10 reaches the target: a new one is drawn
    EXPECT_EQ(Camera::shakeOffset, Vector2D(10.0f, 0.0f));
    EXPECT_NE(randomState, 777u);
    EXPECT_NEAR(length2D(&Camera::shakeTarget), 10.0f, 1e-4f);

    // The shake ends when its time runs out; the offset then glides home.
    Camera::doShaking(1.0f);
    EXPECT_FALSE(Camera::shaking);
    EXPECT_FLOAT_EQ(Camera::shakeTimeLeft, 0.0f);
    Camera::shakeOffset = Vector2D(6.0f, 8.0f);
    Camera::doShaking(0.05f);
    EXPECT_NEAR(Camera::shakeOffset.x, 3.0f, 1e-5f);
    EXPECT_NEAR(Camera::shakeOffset.y, 4.0f, 1e-5f);
    Camera::doShaking(0.06f);
    EXPECT_EQ(Camera::shakeOffset, Vector2D(0.0f, 0.0f));
}

TEST_F(CameraTest, TurningStopsAtTheAngleLimitAndKillsTheSpeed)
{
    Camera::maxAngle = 30.0f;
    Camera::rotationSmooth = 1.0f; // keeps the speed as it is
    Camera::keyboardTurnSpeed = 0.0f;
    Camera::mouseTurnSpeed = 0.0f;

    Camera::angle = 25.0f;
    Camera::angularVelocity = 20.0f;
    Camera::doTurning(0.1f);
    EXPECT_FLOAT_EQ(Camera::angle, 27.0f);
    EXPECT_FLOAT_EQ(Camera::angularVelocity, 20.0f);

    Camera::doTurning(0.5f);
    EXPECT_FLOAT_EQ(Camera::angle, 30.0f);
    EXPECT_FLOAT_EQ(Camera::angularVelocity, 0.0f);

    Camera::angle = -29.0f;
    Camera::angularVelocity = -50.0f;
    Camera::doTurning(0.1f);
    EXPECT_FLOAT_EQ(Camera::angle, -30.0f);
    EXPECT_FLOAT_EQ(Camera::angularVelocity, 0.0f);

    // maxAngle 0 keeps the view upright.
    Camera::maxAngle = 0.0f;
    Camera::angle = 0.0f;
    Camera::angularVelocity = 5.0f;
    Camera::doTurning(0.1f);
    EXPECT_FLOAT_EQ(Camera::angle, 0.0f);
}

TEST_F(CameraTest, TurningSpeedIsSmoothedPerSecond)
{
    Camera::maxAngle = 90.0f;
    Camera::rotationSmooth = 0.25f;
    Camera::angularVelocity = 40.0f;
    Camera::doTurning(0.5f); // k = 0.25^0.5 = 0.5, no input: speed halves
    EXPECT_NEAR(Camera::angularVelocity, 20.0f, 1e-4f);
    EXPECT_NEAR(Camera::angle, 10.0f, 1e-4f);
}

TEST_F(CameraTest, TourEndsWithinTheWaypointDistance)
{
    Camera::waypointInterpolateSpeed = 0.25f;
    Camera::waypointInterpolateDistance = 5.0f;
    Camera::position = Vector2D(100.0f, 0.0f);

    // The distance is measured before the move.
    EXPECT_FALSE(Camera::moveToWaypoint(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(Camera::position.x, 25.0f, 1e-4f);
    EXPECT_FALSE(Camera::moveToWaypoint(0.0f, 0.0f, 0.5f));
    EXPECT_NEAR(Camera::position.x, 12.5f, 1e-4f);
    EXPECT_FALSE(Camera::moveToWaypoint(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Camera::moveToWaypoint(0.0f, 0.0f, 1.0f));

    // Distance 0: only a step that starts exactly on the target ends it.
    Camera::waypointInterpolateDistance = 0.0f;
    Camera::position = Vector2D(1.0f, 0.0f);
    EXPECT_FALSE(Camera::moveToWaypoint(0.0f, 0.0f, 1.0f));
    Camera::position = Vector2D(0.0f, 0.0f);
    EXPECT_TRUE(Camera::moveToWaypoint(0.0f, 0.0f, 1.0f));
}

TEST_F(CameraTest, FollowsTheWaterWeightedByNearness)
{
    Camera::movementInterpolateSpeed = 0.0f; // snaps onto the target
    Camera::state = 1;
    Camera::position = Vector2D(0.0f, 0.0f);
    Particle near;
    near.position = Vector2D(3.0f, 0.0f);  // weight 1/4
    Particle far;
    far.position = Vector2D(0.0f, 11.0f);  // weight 1/12
    ParticleManager::particles.push_back(near);
    ParticleManager::particles.push_back(far);
    ParticleGroup ice;
    ice.centre = Vector2D(-7.0f, 0.0f);    // weight 2/8 for two members
    ice.members.resize(2);
    ParticleGroupMover::particleGroups.push_back(ice);

    double wNear = 0.25, wFar = 1.0 / 12.0, wIce = 0.25;
    double sum = wNear + wFar + wIce;
    Camera::doMovement(0.1f);
    EXPECT_NEAR(Camera::position.x, (wNear * 3.0 + wIce * -7.0) / sum, 1e-4);
    EXPECT_NEAR(Camera::position.y, (wFar * 11.0) / sum, 1e-4);
    EXPECT_EQ(Camera::state, 1);

    // With no water at all the camera heads for the origin.
    ParticleManager::particles.clear();
    ParticleGroupMover::particleGroups.clear();
    Camera::movementInterpolateSpeed = 0.5f;
    Camera::position = Vector2D(8.0f, -4.0f);
    Camera::doMovement(1.0f);
    EXPECT_NEAR(Camera::position.x, 4.0f, 1e-5f);
    EXPECT_NEAR(Camera::position.y, -2.0f, 1e-5f);
}

// The weighted mean as the formula states it, in double, drop by drop in list
// order; the camera's own sums must give the very same bits, for none to
// seven drops.
TEST_F(CameraTest, FollowingGivesThePlainWeightedMeanBitForBit)
{
    Camera::movementInterpolateSpeed = 0.3f;
    Camera::state = 1;
    uint32_t seed = 12345u;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int count = 0; count <= 7; ++count)
    {
        ParticleManager::particles.clear();
        const Vector2D start(13.7f, -41.3f);
        for (int i = 0; i < count; ++i)
        {
            Particle drop;
            // Far, near, on the camera itself and at awkward fractions.
            drop.position = i == 3 ? start : Vector2D((next() - 0.5f) * 3000.0f, (next() - 0.5f) * 0.37f * i);
            ParticleManager::particles.push_back(drop);
        }
        double sumX = 0.0, sumY = 0.0, sumW = 0.0;
        for (const Particle& p : ParticleManager::particles)
        {
            const float dx = p.position.x - start.x;
            const float dy = p.position.y - start.y;
            const float length = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
            const double w = 1.0 / (length + 1.0);
            sumX += w * p.position.x;
            sumY += w * p.position.y;
            sumW += w;
        }
        const float targetX = sumW != 0.0 ? static_cast<float>(sumX / sumW) : 0.0f;
        const float targetY = sumW != 0.0 ? static_cast<float>(sumY / sumW) : 0.0f;
        const float k = std::pow(Camera::movementInterpolateSpeed, 0.02f);
        const float expectedX = k * start.x + (1.0f - k) * targetX;
        const float expectedY = k * start.y + (1.0f - k) * targetY;

        Camera::position = start;
        Camera::doMovement(0.02f);
        EXPECT_EQ(std::memcmp(&Camera::position.x, &expectedX, sizeof(float)), 0) << count << " drops";
        EXPECT_EQ(std::memcmp(&Camera::position.y, &expectedY, sizeof(float)), 0) << count << " drops";
    }
}

TEST_F(CameraTest, TourStepIntoFollowing)
{
    Camera::state = 0;
    Camera::waypointInterpolateSpeed = 0.5f;
    Camera::waypointInterpolateDistance = 1.0f;
    Camera::position = Vector2D(0.5f, 0.0f);
    Particle drop;
    drop.position = Vector2D(0.0f, 0.0f);
    ParticleManager::particles.push_back(drop);
    Camera::doMovement(1.0f);
    EXPECT_EQ(Camera::state, 1);
}

} // namespace
