/*
 * Runs a level's rules each frame: a timer, a respawn of the water at the last checkpoint once
 * every particle is gone, a win test fed by incrementEndOfLevelTriggerParticleCount, and a timed
 * finish that fades an animation in and then opens menu 9. All state is static. initialise must
 * run before update and draw; it resets the per-level values but keeps the animation and sounds it
 * already made until shutdown deletes them. Particle counts add free particles to the members of
 * particle groups, and the scores come from the timer and that count.
 */
#include "game/GameRules.h"

#include <cstdio>
#include <string>

#include "audio/MusicSystem.h"
#include "audio/Sound.h"
#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLConsole.h"
#include "engine/GLWindow.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/SoundSourceManager.h"
#include "gui/GuiAnimatedButton.h"
#include "level/Level.h"
#include "menus/GameMenus.h"

#include <GL/gl.h>

LongTimer GameRules::levelTimer;
uint8_t GameRules::finished = 0;
float GameRules::finishTimeRemaining = 0.0f;
// Kept at 0.001 or above because draw divides by it to get the overlay's alpha.
float GameRules::finishAnimationTime = 0.001f;
float GameRules::finishWaterVolume = 0.0f;
uint32_t GameRules::endOfLevelTriggerParticleCount = 0;
Vector2D GameRules::checkPoint = {0.0f, 0.0f};
// Starts equal to fullWater, the 128 particles a full load holds.
uint32_t GameRules::checkPointParticleCount = 128;
uint8_t GameRules::timePrint = 0;
GuiAnimatedButton* GameRules::finishAnimation = nullptr;
Sound* GameRules::finishSound = nullptr;
Sound* GameRules::deadSound = nullptr;

namespace
{

const uint32_t fullWater = 128;
// The time score is full up to 160 s, falls linearly after that, and is only the base from 480 s
// on.
const float timeScoreFullMs = 160000.0f;
const float timeScoreNoneMs = 480000.0f;
const float timeScoreRange = 435000.0f;
const uint32_t timeScoreBase = 1000;
const float waterScoreFull = 64000.0f;

} // namespace

void GameRules::initialise()
{
    TRACE("GameRules::initialise");
    finished = 0;
    timePrint = 0;
    checkPoint = Level::waterStart;
    checkPointParticleCount = fullWater;
    endOfLevelTriggerParticleCount = 0;

    ConfigFile config("cfg\\game.cfg");
    finishAnimationTime = config.getVarAsFloat("finishAnimationTime");
    // A missing or zero setting is raised to the floor, so the fade in draw never divides by zero.
    if (finishAnimationTime < 0.001f)
        finishAnimationTime = 0.001f;
    finishTimeRemaining = finishAnimationTime;
    finishWaterVolume = config.getVarAsFloat("finishWaterVolume");

    // The animation and sounds are made once, and later calls keep them even if the file has
    // changed. shutdown nulls them, so the next call makes them again.
    if (!finishAnimation)
    {
        std::string frames = config.getVarAsString("finishAnimationFrames");
        finishAnimation = new GuiAnimatedButton();
        finishAnimation->setFramesOutOfFocus(frames);
        finishAnimation->setFramesInFocus(frames);
        finishAnimation->setFramesClicked(frames);
        finishAnimation->frameRate = config.getVarAsFloat("finishAnimationFrameRate");
    }

    if (!finishSound)
        finishSound = new Sound(config.getVarAsString("finishSound"));
    if (!deadSound)
        deadSound = new Sound(config.getVarAsString("deadSound"));

    GLConsole::addCommand("TimePrint", conCmdTimePrint);
    levelTimer.reset();
}

void GameRules::shutdown()
{
    TRACE("GameRules::shutdown");
    delete finishAnimation;
    finishAnimation = nullptr;
    delete finishSound;
    finishSound = nullptr;
    delete deadSound;
    deadSound = nullptr;
    GLConsole::removeCommand("TimePrint");
    endOfLevelTriggerParticleCount = 0;
}

void GameRules::update(float dt)
{
    TRACE("GameRules::update");
    // Once finished is set the timer gets neither call, so the time stays at its value from the
    // update that won the level.
    if (!finished)
    {
        if (Camera::state == 0)
            levelTimer.unpause();
        else
            levelTimer.update();
    }

    // With no free particle and no group left, the water is lost: the death sound plays and the
    // checkpoint count is created again. This runs even after the level is finished.
    if (ParticleManager::particles.empty() && ParticleGroupMover::particleGroups.empty())
    {
        if (deadSound)
        {
            deadSound->rewind();
            deadSound->setVolume(1.0f);
            deadSound->play();
        }
        ParticleManager::createParticles(checkPoint.x, checkPoint.y, 10.0f, int(checkPointParticleCount));
        Camera::setState(0);
    }

    if (!finished)
    {
        // The need is computed in float on purpose: 100 particles at 0.7
        // give 69.9999988 in double, but the stored float is 70.
        float product = float(getParticleCount()) * finishWaterVolume;
        // The volume comes from a settings file: a negative one must still
        // need one particle, not wrap round to an unreachable count, and a
        // huge one must not overflow the conversion.
        uint32_t need = 1;
        if (product >= 4294967295.0f)
            need = 0xFFFFFFFFu;
        else if (product >= 1.0f)
            need = uint32_t(product);
        // The counter is cleared on every unfinished update, so the need must be met by triggers
        // reported between two updates. For example, a need of 70 with 69 reported leaves the
        // level going, and the count starts again from 0.
        if (endOfLevelTriggerParticleCount >= need)
        {
            finished = 1;
            endOfLevelTriggerParticleCount = 0;
            finishTimeRemaining = finishAnimationTime;
            if (finishSound)
            {
                finishSound->rewind();
                finishSound->play();
            }
        }
        else
        {
            endOfLevelTriggerParticleCount = 0;
        }
        // Returning here means the finish countdown starts on the next update, not this one.
        return;
    }

    // The guard makes the closing steps run once. The update that takes the remainder to zero or
    // below pauses sounds, stops music and opens menu 9, and later updates skip the block.
    if (finishTimeRemaining > 0.0f)
    {
        finishTimeRemaining -= dt;
        if (finishTimeRemaining <= 0.0f)
        {
            SoundSourceManager::pauseAllSounds();
            MusicSystem::stop();
            GameMenus::setCurrentMenu(9);
        }
    }
}

void GameRules::draw()
{
    TRACE("GameRules::draw");
    GLWindow::glBeginDraw2d();
    // Drawing is laid out on an 800 by 600 virtual screen scaled to the window; a 1600 by 1200
    // window gives a scale of 2 on both axes.
    glScalef(float(GLWindow::getClientWidth()) / 800.0f, float(GLWindow::getClientHeight()) / 600.0f, 0.0f);

    if (finished && finishTimeRemaining > 0.0f && finishAnimation)
    {
        // The box is the virtual screen the overlay is drawn in, not the view
        // area: the frames are centred in their box, and a box as wide as a
        // 16:9 view would put them right of the screen's centre.
        finishAnimation->setSize(800, 600);
        finishAnimation->setPosition(0, 0);
        finishAnimation->visible = true;
        finishAnimation->state = 0;
        // Alpha rises from 0 to 1 over the finish: with a time of 2 s and 0.5 s left it is 1 -
        // 0.25 = 0.75.
        finishAnimation->setColor(1.0f, 1.0f, 1.0f, 1.0f - finishTimeRemaining / finishAnimationTime);
        // The button leaves blending and texturing on; the overlays after it
        // expect the state they found.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
        finishAnimation->windowRedrawing();
        glPopAttrib();
    }

    if (timePrint)
    {
        // The time splits into hours, minutes, seconds and hundredths: 3723450 ms gives 1, 2, 3
        // and 45.
        uint32_t ms = levelTimer.elapsedMilliseconds;
        char text[64];
        std::snprintf(text, sizeof(text), "\n%01i::%2i::%3i.%4i", int(ms / 3600000), int((ms % 3600000) / 60000),
                      int((ms % 60000) / 1000), int((ms % 1000) / 10));
        GLConsole::print(text);
    }
}

bool GameRules::gameIsFinished()
{
    TRACE("GameRules::gameIsFinished");
    // True only once the finish countdown has run out, not as soon as the level is won.
    return finished && finishTimeRemaining <= 0.0f;
}

void GameRules::unpauseLevelTimer()
{
    TRACE("GameRules::unpauseLevelTimer");
    levelTimer.unpause();
}

void GameRules::incrementEndOfLevelTriggerParticleCount(uint32_t count)
{
    TRACE("GameRules::incrementEndOfLevelTriggerParticleCount");
    endOfLevelTriggerParticleCount += count;
}

void GameRules::setCheckPoint(float x, float y)
{
    TRACE("GameRules::setCheckPoint");
    checkPoint.x = x;
    checkPoint.y = y;
    // With no water left the old count stays: a checkpoint that recorded
    // zero particles would respawn nothing and lose the level forever.
    uint32_t count = getParticleCount();
    if (count > 0)
        checkPointParticleCount = count;
}

uint32_t GameRules::getParticleCount()
{
    TRACE("GameRules::getParticleCount");
    // Free particles plus every member of every particle group.
    uint32_t count = uint32_t(ParticleManager::particles.size());
    for (const ParticleGroup& group : ParticleGroupMover::particleGroups)
        count += uint32_t(group.members.size());
    return count;
}

uint32_t GameRules::getTimeScore()
{
    TRACE("GameRules::getTimeScore");
    float ms = float(levelTimer.elapsedMilliseconds);
    // f is 0 at 160 s and 1 at 480 s. For example, 320000 ms gives 0.5 and a score of 217500 +
    // 1000 = 218500; below 160 s the score is 436000, and from 480 s on it is 1000.
    float f = (ms - timeScoreFullMs) / (timeScoreNoneMs - timeScoreFullMs);
    if (f < 0.0f)
        f = 0.0f;
    if (f > 1.0f)
        f = 1.0f;
    return uint32_t((1.0f - f) * timeScoreRange) + timeScoreBase;
}

uint32_t GameRules::getWaterScore()
{
    TRACE("GameRules::getWaterScore");
    float n = float(getParticleCount());
    // Scales linearly, with 128 particles worth 64000; 64 particles give 32000.
    return uint32_t(n / float(fullWater) * waterScoreFull);
}

uint32_t GameRules::getTotalScore()
{
    TRACE("GameRules::getTotalScore");
    return getTimeScore() + getWaterScore();
}

bool GameRules::conCmdTimePrint(bool value, bool set)
{
    TRACE("GameRules::conCmdTimePrint");
    // With set false the call only reports the current setting.
    if (set)
        timePrint = value ? 1 : 0;
    return timePrint != 0;
}
