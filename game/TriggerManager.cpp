/*
 * Keeps the level's trigger areas and, once per simulation step, runs their functions on the
 * particles and particle groups inside them. Each trigger is a four-cornered area stored as two
 * triangles plus a bounding box. It points at its entry in the type table, which holds its
 * function and fire limit, and at the level objects, forces, polygons, movers and emitters that
 * share its target id. runTriggers first runs the delayed events that are due. It then picks the
 * triggers that can still fire and overlap a square around the camera, and tests every particle
 * and group against them. shutdown drops triggers, types and pending events together.
 */
#include "game/TriggerManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLFont.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "engine/StringHelpers.h"
#include "fluid/ForceManager.h"
#include "fluid/FxParticleManager.h"
#include "fluid/MoverManager.h"
#include "fluid/ParticleGroupMover.h"
#include "fluid/ParticleManager.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "game/TriggerFunctions.h"
#include "level/Level.h"
#include "level/LevelObjectsManager.h"

#include <GL/gl.h>

// The newest trigger is at the front. List nodes never move, so the trigger pointers held by the
// active buffer and by delayed events stay valid while the trigger lives.
std::list<Trigger> TriggerManager::triggers;
// Keyed by type number. Map nodes keep their address, which each trigger's triggerType pointer
// relies on until the table is cleared.
std::map<int, TriggerType> TriggerManager::triggerTypes;
// Events waiting out a trigger's eventDelay; each holds the trigger pointer and the dt of the step
// in which it fired.
std::list<DelayedTriggerEvent> TriggerManager::delayedEvents;
bool TriggerManager::drawTriggers = false;

namespace
{

// Stores the corners and, for each edge i from vertex i to vertex i+1, its length, unit direction
// and left-hand normal, which pointInTriangle reads. A zero-length edge keeps a zero direction and
// normal instead of dividing by zero, so it never rejects a point. Example: the edge (0,0) to
// (3,4) gives length 5, direction (0.6,0.8) and normal (-0.8,0.6).
void buildTriangle(TriggerTriangle& triangle, const Vector2D& a, const Vector2D& b, const Vector2D& c)
{
    TRACE("buildTriangle");
    triangle.vertices[0] = a;
    triangle.vertices[1] = b;
    triangle.vertices[2] = c;
    makeTriangleCounterClockwise(triangle.vertices);
    for (int i = 0; i < 3; ++i)
    {
        const Vector2D& from = triangle.vertices[i];
        const Vector2D& to = triangle.vertices[(i + 1) % 3];
        Vector2D edge = {to.x - from.x, to.y - from.y};
        float length = length2D(&edge);
        triangle.lengths[i] = length;
        if (length > 0.0f)
        {
            edge.x /= length;
            edge.y /= length;
        }
        triangle.directions[i] = edge;
        // Turning the direction a quarter turn left gives a normal that points into the triangle
        // when the corners run counter-clockwise.
        triangle.normals[i].x = -edge.y;
        triangle.normals[i].y = edge.x;
    }
}

// The per-particle tests take the call-trace stack from their caller, which
// takes it once for all the particles of an update.
inline bool pointInTriangle(CallTraceStack* trace, const Vector2D* point, const TriggerTriangle& triangle)
{
    // A point is inside when it lies on the inner side of all three edges, or on them; the loop
    // stops at the first negative dot product. Example with corners (0,0), (1,0), (0,1): edge 0
    // has normal (0,1), so (0.2,0.2) passes with 0.2 and (0.5,-0.1) fails with -0.1. A point
    // exactly on an edge counts as inside.
    TRACE_ON(trace, "pointInTriangle");
    for (int i = 0; i < 3; ++i)
    {
        float dx = point->x - triangle.vertices[i].x;
        float dy = point->y - triangle.vertices[i].y;
        if (dx * triangle.normals[i].x + dy * triangle.normals[i].y < 0.0f)
            return false;
    }
    return true;
}

// The window around the view centre inside which triggers are active. The
// zoom is deliberately not applied: zooming out shows more of the level but
// does not wake more triggers.
void activityWindow(float& cx, float& cy, float& h)
{
    // h is a half-size, so the window is a square of side 2h. Example: a 40 by 30 view area gives
    // h = 0.55 * 40 = 22, a 44 by 44 square that is a little wider than the view in both
    // directions.
    TRACE("activityWindow");
    h = 0.55f * std::max(Game::getViewAreaX(), Game::getViewAreaY());
    // The centre includes the shake offset, so the window moves with the shaken picture.
    cx = Camera::position.x + Camera::shakeOffset.x;
    cy = Camera::position.y + Camera::shakeOffset.y;
}

bool overlapsWindow(const Trigger& trigger, float cx, float cy, float h)
{
    TRACE("overlapsWindow");
    // Compares box against box with inclusive edges, so a trigger whose box just touches the
    // window counts as overlapping.
    return trigger.minX <= cx + h && trigger.minY <= cy + h && cx - h <= trigger.maxX && cy - h <= trigger.maxY;
}

inline bool canFire(CallTraceStack* trace, const Trigger& trigger)
{
    TRACE_ON(trace, "canFire");
    // A maxFires of 0 means no limit. Otherwise the trigger stops once its fire count reaches the
    // limit, for example 1 for the table's "_1" types.
    return trigger.triggerType->maxFires == 0 || trigger.fireCount < trigger.triggerType->maxFires;
}

inline bool pointInTrigger(CallTraceStack* trace, const Vector2D* point, const Trigger* trigger)
{
    TRACE_ON(trace, "TriggerManager::pointInTrigger");
    // The two triangles share the p0-p2 diagonal, so a point on that diagonal may pass either
    // test.
    return pointInTriangle(trace, point, trigger->triangleA) || pointInTriangle(trace, point, trigger->triangleB);
}

// The active triggers of the last update, kept so that an update allocates
// nothing.
std::vector<Trigger*> activeBuffer;

void fire(Trigger* trigger, void* object, int kind, float dt)
{
    // Counts the fire and starts the re-arm wait before the event runs; with every table type's
    // re-arm time at 0, the trigger stays active for the next step. A delayed event keeps the
    // trigger and dt but not the object, so it is later called with a null object and kind 0.
    TRACE("fire");
    ++trigger->fireCount;
    trigger->reArmTime = trigger->triggerType->reArmTime;
    if (trigger->eventDelay > 0.0f)
        TriggerManager::delayedEvents.push_back({trigger->triggerType->function, trigger, dt, trigger->eventDelay});
    else
        trigger->triggerType->function(trigger, object, kind, dt);
}

} // namespace

void TriggerManager::initialise()
{
    // Calls shutdown first, so a second initialise drops existing triggers, pending events and
    // console commands instead of registering the commands twice. The type table is rebuilt last.
    TRACE("TriggerManager::initialise");
    shutdown();
    GLConsole::print("\nInitialising down trigger manager..");
    GLConsole::addCommand("TriggerTypeList", conCmdTriggerTypeList);
    GLConsole::addCommand("TriggerCreate", conCmdTriggerCreate);
    GLConsole::addCommand("TriggerDraw", conCmdTriggerDraw);
    GLConsole::addCommand("TriggerCount", conCmdTriggerCount);
    drawTriggers = false;
    createTriggerTypeMap();
}

void TriggerManager::shutdown()
{
    // Types, triggers and delayed events are cleared together, because triggers point into the
    // type table and delayed events point at triggers.
    TRACE("TriggerManager::shutdown");
    GLConsole::print("\nShutting down trigger manager..");
    GLConsole::removeCommand("TriggerTypeList");
    GLConsole::removeCommand("TriggerCreate");
    GLConsole::removeCommand("TriggerDraw");
    GLConsole::removeCommand("TriggerCount");
    triggerTypes.clear();
    triggers.clear();
    delayedEvents.clear();
    drawTriggers = false;
}

void TriggerManager::createTriggerTypeMap()
{
    // Type numbers are grouped by hundreds for each kind of effect. In this table, names ending
    // "_1" have a fire limit of 1 and names ending "_a" have none. One function can appear under
    // two numbers that differ only in that limit, such as 601 and 602. Every type starts with a
    // re-arm time of 0.
    TRACE("TriggerManager::createTriggerTypeMap");
    struct Row
    {
        int number;
        const char* name;
        TriggerFunction function;
        uint32_t maxFires;
    };
    static const Row rows[] = {
        {-1, "Null_a", trigFuncNull, 0},
        {0, "To_ice_a", trigFuncToIce, 0},
        {1, "To_water_a", trigFuncToWater, 0},
        {2, "To_steam_a", trigFuncToSteam, 0},
        {3, "Anim_play_loop_1", trigFuncAnimPlayLoop, 1},
        {4, "Anim_play_once_1", trigFuncAnimPlayOnce, 1},
        {5, "Anim_stop_1", trigFuncAnimStop, 1},
        {100, "Sound_play_1", trigFuncSoundPlay, 1},
        {101, "Sound_stop_1", trigFuncSoundStop, 1},
        {200, "Force_directional_a", trigFuncForceDirectional, 0},
        {201, "Force_instantenous_a", trigFuncForceInstantenous, 0},
        {202, "Force_multi_dir_pull_a", trigFuncForceMultiDirPull, 0},
        {203, "Force_multi_dir_push_a", trigFuncForceMultiDirPush, 0},
        {300, "Entity_remove_1", trigFuncEntityRemove, 1},
        {301, "Entity_add_1", trigFuncEntityAdd, 1},
        {401, "Mover_goto_start_1", trigFuncMoverGotoStart, 1},
        {402, "Mover_goto_end_1", trigFuncMoverGotoEnd, 1},
        {403, "Mover_stop_1", trigFuncMoverStop, 1},
        {404, "Mover_goto_start_a", trigFuncMoverGotoStart, 0},
        {405, "Mover_goto_end_a", trigFuncMoverGotoEnd, 0},
        {406, "Mover_stop_a", trigFuncMoverStop, 0},
        {407, "Mover_goto_start_loop_1", trigFuncMoverGotoStartLoop, 1},
        {408, "Mover_goto_end_loop_1", trigFuncMoverGotoEndLoop, 1},
        {409, "Mover_goto_start_loop_a", trigFuncMoverGotoStartLoop, 0},
        {410, "Mover_goto_end_loop_a", trigFuncMoverGotoEndLoop, 0},
        {501, "Emitter_create_burst_1", trigFuncEmitterCreateBurst, 1},
        {502, "Emitter_start_1", trigFuncEmitterStart, 1},
        {503, "Emitter_stop_1", trigFuncEmitterStop, 1},
        {601, "Camera_zoom_1", trigFuncCameraZoom, 1},
        {602, "Camera_zoom_a", trigFuncCameraZoom, 0},
        {603, "Camera_shake_1", trigFuncCameraShake, 1},
        {604, "Camera_shake_a", trigFuncCameraShake, 0},
        {701, "Particle_kill_a", trigFuncParticleKill, 0},
        {702, "Particle_kill_random_a", trigFuncParticleKillRandom, 0},
        {801, "Level_end_a", trigFuncLevelEnd, 0},
        {901, "Checkpoint_1", trigFuncCheckPoint, 1},
    };
    // Assigning by key means a repeated number would keep the later row.
    triggerTypes.clear();
    for (const Row& row : rows)
        triggerTypes[row.number] = TriggerType{row.name, row.function, 0.0f, row.maxFires};
}

void TriggerManager::addTrigger(int type, int targetId, float delay, const Vector2D* p0, const Vector2D* p1,
                                const Vector2D* p2, const Vector2D* p3)
{
    TRACE("TriggerManager::addTrigger");
    // Builds the trigger in place at the head of the list, so its address never changes
    // afterwards.
    triggers.emplace_front();
    Trigger& trigger = triggers.front();
    // The four corners are split along the p0-p2 diagonal into two triangles, each with its own
    // edge data.
    buildTriangle(trigger.triangleA, *p0, *p1, *p2);
    buildTriangle(trigger.triangleB, *p2, *p3, *p0);
    // The bounding box covers all four corners, so overlapsWindow can reject a trigger without any
    // triangle test.
    trigger.minX = std::min(std::min(p0->x, p1->x), std::min(p2->x, p3->x));
    trigger.maxX = std::max(std::max(p0->x, p1->x), std::max(p2->x, p3->x));
    trigger.minY = std::min(std::min(p0->y, p1->y), std::min(p2->y, p3->y));
    trigger.maxY = std::max(std::max(p0->y, p1->y), std::max(p2->y, p3->y));
    trigger.type = type;
    trigger.targetId = targetId;

    // These types act on the object inside the trigger; a delayed event has
    // no object, so they always act at once.
    switch (type)
    {
    case 0:
    case 1:
    case 2:
    case 200:
    case 201:
    case 202:
    case 203:
    case 701:
    case 702:
        trigger.eventDelay = 0.0f;
        break;
    default:
        trigger.eventDelay = delay;
        break;
    }

    // An unknown type number falls back to -1, Null_a, so every trigger has a type to point to.
    auto found = triggerTypes.find(type);
    if (found == triggerTypes.end())
        found = triggerTypes.find(-1);
    if (found == triggerTypes.end())
    {
        // Only before initialise: keep the pointer valid all the same.
        createTriggerTypeMap();
        found = triggerTypes.find(-1);
    }
    trigger.triggerType = &found->second;
    // A new trigger is armed at once and has not fired yet.
    trigger.reArmTime = 0.0f;
    trigger.fireCount = 0;
    // Targets are looked up once, here. Objects that appear later with the same id are only found
    // if findTargets runs again.
    findTargets(&trigger);
}

void TriggerManager::resetTriggers()
{
    // Re-arms every trigger, clears its fire count and drops pending delayed events so that none
    // fire after the reset. Areas, types and targets stay as they are.
    TRACE("TriggerManager::resetTriggers");
    delayedEvents.clear();
    for (Trigger& trigger : triggers)
    {
        trigger.reArmTime = 0.0f;
        trigger.fireCount = 0;
    }
}

bool TriggerManager::pointInTrigger(const Vector2D* point, const Trigger* trigger)
{
    // Fetches the call-trace stack once and forwards to the namespace-level test.
    return ::pointInTrigger(callTraceStack(), point, trigger);
}

void TriggerManager::findTargets(Trigger* trigger)
{
    // Collects every object whose id equals targetId and tags each with a kind number: 1 for
    // static and animated level objects, 3 for forces, 0 for polygons, 4 for movers and 5 for
    // emitters. All matches are kept, so one trigger can drive several targets. A target id of 0
    // leaves the list empty.
    TRACE("TriggerManager::findTargets");
    trigger->targets.clear();
    if (trigger->targetId == 0)
        return;
    const int32_t id = trigger->targetId;
    for (LevelObject& object : LevelObjectsManager::staticObjects)
        if (int32_t(object.id) == id)
            trigger->targets.push_back({&object, 1});
    for (LevelObject& object : LevelObjectsManager::animatedObjects)
        if (int32_t(object.id) == id)
            trigger->targets.push_back({&object, 1});
    for (Force& force : ForceManager::forces)
        if (int32_t(force.id) == id)
            trigger->targets.push_back({&force, 3});
    for (Polygon2D& polygon : Level::polygons)
        if (int32_t(polygon.id) == id)
            trigger->targets.push_back({&polygon, 0});
    for (Mover& mover : MoverManager::movers)
        if (int32_t(mover.id) == id)
            trigger->targets.push_back({&mover, 4});
    for (FxParticleEmitter& emitter : FxParticleManager::emitters)
        if (int32_t(emitter.id) == id)
            trigger->targets.push_back({&emitter, 5});
}

void TriggerManager::checkDelayedTriggerEvents(float dt)
{
    // Every pending event loses dt. An event whose delay reaches zero or below runs with the dt of
    // the step it fired in, not the current one. Example: a 0.5 s delay at a dt of 0.2 leaves 0.3,
    // then 0.1, then -0.1, so it fires on the third call.
    TRACE("TriggerManager::checkDelayedTriggerEvents");
    auto it = delayedEvents.begin();
    while (it != delayedEvents.end())
    {
        it->remainingDelay -= dt;
        if (it->remainingDelay <= 0.0f)
        {
            // The event is copied and erased before its function runs. A function that appends new
            // delayed events then sees the list without this one, and the loop iterator stays on
            // the next element.
            DelayedTriggerEvent event = *it;
            it = delayedEvents.erase(it);
            event.function(event.trigger, nullptr, 0, event.dt);
        }
        else
        {
            ++it;
        }
    }
}

void TriggerManager::runTriggers(float dt)
{
    TRACE("TriggerManager::runTriggers");
    // Delayed events run before the new tests, so an event queued during this step starts counting
    // down on the next call.
    checkDelayedTriggerEvents(dt);

    float cx, cy, h;
    activityWindow(cx, cy, h);

    // Taken from the buffer for the update (a trigger's event could reach
    // back here) and given back at the end with its room. Filled in the
    // order of the triggers and walked backwards: the newest first.
    std::vector<Trigger*> active;
    active.swap(activeBuffer);
    active.clear();
    CallTraceStack* trace = callTraceStack();
    // A trigger still waiting to re-arm only counts down while it is inside the window and below
    // its fire limit. It is not tested in the step in which its wait runs out and joins from the
    // next step.
    for (Trigger& trigger : triggers)
    {
        if (!canFire(trace, trigger) || !overlapsWindow(trigger, cx, cy, h))
            continue;
        if (trigger.reArmTime <= 0.0f)
            active.push_back(&trigger);
        else
            trigger.reArmTime -= dt;
    }

    if (!active.empty())
    {
        // canFire is checked again for each particle, so a trigger with a limit of 1 fires for the
        // first particle found inside and then stops, even when many particles are inside.
        for (Particle& particle : ParticleManager::particles)
        {
            for (auto t = active.rbegin(); t != active.rend(); ++t)
            {
                if (canFire(trace, **t) && ::pointInTrigger(trace, &particle.position, *t))
                    fire(*t, &particle, 0, dt);
            }
        }
        for (ParticleGroup& group : ParticleGroupMover::particleGroups)
        {
            for (auto t = active.rbegin(); t != active.rend(); ++t)
            {
                if (canFire(trace, **t) && ::pointInTrigger(trace, &group.centre, *t))
                    fire(*t, &group, 1, dt);
            }
        }
    }
    activeBuffer.swap(active);
}

void TriggerManager::debugDraw()
{
    // Draws each trigger's two triangles, white when inside the activity window and red when not.
    // It also draws a short line along each edge's inward normal from the edge's midpoint, and a
    // label with the target id and type name.
    TRACE("TriggerManager::debugDraw");
    if (!drawTriggers)
        return;
    GLWindow::glPushState();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    GLFont font(GLConsole::getFontTexture());

    float cx, cy, h;
    activityWindow(cx, cy, h);
    for (const Trigger& trigger : triggers)
    {
        if (overlapsWindow(trigger, cx, cy, h))
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        else
            glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        for (const TriggerTriangle* triangle : {&trigger.triangleA, &trigger.triangleB})
        {
            glBegin(GL_LINE_LOOP);
            for (int i = 0; i < 3; ++i)
                glVertex2f(triangle->vertices[i].x, triangle->vertices[i].y);
            glEnd();
        }

        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        float labelX = 0.0f, labelY = 0.0f;
        glBegin(GL_LINES);
        for (const TriggerTriangle* triangle : {&trigger.triangleA, &trigger.triangleB})
        {
            for (int i = 0; i < 3; ++i)
            {
                const Vector2D& a = triangle->vertices[i];
                const Vector2D& b = triangle->vertices[(i + 1) % 3];
                float mx = (a.x + b.x) * 0.5f;
                float my = (a.y + b.y) * 0.5f;
                // The six midpoints are summed so that, after the division by 6 below, the label
                // sits at their average.
                labelX += mx;
                labelY += my;
                glVertex2f(mx, my);
                // Normals have unit length, so each tick is one world unit long; a zero-length
                // edge draws none.
                glVertex2f(mx + triangle->normals[i].x, my + triangle->normals[i].y);
            }
        }
        glEnd();

        char label[4096];
        std::snprintf(label, sizeof(label), "id: %1i name: %2s ", trigger.targetId, trigger.triggerType->name);
        font.drawString(label, labelX / 6.0f, labelY / 6.0f, 8.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    GLWindow::glPopState();
}

void TriggerManager::conCmdTriggerTypeList()
{
    // Lists the table in ascending type number, as the map orders it, starting with -1.
    TRACE("TriggerManager::conCmdTriggerTypeList");
    GLConsole::printTitle("Trigger types");
    for (const auto& entry : triggerTypes)
    {
        GLConsole::print("\nTrigger id: ");
        GLConsole::print(entry.first);
        GLConsole::print("\t\t");
        GLConsole::print("Trigger name:   ");
        GLConsole::print(entry.second.name);
    }
}

void TriggerManager::conCmdTriggerCreate(std::string arguments)
{
    // Expects exactly six words: type and target id as integers, then x, y, w and h as numbers.
    // Any other count or form prints the usage and creates nothing. The delay is always 0.
    // Example: "0 5 10 20 4 2" makes a To_ice_a trigger for target 5 with corners (10,20),
    // (14,20), (14,22) and (10,22).
    TRACE("TriggerManager::conCmdTriggerCreate");
    std::list<std::string> words;
    slSeparateArgs(arguments, words);
    bool valid = words.size() == 6;
    if (valid)
    {
        auto it = words.begin();
        for (int i = 0; i < 6; ++i, ++it)
        {
            bool ok = i < 2 ? slStringIsInteger(*it) : slStringIsNumeric(*it);
            if (!ok)
                valid = false;
        }
    }
    if (!valid)
    {
        GLConsole::print("\nUSAGE: TriggerCreate ");
        GLConsole::print("< id : integer > ");
        GLConsole::print("< target id : integer > ");
        GLConsole::print("< x : number > ");
        GLConsole::print("< y : number > ");
        GLConsole::print("< w : number > ");
        GLConsole::print("< h : number > ");
        return;
    }
    auto it = words.begin();
    int type = slStringToInt(*it++);
    int targetId = slStringToInt(*it++);
    float x = slStringToFloat(*it++);
    float y = slStringToFloat(*it++);
    float w = slStringToFloat(*it++);
    float h = slStringToFloat(*it++);
    Vector2D p0 = {x, y};
    Vector2D p1 = {x + w, y};
    Vector2D p2 = {x + w, y + h};
    Vector2D p3 = {x, y + h};
    addTrigger(type, targetId, 0.0f, &p0, &p1, &p2, &p3);
}

bool TriggerManager::conCmdTriggerDraw(bool value, bool set)
{
    // When set is true, value is stored first; the result is always the flag after any change.
    TRACE("TriggerManager::conCmdTriggerDraw");
    if (set)
        drawTriggers = value;
    return drawTriggers;
}

int TriggerManager::conCmdTriggerCount()
{
    // Counts every trigger, whether active or not.
    TRACE("TriggerManager::conCmdTriggerCount");
    return int(triggers.size());
}
