/*
 * Keeps level objects in two static lists, split by frame count, and draws them through five
 * per-layer priority queues. prepareDraw queues the objects of layers 0 to 4 that pass the camera
 * test. drawLayer then empties one queue, drawing each run of objects that share a texture in one
 * quad batch. The queues hold raw pointers into the lists, so list elements must stay in place
 * between prepareDraw and drawLayer; shutdown empties the queues before clearing the lists. The
 * console commands that initialise registers toggle drawing, culling and id labels.
 */
#include "level/LevelObjectsManager.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLConsole.h"
#include "engine/GLFont.h"
#include "engine/StringHelpers.h"
#include "game/Camera.h"
#include "game/Game.h"

std::list<LevelObject> LevelObjectsManager::staticObjects;
std::list<LevelObject> LevelObjectsManager::animatedObjects;
LevelObjectsManager::LayerQueue LevelObjectsManager::layerQueues[5];
float LevelObjectsManager::animationSpeed = 15.0f;
bool LevelObjectsManager::objectsDraw = true;
bool LevelObjectsManager::objectsCull = true;
bool LevelObjectsManager::objectsDrawIds = false;

namespace
{

// Null when there is no object or frame array, or when frame is past frameCount; the comparisons
// and drawing below treat that as nothing to draw.
const GLTexture* currentFrame(const LevelObject* object)
{
    TRACE("currentFrame");
    if (!object || !object->frames || object->frame >= object->frameCount)
        return nullptr;
    return &object->frames[object->frame];
}

// std::priority_queue has no clear, so each queue is replaced by a fresh one.
void emptyQueues()
{
    TRACE("emptyQueues");
    for (LevelObjectsManager::LayerQueue& queue : LevelObjectsManager::layerQueues)
        queue = LevelObjectsManager::LayerQueue();
}

// Emits the four corners of a quad centred on position plus offset; mirrored swaps the u
// coordinates. It must be called between glBegin(GL_QUADS) and glEnd.
void emitQuad(const LevelObject* o, float hw, float hh)
{
    TRACE("emitQuad");
    float px = o->x + o->offsetX, py = o->y + o->offsetY;
    float u0 = o->mirrored ? 1.0f : 0.0f, u1 = o->mirrored ? 0.0f : 1.0f;
    glTexCoord2f(u0, 0.0f);
    glVertex2f(px - hw, py - hh);
    glTexCoord2f(u1, 0.0f);
    glVertex2f(px + hw, py - hh);
    glTexCoord2f(u1, 1.0f);
    glVertex2f(px + hw, py + hh);
    glTexCoord2f(u0, 1.0f);
    glVertex2f(px - hw, py + hh);
}

} // namespace

LevelObjectsManager::LevelObjectDrawable::LevelObjectDrawable(LevelObject* object) : object(object)
{
    TRACE("LevelObjectsManager::LevelObjectDrawable::LevelObjectDrawable");
}

// The ordering comparisons are reversed so that the heap has the smallest
// texture id on top.
bool LevelObjectsManager::LevelObjectDrawable::operator<(const LevelObjectDrawable& other) const
{
    // When either object has no current frame, every comparison here is false, == included, so
    // such entries order as equal to everything.
    TRACE("LevelObjectsManager::LevelObjectDrawable::operator<");
    const GLTexture *a = currentFrame(object), *b = currentFrame(other.object);
    return a && b && *a > *b;
}

bool LevelObjectsManager::LevelObjectDrawable::operator>(const LevelObjectDrawable& other) const
{
    TRACE("LevelObjectsManager::LevelObjectDrawable::operator>");
    const GLTexture *a = currentFrame(object), *b = currentFrame(other.object);
    return a && b && *a < *b;
}

bool LevelObjectsManager::LevelObjectDrawable::operator<=(const LevelObjectDrawable& other) const
{
    TRACE("LevelObjectsManager::LevelObjectDrawable::operator<=");
    const GLTexture *a = currentFrame(object), *b = currentFrame(other.object);
    return a && b && *a >= *b;
}

bool LevelObjectsManager::LevelObjectDrawable::operator>=(const LevelObjectDrawable& other) const
{
    TRACE("LevelObjectsManager::LevelObjectDrawable::operator>=");
    const GLTexture *a = currentFrame(object), *b = currentFrame(other.object);
    return a && b && *a <= *b;
}

bool LevelObjectsManager::LevelObjectDrawable::operator==(const LevelObjectDrawable& other) const
{
    TRACE("LevelObjectsManager::LevelObjectDrawable::operator==");
    const GLTexture *a = currentFrame(object), *b = currentFrame(other.object);
    return a && b && *a == *b;
}

bool LevelObjectsManager::LevelObjectDrawable::operator!=(const LevelObjectDrawable& other) const
{
    TRACE("LevelObjectsManager::LevelObjectDrawable::operator!=");
    const GLTexture *a = currentFrame(object), *b = currentFrame(other.object);
    return a && b && *a != *b;
}

void LevelObjectsManager::initialise()
{
    TRACE("LevelObjectsManager::initialise");
    // shutdown runs first, so a repeated initialise removes the commands before adding them again
    // and also empties both object lists and the queues.
    shutdown();
    GLConsole::print("\nInitialising level objects manager..");
    emptyQueues();
    objectsDraw = true;
    objectsCull = true;
    objectsDrawIds = false;
    GLConsole::addCommand("ObjectsDraw", &LevelObjectsManager::conCmdObjectsDraw);
    GLConsole::addCommand("ObjectsCull", &LevelObjectsManager::conCmdObjectsCull);
    GLConsole::addCommand("ObjectsDrawIds", &LevelObjectsManager::conCmdObjectsDrawIds);
    GLConsole::addCommand("ObjectsCount", &LevelObjectsManager::conCmdObjectsCount);
    GLConsole::addCommand("ObjectsCreate", &LevelObjectsManager::conCmdObjectCreate);
    ConfigFile config("cfg\\animation.cfg");
    float speed = config.getVarAsFloat("animationSpeeds");
    // The speed is taken as an absolute value, so a negative entry still runs animations forward;
    // with a speed of zero runAnimation does nothing.
    animationSpeed = speed < 0.0f ? -speed : speed;
}

void LevelObjectsManager::shutdown()
{
    TRACE("LevelObjectsManager::shutdown");
    GLConsole::print("\nShutting down level objects manager..");
    emptyQueues();
    staticObjects.clear();
    animatedObjects.clear();
    GLConsole::removeCommand("ObjectsDraw");
    GLConsole::removeCommand("ObjectsCull");
    GLConsole::removeCommand("ObjectsCount");
    GLConsole::removeCommand("ObjectsDrawIds");
    // Also the creation command: without a level there is nothing to add to.
    GLConsole::removeCommand("ObjectsCreate");
}

void LevelObjectsManager::addObject(const LevelObject& object)
{
    TRACE("LevelObjectsManager::addObject");
    // A copy is stored at the front of its list. An object with frameCount 0 fits neither list and
    // is dropped.
    if (object.frameCount == 1)
        staticObjects.push_front(object);
    else if (object.frameCount >= 2)
        animatedObjects.push_front(object);
}

void LevelObjectsManager::resetObjects()
{
    TRACE("LevelObjectsManager::resetObjects");
    objectsDraw = true;
    objectsCull = true;
    objectsDrawIds = false;
    for (std::list<LevelObject>* list : {&staticObjects, &animatedObjects})
        for (LevelObject& o : *list)
        {
            o.resetAnimation();
            o.visible = true;
            o.offsetX = 0.0f;
            o.offsetY = 0.0f;
            // Every object is left stopped on its first frame, so animations stay still until
            // stopped is cleared elsewhere; playCount is kept.
            o.stopped = true;
        }
}

void LevelObjectsManager::runAnimations(float dt)
{
    TRACE("LevelObjectsManager::runAnimations");
    // Only animatedObjects advance; single-frame objects have nothing to step through.
    for (LevelObject& o : animatedObjects)
        o.runAnimation(dt, animationSpeed);
}

void LevelObjectsManager::prepareDraw()
{
    TRACE("LevelObjectsManager::prepareDraw");
    // Only drawLayer empties the queues, not this method, so each queue filled here has to be
    // drawn before the next call or its entries accumulate.
    if (!objectsDraw)
        return;
    float cx = Camera::position.x + Camera::shakeOffset.x;
    float cy = Camera::position.y + Camera::shakeOffset.y;
    // h is half the side of a square around the camera centre plus shake. With an 800 by 600 view
    // at zoom 1, h is 520, and a 64-wide object centred 540 right of the centre still passes,
    // since its left edge is at 508.
    float h = std::max(Game::getViewAreaX(), Game::getViewAreaY()) * 0.65f * Camera::zoom;
    for (std::list<LevelObject>* list : {&staticObjects, &animatedObjects})
        for (LevelObject& o : *list)
        {
            if (o.layer > 4)
                continue;
            // Without culling, every object of layers 0 to 4 is queued, visible or not; drawLayer
            // still skips those without a frame.
            if (!objectsCull)
            {
                layerQueues[o.layer].push(LevelObjectDrawable(&o));
                continue;
            }
            const GLTexture* tex = currentFrame(&o);
            if (!o.visible || !tex)
                continue;
            float px = o.x + o.offsetX, py = o.y + o.offsetY;
            float w = (float)tex->width, hgt = (float)tex->height;
            if (px - w / 2 <= cx + h && px + w / 2 >= cx - h && py - hgt / 2 <= cy + h && py + hgt / 2 >= cy - h)
                layerQueues[o.layer].push(LevelObjectDrawable(&o));
        }
}

void LevelObjectsManager::drawLayer(LayerQueue& queue)
{
    TRACE("LevelObjectsManager::drawLayer");
    // Each pass takes the top entry, binds its texture and keeps adding quads while the next
    // entries carry an equal texture; the heap pops in texture order, so equal textures come out
    // together. The half sizes of the first texture serve the whole batch. The queue is empty on
    // return.
    while (!queue.empty())
    {
        LevelObject* first = queue.top().object;
        const GLTexture* tex = currentFrame(first);
        if (!tex)
        {
            queue.pop();
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, tex->texId);
        float hw = (float)tex->width * 0.5f, hh = (float)tex->height * 0.5f;
        glBegin(GL_QUADS);
        emitQuad(first, hw, hh);
        queue.pop();
        while (!queue.empty())
        {
            LevelObject* o = queue.top().object;
            const GLTexture* t = currentFrame(o);
            if (!t)
            {
                queue.pop();
                continue;
            }
            if (*t != *tex)
                break;
            emitQuad(o, hw, hh);
            queue.pop();
        }
        glEnd();
    }
}

void LevelObjectsManager::debugDraw()
{
    TRACE("LevelObjectsManager::debugDraw");
    if (!objectsDrawIds)
        return;
    GLFont font(GLConsole::getFontTexture());
    for (std::list<LevelObject>* list : {&staticObjects, &animatedObjects})
        for (LevelObject& o : *list)
        {
            const GLTexture* tex = currentFrame(&o);
            if (!tex)
                continue;
            char text[64];
            std::snprintf(text, sizeof text, "OBJ ID: %1i", (int)o.id);
            // Labels use o.x and o.y without the offset and sit half the frame size plus 12 units
            // toward lower x and y.
            font.drawString(text, o.x - tex->width / 2.0f, o.y - tex->height / 2.0f - 12.0f, 8.0f, 1.0f, 1.0f,
                            1.0f, 1.0f);
        }
}

// Each console toggle changes its flag only when set is true and always returns the flag's current
// value.
bool LevelObjectsManager::conCmdObjectsDraw(bool value, bool set)
{
    TRACE("LevelObjectsManager::conCmdObjectsDraw");
    if (set)
        objectsDraw = value;
    return objectsDraw;
}

bool LevelObjectsManager::conCmdObjectsCull(bool value, bool set)
{
    TRACE("LevelObjectsManager::conCmdObjectsCull");
    if (set)
        objectsCull = value;
    return objectsCull;
}

bool LevelObjectsManager::conCmdObjectsDrawIds(bool value, bool set)
{
    TRACE("LevelObjectsManager::conCmdObjectsDrawIds");
    if (set)
        objectsDrawIds = value;
    return objectsDrawIds;
}

int LevelObjectsManager::conCmdObjectsCount()
{
    TRACE("LevelObjectsManager::conCmdObjectsCount");
    return (int)(staticObjects.size() + animatedObjects.size());
}

void LevelObjectsManager::conCmdObjectCreate(std::string args)
{
    TRACE("LevelObjectsManager::conCmdObjectCreate");
    std::list<std::string> words;
    slSeparateArgs(args, words);
    std::vector<std::string> w(words.begin(), words.end());
    // Exactly four words are needed: numbers for x and y, an integer id and a texture name.
    // Anything else prints the usage text and creates nothing.
    if (w.size() != 4 || !slStringIsNumeric(w[0]) || !slStringIsNumeric(w[1]) || !slStringIsInteger(w[2]))
    {
        GLConsole::print("\nUSAGE: ObjectCreate ");
        GLConsole::print("< x : number > ");
        GLConsole::print("< y : number > ");
        GLConsole::print("< object id : integer > ");
        GLConsole::print("< textureName : string >");
        return;
    }
    // The new object keeps the constructor's defaults, such as layer 0 and stopped, and addObject
    // files it by its frame count.
    LevelObject object;
    object.x = slStringToFloat(w[0]);
    object.y = slStringToFloat(w[1]);
    object.id = (unsigned int)slStringToInt(w[2]);
    object.setTexture(w[3]);
    addObject(object);
}
