#include "game/Game.h"

#include <cmath>
#include <cstdio>

#include "audio/MusicSystem.h"
#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLConsole.h"
#include "engine/GLFont.h"
#include "engine/GLTexture.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "engine/SplashScreen.h"
#include "fluid/ForceManager.h"
#include "fluid/FxParticleManager.h"
#include "fluid/MoverManager.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "fluid/ParticleMover.h"
#include "fluid/ParticleRenderer.h"
#include "game/Camera.h"
#include "game/CheckPointTimesManager.h"
#include "game/GameRules.h"
#include "game/GameSfx_Ice.h"
#include "game/GameSfx_Steam.h"
#include "game/GameSfx_Water.h"
#include "game/SoundSourceManager.h"
#include "game/TriggerFunctions.h"
#include "game/TriggerManager.h"
#include "platform/VirtualKeys.h"
#include "level/DynamicPolygonRenderer.h"
#include "level/Level.h"
#include "level/LevelGeometryRenderer.h"
#include "level/LevelLoader.h"
#include "level/LevelObjectsManager.h"
#include "level/SurfaceTypeManager.h"
#include "menus/GameMenus.h"
#include "platform/PlatformClock.h"

#include <GL/gl.h>


uint8_t Game::running = 0;
uint8_t Game::stopRequested = 0;
uint8_t Game::mapRequested = 0;
std::string Game::requestedMap;
uint8_t Game::restartRequested = 0;
std::string Game::mapName;
uint8_t Game::levelLoaded = 0;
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

namespace
{

// Without a client area (no window yet, or none any more) the view is that of
// an 800 by 600 window rather than a division by zero.
void clientSize(float& w, float& h)
{
    TRACE("clientSize");
    w = float(GLWindow::getClientWidth());
    h = float(GLWindow::getClientHeight());
    if (w < 1.0f || h < 1.0f)
    {
        w = 800.0f;
        h = 600.0f;
    }
}

} // namespace

float Game::getViewAreaX()
{
    TRACE("Game::getViewAreaX");
    float w, h;
    clientSize(w, h);
    if (h < w)
        return (600.0f / h) * w;
    return 800.0f;
}

float Game::getViewAreaY()
{
    TRACE("Game::getViewAreaY");
    float w, h;
    clientSize(w, h);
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

namespace
{

// An update runs once at least this much frame time has gathered.
const float updateInterval = 1.0f / 75.0f;
// The longest simulation step; longer updates slow the simulated time.
const float maxSimulationStep = 1.0f / 30.0f;
// The step the levels are made for. A longer step makes the neighbour push
// stiffer (it grows with the step up to 0.02 s) and the water splashier,
// whatever the screen's rate, so a long update runs as the fewest equal
// sub-steps no longer than this.
const float waterStep = 1.0f / 60.0f;
// An update splits only when its step is longer than 1/60 s by more than the
// millisecond clock's reading can make of a 60 Hz screen. The frame time is
// the mean of a block of 16 frames: at 60 Hz a block lasts 266.7 ms, and the
// clock reads it as 266, 267 or 268 ms (steps of 0.016625, 0.0166875 and
// 0.01675 s), because it cuts both ends of the block to the millisecond and
// the loop reads it a little after each swap, later at one end than at the
// other. Splitting those would flip the commonest screen's water step between
// 16.7 and 8.3 ms every quarter of a second, and double its work then.
// The margin is half a millisecond of step, 8 ms over a 60 Hz block:
// - at 60 Hz, blocks up to 274 ms run whole, so a loop that wakes up a few
//   milliseconds late at the end of a block does not split it either;
// - 59.94 Hz screens (266.9 ms a block) read as 266 to 268 ms, as 60 Hz does;
// - 120 and 240 Hz screens gather two and four frames into an update, which
//   doubles and quadruples the reading's error: blocks of 133 to 135 ms at
//   120 Hz give updates of 0.016625 to 0.016875 s, blocks of 66 to 68 ms at
//   240 Hz 0.0165 to 0.017 s, all whole; 144 Hz gives two-frame updates of
//   13.9 ms;
// - what really is slower still splits: 56 Hz (17.9 ms), 50 Hz (20 ms), the
//   two-frame updates of 75 Hz (26.7 ms) and the three-frame ones of 165 Hz
//   (18.2 ms), and any machine that draws fewer than about 58 frames a second.
// So the water's longest whole step is 3% over 1/60 s, and its push is still
// well short of where it stops growing.
const float longestWholeStep = waterStep + 0.0005f;
const int frameSampleBlock = 16;
const int tickSampleBlock = 32;
// The means multiply by these; a power-of-two block keeps them exact.
const float frameSampleScale = 1.0f / float(frameSampleBlock);
const double tickSampleScale = 1.0 / double(tickSampleBlock);
const int fullWater = 128;

uint32_t lowTicks()
{
    TRACE("lowTicks");
    return uint32_t(platform::performanceCounter() & 0xFFFFFFFFu);
}

void unregisterCommands()
{
    TRACE("unregisterCommands");
    GLConsole::removeCommand("ShowGameSpeeds");
    GLConsole::removeCommand("ShowDrawSpeeds");
    GLConsole::removeCommand("ShowSimSpeeds");
    GLConsole::removeCommand("FreeCamera");
    GLConsole::removeCommand("ZoomCamera");
    GLConsole::removeCommand("ShakeCamera");
    GLConsole::removeCommand("Restart");
    GLConsole::removeCommand("Pause");
}

void drawLayer(int layer)
{
    TRACE("drawLayer");
    DynamicPolygonRenderer::drawLayer(DynamicPolygonRenderer::layerQueues[layer]);
    static void (*const drawGeometry[5])() = {LevelGeometryRenderer::drawLayer0, LevelGeometryRenderer::drawLayer1,
                                              LevelGeometryRenderer::drawLayer2, LevelGeometryRenderer::drawLayer3,
                                              LevelGeometryRenderer::drawLayer4};
    drawGeometry[layer]();
    LevelObjectsManager::drawLayer(LevelObjectsManager::layerQueues[layer]);
}

void drawFreeCameraOverlay()
{
    TRACE("drawFreeCameraOverlay");
    float s = 1.0f / Game::freeCameraZoom;
    float x = Game::freeCameraOffset[0];
    float y = Game::freeCameraOffset[1];
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex2f(x, y - 4.0f * s);
    glVertex2f(x, y + 4.0f * s);
    glVertex2f(x - 4.0f * s, y);
    glVertex2f(x + 4.0f * s, y);
    glEnd();

    float w = Game::getViewAreaX() * Camera::zoom;
    float h = Game::getViewAreaY() * Camera::zoom;
    Vector2D corners[4] = {Vector2D(-w / 2, -h / 2), Vector2D(w / 2, -h / 2), Vector2D(w / 2, h / 2),
                           Vector2D(-w / 2, h / 2)};
    for (Vector2D& corner : corners)
    {
        rotate2D(&corner, Camera::angle * 0.017453292f);
        corner.x += Camera::position.x + Camera::shakeOffset.x;
        corner.y += Camera::position.y + Camera::shakeOffset.y;
    }
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    for (int i = 0; i < 4; ++i)
    {
        glVertex2f(corners[i].x, corners[i].y);
        glVertex2f(corners[(i + 1) % 4].x, corners[(i + 1) % 4].y);
    }
    glEnd();

    GLFont consoleFont(GLConsole::getFontTexture());
    char text[256];
    std::snprintf(text, sizeof(text), "%1f , %2f", x, y);
    consoleFont.drawString(text, x, y + 16.0f * s, 8.0f * s, 1.0f, 1.0f, 1.0f, 1.0f);
}

void drawCursor()
{
    TRACE("drawCursor");
    GLWindow::glBeginDraw2d();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, Game::cursorTexture->texId);
    float mx = float(GLWindow::mouseX);
    float my = float(GLWindow::mouseY);
    float w = float(Game::cursorTexture->width);
    float h = float(Game::cursorTexture->height);
    for (int pass = 0; pass < 2; ++pass)
    {
        // A black copy two pixels down and right is the cursor's shadow.
        float offset = pass == 0 ? 2.0f : 0.0f;
        float c = pass == 0 ? 0.0f : 1.0f;
        glColor4f(c, c, c, 1.0f);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(mx + offset, my + offset);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(mx + w + offset, my + offset);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(mx + w + offset, my + h + offset);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(mx + offset, my + h + offset);
        glEnd();
    }
}

} // namespace

void Game::run(const std::string& levelFileName)
{
    TRACE("Game::run");
    if (!GLWindow::exists() || running)
        return;
    SurfaceTypeManager::initialise();
    initialise(std::string(levelFileName));

    Game game;
    GLWindowEventListener* previousListener = GLWindow::getEventListener();
    GLWindow::setEventListener(&game);
    frameTimer.reset();
    while (GLWindow::exists() && running)
    {
        GLWindow::run();
        gameLoop();
        if (GLWindow::isMinimised())
            platform::sleepMilliseconds(1);
    }
    GLWindow::setEventListener(previousListener);
    shutdown();
}

void Game::initialise(const std::string& levelFileName)
{
    TRACE("Game::initialise");
    running = 1;
    stopRequested = 0;
    mapRequested = 0;
    restartRequested = 0;

    // A level that fails to load leaves the one that runs, and what was shown
    // over it, as they were.
    const int previousMenu = GameMenus::getCurrentMenu();
    GuiScreen* previousLastMenu = GameMenus::lastMenu;

    SplashScreen::run();
    GameMenus::initialise();
    GameMenus::setCurrentMenu(1);

    const bool loaded = Level::load(levelFileName);
    if (loaded)
    {
        levelLoaded = 1;
        mapName = levelFileName;
        accumulatedTime = updateInterval;
        freeCameraZoom = 1.0f;
        freeCameraOffset[0] = 0.0f;
        freeCameraOffset[1] = 0.0f;
        showGameSpeeds = 0;
        showDrawSpeeds = 0;
        showSimSpeeds = 0;
        freeCamera = 0;

        GLConsole::addCommand("ShowGameSpeeds", conCmdShowGameSpeeds);
        GLConsole::addCommand("ShowDrawSpeeds", conCmdShowDrawSpeeds);
        GLConsole::addCommand("ShowSimSpeeds", conCmdShowSimSpeeds);
        GLConsole::addCommand("FreeCamera", conCmdFreeCamera);
        GLConsole::addCommand("ZoomCamera", conCmdZoomCamera);
        GLConsole::addCommand("ShakeCamera", conCmdShakeCamera);
        GLConsole::addCommand("Restart", conCmdRestart);
        GLConsole::addCommand("Pause", conCmdPause);

        GLConsole::printTitle("Game initialisation");
        Triggers_HeatSources_LoadSettings();
        ParticleManager::initialise();
        ParticleRenderer::initialise();
        Camera::initialise();

        ParticleManager::createParticles(Level::waterStart.x, Level::waterStart.y, 10.0f, fullWater);
        Camera::position = Level::cameraStart;
        Camera::setState(0);

        ConfigFile config("cfg\\game.cfg");
        backgroundColour[0] = config.getVarAsFloat("background_r");
        backgroundColour[1] = config.getVarAsFloat("background_g");
        backgroundColour[2] = config.getVarAsFloat("background_b");
        music = config.getVarAsString("music");
        frameTimer.reset();
        if (!cursorTexture)
            cursorTexture = new GLTexture(config.getVarAsString("cursor"));
        if (!font)
            font = new GLFont(GLTexture(config.getVarAsString("font")));

        GameSfx_Ice::initialise();
        GameSfx_Water::initialise();
        GameSfx_Steam::initialise();
        GameRules::initialise();
    }

    SplashScreen::stop();
    if (!loaded)
    {
        if (levelLoaded)
        {
            GameMenus::setCurrentMenu(previousMenu);
            GameMenus::lastMenu = previousLastMenu;
        }
        reportLoadFailure(levelFileName);
    }
}

void Game::reportLoadFailure(const std::string& levelFileName)
{
    TRACE("Game::reportLoadFailure");
    std::string text = "The level \"" + levelFileName + "\" could not be loaded.\n\nReason: ";
    text += LevelLoader::lastFailure().empty() ? std::string("unknown") : LevelLoader::lastFailure();
    if (levelLoaded)
        text += "\n\nThe level \"" + mapName + "\" goes on.";
    GLWindow::showMessageBox(text, "Level not loaded");
}

void Game::updateFrameSpeed()
{
    TRACE("Game::updateFrameSpeed");
    frameTimer.update();
    frameTimeSum += frameTimer.elapsedSeconds;
    ++frameSampleCount;
    if (frameSampleCount >= frameSampleBlock)
    {
        frameTime = frameTimeSum * frameSampleScale;
        frameSampleCount = 0;
        frameTimeSum = 0.0f;
        if (showGameSpeeds && frameTime > 0.0f)
        {
            GLConsole::print("\nGame - fps: ");
            GLConsole::print(1.0f / frameTime);
        }
    }
}

void Game::gameLoop()
{
    TRACE("Game::gameLoop");
    updateFrameSpeed();
    if (GLWindow::mouseInClientArea())
        GLWindow::setCursor(0);

    accumulatedTime += frameTime;
    if (accumulatedTime >= updateInterval)
    {
        float dt = accumulatedTime;
        bool menuShown = GameMenus::getCurrentMenu() != 0;
        // Without a level there is nothing to simulate, sound or judge.
        if (levelLoaded && !menuShown && !Camera::movingTowardsWaypoint() && !GameRules::gameIsFinished() &&
            !paused)
            runSimulation(dt);
        if (levelLoaded && !GameRules::gameIsFinished())
            soundUpdate(dt);
        if (!menuShown)
        {
            if (freeCamera)
            {
                Camera::doMovements(false, dt);
                checkFreeCameraInput();
            }
            else
            {
                Camera::doMovements(!consoleOpen, dt);
            }
        }
        if (levelLoaded && !GameRules::gameIsFinished() && !Camera::movingTowardsWaypoint() &&
            GameMenus::getCurrentMenu() == 0 && !paused)
            GameRules::update(dt);
        else
            GameRules::unpauseLevelTimer();
        accumulatedTime = 0.0f;
    }

    if (!GLWindow::isMinimised())
        draw();

    if (stopRequested)
        running = 0;
    else if (mapRequested)
        initialise(std::string(requestedMap));
    else if (restartRequested)
        resetLevel();
}

void Game::runSimulation(float dt)
{
    TRACE("Game::runSimulation");
    uint32_t start = lowTicks();
    if (!paused && GameMenus::getCurrentMenu() == 0)
    {
        float step = dt > maxSimulationStep ? maxSimulationStep : dt;
        int steps = step > longestWholeStep ? int(std::ceil(step / waterStep)) : 1;
        float subStep = step / float(steps);
        for (int i = 0; i < steps; ++i)
        {
            MoverManager::updateCollideableNodes();
            MoverManager::runMovers(subStep);
            FxParticleManager::run(subStep);
            ParticleManager::runSimulation(subStep);
            TriggerManager::runTriggers(subStep);
            LevelObjectsManager::runAnimations(subStep);
        }
    }
    uint32_t ticks = lowTicks() - start;
    simTimeSum += double(ticks);
    if (++simTimeSampleCount >= tickSampleBlock)
    {
        simTimeMean = simTimeSum * tickSampleScale;
        simTimeSampleCount = 0;
        simTimeSum = 0.0;
        if (showSimSpeeds)
        {
            GLConsole::print("\nSimulation - clock tics: ");
            GLConsole::print(unsigned(simTimeMean));
        }
    }
}

void Game::soundUpdate(float dt)
{
    TRACE("Game::soundUpdate");
    SoundSourceManager::updateAllSounds();
    GameSfx_Ice::update(dt);
    GameSfx_Water::update(dt);
    GameSfx_Steam::update(dt);
}

void Game::resetLevel()
{
    TRACE("Game::resetLevel");
    running = 1;
    stopRequested = 0;
    freeCameraZoom = 1.0f;
    freeCameraOffset[0] = 0.0f;
    freeCameraOffset[1] = 0.0f;
    mapRequested = 0;
    restartRequested = 0;
    showGameSpeeds = 0;
    showDrawSpeeds = 0;
    showSimSpeeds = 0;
    freeCamera = 0;
    if (!levelLoaded)
        return;

    ParticleManager::particles.clear();
    ParticleGroupMover::particleGroups.clear();
    ParticleMover::clearParticleGrid();
    FxParticleManager::particles.clear();

    Level::reset();

    Camera::initialise();
    ParticleManager::createParticles(Level::waterStart.x, Level::waterStart.y, 10.0f, fullWater);
    Camera::position = Level::cameraStart;
    Camera::setState(0);

    GameSfx_Ice::initialise();
    GameSfx_Water::initialise();
    GameSfx_Steam::initialise();
    GameRules::initialise();
}

void Game::shutdown()
{
    TRACE("Game::shutdown");
    GLConsole::printTitle("Game shutdown");
    unregisterCommands();
    Level::clear();
    levelLoaded = 0;
    // The emitters hold texture handles: they must go while the texture
    // manager still runs, not with the program's static lists at exit.
    FxParticleManager::shutdown();
    ParticleManager::shutdown();
    ParticleRenderer::shutdown();
    GameSfx_Water::shutdown();
    GameSfx_Ice::shutdown();
    GameSfx_Steam::shutdown();
    GameRules::shutdown();
    GameMenus::shutdown();
    running = 0;
    delete cursorTexture;
    cursorTexture = nullptr;
    delete font;
    font = nullptr;
}

bool Game::conCmdPause(bool value, bool set)
{
    TRACE("Game::conCmdPause");
    if (set)
    {
        if (value && !paused)
        {
            paused = 1;
            MusicSystem::pause();
        }
        else if (!value && paused)
        {
            paused = 0;
            MusicSystem::resume();
        }
    }
    return paused != 0;
}

void Game::draw()
{
    TRACE("Game::draw");
    // Without a window there is no context to draw into.
    if (!GLWindow::exists())
        return;
    uint32_t start = lowTicks();

    GLWindow::glBeginDraw2d();
    glClearColor(backgroundColour[0], backgroundColour[1], backgroundColour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);

    if (freeCamera)
    {
        float w = getViewAreaX();
        float h = getViewAreaY();
        glScalef(float(GLWindow::getClientWidth()) / w, float(GLWindow::getClientHeight()) / h, 0.0f);
        glTranslatef(w / 2.0f, h / 2.0f, 0.0f);
        glScalef(freeCameraZoom, freeCameraZoom, 0.0f);
        glTranslatef(-freeCameraOffset[0], -freeCameraOffset[1], 0.0f);
    }
    else
    {
        Camera::viewFrom();
    }

    bool over = GameRules::gameIsFinished();
    if (!over)
    {
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

        LevelObjectsManager::prepareDraw();
        DynamicPolygonRenderer::prepareDraw();
        drawLayer(0);
        drawLayer(1);
        ParticleRenderer::draw();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        drawLayer(2);
        drawLayer(3);
        drawLayer(4);
        FxParticleManager::draw();

        Level::debugDraw();
        ForceManager::debugDraw();
        ParticleGroupMover::debugDraw();
        TriggerManager::debugDraw();
        LevelObjectsManager::debugDraw();
        SoundSourceManager::debugDraw();
        MoverManager::debugDraw();
        FxParticleManager::debugDraw();

        if (freeCamera)
            drawFreeCameraOverlay();
    }

    GameRules::draw();

    if (paused && !freeCamera && font)
    {
        font->drawStringCentered("Paused", 2.0f, 2.0f, 800.0f, 600.0f, 32.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        font->drawStringCentered("Paused", 0.0f, 0.0f, 800.0f, 600.0f, 32.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }

    CheckPointTimesManager::draw();

    if (GameMenus::getCurrentMenu() != 0)
        GameMenus::sendMenuEvent_windowRedrawing();
    if (cursorTexture && GameMenus::getCurrentMenu() != 0)
        drawCursor();

    uint32_t ticks = lowTicks() - start;
    drawTimeSum += double(ticks);
    if (++drawTimeSampleCount >= tickSampleBlock)
    {
        drawTimeMean = drawTimeSum * tickSampleScale;
        drawTimeSampleCount = 0;
        drawTimeSum = 0.0;
        if (showDrawSpeeds)
        {
            GLConsole::print("\nDrawing - clock tics: ");
            GLConsole::print(unsigned(drawTimeMean));
        }
    }

    if (consoleOpen)
        GLConsole::draw();
    GLWindow::swapBuffers();
}

void Game::checkFreeCameraInput()
{
    TRACE("Game::checkFreeCameraInput");
    if (consoleOpen)
        return;
    float step = 500.0f / freeCameraZoom * frameTime;
    if (GLWindow::keyboardKeyPressed(virtualKey::Up))
        freeCameraOffset[1] -= step;
    if (GLWindow::keyboardKeyPressed(virtualKey::Down))
        freeCameraOffset[1] += step;
    if (GLWindow::keyboardKeyPressed(virtualKey::Left))
        freeCameraOffset[0] -= step;
    if (GLWindow::keyboardKeyPressed(virtualKey::Right))
        freeCameraOffset[0] += step;
    if (GLWindow::keyboardKeyPressed(virtualKey::PageUp))
    {
        freeCameraZoom *= 1.0f + 5.0f * frameTime;
        if (freeCameraZoom > 100.0f)
            freeCameraZoom = 100.0f;
    }
    if (GLWindow::keyboardKeyPressed(virtualKey::PageDown))
    {
        freeCameraZoom /= 1.0f + 5.0f * frameTime;
        if (freeCameraZoom < 0.01f)
            freeCameraZoom = 0.01f;
    }
}

void Game::mouseMoved(int x, int y)
{
    TRACE("Game::mouseMoved");
    GameMenus::sendMenuEvent_mouseMoved(x, y);
}

void Game::mousePressed(int x, int y, int button)
{
    TRACE("Game::mousePressed");
    if (GameMenus::getCurrentMenu() != 0)
    {
        GameMenus::sendMenuEvent_mousePressed(x, y, button);
        return;
    }
    if (button == 2 && !GameRules::gameIsFinished())
        GameMenus::setCurrentMenu(2);
}

void Game::mouseReleased(int x, int y, int button)
{
    TRACE("Game::mouseReleased");
    GameMenus::sendMenuEvent_mouseReleased(x, y, button);
}

void Game::keyboardPressed(unsigned key)
{
    TRACE("Game::keyboardPressed");
    if (consoleOpen)
    {
        if (key == virtualKey::Console)
        {
            consoleOpen = 0;
            // The camera reads no pointer while the console is open; what it
            // moved meanwhile must not turn the level once play goes on.
            GLWindow::centerMouse();
        }
        else
            GLConsole::keyPressed(int(key));
        return;
    }
    if (key == virtualKey::Console)
    {
        consoleOpen = 1;
        return;
    }
    int menu = GameMenus::getCurrentMenu();
    if (menu != 0)
    {
        if (key == virtualKey::Escape)
        {
            if (menu == 1)
                GameMenus::setCurrentMenu(6);
            else if (menu != 9)
                GameMenus::setCurrentMenu(GameMenus::getLastMenu());
        }
        else
        {
            GameMenus::sendMenuEvent_keyboardPressed(key);
        }
        return;
    }
    if (key == virtualKey::Escape)
    {
        GameMenus::setCurrentMenu(2);
        return;
    }
    char character = GLWindow::keyboardKeyToAscii(key);
    if (key == virtualKey::Pause || character == 'P' || character == 'p')
    {
        if (paused)
            MusicSystem::resume();
        else
            MusicSystem::pause();
        paused = paused ? 0 : 1;
    }
}

void Game::keyboardReleased(unsigned key)
{
    TRACE("Game::keyboardReleased");
    GameMenus::sendMenuEvent_keyboardReleased(key);
}

void Game::windowClosing()
{
    TRACE("Game::windowClosing");
    GLWindow::close();
}

void Game::windowFocusLost()
{
    TRACE("Game::windowFocusLost");
    if (paused || GameMenus::getCurrentMenu() != 0)
        return;
    paused = 1;
    MusicSystem::pause();
}
