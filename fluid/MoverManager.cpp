/*
 * Carries level polygons and objects along their movers' paths and lets the moving polygons push
 * water particles and groups. addMover links a mover to every object and polygon with its id and
 * builds edge outlines for the collideable polygons. runMovers then steps each mover, turns its
 * progress into offsets, and sweeps each outline that moved from its previous offset to the new
 * one in short pieces, shoving, colliding, killing and speeding up the drops it meets.
 * updateCollideableNodes separately rebuilds a list of shifted edges near the camera.
 */
#include "fluid/MoverManager.h"

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLFont.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "level/CircleCollision.h"
#include "level/Level.h"
#include "level/LevelObject.h"
#include "level/LevelObjectsManager.h"
#include "level/Polygon2D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// A std::list, so &movers.back() stays a valid map key while other movers are added.
std::list<Mover> MoverManager::movers;
std::map<Mover*, std::list<Polygon2D*>> MoverManager::moverPolygons;
std::map<Mover*, std::list<LevelObject*>> MoverManager::moverObjects;
std::list<DynamicPolygon> MoverManager::dynamicPolygons;
std::list<BspNode> MoverManager::collideableNodeList;
// Changes on every clear and every added edge, so a stored value that differs from the current one
// shows that the list has changed since it was stored.
unsigned int MoverManager::collideableNodeGeneration = 0;
const std::list<BspNode>& MoverManager::collideableNodes = MoverManager::collideableNodeList;
const unsigned int& MoverManager::collideableGeneration = MoverManager::collideableNodeGeneration;
bool MoverManager::moverDraw = false;
bool MoverManager::dynamicNodeDraw = false;
// Usual length of one push piece, 1.7 units; longer moves are cut into pieces of this length.
const float MoverManager::subStepLength = 0.85f * 2.0f;

namespace
{
const float particleRadius = 2.0f;
// Extra reach beyond the radius, so a drop up to 0.25 units past its radius from an edge still
// counts as touching.
const float touchMargin = 0.25f;
const float nearbyRadius = 6.0f;
// Edges of this length or less, and any edge whose length is not a number, are left out of an
// outline.
const float minEdgeLength = 0.01f;
// A zero time step must not turn a polygon's move into an endless impulse.
const float minTimeStep = 1e-7f;

// Whether the polygon's bounds, moved by its offset, touch or overlap the
// axis-aligned square of half size h around the centre.
bool inViewSquare(const DynamicPolygon& dp, const Vector2D& offset, const Vector2D& centre, float h)
{
    TRACE("inViewSquare");
    return dp.minX + offset.x <= centre.x + h && dp.maxX + offset.x >= centre.x - h &&
           dp.minY + offset.y <= centre.y + h && dp.maxY + offset.y >= centre.y - h;
}

bool touchesEdges(const DynamicPolygon& dp, const Vector2D& position, const Vector2D& c, float r)
{
    TRACE("touchesEdges");
    // Each edge tests a rectangle, not a rounded band: the centre must lie within reach of the
    // edge's line along the normal, and between reach before the start and r plus the margin past
    // the end along the direction. With r 2 and an edge of length 10, a drop 5 along the edge and
    // 2 off the line touches, one 3 off does not, and one at 12.2 along still touches.
    const float reach = r + touchMargin;
    for (const BspNode& edge : dp.nodes)
    {
        const Vector2D rel(c.x - (edge.x1 + position.x), c.y - (edge.y1 + position.y));
        const Vector2D normal(edge.normalX, edge.normalY);
        const Vector2D direction(edge.directionX, edge.directionY);
        const float d = dotProduct2D(&normal, &rel);
        const float u = dotProduct2D(&direction, &rel);
        // The far end adds the radius and the margin one after the other: for
        // an ice body's radius, adding their sum instead can round one unit
        // of the last place further out.
        if (-reach <= d && d <= reach && -reach <= u && u <= edge.length + r + touchMargin)
            return true;
    }
    return false;
}
} // namespace

void MoverManager::initialise()
{
    TRACE("MoverManager::initialise");
    shutdown();
    moverDraw = false;
    dynamicNodeDraw = false;
    GLConsole::print("\nInitialising down mover manager..");
    GLConsole::addCommand("MoverCount", &conCmdMoverCount);
    GLConsole::addCommand("MoverDraw", &conCmdMoverDraw);
    GLConsole::addCommand("DynamicNodeDraw", &conCmdDynamicNodeDraw);
}

void MoverManager::shutdown()
{
    TRACE("MoverManager::shutdown");
    GLConsole::print("\nShutting down mover manager..");
    movers.clear();
    moverPolygons.clear();
    moverObjects.clear();
    dynamicPolygons.clear();
    // Its edges point at polygons of the level being cleared.
    clearCollideableNodes();
    GLConsole::removeCommand("MoverCount");
    GLConsole::removeCommand("MoverDraw");
    GLConsole::removeCommand("DynamicNodeDraw");
}

void MoverManager::addMover(const Mover& mover)
{
    TRACE("MoverManager::addMover");
    // The mover's address in the list is its key in both maps for as long as it stays in the list.
    movers.push_back(mover);
    Mover* key = &movers.back();

    std::list<LevelObject*>& objects = moverObjects[key];
    for (LevelObject& object : LevelObjectsManager::animatedObjects)
        if (object.id == key->id)
            objects.push_back(&object);
    for (LevelObject& object : LevelObjectsManager::staticObjects)
        if (object.id == key->id)
            objects.push_back(&object);

    std::list<Polygon2D*>& polygons = moverPolygons[key];
    for (Polygon2D& polygon : Level::polygons)
    {
        if (polygon.id != key->id)
            continue;
        // Every polygon with the id is carried, collideable or not; only collideable ones get an
        // outline to push with.
        polygons.push_back(&polygon);
        if (!polygon.collideable)
            continue;
        // A polygon shared by several movers with one id gets a single outline, found by its
        // pointer.
        bool known = false;
        for (const DynamicPolygon& dp : dynamicPolygons)
            if (dp.polygon == &polygon)
                known = true;
        if (!known)
            addDynamicPolygon(&polygon);
    }
}

void MoverManager::addDynamicPolygon(Polygon2D* polygon)
{
    TRACE("MoverManager::addDynamicPolygon");
    const size_t n = polygon->outlineX.size();
    // Degenerate polygons, untriangulated ones and outlines of fewer than two points get no
    // outline; the DynamicPolygon is created only after this check.
    if (polygon->isDegenerate() || polygon->triangleCount == 0 || n < 2 || polygon->outlineY.size() < 2)
        return;

    // New outlines go to the front, so front() is the one just added; list elements keep their
    // addresses.
    dynamicPolygons.push_front(DynamicPolygon());
    DynamicPolygon& dp = dynamicPolygons.front();
    dp.polygon = polygon;

    for (size_t i = 0; i < n; ++i)
    {
        // Edge i runs to the next point and the last edge back to the first; when winding is false
        // each edge is reversed.
        const size_t j = (i + 1 < n) ? i + 1 : 0;
        size_t from = i;
        size_t to = j;
        if (!polygon->winding)
            std::swap(from, to);
        Vector2D a(polygon->outlineX[from], polygon->outlineY[from]);
        Vector2D b(polygon->outlineX[to], polygon->outlineY[to]);
        Vector2D direction = b - a;
        const float length = length2D(&direction);
        if (!(length > minEdgeLength))
            continue;
        normalise2D(&direction);

        BspNode node;
        node.x1 = a.x;
        node.y1 = a.y;
        node.x2 = b.x;
        node.y2 = b.y;
        node.directionX = direction.x;
        node.directionY = direction.y;
        // The normal is the direction turned a quarter, (x, y) to (-y, x): direction (1, 0) gives
        // normal (0, 1).
        node.normalX = -direction.y;
        node.normalY = direction.x;
        node.length = length;
        node.friction = polygon->friction;
        node.collideable = true;
        node.caulk = false;
        node.owner = polygon;
        node.parent = nullptr;
        node.back = nullptr;
        node.front = nullptr;
        dp.nodes.push_front(node);
    }

    // The bounds cover every outline point, including the ends of skipped short edges, in level
    // coordinates without the offset.
    dp.minX = dp.maxX = polygon->outlineX[0];
    dp.minY = dp.maxY = polygon->outlineY[0];
    for (size_t i = 1; i < n; ++i)
    {
        dp.minX = std::min(dp.minX, polygon->outlineX[i]);
        dp.maxX = std::max(dp.maxX, polygon->outlineX[i]);
        dp.minY = std::min(dp.minY, polygon->outlineY[i]);
        dp.maxY = std::max(dp.maxY, polygon->outlineY[i]);
    }
}

void MoverManager::resetMovers()
{
    TRACE("MoverManager::resetMovers");
    // Resetting also turns off both debug drawings; the offsets follow the reset progress at the
    // next runMovers.
    moverDraw = false;
    dynamicNodeDraw = false;
    for (Mover& mover : movers)
        mover.reset();
}

void MoverManager::updateCollideableNodes()
{
    TRACE("MoverManager::updateCollideableNodes");
    clearCollideableNodes();
    const Vector2D centre = Camera::position + Camera::shakeOffset;
    float areaX;
    float areaY;
    ParticleManager::getViewArea(areaX, areaY);
    // The half size here is 0.7 times the larger view dimension times zoom, which is 560 for an
    // 800-wide view at zoom 1.
    const float h = std::max(areaX, areaY) * 0.7f * Camera::zoom;
    for (const DynamicPolygon& dp : dynamicPolygons)
    {
        const Polygon2D* polygon = dp.polygon;
        const Vector2D o = polygon->offset;
        // Only outlines whose polygon has its collideable flag set now, and whose moved bounds
        // meet the square, are added.
        if (!polygon->collideable || !inViewSquare(dp, o, centre, h))
            continue;
        for (const BspNode& edge : dp.nodes)
        {
            BspNode moved = edge;
            moved.x1 += o.x;
            moved.y1 += o.y;
            moved.x2 += o.x;
            moved.y2 += o.y;
            addCollideableNode(moved);
        }
    }
}

void MoverManager::clearCollideableNodes()
{
    TRACE("MoverManager::clearCollideableNodes");
    collideableNodeList.clear();
    ++collideableNodeGeneration;
}

void MoverManager::addCollideableNode(const BspNode& edge)
{
    TRACE("MoverManager::addCollideableNode");
    // Each addition counts as its own change, so a rebuild moves the counter by one plus the
    // number of edges.
    collideableNodeList.push_front(edge);
    ++collideableNodeGeneration;
}

void MoverManager::runMovers(float dt)
{
    TRACE("MoverManager::runMovers");
    for (Mover& mover : movers)
        mover.run(dt);
    moveMoverObjects();
    moveMoverPolygons();
    pushPolygonParticles(dt);
}

void MoverManager::moveMoverObjects()
{
    TRACE("MoverManager::moveMoverObjects");
    // All offsets are zeroed in a first pass and the shifts are added in a second, so an object
    // carried by two movers ends with the sum of both shifts.
    for (auto& entry : moverObjects)
        for (LevelObject* object : entry.second)
        {
            object->offsetX = 0.0f;
            object->offsetY = 0.0f;
        }
    for (auto& entry : moverObjects)
    {
        // The shift is the unit direction times progress: direction (0.6, 0.8) with progress 10
        // moves by (6, 8), and a mover whose ends coincide gives no shift.
        const Vector2D shift = entry.first->direction * entry.first->progress;
        for (LevelObject* object : entry.second)
        {
            object->offsetX += shift.x;
            object->offsetY += shift.y;
        }
    }
}

void MoverManager::moveMoverPolygons()
{
    TRACE("MoverManager::moveMoverPolygons");
    for (auto& entry : moverPolygons)
        for (Polygon2D* polygon : entry.second)
            polygon->offset = Vector2D(0.0f, 0.0f);
    for (auto& entry : moverPolygons)
    {
        const Vector2D shift = entry.first->direction * entry.first->progress;
        for (Polygon2D* polygon : entry.second)
            polygon->offset += shift;
    }
}

void MoverManager::pushPolygonParticles(float dt)
{
    TRACE("MoverManager::pushPolygonParticles");
    // The candidates are listed when the first polygon moves, from the
    // lists as they stand then, which nothing before it has changed.
    std::list<Particle*> candidateParticles;
    std::list<ParticleGroup*> candidateGroups;
    bool listed = false;
    // Once a polygon takes a particle or group, it leaves these candidate lists for the rest of
    // the call, so each one is pushed by at most one polygon per step.
    const auto listCandidates = [&] {
        for (Particle& p : ParticleManager::particles)
            candidateParticles.push_back(&p);
        for (ParticleGroup& g : ParticleGroupMover::particleGroups)
            candidateGroups.push_back(&g);
        listed = true;
    };

    const Vector2D centre = Camera::position + Camera::shakeOffset;
    // A fixed 0.65 times 800, which is 520 units at zoom 1, times zoom; unlike
    // updateCollideableNodes this does not use the view area.
    const float h = 0.65f * 800.0f * Camera::zoom;

    for (DynamicPolygon& dp : dynamicPolygons)
    {
        Polygon2D* polygon = dp.polygon;
        const Vector2D o = polygon->offset;
        const Vector2D q = polygon->previousOffset;
        if (polygon->collideable && inViewSquare(dp, o, centre, h))
        {
            const Vector2D delta = o - q;
            const float length = length2D(&delta);
            // With no move, or a length that is not finite, no pushing happens; previousOffset is
            // still updated below.
            if (length > 0.0f && std::isfinite(length))
            {
                const float stepTime = std::max(dt, minTimeStep);
                const Vector2D v(delta.x / stepTime, delta.y / stepTime);
                const Vector2D dir(delta.x / length, delta.y / length);
                // A move too long for the usual pieces is cut into the most
                // pieces allowed, so what the polygon touches still follows it.
                const float pieceLength =
                    std::max(subStepLength, length / static_cast<float>(maxPushSubSteps));

                if (!listed)
                    listCandidates();
                std::list<Particle*> touchedParticles;
                std::list<ParticleGroup*> touchedGroups;
                Vector2D t = q;
                findTouchingParticles(dp, t, touchedParticles, touchedGroups, candidateParticles, candidateGroups);

                float remaining = length;
                // The loop allows up to maxPushSubSteps + 1 pieces and ends when nothing remains.
                for (int piece = 0; remaining > 0.0f && piece <= maxPushSubSteps; ++piece)
                {
                    const float s = remaining > pieceLength ? pieceLength : remaining;
                    const Vector2D m = dir * s;
                    t += m;
                    for (Particle* p : touchedParticles)
                        p->position += m;
                    for (ParticleGroup* g : touchedGroups)
                    {
                        g->centre += m;
                        for (Particle& member : g->members)
                            member.position += m;
                    }
                    // Drops found after this piece's move are not shifted by it, but they still
                    // take part in the static collision, the kill test and the impulse below.
                    findTouchingParticles(dp, t, touchedParticles, touchedGroups, candidateParticles,
                                          candidateGroups);
                    // The last piece sets remaining to exactly zero instead of subtracting, so
                    // rounding cannot leave a tiny extra piece.
                    remaining = (s == remaining) ? 0.0f : remaining - s;
                    for (Particle* p : touchedParticles)
                        CircleCollision::collisionTestStatic(&p->position.x, particleRadius);
                    killParticlesInsidePolygon(dp, touchedParticles);
                    addNearbyParticles(candidateParticles, touchedParticles, nearbyRadius);
                    // The impulse is added once per piece, so a drop touched through three pieces
                    // gets 3v. Groups get no impulse.
                    for (Particle* p : touchedParticles)
                        p->impulse += v;
                }
            }
        }
        // Every outline records its offset, even when out of view or not collideable, so its next
        // move starts from here and not from an older offset.
        polygon->previousOffset = polygon->offset;
    }
}

void MoverManager::findTouchingParticles(DynamicPolygon& dynamicPolygon, const Vector2D& position,
                                         std::list<Particle*>& touchedParticles,
                                         std::list<ParticleGroup*>& touchedGroups,
                                         std::list<Particle*>& candidateParticles,
                                         std::list<ParticleGroup*>& candidateGroups)
{
    TRACE("MoverManager::findTouchingParticles");
    // Tests each candidate against every edge at the given outline position; a hit leaves the
    // candidates, so it is tested and added only once.
    for (std::list<Particle*>::iterator it = candidateParticles.begin(); it != candidateParticles.end();)
    {
        if (touchesEdges(dynamicPolygon, position, (*it)->position, particleRadius))
        {
            // The node itself moves to the front: no allocation.
            std::list<Particle*>::iterator touched = it++;
            // Touched particles go to the front and groups below go to the back; the iterator was
            // advanced before the splice, so it stays valid.
            touchedParticles.splice(touchedParticles.begin(), candidateParticles, touched);
        }
        else
        {
            ++it;
        }
    }
    for (std::list<ParticleGroup*>::iterator it = candidateGroups.begin(); it != candidateGroups.end();)
    {
        if (touchesEdges(dynamicPolygon, position, (*it)->centre, (*it)->radius))
        {
            std::list<ParticleGroup*>::iterator touched = it++;
            touchedGroups.splice(touchedGroups.end(), candidateGroups, touched);
        }
        else
        {
            ++it;
        }
    }
}

void MoverManager::addNearbyParticles(std::list<Particle*>& candidates, std::list<Particle*>& touched, float radius)
{
    TRACE("MoverManager::addNearbyParticles");
    // Compares squared distances: radius 6 gives 36, and a drop at (3, 4) from a touched one, at
    // distance 5, is pulled in.
    const float radiusSquared = radius * radius;
    // Newcomers go to the front, so the drops present at the start of the
    // call are exactly those from here to the end.
    const std::list<Particle*>::iterator firstOriginal = touched.begin();
    // Only drops touched before the call are searched around, so one call reaches just one 6-unit
    // step beyond them. With nothing touched, begin equals end and nothing happens.
    for (std::list<Particle*>::iterator t = firstOriginal; t != touched.end(); ++t)
    {
        const Vector2D origin = (*t)->position;
        for (std::list<Particle*>::iterator c = candidates.begin(); c != candidates.end();)
        {
            const Vector2D d = (*c)->position - origin;
            if (d.x * d.x + d.y * d.y <= radiusSquared)
            {
                std::list<Particle*>::iterator near = c++;
                touched.splice(touched.begin(), candidates, near);
            }
            else
            {
                ++c;
            }
        }
    }
}

void MoverManager::killParticlesInsidePolygon(DynamicPolygon& dynamicPolygon, std::list<Particle*>& particles)
{
    TRACE("MoverManager::killParticlesInsidePolygon");
    const Polygon2D* polygon = dynamicPolygon.polygon;
    if (!polygon->triangleX || !polygon->normalX)
        return;
    for (Particle* particle : particles)
    {
        // The test runs in the polygon's own coordinates, with its current offset taken away.
        const Vector2D p = particle->position - polygon->offset;
        for (unsigned int t = 0; t < polygon->triangleCount; ++t)
        {
            bool inside = true;
            for (unsigned int k = 0; k < 3 && inside; ++k)
            {
                const unsigned int c = 3 * t + k;
                const Vector2D rel(p.x - polygon->triangleX[c], p.y - polygon->triangleY[c]);
                const Vector2D normal(polygon->normalX[c], polygon->normalY[c]);
                // A point is inside a triangle when its offset from each corner lies strictly on
                // the positive side of that corner's normal, so points on an edge are not killed.
                inside = dotProduct2D(&rel, &normal) > 0.0f;
            }
            if (inside)
            {
                ParticleManager::killParticle(particle);
                break;
            }
        }
    }
}

void MoverManager::debugDraw()
{
    TRACE("MoverManager::debugDraw");
    if (moverDraw)
    {
        GLWindow::glPushState();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        GLFont font(GLConsole::getFontTexture());
        for (const Mover& mover : movers)
        {
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glBegin(GL_LINES);
            glVertex2f(mover.start.x, mover.start.y);
            glVertex2f(mover.end.x, mover.end.y);
            glEnd();
            glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
            glPointSize(3.0f);
            glBegin(GL_POINTS);
            glVertex2f(mover.start.x, mover.start.y);
            glVertex2f(mover.end.x, mover.end.y);
            glEnd();
            char label[96];
            std::snprintf(label, sizeof(label), "Id: %1i Speed: %2f", static_cast<int>(mover.id),
                          static_cast<double>(mover.speed));
            const Vector2D at = mover.start - mover.direction * 8.0f;
            font.drawString(label, at.x, at.y, 8.0f, 1.0f, 1.0f, 1.0f, 1.0f);
            // The font may enable texturing for its glyphs.
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_BLEND);
        }
        GLWindow::glPopState();
    }
    if (dynamicNodeDraw)
    {
        GLWindow::glPushState();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        for (const DynamicPolygon& dp : dynamicPolygons)
        {
            const Polygon2D* polygon = dp.polygon;
            const Vector2D o = polygon->offset;
            for (const BspNode& edge : dp.nodes)
            {
                const Vector2D a(edge.x1 + o.x, edge.y1 + o.y);
                const Vector2D b(edge.x2 + o.x, edge.y2 + o.y);
                glLineWidth(1.0f);
                // Outlines of collideable polygons draw green and others red; each edge also shows
                // its normal in blue, 8 units long from its midpoint, and its ends as white
                // points.
                if (polygon->collideable)
                    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
                else
                    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
                glBegin(GL_LINES);
                glVertex2f(a.x, a.y);
                glVertex2f(b.x, b.y);
                glEnd();
                const Vector2D mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
                glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
                glBegin(GL_LINES);
                glVertex2f(mid.x, mid.y);
                glVertex2f(mid.x + edge.normalX * 8.0f, mid.y + edge.normalY * 8.0f);
                glEnd();
                glColor3f(1.0f, 1.0f, 1.0f);
                glPointSize(2.0f);
                glBegin(GL_POINTS);
                glVertex2f(a.x, a.y);
                glVertex2f(b.x, b.y);
                glEnd();
            }
        }
        GLWindow::glPopState();
    }
}

int MoverManager::conCmdMoverCount()
{
    TRACE("MoverManager::conCmdMoverCount");
    return static_cast<int>(movers.size());
}

bool MoverManager::conCmdMoverDraw(bool value, bool set)
{
    TRACE("MoverManager::conCmdMoverDraw");
    if (set)
        moverDraw = value;
    return moverDraw;
}

bool MoverManager::conCmdDynamicNodeDraw(bool value, bool set)
{
    TRACE("MoverManager::conCmdDynamicNodeDraw");
    if (set)
        dynamicNodeDraw = value;
    return dynamicNodeDraw;
}
