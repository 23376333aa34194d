/*
 * Shows a checkpoint message that fades in and then out. On the first pass of a trigger it shows
 * the level time; on later passes it shows the signed change against the time last recorded for
 * that trigger. recordTime stores the time per trigger and restarts the fade, and draw advances
 * the fade on its own timer and renders the text on an 800 by 600 virtual screen. The display
 * modes run fading in, then fading out, then nothing. initialise loads the font and colours after
 * shutdown, which forgets every recorded time.
 */
#include "game/CheckPointTimesManager.h"

#include <cmath>

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLConsole.h"
#include "engine/GLFont.h"
#include "engine/GLTexture.h"
#include "engine/GLWindow.h"
#include "game/GameRules.h"

#include <GL/gl.h>

// Keyed by trigger pointer, this holds the latest time each trigger was passed and is replaced on
// every pass.
std::map<Trigger*, uint32_t> CheckPointTimesManager::recordedTimes;
GLFont* CheckPointTimesManager::font = nullptr;
float CheckPointTimesManager::fontSize = 0.0f;
float CheckPointTimesManager::fontColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float CheckPointTimesManager::slowerFontColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float CheckPointTimesManager::fasterFontColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float CheckPointTimesManager::yPosition = 0.0f;
float CheckPointTimesManager::fadeTime = 0.01f;
int32_t CheckPointTimesManager::displayMode = CheckPointTimesManager::displayNothing;
float CheckPointTimesManager::remaining = 0.0f;
uint32_t CheckPointTimesManager::currentTime = 0;
uint32_t CheckPointTimesManager::previousTime = 0;
Timer CheckPointTimesManager::displayTimer;

namespace
{

// A fade shorter than this would divide by (almost) nothing.
const float shortestFade = 0.01f;

} // namespace

void CheckPointTimesManager::initialise()
{
    TRACE("CheckPointTimesManager::initialise");
    // Calling shutdown first frees any earlier font and clears the recorded times.
    shutdown();
    GLConsole::print("\nInitialising check point times manager..");

    ConfigFile config("cfg\\checkPoints.cfg");
    font = new GLFont(GLTexture(config.getVarAsString("font")));
    fontSize = config.getVarAsFloat("fontSize");
    fontColor[0] = config.getVarAsFloat("fontColor_r");
    fontColor[1] = config.getVarAsFloat("fontColor_g");
    fontColor[2] = config.getVarAsFloat("fontColor_b");
    fontColor[3] = config.getVarAsFloat("fontColor_a");
    slowerFontColor[0] = config.getVarAsFloat("slowerFontColor_r");
    slowerFontColor[1] = config.getVarAsFloat("slowerFontColor_g");
    slowerFontColor[2] = config.getVarAsFloat("slowerFontColor_b");
    slowerFontColor[3] = config.getVarAsFloat("slowerFontColor_a");
    fasterFontColor[0] = config.getVarAsFloat("fasterFontColor_r");
    fasterFontColor[1] = config.getVarAsFloat("fasterFontColor_g");
    fasterFontColor[2] = config.getVarAsFloat("fasterFontColor_b");
    fasterFontColor[3] = config.getVarAsFloat("fasterFontColor_a");
    yPosition = config.getVarAsFloat("y_position");
    fadeTime = config.getVarAsFloat("fadeTime");
    // Written so that a value that is not a number also gets the shortest fade.
    if (!(fadeTime >= shortestFade))
        fadeTime = shortestFade;

    currentTime = 0;
    previousTime = 0;
    displayMode = displayNothing;
    displayTimer.reset();
}

void CheckPointTimesManager::shutdown()
{
    TRACE("CheckPointTimesManager::shutdown");
    GLConsole::print("\nShutting down check point times manager..");
    recordedTimes.clear();
    delete font;
    font = nullptr;
}

void CheckPointTimesManager::recordTime(Trigger* trigger, uint32_t milliseconds)
{
    TRACE("CheckPointTimesManager::recordTime");
    std::map<Trigger*, uint32_t>::iterator known = recordedTimes.find(trigger);
    if (known != recordedTimes.end())
    {
        // For example, a previous time of 61000 and a new one of 59500 give -1500, shown as "-
        // 00:01:50" in the faster colour.
        previousTime = known->second;
        currentTime = milliseconds;
        displayMode = displayDifferenceFadingIn;
        known->second = milliseconds;
    }
    else
    {
        // A first pass records the time and shows the level time without a comparison.
        displayMode = displayTimeFadingIn;
        recordedTimes[trigger] = milliseconds;
    }
    // A display still fading is replaced at once.
    remaining = fadeTime;
}

void CheckPointTimesManager::draw()
{
    TRACE("CheckPointTimesManager::draw");
    // Fades run on the time between drawn frames, also while paused.
    displayTimer.update();
    float dt = displayTimer.elapsedSeconds;
    if (!font || displayMode == displayNothing)
        return;

    GLWindow::glBeginDraw2d();
    // Text is laid out in an 800 by 600 space that is scaled to the window.
    glScalef(float(GLWindow::getClientWidth()) / 800.0f, float(GLWindow::getClientHeight()) / 600.0f, 0.0f);

    std::string text;
    const float* colour;
    if (displayMode == displayTimeFadingIn || displayMode == displayTimeFadingOut)
    {
        // The level timer is read at drawing time, not the milliseconds that were recorded.
        text = formatTime(GameRules::levelTimer.elapsedMilliseconds);
        colour = fontColor;
    }
    else
    {
        // Unsigned subtraction read as signed gives the difference even when the new time is
        // smaller: 59500 - 61000 reads as -1500.
        int32_t difference = int32_t(currentTime - previousTime);
        if (difference >= 0)
        {
            text = "+ " + formatTime(uint32_t(difference));
            colour = slowerFontColor;
        }
        else
        {
            // Negated in unsigned arithmetic: the most negative difference has no signed opposite.
            text = "- " + formatTime(0u - uint32_t(difference));
            colour = fasterFontColor;
        }
    }

    float fade;
    if (displayMode == displayTimeFadingIn || displayMode == displayDifferenceFadingIn)
        fade = 1.0f - remaining / fadeTime;
    else
        fade = remaining / fadeTime;
    // The square root brightens the middle of a fade. Only positive values are passed to it.
    if (fade > 0.0f)
        fade = std::sqrt(fade);

    font->drawStringCentered(text.c_str(), 0.0f, yPosition, 800.0f, fontSize, fontSize, colour[0], colour[1],
                             colour[2], colour[3] * fade);

    // The step uses this frame's time after drawing. On a switch, any overshoot is dropped,
    // because remaining restarts at the full fadeTime.
    remaining -= dt;
    if (remaining <= 0.0f)
    {
        switch (displayMode)
        {
        case displayTimeFadingIn:
            displayMode = displayTimeFadingOut;
            remaining = fadeTime;
            break;
        case displayDifferenceFadingIn:
            displayMode = displayDifferenceFadingOut;
            remaining = fadeTime;
            break;
        default:
            displayMode = displayNothing;
            break;
        }
    }
}

std::string CheckPointTimesManager::formatTime(uint32_t milliseconds)
{
    TRACE("CheckPointTimesManager::formatTime");
    // Minutes wrap at each hour and hundredths are truncated. For example, 3725430 ms gives
    // 02:05:43.
    uint32_t parts[3] = {(milliseconds % 3600000u) / 60000u, (milliseconds % 60000u) / 1000u,
                         (milliseconds % 1000u) / 10u};
    std::string text;
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            text += ":";
        // Each part is padded to two digits. The parts never exceed 59, 59 and 99.
        if (parts[i] < 10)
            text += "0";
        text += std::to_string(parts[i]);
    }
    return text;
}
