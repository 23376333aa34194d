#pragma once
// Owns the level's effect emitters and their sprites, runs them once per
// simulation step and draws the sprites batched by texture and blending.

#include "fluid/FxParticle.h"
#include "fluid/FxParticleEmitter.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <queue>
#include <string>
#include <vector>

class FxParticleManager
{
public:
    // Orders the draw queue by texture handle address, the largest first.
    struct TextureOrder
    {
        bool operator()(const FxParticle* a, const FxParticle* b) const;
    };
    typedef std::priority_queue<FxParticle*, std::vector<FxParticle*>, TextureOrder> DrawQueue;

    static void initalise();
    // Releases every sprite and emitter (and so their textures); the game
    // calls it before the texture manager shuts down.
    static void shutdown();
    static void addEmitter(const FxParticleEmitter& emitter);
    // Whether another effect particle may live. At maxLiveParticles the
    // emitters skip their spawns (their clocks run on) and the console is
    // told once per level.
    static bool roomForParticle();
    static void addParticle(const FxParticle& particle);
    static void run(float dt);
    static void draw();
    static void debugDraw();

    static void conCmdFxEmitterCreate(std::string rest);
    static bool conCmdFxEmitterDraw(bool value, bool set);
    static int conCmdFxEmitterCount();
    static int conCmdFxParticleCount();

    // Far above what the shipped levels reach (a few hundred at most), low
    // enough that an emitter settings file asking for a flood of lasting
    // particles keeps the frame time and the memory in bounds.
    static constexpr size_t maxLiveParticles = 20000;

    static std::list<FxParticleEmitter> emitters;
    static std::list<FxParticle> particles;
    static DrawQueue drawQueue;
    static uint8_t drawEmitters;
};
