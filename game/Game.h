#pragma once
// The game: level loading, the loop of message pump, update and drawing, the
// requests carried out at the end of a frame, and the window input while a
// game runs. All state is static; one Game object exists only as the
// window's event listener during Game::run.

#include <cstdint>
#include <string>

#include "engine/GLWindowEventListener.h"
#include "engine/Timer.h"

class GLTexture;
class GLFont;

class Game : public GLWindowEventListener
{
public:
    static void run(const std::string& levelFileName);
    static void initialise(const std::string& levelFileName);
    static void gameLoop();
    static void updateFrameSpeed();
    static void runSimulation(float dt);
    static void soundUpdate(float dt);
    static void resetLevel();
    static void shutdown();
    static void stop();
    static void map(const std::string& fileName);
    // Tells the player, in a message box, why a level did not load.
    static void reportLoadFailure(const std::string& levelFileName);
    static void draw();
    static void checkFreeCameraInput();

    // Size of the world area the unzoomed camera shows, from the client size.
    static float getViewAreaX();
    static float getViewAreaY();

    static bool conCmdShowGameSpeeds(bool value, bool set);
    static bool conCmdShowDrawSpeeds(bool value, bool set);
    static bool conCmdShowSimSpeeds(bool value, bool set);
    static bool conCmdFreeCamera(bool value, bool set);
    static void conCmdZoomCamera();
    static void conCmdShakeCamera();
    static void conCmdRestart();
    static bool conCmdPause(bool value, bool set);

    void mouseMoved(int x, int y) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void keyboardPressed(unsigned key) override;
    void keyboardReleased(unsigned key) override;
    void windowClosing() override;
    void windowFocusLost() override;

    static uint8_t running;
    static uint8_t stopRequested;
    static uint8_t mapRequested;
    static std::string requestedMap;
    static uint8_t restartRequested;
    static std::string mapName;
    // A level is loaded and playable (cleared by shutdown).
    static uint8_t levelLoaded;
    static std::string music;
    static uint8_t paused;
    static uint8_t consoleOpen;
    static uint8_t freeCamera;
    static uint8_t showGameSpeeds;
    static uint8_t showDrawSpeeds;
    static uint8_t showSimSpeeds;
    static Timer frameTimer;
    static int32_t frameSampleCount;
    static float frameTimeSum;
    static float frameTime;
    static float accumulatedTime;
    static int32_t simTimeSampleCount;
    static double simTimeSum;
    static double simTimeMean;
    static int32_t drawTimeSampleCount;
    static double drawTimeSum;
    static double drawTimeMean;
    static float backgroundColour[3];
    static GLTexture* cursorTexture;
    static GLFont* font;
    static float freeCameraZoom;
    static float freeCameraOffset[2];
};
