/*
 * Owns the level's polygon list and the per-polygon lists of BSP nodes, and drives load, clear and
 * restart for the level and its managers. load snapshots each polygon's collideable flag and marks
 * the polygons that triggers or movers act on, then builds the tree and renderers. reset brings
 * polygons back to that snapshot and resets the managers. setPolygonCollideable changes a polygon
 * and all its tree edges together through polyNodeMap. initialCollideable is paired with polygons
 * by position, so the polygon list must not change order or size between load and reset.
 */
#include "level/Level.h"

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "fluid/ForceManager.h"
#include "fluid/MoverManager.h"
#include "game/CheckPointTimesManager.h"
#include "game/SoundSourceManager.h"
#include "game/TriggerManager.h"
#include "level/DynamicPolygonRenderer.h"
#include "level/LevelBspTree.h"
#include "level/LevelGeometryRenderer.h"
#include "level/LevelLoader.h"
#include "level/LevelObjectsManager.h"

std::list<Polygon2D> Level::polygons;
std::map<Polygon2D*, std::list<BspNode*>> Level::polyNodeMap;
std::list<bool> Level::initialCollideable;
Vector2D Level::waterStart;
Vector2D Level::cameraStart;
bool Level::drawTriangles = false;

bool Level::load(const std::string& fileName)
{
    TRACE("Level::load");
    GLConsole::printTitle("Level loading");
    GLConsole::print("\nLoading level data...");
    // On a failed read nothing further is built and the console command is not registered.
    if (!LevelLoader::loadLevel(fileName))
        return false;
    drawTriangles = false;
    initialCollideable.clear();
    // The snapshot is taken before any trigger can change the flags, so reset can restore them.
    for (const Polygon2D& p : polygons)
        initialCollideable.push_back(p.collideable);
    // Both marking passes must run before DynamicPolygonRenderer::initialise, which picks polygons
    // by the destructable and moveable flags, and buildPolyNodeMap needs the tree created just
    // above.
    findDestructablePolygons();
    findMoveablePolygons();
    LevelBspTree::create();
    LevelGeometryRenderer::initialise();
    DynamicPolygonRenderer::initialise();
    CheckPointTimesManager::initialise();
    buildPolyNodeMap();
    playUntargetedSounds();
    GLConsole::addCommand("DrawTriangles", &Level::conCmdDrawTriangles);
    return true;
}

void Level::clear()
{
    TRACE("Level::clear");
    GLConsole::print("\nClearing level data...");
    GLConsole::removeCommand("DrawTriangles");
    LevelGeometryRenderer::shutdown();
    LevelBspTree::clear();
    LevelObjectsManager::shutdown();
    ForceManager::shutdown();
    DynamicPolygonRenderer::shutdown();
    TriggerManager::shutdown();
    SoundSourceManager::shutdown();
    CheckPointTimesManager::shutdown();
    MoverManager::shutdown();
    polyNodeMap.clear();
    polygons.clear();
    initialCollideable.clear();
}

void Level::reset()
{
    TRACE("Level::reset");
    drawTriangles = false;
    std::list<bool>::const_iterator initial = initialCollideable.begin();
    for (Polygon2D& p : polygons)
    {
        p.enabled = true;
        // Zeroing offset and previousOffset puts moved polygons back at their loaded place.
        p.offset = Vector2D(0.0f, 0.0f);
        p.previousOffset = Vector2D(0.0f, 0.0f);
        // A polygon that a trigger removed collides again after a restart,
        // also as a moving polygon, whose edges read this flag.
        if (initial != initialCollideable.end())
            p.collideable = *initial++;
    }
    LevelBspTree::resetTree();
    LevelObjectsManager::resetObjects();
    MoverManager::resetMovers();
    SoundSourceManager::resetSounds();
    TriggerManager::resetTriggers();
    playUntargetedSounds();
}

void Level::setPolygonCollideable(Polygon2D* polygon, bool collideable)
{
    TRACE("Level::setPolygonCollideable");
    std::map<Polygon2D*, std::list<BspNode*>>::iterator it = polyNodeMap.find(polygon);
    // A null polygon, or one without tree nodes, finds no entry because buildPolyNodeMap only adds
    // keys for polygons in the list; the polygon's own flag is still set when it is not null.
    if (it != polyNodeMap.end())
        for (BspNode* node : it->second)
            node->collideable = collideable;
    if (polygon)
        polygon->collideable = collideable;
}

void Level::debugDraw()
{
    TRACE("Level::debugDraw");
    LevelBspTree::debugDraw();
    if (drawTriangles)
        for (const Polygon2D& p : polygons)
            p.drawTrianglesOutline();
}

bool Level::conCmdDrawTriangles(bool value, bool set)
{
    TRACE("Level::conCmdDrawTriangles");
    // Called with set false, it only reports the current value.
    if (set)
        drawTriangles = value;
    return drawTriangles;
}

void Level::findDestructablePolygons()
{
    TRACE("Level::findDestructablePolygons");
    for (const Trigger& t : TriggerManager::triggers)
        if (t.type == 300 || t.type == 301)
            for (Polygon2D& p : polygons)
                if (p.id == (unsigned int)t.targetId)
                    p.destructable = true;
}

void Level::findMoveablePolygons()
{
    TRACE("Level::findMoveablePolygons");
    for (const Mover& m : MoverManager::movers)
        for (Polygon2D& p : polygons)
            if (p.id == (unsigned int)m.id)
                p.moveable = true;
}

void Level::buildPolyNodeMap()
{
    TRACE("Level::buildPolyNodeMap");
    std::list<BspNode*> nodes;
    LevelBspTree::getNodeList(nodes);
    // Group the nodes by owner in one pass; each polygon's list keeps the
    // tree's in-order sequence, as a walk per polygon would give.
    std::map<Polygon2D*, std::list<BspNode*>> byOwner;
    for (BspNode* node : nodes)
        byOwner[node->owner].push_back(node);
    for (Polygon2D& p : polygons)
    {
        std::map<Polygon2D*, std::list<BspNode*>>::iterator it = byOwner.find(&p);
        if (it == byOwner.end())
            continue;
        std::list<BspNode*>& target = polyNodeMap[&p];
        // splice moves the list nodes instead of copying them, and erasing the emptied entry
        // shortens later searches.
        target.splice(target.end(), it->second);
        byOwner.erase(it);
    }
}

void Level::playUntargetedSounds()
{
    TRACE("Level::playUntargetedSounds");
    std::list<int> ids;
    for (const Trigger& t : TriggerManager::triggers)
        if (t.type == 100)
            ids.push_back(t.targetId);
    SoundSourceManager::playExcludedSounds(ids);
    SoundSourceManager::updateAllSounds();
}
