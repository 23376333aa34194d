#include <gtest/gtest.h>

#include <cstdint>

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

// The camera follows the weighted mean of the water: a drop weighs
// 1 / (distance + 1), an ice body its member count over the same. The drops
// lie 0, 1, 3 and 5 units from the camera, so the means are fractions worked
// out by hand, and leaving out any one drop, or weighing one wrongly, moves
// the mean by a hundredth of a unit or more.
//   drop (0, 0): w = 1;  (1, 0): 1/2;  (0, 3): 1/4;  (-3, 4): 1/6
//   drops alone: sum w = 23/12, sum w*x = 0, sum w*y = 3/4 + 4/6 = 17/12
//     -> (0, 17/23)
//   with an ice body of three at (4, -3), w = 3/6: sum w = 29/12,
//     sum w*x = 4/2 = 2, sum w*y = 17/12 - 3/2 = -1/12 -> (24/29, -1/29)
// (relative to the camera, which stands away from the origin).
TEST_F(CameraTest, FollowingTargetsTheWeightedMeanWorkedOutByHand)
{
    struct Case
    {
        const char* name;
        bool withIce;
        double x, y; // the mean, from the camera
    };
    const Case cases[] = {
        {"drops alone", false, 0.0, 17.0 / 23.0},
        {"drops and an ice body of three", true, 24.0 / 29.0, -1.0 / 29.0},
    };
    const Vector2D camera(100.0f, -50.0f);
    const Vector2D drops[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 3.0f}, {-3.0f, 4.0f}};
    Camera::movementInterpolateSpeed = 0.0f; // snaps onto the mean
    Camera::state = 1;
    for (const Case& c : cases)
    {
        ParticleManager::particles.clear();
        ParticleGroupMover::particleGroups.clear();
        for (const Vector2D& offset : drops)
        {
            Particle drop;
            drop.position = camera + offset;
            ParticleManager::particles.push_back(drop);
        }
        if (c.withIce)
        {
            ParticleGroup ice;
            ice.centre = camera + Vector2D(4.0f, -3.0f);
            ice.members.resize(3);
            ParticleGroupMover::particleGroups.push_back(ice);
        }
        Camera::position = camera;
        Camera::doMovement(0.02f);
        EXPECT_NEAR(Camera::position.x, 100.0 + c.x, 1e-4) << c.name;
        EXPECT_NEAR(Camera::position.y, -50.0 + c.y, 1e-4) << c.name;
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
