#pragma once
// Draws the fluid: every free drop and every frozen member of an ice body is a
// blended, textured square over a slightly larger outline square; water and
// steam drops leave three fading squares behind. All outlines lie under all
// bodies, so neighbouring drops merge into one mass with one rim.

#include <cstdint>
#include <list>

class GLTexture;
struct Particle;

class ParticleRenderer
{
public:
    static void initialise();
    static void shutdown();
    static void draw();
    static bool conCmdParticleDraw(bool value, bool set);

    static void drawWaterParticleOutlines(std::list<Particle*>& particles);
    static void drawSteamParticleOutlines(std::list<Particle*>& particles);
    static void drawIceParticleOutlines(std::list<Particle*>& particles);
    static void drawWaterParticles(std::list<Particle*>& particles);
    static void drawSteamParticles(std::list<Particle*>& particles);
    static void drawIceParticles(std::list<Particle*>& particles);

    static GLTexture* waterTexture;
    static GLTexture* steamTexture;
    static GLTexture* iceTexture;
    static uint8_t particleDraw;

    static float ice_color_r, ice_color_g, ice_color_b, ice_color_a;
    static float ice_outline_color_r, ice_outline_color_g, ice_outline_color_b, ice_outline_color_a;
    static float ice_outline_size;
    static float water_color_r, water_color_g, water_color_b, water_color_a;
    static float water_outline_color_r, water_outline_color_g, water_outline_color_b, water_outline_color_a;
    static float water_outline_size;
    static float steam_color_r, steam_color_g, steam_color_b, steam_color_a;
    static float steam_outline_color_r, steam_outline_color_g, steam_outline_color_b, steam_outline_color_a;
    static float steam_outline_size;
    static float steamExpansion;
    static float iceExpansion;
    static float velocityExpansion;
    static float maxVelocityExpansion;
};
