/*
 * Moves, zooms, shakes and turns the view each frame, then loads that view onto the GL model-view
 * matrix. doMovements runs movement, zooming, shaking and, if allowed, turning in that order.
 * Movement follows a distance-weighted average of free drops and ice groups: in tour state 0 it
 * glides there as a waypoint, and afterwards it eases after it. zoomOut and doZooming walk the
 * zoom states 1 to 4, while shake starts or extends a random jitter that doShaking steers and then
 * winds back to zero. viewFrom combines everything, and initialise must run before the first
 * update so the settings exist.
 */
#include "game/Camera.h"

#include <cmath>

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Game.h"
#include "platform/VirtualKeys.h"

#include <GL/gl.h>

Vector2D Camera::position = {0.0f, 0.0f};
Vector2D Camera::shakeOffset = {0.0f, 0.0f};
float Camera::angle = 0.0f;
float Camera::angularVelocity = 0.0f;
float Camera::zoom = 1.0f;
int Camera::state = 0;
float Camera::zoomWaitTimeLeft = 0.0f;
bool Camera::shaking = false;
float Camera::shakeTimeLeft = 0.0f;
Vector2D Camera::shakeTarget = {0.0f, 0.0f};

float Camera::rotationSmooth = 0.0f;
float Camera::movementInterpolateSpeed = 0.0f;
float Camera::maxAngle = 0.0f;
float Camera::keyboardTurnSpeed = 0.0f;
float Camera::mouseTurnSpeed = 0.0f;
float Camera::zoomSpeed = 0.0f;
float Camera::zoomWait = 0.0f;
float Camera::waypointInterpolateSpeed = 0.0f;
float Camera::waypointInterpolateDistance = 0.0f;
float Camera::shakeTime = 0.0f;
float Camera::shakeStrenght = 0.0f;
float Camera::shakeSpeed = 0.0f;

namespace
{

// State 2 never zooms past 2.5. Since viewFrom divides by zoom, 2.5 shows an area two and a half
// times as wide.
const float maxZoom = 2.5f;

void drawNewShakeTarget()
{
    TRACE("drawNewShakeTarget");
    float r1 = randomFloat();
    float r2 = randomFloat();
    // Each draw is shifted by 0.5; once normalised, the target lies at distance shakeStrenght from
    // zero.
    Vector2D target = {r1 - 0.5f, r2 - 0.5f};
    normalise2D(&target);
    Camera::shakeTarget.x = target.x * Camera::shakeStrenght;
    Camera::shakeTarget.y = target.y * Camera::shakeStrenght;
}

} // namespace

void Camera::initialise()
{
    TRACE("Camera::initialise");
    ConfigFile config("cfg\\camera.cfg");
    rotationSmooth = config.getVarAsFloat("rotationSmooth");
    // Both factors are used as per-second bases in pow(k, dt), so they are kept within 0 to 1. At
    // 0 the value snaps at once; at 1 it never moves.
    clamp(rotationSmooth, 0.0f, 1.0f);
    movementInterpolateSpeed = config.getVarAsFloat("movementInterpolateSpeed");
    clamp(movementInterpolateSpeed, 0.0f, 1.0f);
    // The absolute value is taken first and then capped at 180, so the angle stays within -180 to
    // 180.
    maxAngle = std::fabs(config.getVarAsFloat("maxAngle"));
    if (maxAngle > 180.0f)
        maxAngle = 180.0f;
    keyboardTurnSpeed = std::fabs(config.getVarAsFloat("keyboardTurnSpeed"));
    mouseTurnSpeed = std::fabs(config.getVarAsFloat("mouseTurnSpeed"));
    zoomSpeed = std::fabs(config.getVarAsFloat("zoomSpeed"));
    zoomWait = std::fabs(config.getVarAsFloat("zoomWait"));
    waypointInterpolateSpeed = std::fabs(config.getVarAsFloat("waypointInterpolateSpeed"));
    // Capping below 1 keeps k under 1, so the tour glide makes progress every update.
    clamp(waypointInterpolateSpeed, 0.0f, 0.99f);
    waypointInterpolateDistance = std::fabs(config.getVarAsFloat("waypointInterpolateDistance"));
    shakeTime = std::fabs(config.getVarAsFloat("shakeTime"));
    shakeStrenght = std::fabs(config.getVarAsFloat("shakeStrenght"));
    shakeSpeed = std::fabs(config.getVarAsFloat("shakeSpeed"));

    shaking = false;
    zoom = 1.0f;
    // The camera starts at x = -1000 in tour state 0, so the first updates glide in towards the
    // water.
    position.x = -1000.0f;
    position.y = 0.0f;
    state = 0;
    angle = 0.0f;
    angularVelocity = 0.0f;
    zoomWaitTimeLeft = 0.0f;
    shakeTimeLeft = 0.0f;
    shakeTarget.x = 0.0f;
    shakeTarget.y = 0.0f;
    shakeOffset.x = 0.0f;
    shakeOffset.y = 0.0f;
}

void Camera::setState(int newState)
{
    TRACE("Camera::setState");
    if (newState >= 0 && newState <= 4)
        state = newState;
}

bool Camera::movingTowardsWaypoint()
{
    TRACE("Camera::movingTowardsWaypoint");
    return state == 0;
}

void Camera::zoomOut()
{
    TRACE("Camera::zoomOut");
    // From normal or while zooming in, the zoom-out restarts. While waiting zoomed out, the wait
    // is renewed. In tour or mid zoom-out, nothing changes.
    if (state == 1 || state == 4)
        state = 2;
    else if (state == 3)
        zoomWaitTimeLeft = zoomWait;
}

void Camera::shake()
{
    TRACE("Camera::shake");
    // A running shake only has its time renewed and keeps its current target.
    if (shaking)
    {
        shakeTimeLeft = shakeTime;
        return;
    }
    shaking = true;
    shakeTimeLeft = shakeTime;
    drawNewShakeTarget();
}

void Camera::doMovements(bool allowTurning, float dt)
{
    TRACE("Camera::doMovements");
    doMovement(dt);
    doZooming(dt);
    doShaking(dt);
    if (allowTurning)
        doTurning(dt);
}

void Camera::doMovement(float dt)
{
    TRACE("Camera::doMovement");
    // Nearby water weighs more, so the camera stays with the bulk of the
    // water rather than with drops that strayed far away.
    double sumX = 0.0, sumY = 0.0, sumW = 0.0;
    for (const Particle& particle : ParticleManager::particles)
    {
        Vector2D d = {particle.position.x - position.x, particle.position.y - position.y};
        // A drop 9 units away weighs 0.1 and one on the camera weighs 1. The +1 keeps the weight
        // finite at distance zero.
        double w = 1.0 / (length2D(&d) + 1.0);
        sumX += w * particle.position.x;
        sumY += w * particle.position.y;
        sumW += w;
    }
    for (const ParticleGroup& group : ParticleGroupMover::particleGroups)
    {
        Vector2D d = {group.centre.x - position.x, group.centre.y - position.y};
        // A group counts as its member count of drops placed at its centre.
        double w = double(group.members.size()) / (length2D(&d) + 1.0);
        sumX += w * group.centre.x;
        sumY += w * group.centre.y;
        sumW += w;
    }
    float targetX = 0.0f, targetY = 0.0f;
    // With no drops and no groups, the target is the origin.
    if (sumW != 0.0)
    {
        targetX = float(sumX / sumW);
        targetY = float(sumY / sumW);
    }

    if (state == 0)
    {
        if (moveToWaypoint(targetX, targetY, dt))
            state = 1;
        return;
    }
    // k = speed^dt keeps the easing independent of frame rate. With 0.5 and dt 0.1, k is about
    // 0.933, and ten such frames leave half the gap, just as one frame of dt 1 would.
    float k = std::pow(movementInterpolateSpeed, dt);
    position.x = k * position.x + (1.0f - k) * targetX;
    position.y = k * position.y + (1.0f - k) * targetY;
}

bool Camera::moveToWaypoint(float x, float y, float dt)
{
    TRACE("Camera::moveToWaypoint");
    Vector2D d = {x - position.x, y - position.y};
    // Distance is measured before the step, so arrival is judged on the position this update
    // started from.
    float distance = length2D(&d);
    float k = std::pow(waypointInterpolateSpeed, dt);
    position.x = k * position.x + (1.0f - k) * x;
    position.y = k * position.y + (1.0f - k) * y;
    return distance <= waypointInterpolateDistance;
}

void Camera::doZooming(float dt)
{
    TRACE("Camera::doZooming");
    switch (state)
    {
    case 2:
        // Zoom changes at zoomSpeed per second. At 1.5, going from 1 to 2.5 takes one second.
        zoom += dt * zoomSpeed;
        if (zoom >= maxZoom)
        {
            zoom = maxZoom;
            zoomWaitTimeLeft = zoomWait;
            state = 3;
        }
        break;
    case 3:
        // The camera holds at maxZoom until the wait runs out, and zoomOut can renew the wait.
        zoomWaitTimeLeft -= dt;
        if (zoomWaitTimeLeft <= 0.0f)
            state = 4;
        break;
    case 4:
        zoom -= dt * zoomSpeed;
        if (zoom <= 1.0f)
        {
            zoom = 1.0f;
            state = 1;
        }
        break;
    default:
        break;
    }
}

void Camera::doShaking(float dt)
{
    TRACE("Camera::doShaking");
    // The same step size serves both the jitter and the return to rest.
    float step = dt * shakeSpeed;
    if (shaking)
    {
        // When time runs out, this update still takes its jitter step; the return to zero starts
        // on the next update.
        shakeTimeLeft -= dt;
        if (shakeTimeLeft <= 0.0f)
        {
            shakeTimeLeft = 0.0f;
            shaking = false;
        }
        Vector2D d = {shakeOffset.x - shakeTarget.x, shakeOffset.y - shakeTarget.y};
        float distance = length2D(&d);
        // d points from the target to the offset, so subtracting moves the offset towards the
        // target. Once within one step, the offset snaps to the target and a new target is drawn.
        if (step < distance)
        {
            normalise2D(&d);
            shakeOffset.x -= d.x * step;
            shakeOffset.y -= d.y * step;
        }
        else
        {
            shakeOffset = shakeTarget;
            drawNewShakeTarget();
        }
        return;
    }
    float distance = length2D(&shakeOffset);
    // Within one step of rest, the offset snaps to zero; otherwise it moves straight back towards
    // zero.
    if (step > distance)
    {
        shakeOffset.x = 0.0f;
        shakeOffset.y = 0.0f;
    }
    else
    {
        Vector2D d = shakeOffset;
        normalise2D(&d);
        shakeOffset.x -= d.x * step;
        shakeOffset.y -= d.y * step;
    }
}

void Camera::doTurning(float dt)
{
    TRACE("Camera::doTurning");
    // rotationSmooth^dt blends the old angular velocity with the new input: 0 follows input at
    // once, and values near 1 turn slowly.
    float k = std::pow(rotationSmooth, dt);
    float turn = 0.0f;
    // Read every update: from the state the message pump keeps, not by
    // asking the window system each time.
    if (GLWindow::keyHeldByEvents(virtualKey::Left))
        turn += keyboardTurnSpeed;
    if (GLWindow::keyHeldByEvents(virtualKey::Right))
        turn -= keyboardTurnSpeed;
    int mouseDx = 0;
    int mouseDy = 0;
    if (GLWindow::hasFocusByEvents() && GLWindow::mouseOffsetFromCenter(mouseDx, mouseDy))
    {
        float dx = float(mouseDx);
        // A positive mouse dx turns the same way as the Right key. The cursor is re-centred so
        // each offset counts only once.
        turn -= dx * mouseTurnSpeed;
        GLWindow::centerMouseByEvents();
    }
    angularVelocity = k * angularVelocity + (1.0f - k) * turn;
    float a = angle + dt * angularVelocity;
    // At either limit the angle is clamped and the spin stops, so it does not keep pushing against
    // the stop.
    if (a < -maxAngle)
    {
        angle = -maxAngle;
        angularVelocity = 0.0f;
    }
    else if (a > maxAngle)
    {
        angle = maxAngle;
        angularVelocity = 0.0f;
    }
    else
    {
        angle = a;
    }
}

void Camera::viewFrom()
{
    TRACE("Camera::viewFrom");
    float w = Game::getViewAreaX();
    float h = Game::getViewAreaY();
    glLoadIdentity();
    // The matrices act on vertices in reverse order. World points are shifted by position and
    // shake, turned by -angle, shrunk by zoom, moved to the centre of the view area, and finally
    // scaled from view-area units to pixels.
    glScalef(float(GLWindow::getClientWidth()) / w, float(GLWindow::getClientHeight()) / h, 0.0f);
    glTranslatef(w / 2.0f, h / 2.0f, 0.0f);
    glScalef(1.0f / zoom, 1.0f / zoom, 0.0f);
    glRotatef(-angle, 0.0f, 0.0f, 1.0f);
    glTranslatef(-(position.x + shakeOffset.x), -(position.y + shakeOffset.y), 0.0f);
}
