/*
 * Holds one effect emitter's settings and turns elapsed time into sprites handed to
 * FxParticleManager. run adds each step's time to an accumulator and spawns one sprite per whole
 * frequency period, while createBurst spawns burstSize at once. Every sprite draws its angle,
 * colour, speed, gravity factor, size, lifetime and texture at random between the emitter's paired
 * values. loadEmitterSettings reads these values from a config file through the same setters that
 * keep them within their limits.
 */
#include "fluid/FxParticleEmitter.h"

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/MathHelpers.h"
#include "fluid/FxParticle.h"
#include "fluid/FxParticleManager.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Lower limits for setFrequency and setLiveTime; with a frequency of zero the spawn loop in run
// would never end.
const float minFrequency = 0.001f;
const float minLiveTime = 0.0001f;
const float degreesToRadians = 0.017453292f;
const int maxTextureKeys = 8;
} // namespace

FxParticleEmitter::FxParticleEmitter()
    : id(0), position(0.0f, 0.0f), direction(1.0f, 0.0f), frequency(1.0f), accumulator(0.0f), spread(0.0f),
      burstSize(16), active(1), useAlphaBlending(1), velocity_1(0.0f), velocity_2(0.0f), size_1(0.0f),
      size_2(0.0f), liveTime_1(1.0f), liveTime_2(1.0f), color_1{1.0f, 1.0f, 1.0f, 1.0f},
      color_2{1.0f, 1.0f, 1.0f, 1.0f}, gravity_1(0.0f), gravity_2(0.0f)
{
    TRACE("FxParticleEmitter::FxParticleEmitter");
    // Sprites keep pointers into textures, and adding up to eight textures into this reserved
    // space does not reallocate the vector, so those pointers stay where they are while textures
    // are added.
    textures.reserve(maxTextureKeys);
}

FxParticleEmitter::FxParticleEmitter(const FxParticleEmitter& other)
    : id(other.id), position(other.position), direction(other.direction), frequency(other.frequency),
      accumulator(other.accumulator), spread(other.spread), burstSize(other.burstSize), active(other.active),
      useAlphaBlending(other.useAlphaBlending), velocity_1(other.velocity_1), velocity_2(other.velocity_2),
      size_1(other.size_1), size_2(other.size_2), liveTime_1(other.liveTime_1), liveTime_2(other.liveTime_2),
      gravity_1(other.gravity_1), gravity_2(other.gravity_2)
{
    TRACE("FxParticleEmitter::FxParticleEmitter");
    std::copy(other.color_1, other.color_1 + 4, color_1);
    std::copy(other.color_2, other.color_2 + 4, color_2);
    textures.reserve(std::max<size_t>(maxTextureKeys, other.textures.size()));
    textures = other.textures;
}

FxParticleEmitter& FxParticleEmitter::operator=(const FxParticleEmitter& other)
{
    TRACE("FxParticleEmitter::operator =");
    if (this == &other)
        return *this;
    id = other.id;
    position = other.position;
    direction = other.direction;
    frequency = other.frequency;
    accumulator = other.accumulator;
    spread = other.spread;
    burstSize = other.burstSize;
    active = other.active;
    useAlphaBlending = other.useAlphaBlending;
    velocity_1 = other.velocity_1;
    velocity_2 = other.velocity_2;
    size_1 = other.size_1;
    size_2 = other.size_2;
    liveTime_1 = other.liveTime_1;
    liveTime_2 = other.liveTime_2;
    std::copy(other.color_1, other.color_1 + 4, color_1);
    std::copy(other.color_2, other.color_2 + 4, color_2);
    gravity_1 = other.gravity_1;
    gravity_2 = other.gravity_2;
    // The texture vector is copied, so the two emitters hold separate GLTexture objects and the
    // sprites of one do not point into the other's vector.
    textures = other.textures;
    return *this;
}

void FxParticleEmitter::setDirection(float x, float y)
{
    TRACE("FxParticleEmitter::setDirection");
    // A (0, 0) direction cannot be normalised, so two random draws, each shifted by -0.5, supply a
    // direction instead.
    if (x == 0.0f && y == 0.0f)
    {
        direction.x = randomFloat() - 0.5f;
        direction.y = randomFloat() - 0.5f;
    }
    else
    {
        direction = Vector2D(x, y);
    }
    normalise2D(&direction);
}

void FxParticleEmitter::setFrequency(float value)
{
    TRACE("FxParticleEmitter::setFrequency");
    // Values below 0.001 seconds, including zero and negative ones, become 0.001, which allows at
    // most a thousand spawns per second of run time.
    frequency = std::max(value, minFrequency);
}

void FxParticleEmitter::setColors(const float first[4], const float second[4])
{
    TRACE("FxParticleEmitter::setColors");
    std::copy(first, first + 4, color_1);
    std::copy(second, second + 4, color_2);
}

void FxParticleEmitter::setLiveTime(float first, float second)
{
    TRACE("FxParticleEmitter::setLiveTime");
    // Each lifetime is at least 0.0001 seconds, which keeps a sprite's lifeTotal above zero for
    // the fade division in the manager's draw.
    liveTime_1 = std::max(first, minLiveTime);
    liveTime_2 = std::max(second, minLiveTime);
}

void FxParticleEmitter::setBurstSize(uint32_t value)
{
    TRACE("FxParticleEmitter::setBurstSize");
    burstSize = std::min(value, maxBurstSize);
}

void FxParticleEmitter::addTexture(const std::string& fileName)
{
    TRACE("FxParticleEmitter::addTexture");
    textures.push_back(GLTexture(fileName));
}

void FxParticleEmitter::loadEmitterSettings(const std::string& fileName)
{
    TRACE("FxParticleEmitter::loadEmitterSettings");
    ConfigFile config(fileName.c_str());

    if (config.variableExists("active"))
        active = config.getVarAsBool("active") ? 1 : 0;
    if (config.variableExists("frequency"))
        setFrequency(config.getVarAsFloat("frequency"));
    if (config.variableExists("burstSize"))
        setBurstSize(static_cast<uint32_t>(config.getVarAsInt("burstSize")));
    if (config.variableExists("spread"))
        spread = config.getVarAsFloat("spread") * degreesToRadians;
    // A pair changes only when both of its keys are present; a lone gravity_1 is ignored.
    if (config.variableExists("gravity_1") && config.variableExists("gravity_2"))
    {
        gravity_1 = config.getVarAsFloat("gravity_1");
        gravity_2 = config.getVarAsFloat("gravity_2");
    }
    if (config.variableExists("size_1") && config.variableExists("size_2"))
    {
        size_1 = config.getVarAsFloat("size_1");
        size_2 = config.getVarAsFloat("size_2");
    }
    if (config.variableExists("liveTime_1") && config.variableExists("liveTime_2"))
        setLiveTime(config.getVarAsFloat("liveTime_1"), config.getVarAsFloat("liveTime_2"));
    if (config.variableExists("velocity_1") && config.variableExists("velocity_2"))
    {
        velocity_1 = config.getVarAsFloat("velocity_1");
        velocity_2 = config.getVarAsFloat("velocity_2");
    }
    if (config.variableExists("useAlphaBlending"))
        useAlphaBlending = config.getVarAsBool("useAlphaBlending") ? 1 : 0;

    static const char* const colorKeys[8] = {"color_1_r", "color_1_g", "color_1_b", "color_1_a",
                                             "color_2_r", "color_2_g", "color_2_b", "color_2_a"};
    bool allColors = true;
    for (const char* key : colorKeys)
        allColors = allColors && config.variableExists(key);
    if (allColors)
    {
        float first[4];
        float second[4];
        for (int i = 0; i < 4; ++i)
        {
            first[i] = config.getVarAsFloat(colorKeys[i]);
            second[i] = config.getVarAsFloat(colorKeys[i + 4]);
        }
        setColors(first, second);
    }

    // The list is emptied even when the file names no texture, and spawnParticle then spawns
    // nothing from this emitter.
    textures.clear();
    // Keys are tried one at a time, so gaps are allowed: texture1 and texture3 load two textures.
    for (int i = 1; i <= maxTextureKeys; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof(key), "texture%d", i);
        if (config.variableExists(key))
            addTexture(config.getVarAsString(key));
    }
}

void FxParticleEmitter::spawnParticle()
{
    TRACE("FxParticleEmitter::spawnParticle");
    // At the bound the spawn is skipped whole, its random draws included.
    if (textures.empty() || !FxParticleManager::roomForParticle())
        return;
    FxParticle p;
    const float r1 = randomFloat();
    Vector2D v = direction;
    // Turns the direction by an angle that is linear in the first draw: 0 gives -spread/2, 1 gives
    // +spread/2 and 0.5 keeps the direction.
    rotate2D(&v, r1 * spread - spread * 0.5f);

    const float r2 = randomFloat();
    for (int c = 0; c < 4; ++c)
        p.color[c] = color_1[c] * r2 + color_2[c] * (1.0f - r2);

    const float r3 = randomFloat();
    const float speed = velocity_1 * r3 + velocity_2 * (1.0f - r3);
    p.velocity = v * speed;

    const float r4 = randomFloat();
    p.gravityFactor = gravity_1 * r4 + gravity_2 * (1.0f - r4);

    const float r5 = randomFloat();
    p.size = size_1 * r5 + size_2 * (1.0f - r5);

    const float r6 = randomFloat();
    p.lifeTotal = liveTime_1 * r6 + liveTime_2 * (1.0f - r6);
    p.lifeLeft = p.lifeTotal;

    // The unsigned cast turns any randomInt value, negative ones included, into a valid index
    // after the modulo; with three textures it selects 0, 1 or 2.
    const uint32_t pick = static_cast<uint32_t>(randomInt());
    p.texture = &textures[pick % static_cast<uint32_t>(textures.size())];
    p.position = position;
    p.alphaBlend = useAlphaBlending;
    FxParticleManager::addParticle(p);
}

void FxParticleEmitter::createBurst()
{
    TRACE("FxParticleEmitter::createBurst");
    // Each spawn still checks the texture list and the manager's bound, so a burst near the limit
    // adds fewer than burstSize sprites.
    for (uint32_t i = 0; i < burstSize; ++i)
        spawnParticle();
}

void FxParticleEmitter::run(float dt)
{
    TRACE("FxParticleEmitter::run");
    // Only active == 1 runs; an inactive emitter's accumulator stays where it is, so no backlog
    // builds up while it is off.
    if (active != 1)
        return;
    accumulator += dt;
    // Spawns one sprite per whole period: with frequency 0.25 and 0.6 seconds accumulated, two
    // sprites spawn and 0.1 carries over to the next step.
    while (accumulator >= frequency)
    {
        accumulator -= frequency;
        spawnParticle();
    }
}
