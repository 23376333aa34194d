/*
 * Draws a bar filled from the widget's bottom edge to GameRules::getParticleCount() over 128 of
 * its height, scaled by a ramp: reset starts rampUpTimeRemaining at rampUpTimePerParticle, and
 * each redraw subtracts the timer's elapsed seconds, so the fill rises linearly to full over that
 * time.
 */
#include "gui/GuiWaterLevel.h"

#include <GL/gl.h>

#include "engine/CallTrace.h"
#include "game/GameRules.h"

namespace
{

// The water a level starts with.
const long double fullParticleCount = 128.0L;

} // namespace

GuiWaterLevel::GuiWaterLevel() : timer(), rampUpTimePerParticle(1.0f), rampUpTimeRemaining(0.0f)
{
    TRACE("GuiWaterLevel::GuiWaterLevel");
    timer.reset();
}

GuiWaterLevel::~GuiWaterLevel()
{
    TRACE("GuiWaterLevel::~GuiWaterLevel");
}

void GuiWaterLevel::setRampUpTimePerParticle(float seconds)
{
    TRACE("GuiWaterLevel::setRampUpTimePerParticle");
    rampUpTimePerParticle = seconds > 0.0001f ? seconds : 0.0001f;
    rampUpTimeRemaining = 0.0f;
}

void GuiWaterLevel::reset()
{
    TRACE("GuiWaterLevel::reset");
    timer.reset();
    rampUpTimeRemaining = rampUpTimePerParticle;
}

void GuiWaterLevel::windowRedrawing()
{
    TRACE("GuiWaterLevel::windowRedrawing");
    timer.update();
    rampUpTimeRemaining -= timer.elapsedSeconds;
    // With 2 s per particle and 0.5 s gone, remaining is 1.5 and the fraction 0.25; the negated
    // test below also turns not-a-number into 0.
    float fraction = 1.0f - rampUpTimeRemaining / rampUpTimePerParticle;
    if (!(fraction >= 0.0f))
        fraction = 0.0f;
    if (fraction > 1.0f)
        fraction = 1.0f;
    long double level =
        static_cast<long double>(fraction) * static_cast<long double>(GameRules::getParticleCount()) / fullParticleCount;

    float left = static_cast<float>(x);
    float right = left + static_cast<float>(width);
    float bottom = static_cast<float>(y) + static_cast<float>(height);
    // With 64 particles and a finished ramp, level is 0.5 and the top sits halfway down the
    // widget.
    float top = static_cast<float>(static_cast<long double>(y) + static_cast<long double>(height) * (1.0L - level));

    // Untextured and opaque; the top corners get the lighter blue.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glColor3f(0.8f, 0.85f, 1.0f);
    glVertex2f(left, top);
    glVertex2f(right, top);
    glColor3f(0.7f, 0.75f, 1.0f);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
    glEnd();
}
