#pragma once
// Friction factor of the five surface types, read from "cfg\surfaces.cfg".

class SurfaceTypeManager
{
public:
    static void initialise();
    static bool validSurfaceType(int type);
    static float getSurfaceTypeFriction(int type);

    static float frictions[5]; // metal, wood, stone, cloth, sand
};
