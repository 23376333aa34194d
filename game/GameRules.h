#pragma once
// The level clock, the loss of all water and its return at the checkpoint,
// the winning test, the finish and the scores.

#include <cstdint>

#include "engine/LongTimer.h"
#include "engine/Vector2D.h"

class GuiAnimatedButton;
class Sound;

class GameRules
{
public:
    static void initialise();
    static void shutdown();
    static void update(float dt);
    static void draw();
    static bool gameIsFinished();
    static void unpauseLevelTimer();
    static void incrementEndOfLevelTriggerParticleCount(uint32_t count);
    static void setCheckPoint(float x, float y);
    static uint32_t getParticleCount();
    static uint32_t getTimeScore();
    static uint32_t getWaterScore();
    static uint32_t getTotalScore();
    static bool conCmdTimePrint(bool value, bool set);

    static LongTimer levelTimer;
    static uint8_t finished;
    static float finishTimeRemaining;
    static float finishAnimationTime;
    static float finishWaterVolume;
    static uint32_t endOfLevelTriggerParticleCount;
    static Vector2D checkPoint;
    static uint32_t checkPointParticleCount;
    static uint8_t timePrint;
    static GuiAnimatedButton* finishAnimation;
    static Sound* finishSound;
    static Sound* deadSound;
};
