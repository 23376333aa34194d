/*
 * Keeps the level's sound sources in two maps keyed by trigger id, one for looping and one for
 * one-shot sources, each id holding a list of sources. Sources come from the level or the
 * SoundSourceCreate console command, and triggers enable or stop every source of an id through
 * playSounds and stopSounds. Each frame, updateAllSounds sets every enabled looping source's
 * volume from its distance to the shaken camera centre. It starts or stops the loop as the camera
 * crosses the audible radius, and syncLoopingSound starts each new loop in step with a playing
 * loop of the same file.
 */
#include "game/SoundSourceManager.h"

#include <algorithm>
#include <vector>

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLFont.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "engine/StringHelpers.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "game/GameRules.h"
#include "menus/GameMenus.h"

#include <GL/gl.h>

std::map<int, std::list<SoundSource>> SoundSourceManager::loopingSources;
std::map<int, std::list<SoundSource>> SoundSourceManager::oneShotSources;
bool SoundSourceManager::drawSources = false;

namespace
{

// Below this volume a looping source is stopped rather than left playing almost silently.
const float minimumVolume = 0.0001f;

} // namespace

void SoundSourceManager::initialise()
{
    TRACE("SoundSourceManager::initialise");
    // Clearing first makes initialise repeatable: old sources go away and the console commands are
    // removed before being added again.
    shutdown();
    GLConsole::print("\nInitialising sound source manager..");
    drawSources = false;
    GLConsole::addCommand("SoundSourceCreate", conCmdSoundSourceCreate);
    GLConsole::addCommand("SoundSourceCount", conCmdSoundSourceCount);
    GLConsole::addCommand("SoundSourceDraw", conCmdSoundSourceDraw);
}

void SoundSourceManager::shutdown()
{
    TRACE("SoundSourceManager::shutdown");
    GLConsole::print("\nShutting down sound source manager..");
    loopingSources.clear();
    oneShotSources.clear();
    GLConsole::removeCommand("SoundSourceCreate");
    GLConsole::removeCommand("SoundSourceCount");
    GLConsole::removeCommand("SoundSourceDraw");
}

void SoundSourceManager::addSoundSource(const SoundSource& source)
{
    TRACE("SoundSourceManager::addSoundSource");
    if (source.looping)
    {
        // operator[] creates an empty list for a new id. push_front puts the newest source first,
        // and the loop is started on the stored copy, not on the argument.
        std::list<SoundSource>& sources = loopingSources[source.id];
        sources.push_front(source);
        if (!sources.front().disabled)
            sources.front().sound.loop();
    }
    else
    {
        // One-shot sources are only stored here; they sound when playSounds is called for their
        // id.
        oneShotSources[source.id].push_front(source);
    }
}

void SoundSourceManager::updateAllSounds()
{
    TRACE("SoundSourceManager::updateAllSounds");
    // The shake offset is included, so the volumes follow the view as it is drawn.
    float cx = Camera::position.x + Camera::shakeOffset.x;
    float cy = Camera::position.y + Camera::shakeOffset.y;
    // Loops are wanted only while the game runs unpaused and unfinished with no menu open;
    // otherwise every enabled looping source that is playing is stopped below.
    bool playing = !Game::paused && !GameRules::gameIsFinished() && GameMenus::getCurrentMenu() == 0;
    for (auto& entry : loopingSources)
    {
        for (SoundSource& source : entry.second)
        {
            if (source.disabled)
                continue;
            // Volume falls linearly from 1 at the source to 0 at the strength radius. For example,
            // strength 1000 at distance 250 gives 0.75, and any distance past 1000 gives a
            // negative volume below minimumVolume.
            Vector2D d(source.x - cx, source.y - cy);
            float distance = length2D(&d);
            // A source of strength 0 (allowed by the level file) is silent
            // everywhere rather than dividing by zero.
            float volume = source.strength > 0.0f ? 1.0f - distance / source.strength : 0.0f;
            bool wanted = volume >= minimumVolume && playing;
            bool isPlaying = source.sound.isPlaying();
            // Three cases: a source that is playing and wanted only changes its volume, a wanted
            // silent one is started in step with a matching loop, and a playing unwanted one is
            // stopped.
            if (wanted && isPlaying)
            {
                source.sound.setVolume(volume);
            }
            else if (wanted)
            {
                // Synchronising before loop() lets the new loop start at the position of a
                // same-named sound that is already playing.
                syncLoopingSound(&source);
                source.sound.loop();
                source.sound.setVolume(volume);
            }
            else if (isPlaying)
            {
                source.sound.stop();
                syncLoopingSound(&source);
            }
        }
    }
}

// Scans every looping list for another playing source with the same sound name, and each match in
// turn is passed to synchroniseWith. Sources that are not playing, and the source itself, are
// passed over.
void SoundSourceManager::syncLoopingSound(SoundSource* source)
{
    TRACE("SoundSourceManager::syncLoopingSound");
    for (auto& entry : loopingSources)
    {
        for (SoundSource& other : entry.second)
        {
            if (&other == source || !other.sound.isPlaying())
                continue;
            if (other.sound.name == source->sound.name)
                source->sound.synchroniseWith(other.sound);
        }
    }
}

// Every looping source whose id is not in ids is enabled and its loop started at volume 0.
// updateAllSounds then sets its real volume from the distance. The id lookup is linear in the size
// of ids.
void SoundSourceManager::playExcludedSounds(const std::list<int>& ids)
{
    TRACE("SoundSourceManager::playExcludedSounds");
    for (auto& entry : loopingSources)
    {
        if (std::find(ids.begin(), ids.end(), entry.first) != ids.end())
            continue;
        for (SoundSource& source : entry.second)
        {
            source.sound.setVolume(0.0f);
            source.sound.loop();
            source.disabled = false;
        }
    }
}

// Appends looping sources first, then one-shots, without clearing out. The pointers stay valid
// while the lists live, because list nodes do not move.
void SoundSourceManager::getSoundSources(int id, std::list<SoundSource*>& out)
{
    TRACE("SoundSourceManager::getSoundSources");
    auto looping = loopingSources.find(id);
    if (looping != loopingSources.end())
        for (SoundSource& source : looping->second)
            out.push_back(&source);
    auto oneShot = oneShotSources.find(id);
    if (oneShot != oneShotSources.end())
        for (SoundSource& source : oneShot->second)
            out.push_back(&source);
}

// Enables every source of the id. Looping ones loop, and one-shots play once.
void SoundSourceManager::playSounds(int id)
{
    TRACE("SoundSourceManager::playSounds");
    std::list<SoundSource*> sources;
    getSoundSources(id, sources);
    for (SoundSource* source : sources)
    {
        source->disabled = false;
        if (source->looping)
            source->sound.loop();
        else
            source->sound.play();
    }
}

// Disabled sources are skipped by updateAllSounds, so a stopped loop stays silent even when the
// camera comes near.
void SoundSourceManager::stopSounds(int id)
{
    TRACE("SoundSourceManager::stopSounds");
    std::list<SoundSource*> sources;
    getSoundSources(id, sources);
    for (SoundSource* source : sources)
    {
        source->disabled = true;
        source->sound.stop();
    }
}

// Only stops the sounds and leaves disabled as it is. Enabled loops therefore start again in
// updateAllSounds once play resumes and the camera is in range.
void SoundSourceManager::pauseAllSounds()
{
    TRACE("SoundSourceManager::pauseAllSounds");
    for (auto* map : {&loopingSources, &oneShotSources})
        for (auto& entry : *map)
            for (SoundSource& source : entry.second)
                source.sound.stop();
}

// Unlike pauseAllSounds, this disables every source, so nothing restarts until a trigger or
// playExcludedSounds enables it again.
void SoundSourceManager::resetSounds()
{
    TRACE("SoundSourceManager::resetSounds");
    drawSources = false;
    for (auto* map : {&loopingSources, &oneShotSources})
        for (auto& entry : *map)
            for (SoundSource& source : entry.second)
                source.reset();
}

void SoundSourceManager::debugDraw()
{
    TRACE("SoundSourceManager::debugDraw");
    if (!drawSources)
        return;
    // State is pushed so that the disabled texture, blend and cull settings do not leak into later
    // drawing.
    GLWindow::glPushState();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    GLFont font(GLConsole::getFontTexture());
    for (auto* map : {&loopingSources, &oneShotSources})
    {
        for (auto& entry : *map)
        {
            for (SoundSource& source : entry.second)
            {
                // The circle's radius is the strength, the distance at which a loop's volume
                // reaches zero.
                GLWindow::glCircle(source.x, source.y, source.strength, 64);
                glPointSize(4.0f);
                glBegin(GL_POINTS);
                glVertex2f(source.x, source.y);
                glEnd();
                // A level may name a sound of up to 65535 bytes: no fixed buffer.
                std::string label = "id: " + std::to_string(source.id) + " sound: " + source.sound.name;
                font.drawString(label.c_str(), source.x, source.y + 4.0f, 8.0f, 1.0f, 1.0f, 1.0f, 1.0f);
            }
        }
    }
    GLWindow::glPopState();
}

void SoundSourceManager::conCmdSoundSourceCreate(std::string arguments)
{
    TRACE("SoundSourceManager::conCmdSoundSourceCreate");
    std::list<std::string> words;
    slSeparateArgs(arguments, words);
    // The console order is x, y, strength, looping, id, file name, which differs from the
    // SoundSource constructor, where looping and id come before strength.
    std::vector<std::string> w(words.begin(), words.end());
    bool valid = w.size() == 6 && slStringIsNumeric(w[0]) && slStringIsNumeric(w[1]) && slStringIsNumeric(w[2]) &&
                 slStringIsBoolean(w[3]) && slStringIsInteger(w[4]);
    if (!valid)
    {
        GLConsole::print("\nUSAGE: SoundSourceCreate ");
        GLConsole::print("< x : number > < y : number > ");
        GLConsole::print("< strenght : number > ");
        GLConsole::print("< looping : true OR false > ");
        GLConsole::print("< id : integer > ");
        GLConsole::print("< fileName > ");
        return;
    }
    // The new source is disabled, so even a looping one stays silent until its id is played.
    Sound sound(w[5]);
    SoundSource source(sound, slStringToFloat(w[0]), slStringToFloat(w[1]), slStringToBool(w[3]),
                       slStringToInt(w[4]), slStringToFloat(w[2]));
    addSoundSource(source);
    updateAllSounds();
}

int SoundSourceManager::conCmdSoundSourceCount()
{
    TRACE("SoundSourceManager::conCmdSoundSourceCount");
    // Counts distinct ids in the two maps, not sources. An id with three sources counts once, and
    // an id present in both maps counts twice.
    return int(loopingSources.size() + oneShotSources.size());
}

bool SoundSourceManager::conCmdSoundSourceDraw(bool value, bool set)
{
    TRACE("SoundSourceManager::conCmdSoundSourceDraw");
    // Called with set false, it only reports the current value.
    if (set)
        drawSources = value;
    return drawSources;
}
