#include "game/Game.h"

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLWindow.h"
#include "game/Camera.h"

uint8_t Game::running = 0;
uint8_t Game::stopRequested = 0;
uint8_t Game::mapRequested = 0;
std::string Game::requestedMap;
uint8_t Game::restartRequested = 0;
std::string Game::mapName;
std::string Game::music;
uint8_t Game::paused = 0;
uint8_t Game::consoleOpen = 0;
uint8_t Game::freeCamera = 0;
uint8_t Game::showGameSpeeds = 0;
uint8_t Game::showDrawSpeeds = 0;
uint8_t Game::showSimSpeeds = 0;
Timer Game::frameTimer;
int32_t Game::frameSampleCount = 0;
float Game::frameTimeSum = 0.0f;
float Game::frameTime = 0.0f;
float Game::accumulatedTime = 0.0f;
int32_t Game::simTimeSampleCount = 0;
double Game::simTimeSum = 0.0;
double Game::simTimeMean = 0.0;
int32_t Game::drawTimeSampleCount = 0;
double Game::drawTimeSum = 0.0;
double Game::drawTimeMean = 0.0;
float Game::backgroundColour[3] = {0.0f, 0.0f, 0.0f};
GLTexture* Game::cursorTexture = nullptr;
GLFont* Game::font = nullptr;
float Game::freeCameraZoom = 1.0f;
float Game::freeCameraOffset[2] = {0.0f, 0.0f};

float Game::getViewAreaX()
{
    TRACE("Game::getViewAreaX");
    float w = float(GLWindow::getClientWidth());
    float h = float(GLWindow::getClientHeight());
    if (h < w)
        return (600.0f / h) * w;
    return 800.0f;
}

float Game::getViewAreaY()
{
    TRACE("Game::getViewAreaY");
    float w = float(GLWindow::getClientWidth());
    float h = float(GLWindow::getClientHeight());
    if (h < w)
        return 600.0f;
    return (800.0f / w) * h;
}

void Game::stop()
{
    TRACE("Game::stop");
    stopRequested = 1;
}

void Game::map(const std::string& fileName)
{
    TRACE("Game::map");
    requestedMap = fileName;
    mapRequested = 1;
}

bool Game::conCmdShowGameSpeeds(bool value, bool set)
{
    TRACE("Game::conCmdShowGameSpeeds");
    if (set)
        showGameSpeeds = value ? 1 : 0;
    return showGameSpeeds != 0;
}

bool Game::conCmdShowDrawSpeeds(bool value, bool set)
{
    TRACE("Game::conCmdShowDrawSpeeds");
    if (set)
        showDrawSpeeds = value ? 1 : 0;
    return showDrawSpeeds != 0;
}

bool Game::conCmdShowSimSpeeds(bool value, bool set)
{
    TRACE("Game::conCmdShowSimSpeeds");
    if (set)
        showSimSpeeds = value ? 1 : 0;
    return showSimSpeeds != 0;
}

bool Game::conCmdFreeCamera(bool value, bool set)
{
    TRACE("Game::conCmdFreeCamera");
    if (set)
        freeCamera = value ? 1 : 0;
    return freeCamera != 0;
}

void Game::conCmdZoomCamera()
{
    TRACE("Game::conCmdZoomCamera");
    Camera::zoomOut();
}

void Game::conCmdShakeCamera()
{
    TRACE("Game::conCmdShakeCamera");
    Camera::shake();
}

void Game::conCmdRestart()
{
    TRACE("Game::conCmdRestart");
    restartRequested = 1;
}
