/*
 * Draws every free drop and every ice-body member as blended, textured squares, with textures,
 * colours and sizes read from cfg//water.cfg by initialise. draw sorts the free drops by
 * temperature into water (below 100) and steam, and takes every group member as ice. It then runs
 * the three outline passes before the three body passes. The helpers in the anonymous namespace do
 * the shared work: fadeOf scales alpha for killed drops, speedPartOf grows a square with speed,
 * and drawSingleSquares and drawTrailedSquares each emit one GL_QUADS batch. Until initialise has
 * loaded the water texture, draw does nothing.
 */
#include "fluid/ParticleRenderer.h"

#include <GL/gl.h>

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLConsole.h"
#include "engine/GLTexture.h"
#include "fluid/Particle.h"
#include "fluid/ParticleGroup.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"

GLTexture* ParticleRenderer::waterTexture = nullptr;
GLTexture* ParticleRenderer::steamTexture = nullptr;
GLTexture* ParticleRenderer::iceTexture = nullptr;
// Nonzero lets draw run. The ParticleDraw console command toggles it, and each initialise sets it
// back to 1.
uint8_t ParticleRenderer::particleDraw = 1;

// Every colour and size stays zero until initialise reads it from the config file.
float ParticleRenderer::ice_color_r = 0.0f;
float ParticleRenderer::ice_color_g = 0.0f;
float ParticleRenderer::ice_color_b = 0.0f;
float ParticleRenderer::ice_color_a = 0.0f;
float ParticleRenderer::ice_outline_color_r = 0.0f;
float ParticleRenderer::ice_outline_color_g = 0.0f;
float ParticleRenderer::ice_outline_color_b = 0.0f;
float ParticleRenderer::ice_outline_color_a = 0.0f;
float ParticleRenderer::ice_outline_size = 0.0f;
float ParticleRenderer::water_color_r = 0.0f;
float ParticleRenderer::water_color_g = 0.0f;
float ParticleRenderer::water_color_b = 0.0f;
float ParticleRenderer::water_color_a = 0.0f;
float ParticleRenderer::water_outline_color_r = 0.0f;
float ParticleRenderer::water_outline_color_g = 0.0f;
float ParticleRenderer::water_outline_color_b = 0.0f;
float ParticleRenderer::water_outline_color_a = 0.0f;
float ParticleRenderer::water_outline_size = 0.0f;
float ParticleRenderer::steam_color_r = 0.0f;
float ParticleRenderer::steam_color_g = 0.0f;
float ParticleRenderer::steam_color_b = 0.0f;
float ParticleRenderer::steam_color_a = 0.0f;
float ParticleRenderer::steam_outline_color_r = 0.0f;
float ParticleRenderer::steam_outline_color_g = 0.0f;
float ParticleRenderer::steam_outline_color_b = 0.0f;
float ParticleRenderer::steam_outline_color_a = 0.0f;
float ParticleRenderer::steam_outline_size = 0.0f;
// These are extra half sizes in world units. steamExpansion and iceExpansion are added to every
// steam or ice square, velocityExpansion scales speed, and maxVelocityExpansion caps that product.
float ParticleRenderer::steamExpansion = 0.0f;
float ParticleRenderer::iceExpansion = 0.0f;
float ParticleRenderer::velocityExpansion = 0.0f;
float ParticleRenderer::maxVelocityExpansion = 0.0f;

namespace
{

// The radius of a free drop; every drawn square is at least this big.
const float particleRadius = 2.0f;

// A killed drop fades out linearly over the kill time. With no kill time
// at all a killed drop is simply gone (and nothing is divided by zero).
float fadeOf(const Particle* particle)
{
    TRACE("fadeOf");
    if (particle->killed != 1)
        return 1.0f;
    // Negative and NaN kill times also land here, because the test is written as
    // not-greater-than-zero.
    if (!(ParticleManager::particleKillTime > 0.0f))
        return 0.0f;
    // With a kill time of 2 and 0.5 left on the timer, the alpha factor is 0.25. A timer run below
    // zero clamps to 0 rather than turning negative.
    float f = particle->killTimer / ParticleManager::particleKillTime;
    return f > 0.0f ? f : 0.0f;
}

// How much a drop grows with its speed, capped.
float speedPartOf(const Particle* particle)
{
    TRACE("speedPartOf");
    // With velocityExpansion 0.1 and speed 30 the product is 3, which a cap of 2 cuts to 2. Only
    // the upper end is capped.
    float s = ParticleRenderer::velocityExpansion * particle->speed;
    return s < ParticleRenderer::maxVelocityExpansion ? s : ParticleRenderer::maxVelocityExpansion;
}

// Emits the four corners of an axis-aligned square with texture coordinates 0 to 1, so each quad
// shows the whole texture. half is half the side, so half 3 gives a square 6 units wide. It must
// be called between glBegin(GL_QUADS) and glEnd.
void square(const Vector2D& centre, float half)
{
    TRACE("square");
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(centre.x - half, centre.y - half);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(centre.x + half, centre.y - half);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(centre.x + half, centre.y + half);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(centre.x - half, centre.y + half);
}

// A null texture leaves the current binding untouched.
void bindKind(const GLTexture* texture)
{
    TRACE("bindKind");
    if (texture)
        glBindTexture(GL_TEXTURE_2D, texture->texId);
}

// One square per drop at its position; the half size is the speed part plus
// the extras, added in the order given.
void drawSingleSquares(std::list<Particle*>& particles, const GLTexture* texture, float r, float g, float b, float a,
                       float extra1, float extra2, float extra3)
{
    TRACE("drawSingleSquares");
    // The bind happens before glBegin because a texture cannot be bound inside a begin/end pair.
    bindKind(texture);
    glBegin(GL_QUADS);
    for (const Particle* particle : particles)
    {
        // The colour is set per drop because alpha varies with each drop's fade.
        glColor4f(r, g, b, a * fadeOf(particle));
        // For a water outline with outline size 1, radius 2 and speed part 0.5, the half size is
        // 3.5, giving a square 7 units wide.
        square(particle->position, speedPartOf(particle) + extra1 + extra2 + extra3);
    }
    glEnd();
}

// The body square and three trail squares of a water or steam drop; the
// trail squares are one unit larger and fade by the given factors.
void drawTrailedSquares(std::list<Particle*>& particles, const GLTexture* texture, float r, float g, float b, float a,
                        float extra1, float extra2, const float trailFactors[3])
{
    TRACE("drawTrailedSquares");
    bindKind(texture);
    glBegin(GL_QUADS);
    for (const Particle* particle : particles)
    {
        const float alpha = a * fadeOf(particle);
        // The trail squares reuse this half size plus one. With water alpha 0.8 they get alphas
        // 0.4, 0.2 and 0.1, and they come after the body square in the same batch, so they lie
        // over it.
        const float half = speedPartOf(particle) + extra1 + extra2;
        glColor4f(r, g, b, alpha);
        square(particle->position, half);
        for (int i = 0; i < 3; ++i)
        {
            glColor4f(r, g, b, alpha * trailFactors[i]);
            // Trail factor i applies to oldPositions[i], so oldPositions must hold at least three
            // entries.
            square(particle->oldPositions[i], half + 1.0f);
        }
    }
    glEnd();
}

} // namespace

void ParticleRenderer::initialise()
{
    TRACE("ParticleRenderer::initialise");
    // shutdown runs first, so a second initialise frees the old textures and console command
    // before reloading. After it, the three null checks below always pass.
    shutdown();
    GLConsole::print("\nInitialising particle renderer..");
    particleDraw = 1;

    ConfigFile config("cfg//water.cfg");
    if (!waterTexture)
        waterTexture = new GLTexture(config.getVarAsString("waterTexture"));
    if (!steamTexture)
        steamTexture = new GLTexture(config.getVarAsString("steamTexture"));
    if (!iceTexture)
        iceTexture = new GLTexture(config.getVarAsString("iceTexture"));

    ice_color_r = config.getVarAsFloat("ice_color_r");
    ice_color_g = config.getVarAsFloat("ice_color_g");
    ice_color_b = config.getVarAsFloat("ice_color_b");
    ice_color_a = config.getVarAsFloat("ice_color_a");
    ice_outline_color_r = config.getVarAsFloat("ice_outline_color_r");
    ice_outline_color_g = config.getVarAsFloat("ice_outline_color_g");
    ice_outline_color_b = config.getVarAsFloat("ice_outline_color_b");
    ice_outline_color_a = config.getVarAsFloat("ice_outline_color_a");
    ice_outline_size = config.getVarAsFloat("ice_outline_size");
    water_color_r = config.getVarAsFloat("water_color_r");
    water_color_g = config.getVarAsFloat("water_color_g");
    water_color_b = config.getVarAsFloat("water_color_b");
    water_color_a = config.getVarAsFloat("water_color_a");
    water_outline_color_r = config.getVarAsFloat("water_outline_color_r");
    water_outline_color_g = config.getVarAsFloat("water_outline_color_g");
    water_outline_color_b = config.getVarAsFloat("water_outline_color_b");
    water_outline_color_a = config.getVarAsFloat("water_outline_color_a");
    water_outline_size = config.getVarAsFloat("water_outline_size");
    steam_color_r = config.getVarAsFloat("steam_color_r");
    steam_color_g = config.getVarAsFloat("steam_color_g");
    steam_color_b = config.getVarAsFloat("steam_color_b");
    steam_color_a = config.getVarAsFloat("steam_color_a");
    steam_outline_color_r = config.getVarAsFloat("steam_outline_color_r");
    steam_outline_color_g = config.getVarAsFloat("steam_outline_color_g");
    steam_outline_color_b = config.getVarAsFloat("steam_outline_color_b");
    steam_outline_color_a = config.getVarAsFloat("steam_outline_color_a");
    steam_outline_size = config.getVarAsFloat("steam_outline_size");
    steamExpansion = config.getVarAsFloat("steamExpansion");
    iceExpansion = config.getVarAsFloat("iceExpansion");
    velocityExpansion = config.getVarAsFloat("velocityExpansion");
    maxVelocityExpansion = config.getVarAsFloat("maxVelocityExpansion");

    // The console reads and writes particleDraw through conCmdParticleDraw.
    GLConsole::addCommand("ParticleDraw", &ParticleRenderer::conCmdParticleDraw);
}

void ParticleRenderer::shutdown()
{
    TRACE("ParticleRenderer::shutdown");
    GLConsole::print("\nShutting down particle renderer..");
    delete waterTexture;
    waterTexture = nullptr;
    delete steamTexture;
    steamTexture = nullptr;
    delete iceTexture;
    iceTexture = nullptr;
    GLConsole::removeCommand("ParticleDraw");
}

void ParticleRenderer::draw()
{
    TRACE("ParticleRenderer::draw");
    // Without a water texture, initialise has not run or shutdown has, so nothing is drawn. The
    // steam and ice textures are not checked; bindKind skips them if null.
    if (particleDraw == 0 || !waterTexture)
        return;

    // Source-alpha blending is what lets the fade and trail factors thin squares out. These states
    // stay enabled after draw returns.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Each list is built by inserting at the front, so drops are drawn in
    // the reverse of their order in the simulation's lists: the one nearest
    // the front of the particle list ends up on top.
    std::list<Particle*> water;
    std::list<Particle*> steam;
    std::list<Particle*> ice;
    for (Particle& particle : ParticleManager::particles)
    {
        // Exactly 100 counts as steam.
        if (particle.temperature < 100.0f)
            water.push_front(&particle);
        else
            steam.push_front(&particle);
    }
    // Group members count as ice whatever their temperature.
    for (ParticleGroup& group : ParticleGroupMover::particleGroups)
        for (Particle& member : group.members)
            ice.push_front(&member);

    // Each pass is its own glBegin/glEnd batch with its own texture binding. Among the bodies,
    // steam lands over water and ice over both, since later quads cover earlier ones.
    drawWaterParticleOutlines(water);
    drawSteamParticleOutlines(steam);
    drawIceParticleOutlines(ice);
    drawWaterParticles(water);
    drawSteamParticles(steam);
    drawIceParticles(ice);
}

// With set true the new value is stored. Either way the state after any change is returned.
bool ParticleRenderer::conCmdParticleDraw(bool value, bool set)
{
    TRACE("ParticleRenderer::conCmdParticleDraw");
    if (set)
        particleDraw = value ? 1 : 0;
    return particleDraw != 0;
}

void ParticleRenderer::drawWaterParticleOutlines(std::list<Particle*>& particles)
{
    TRACE("ParticleRenderer::drawWaterParticleOutlines");
    // Outline half size is speed part plus outline size plus radius. Water has no expansion, hence
    // the 0.
    drawSingleSquares(particles, waterTexture, water_outline_color_r, water_outline_color_g, water_outline_color_b,
                      water_outline_color_a, water_outline_size, particleRadius, 0.0f);
}

void ParticleRenderer::drawSteamParticleOutlines(std::list<Particle*>& particles)
{
    TRACE("ParticleRenderer::drawSteamParticleOutlines");
    // Steam outlines add steamExpansion so they grow with the steam bodies drawn later.
    drawSingleSquares(particles, steamTexture, steam_outline_color_r, steam_outline_color_g, steam_outline_color_b,
                      steam_outline_color_a, steam_outline_size, particleRadius, steamExpansion);
}

void ParticleRenderer::drawIceParticleOutlines(std::list<Particle*>& particles)
{
    TRACE("ParticleRenderer::drawIceParticleOutlines");
    // drawIceParticles passes iceExpansion and radius too, so an ice outline is larger than its
    // body by exactly ice_outline_size.
    drawSingleSquares(particles, iceTexture, ice_outline_color_r, ice_outline_color_g, ice_outline_color_b,
                      ice_outline_color_a, ice_outline_size, particleRadius, iceExpansion);
}

void ParticleRenderer::drawWaterParticles(std::list<Particle*>& particles)
{
    TRACE("ParticleRenderer::drawWaterParticles");
    // Each trail step halves the previous one.
    static const float trail[3] = {0.5f, 0.25f, 0.125f};
    drawTrailedSquares(particles, waterTexture, water_color_r, water_color_g, water_color_b, water_color_a, 0.0f,
                       particleRadius, trail);
}

void ParticleRenderer::drawSteamParticles(std::list<Particle*>& particles)
{
    TRACE("ParticleRenderer::drawSteamParticles");
    // The oldest steam trail square is a tenth as strong as water's, so it
    // all but vanishes.
    static const float trail[3] = {0.5f, 0.25f, 0.0125f};
    drawTrailedSquares(particles, steamTexture, steam_color_r, steam_color_g, steam_color_b, steam_color_a,
                       steamExpansion, particleRadius, trail);
}

void ParticleRenderer::drawIceParticles(std::list<Particle*>& particles)
{
    TRACE("ParticleRenderer::drawIceParticles");
    // Ice gets no trail, only the single body square.
    drawSingleSquares(particles, iceTexture, ice_color_r, ice_color_g, ice_color_b, ice_color_a,
                      iceExpansion, particleRadius, 0.0f);
}
