#pragma once
// The movers of the level: they slide the polygons and objects that bear
// their id, carry, push and crush the water those polygons touch, and supply
// the moving collision edges of every simulation step.

#include "fluid/DynamicPolygon.h"
#include "fluid/Mover.h"
#include "fluid/Particle.h"
#include "fluid/ParticleGroup.h"
#include "level/BspNode.h"

#include <list>
#include <map>

class Polygon2D;
class LevelObject;

class MoverManager
{
public:
    static void initialise();
    static void shutdown();
    static void addMover(const Mover& mover);
    static void addDynamicPolygon(Polygon2D* polygon);
    static void resetMovers();
    static void updateCollideableNodes();
    static void runMovers(float dt);
    static void moveMoverObjects();
    static void moveMoverPolygons();
    static void pushPolygonParticles(float dt);
    static void findTouchingParticles(DynamicPolygon& dynamicPolygon, const Vector2D& position,
                                      std::list<Particle*>& touchedParticles,
                                      std::list<ParticleGroup*>& touchedGroups,
                                      std::list<Particle*>& candidateParticles,
                                      std::list<ParticleGroup*>& candidateGroups);
    static void addNearbyParticles(std::list<Particle*>& candidates, std::list<Particle*>& touched, float radius);
    static void killParticlesInsidePolygon(DynamicPolygon& dynamicPolygon, std::list<Particle*>& particles);
    static void debugDraw();

    static int conCmdMoverCount();
    static bool conCmdMoverDraw(bool value, bool set);
    static bool conCmdDynamicNodeDraw(bool value, bool set);

    // The most collision-tested pieces a polygon's move in one step is cut
    // into; a longer move is cut into this many longer pieces.
    static constexpr int maxPushSubSteps = 256;

    static std::list<Mover> movers;
    static std::map<Mover*, std::list<Polygon2D*>> moverPolygons;
    static std::map<Mover*, std::list<LevelObject*>> moverObjects;
    static std::list<DynamicPolygon> dynamicPolygons;
    // The collideable moving polygons' edges in view, made again every
    // update by updateCollideableNodes; the circle collision tests them.
    // Read-only here: the list changes only through the functions below.
    static const std::list<BspNode>& collideableNodes;
    // Changes with every change of collideableNodes: the circle collision
    // keeps a box around those edges while it stays the same.
    static const unsigned int& collideableGeneration;
    // The only ways the list changes besides updateCollideableNodes, for code
    // that sets edges by hand. A new edge goes to the front.
    static void clearCollideableNodes();
    static void addCollideableNode(const BspNode& edge);
    static bool moverDraw;
    static bool dynamicNodeDraw;
    static const float subStepLength;

private:
    static std::list<BspNode> collideableNodeList;
    static unsigned int collideableNodeGeneration;
};
