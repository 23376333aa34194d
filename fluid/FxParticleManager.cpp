/*
 * Keeps effect emitters and their sprites in static lists and steps and draws them each frame. run
 * spawns only from emitters near the camera and then ages, moves and removes every sprite. draw
 * queues the sprites by texture address and emits them in batches that share a texture and a blend
 * mode. Emitters call roomForParticle and addParticle on each spawn; together these hold the count
 * at maxLiveParticles and report the bound or a failed allocation once rather than every time.
 */
#include "fluid/FxParticleManager.h"

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/MathHelpers.h"
#include "engine/StringHelpers.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>
#include <string>

std::list<FxParticleEmitter> FxParticleManager::emitters;
std::list<FxParticle> FxParticleManager::particles;
FxParticleManager::DrawQueue FxParticleManager::drawQueue;
uint8_t FxParticleManager::drawEmitters = 0;

namespace
{
const float degreesToRadians = 0.017453292f;
// Each flag limits a console message to one: the bound message until initalise, the memory message
// until an allocation succeeds again.
bool outOfMemoryReported = false;
bool boundReported = false;

void emitQuad(const FxParticle& p)
{
    TRACE("emitQuad");
    // Alpha falls linearly with the life left: a sprite with a quarter of its life remaining draws
    // at a quarter of its colour's alpha.
    glColor4f(p.color[0], p.color[1], p.color[2], p.color[3] * (p.lifeLeft / p.lifeTotal));
    const float h = p.size * 0.5f;
    const float x = p.position.x;
    const float y = p.position.y;
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x - h, y - h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + h, y - h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + h, y + h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x - h, y + h);
}

void setBlending(bool alpha)
{
    TRACE("setBlending");
    // Alpha mode blends the source over the destination by its alpha; the other mode adds the
    // alpha-weighted source, so overlapping sprites brighten.
    if (alpha)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}
} // namespace

bool FxParticleManager::TextureOrder::operator()(const FxParticle* a, const FxParticle* b) const
{
    TRACE("FxParticleManager::TextureOrder::operator ()");
    // std::less gives a total order even for pointers into different arrays, and the priority
    // queue pops the largest address first, so sprites with one texture come out together.
    return std::less<const GLTexture*>()(a->texture, b->texture);
}

void FxParticleManager::initalise()
{
    TRACE("FxParticleManager::initalise");
    shutdown();
    drawEmitters = 0;
    boundReported = false;
    GLConsole::print("\nInitialising FX particle manager..");
    GLConsole::addCommand("FxEmitterCreate", &conCmdFxEmitterCreate);
    GLConsole::addCommand("FxEmitterDraw", &conCmdFxEmitterDraw);
    GLConsole::addCommand("FxEmitterCount", &conCmdFxEmitterCount);
    GLConsole::addCommand("FxParticleCount", &conCmdFxParticleCount);
}

void FxParticleManager::shutdown()
{
    TRACE("FxParticleManager::shutdown");
    GLConsole::print("\nShutting down FX particle manager..");
    // Sprites point into their emitters' texture arrays: they go first.
    particles.clear();
    emitters.clear();
    while (!drawQueue.empty())
        drawQueue.pop();
    GLConsole::removeCommand("FxEmitterCreate");
    GLConsole::removeCommand("FxEmitterDraw");
    GLConsole::removeCommand("FxEmitterCount");
    GLConsole::removeCommand("FxParticleCount");
}

void FxParticleManager::addEmitter(const FxParticleEmitter& emitter)
{
    TRACE("FxParticleManager::addEmitter");
    try
    {
        emitters.push_back(emitter);
    }
    catch (const std::bad_alloc&)
    {
        GLConsole::print("\nOut of memory: the effect emitter was not made");
    }
}

bool FxParticleManager::roomForParticle()
{
    TRACE("FxParticleManager::roomForParticle");
    if (particles.size() < maxLiveParticles)
        return true;
    if (!boundReported)
        GLConsole::print(("\nEffect particles reached their bound of " + std::to_string(maxLiveParticles) +
                          " live ones: the emitters skip their spawns until some have faded.")
                             .c_str());
    boundReported = true;
    return false;
}

void FxParticleManager::addParticle(const FxParticle& particle)
{
    TRACE("FxParticleManager::addParticle");
    try
    {
        particles.push_back(particle);
    }
    catch (const std::bad_alloc&)
    {
        // One message per run of failures, not one per effect particle.
        if (!outOfMemoryReported)
            GLConsole::print("\nOut of memory: effect particles are left out");
        outOfMemoryReported = true;
        return;
    }
    // A success ends the run of failures, so the next failure is reported again.
    outOfMemoryReported = false;
}

void FxParticleManager::run(float dt)
{
    TRACE("FxParticleManager::run");
    // Emitters run only inside a square around the camera centre, shake included, whose half size
    // is half the larger view dimension times zoom: an 800 by 600 view at zoom 1 gives 400.
    // Emitters outside this square do not accumulate time.
    const Vector2D c = Camera::position + Camera::shakeOffset;
    float areaX;
    float areaY;
    ParticleManager::getViewArea(areaX, areaY);
    const float h = 0.5f * std::max(areaX, areaY) * Camera::zoom;
    for (FxParticleEmitter& emitter : emitters)
    {
        const Vector2D& p = emitter.position;
        if (p.x >= c.x - h && p.x <= c.x + h && p.y >= c.y - h && p.y <= c.y + h)
            emitter.run(dt);
    }

    // Gravity points along +y turned by the camera angle in degrees, so sprites fall relative to
    // the turned view.
    Vector2D g(0.0f, 1.0f);
    rotate2D(&g, Camera::angle * degreesToRadians);
    g = g * ParticleManager::gravity * dt;

    // Every sprite ages and moves, on screen or not; one whose life reaches zero is erased before
    // it moves, and erase returns the next iterator.
    for (std::list<FxParticle>::iterator it = particles.begin(); it != particles.end();)
    {
        it->lifeLeft -= dt;
        if (it->lifeLeft <= 0.0f)
        {
            it = particles.erase(it);
            continue;
        }
        it->position += it->velocity * dt;
        it->velocity += g * it->gravityFactor * dt;
        ++it;
    }
}

void FxParticleManager::draw()
{
    TRACE("FxParticleManager::draw");
    for (FxParticle& p : particles)
        drawQueue.push(&p);

    bool alphaMode = true;
    // Starts in alpha mode and switches only when a sprite's flag differs, so a frame with only
    // alpha sprites calls glBlendFunc once.
    setBlending(true);
    while (!drawQueue.empty())
    {
        const FxParticle* p = drawQueue.top();
        drawQueue.pop();
        // Each batch binds the texture of its first sprite, so the emitter that owns that texture
        // must still exist when draw runs.
        glBindTexture(GL_TEXTURE_2D, p->texture->texId);
        if ((p->alphaBlend != 0) != alphaMode)
        {
            alphaMode = p->alphaBlend != 0;
            setBlending(alphaMode);
        }
        glBegin(GL_QUADS);
        emitQuad(*p);
        // Further sprites join the open quad batch while they have the same blend mode and their
        // textures compare equal by value; the first one that differs stays on the queue and
        // starts the next batch.
        while (!drawQueue.empty())
        {
            const FxParticle* q = drawQueue.top();
            if ((q->alphaBlend != 0) != alphaMode || !(*q->texture == *p->texture))
                break;
            drawQueue.pop();
            emitQuad(*q);
        }
        glEnd();
    }
}

void FxParticleManager::debugDraw()
{
    TRACE("FxParticleManager::debugDraw");
}

void FxParticleManager::conCmdFxEmitterCreate(std::string rest)
{
    TRACE("FxParticleManager::conCmdFxEmitterCreate");
    std::list<std::string> words;
    slSeparateArgs(rest, words);
    std::vector<std::string> w(words.begin(), words.end());
    // Six words are needed: x, y, dir_x and dir_y as numbers, the id as an integer and a settings
    // file name, which is not checked here.
    const bool valid = w.size() == 6 && slStringIsNumeric(w[0]) && slStringIsNumeric(w[1]) &&
                       slStringIsNumeric(w[2]) && slStringIsNumeric(w[3]) && slStringIsInteger(w[4]);
    if (!valid)
    {
        GLConsole::print("\nUSAGE: Emitter create ");
        GLConsole::print("< x : number > < y : number > ");
        GLConsole::print("< dir_x : number > < dir_y : number > ");
        GLConsole::print("< id : integer > ");
        GLConsole::print("< emitter settings : fileName > ");
        return;
    }
    FxParticleEmitter emitter;
    emitter.id = static_cast<uint32_t>(slStringToInt(w[4]));
    emitter.position = Vector2D(slStringToFloat(w[0]), slStringToFloat(w[1]));
    emitter.setDirection(slStringToFloat(w[2]), slStringToFloat(w[3]));
    emitter.loadEmitterSettings(w[5]);
    addEmitter(emitter);
}

bool FxParticleManager::conCmdFxEmitterDraw(bool value, bool set)
{
    TRACE("FxParticleManager::conCmdFxEmitterDraw");
    if (set)
        drawEmitters = value ? 1 : 0;
    return drawEmitters != 0;
}

int FxParticleManager::conCmdFxEmitterCount()
{
    TRACE("FxParticleManager::conCmdFxEmitterCount");
    return static_cast<int>(emitters.size());
}

int FxParticleManager::conCmdFxParticleCount()
{
    TRACE("FxParticleManager::conCmdFxParticleCount");
    return static_cast<int>(particles.size());
}
