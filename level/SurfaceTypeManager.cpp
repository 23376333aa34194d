/*
 * Loads one friction factor per surface type from cfg\surfaces.cfg into a static table, clamped to
 * 0 to 1, and answers lookups by type number 1 to 5; until initialise runs, and for any type
 * outside that range, the factor is 1.
 */
#include "level/SurfaceTypeManager.h"

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/MathHelpers.h"

float SurfaceTypeManager::frictions[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

void SurfaceTypeManager::initialise()
{
    TRACE("SurfaceTypeManager::initialise");
    static const char* const keys[5] = {"surfaceFriction_metal", "surfaceFriction_wood", "surfaceFriction_stone",
                                        "surfaceFriction_cloth", "surfaceFriction_sand"};
    ConfigFile config("cfg\\surfaces.cfg");
    for (int i = 0; i < 5; ++i)
    {
        frictions[i] = config.getVarAsFloat(keys[i]);
        clamp(&frictions[i], 0.0f, 1.0f);
    }
}

bool SurfaceTypeManager::validSurfaceType(int type)
{
    TRACE("SurfaceTypeManager::validSurfaceType");
    return type >= 1 && type <= 5;
}

float SurfaceTypeManager::getSurfaceTypeFriction(int type)
{
    TRACE("SurfaceTypeManager::getSurfaceTypeFriction");
    if (!validSurfaceType(type))
        return 1.0f;
    // Type numbers start at 1, so type 3 (stone) reads frictions[2].
    return frictions[type - 1];
}
