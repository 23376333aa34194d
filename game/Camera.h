#pragma once
// The camera decides what the player sees and which way gravity points.
// Its position, shake offset, angle and zoom are read by the whole program:
// every culling window is centred on position + shakeOffset and sized by the
// view area times the zoom, and gravity is turned by the angle.

#include "engine/Vector2D.h"

class Camera
{
public:
    // Reads "cfg\camera.cfg" and resets the state.
    static void initialise();
    // 0 tour, 1 normal, 2 zooming out, 3 zoomed out and waiting, 4 zooming in;
    // other values are ignored.
    static void setState(int state);
    static bool movingTowardsWaypoint();
    static void zoomOut();
    static void shake();
    static void doMovements(bool allowTurning, float dt);
    static void doMovement(float dt);
    static void doZooming(float dt);
    static void doShaking(float dt);
    static void doTurning(float dt);
    static bool moveToWaypoint(float x, float y, float dt);
    // Sets the world view on the model-view matrix (after glBeginDraw2d).
    static void viewFrom();

    static Vector2D position;
    static Vector2D shakeOffset;
    static float angle;           // degrees
    static float angularVelocity; // degrees per second
    static float zoom;
    static int state;
    static float zoomWaitTimeLeft;
    static bool shaking;
    static float shakeTimeLeft;
    static Vector2D shakeTarget;

    // Settings of "cfg\camera.cfg", already clamped as they are used.
    static float rotationSmooth;
    static float movementInterpolateSpeed;
    static float maxAngle;
    static float keyboardTurnSpeed;
    static float mouseTurnSpeed;
    static float zoomSpeed;
    static float zoomWait;
    static float waypointInterpolateSpeed;
    static float waypointInterpolateDistance;
    static float shakeTime;
    static float shakeStrenght;
    static float shakeSpeed;
};
