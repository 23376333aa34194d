#pragma once
// One sprite of a visual effect: it flies, falls with the turned gravity,
// fades out and vanishes; it touches nothing.

#include "engine/Vector2D.h"

#include <cstdint>

class GLTexture;

struct FxParticle
{
    uint8_t alphaBlend = 1;
    Vector2D position;
    Vector2D velocity;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Edge length of its square.
    float size = 0.0f;
    float lifeTotal = 0.0f;
    float lifeLeft = 0.0f;
    float gravityFactor = 0.0f;
    // One of the spawning emitter's textures; not owned.
    const GLTexture* texture = nullptr;
};
