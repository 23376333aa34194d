#pragma once
// A point of the level that sprays effect sprites in a cone around its
// direction. Its look comes from an emitter settings file.

#include "engine/GLTexture.h"
#include "engine/Vector2D.h"

#include <cstdint>
#include <string>
#include <vector>

class FxParticleEmitter
{
public:
    FxParticleEmitter();
    FxParticleEmitter(const FxParticleEmitter& other);
    FxParticleEmitter& operator=(const FxParticleEmitter& other);

    // (0, 0) picks a random direction; the result is always a unit vector.
    void setDirection(float x, float y);
    void setFrequency(float value);
    void setColors(const float first[4], const float second[4]);
    void setLiveTime(float first, float second);
    void setBurstSize(uint32_t value);
    void addTexture(const std::string& fileName);
    // Keys missing from the file keep their current values; the texture list
    // is always replaced by the file's texture1 to texture8.
    void loadEmitterSettings(const std::string& fileName);
    void spawnParticle();
    void createBurst();
    void run(float dt);

    static constexpr uint32_t maxBurstSize = 4096;

    uint32_t id;
    Vector2D position;
    Vector2D direction;
    // Seconds per spawned particle, at least 0.001.
    float frequency;
    float accumulator;
    // Full opening angle of the cone, radians.
    float spread;
    uint32_t burstSize;
    uint8_t active;
    uint8_t useAlphaBlending;
    float velocity_1, velocity_2;
    float size_1, size_2;
    float liveTime_1, liveTime_2;
    float color_1[4];
    float color_2[4];
    float gravity_1, gravity_2;
    std::vector<GLTexture> textures;
};
