/*
 * Compiles, at initialise, one display list per layer from the level polygons that are drawn,
 * fixed and triangulated, and replays the lists through drawLayer0 to drawLayer4. Polygons are
 * grouped per layer in priority queues ordered by texture. drawLayer drains a queue so that each
 * run of one texture is bound once and sent in a single triangle batch. The list ids and the
 * drawing switch are static state shared by all members. initialise reads Level::polygons, so it
 * must run after the level is loaded and while a rendering context is current.
 */
#include "level/LevelGeometryRenderer.h"

#include <GL/gl.h>

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLTexture.h"
#include "engine/Timer.h"
#include "level/Level.h"
#include "level/Polygon2D.h"

// A list id of 0 means no list: shutdown resets every slot to 0, and callLayerList skips such a
// slot.
uint32_t LevelGeometryRenderer::layerLists[5] = {0, 0, 0, 0, 0};
// Set through the DrawLevelGeometry console command; false makes every layer draw skip its list.
bool LevelGeometryRenderer::drawLevelGeometry = true;

namespace
{

void callLayerList(int layer)
{
    TRACE("callLayerList");
    if (LevelGeometryRenderer::layerLists[layer] != 0 && LevelGeometryRenderer::drawLevelGeometry)
        glCallList(LevelGeometryRenderer::layerLists[layer]);
}

// The texture is laid in level space, one texel per level unit from the
// level origin, so neighbouring polygons of one texture join seamlessly.
void emitPolygon(const Polygon2D* polygon, float width, float height)
{
    TRACE("emitPolygon");
    // Higher layers get a smaller depth: layer 0 sits at 65535 and layer 4 at 65531.
    const float z = 65535.0f - float(polygon->layer);
    // The triangle arrays hold three corners per triangle, so a polygon with 4 triangles sends 12
    // vertices.
    const unsigned int vertices = polygon->triangleCount * 3;
    for (unsigned int i = 0; i < vertices; ++i)
    {
        const float x = polygon->triangleX[i];
        const float y = polygon->triangleY[i];
        // Example: x = 384 on a texture 256 texels wide gives s = 1.5.
        glTexCoord2f(x / width, y / height);
        glVertex3f(x, y, z);
    }
}

} // namespace

// Using greater-than as the comparison puts the lowest texture on the queue's top, so polygons
// with equal textures come out one after another.
bool LevelGeometryRenderer::TextureOrder::operator()(const Polygon2D* a, const Polygon2D* b) const
{
    TRACE("LevelGeometryRenderer::TextureOrder::operator()");
    return a->texture > b->texture;
}

void LevelGeometryRenderer::initialise()
{
    TRACE("LevelGeometryRenderer::initialise");
    // Releases the lists of any earlier build and unregisters the console command before it is
    // added again below.
    shutdown();
    GLConsole::print("\nInitialising level geometry renderer...");
    drawLevelGeometry = true;
    GLConsole::addCommand("DrawLevelGeometry", &LevelGeometryRenderer::conCmdDrawLevelGeometry);

    Timer timer;
    timer.reset();

    for (int layer = 0; layer < 5; ++layer)
        layerLists[layer] = glGenLists(1);

    LayerQueue queues[5];
    for (Polygon2D& polygon : Level::polygons)
    {
        // Only polygons that are drawn, not moveable, not degenerate, with at least one triangle
        // and not destructable are compiled into the lists.
        if (!polygon.drawStatic)
            continue;
        if (polygon.moveable)
            continue;
        if (polygon.isDegenerate())
            continue;
        if (polygon.triangleCount == 0)
            continue;
        if (polygon.destructable)
            continue;
        // The level reader refuses layers above 4; one from elsewhere still
        // gets drawn rather than indexing past the queues.
        queues[polygon.layer > 4 ? 0 : polygon.layer].push(&polygon);
    }

    for (int layer = 0; layer < 5; ++layer)
    {
        // Compiling records the GL calls without running them, and an empty queue still yields an
        // empty list.
        glNewList(layerLists[layer], GL_COMPILE);
        drawLayer(queues[layer]);
        glEndList();
    }

    timer.update();
    GLConsole::print("\nLevel geometry prepared for rendering in ");
    GLConsole::print(timer.elapsedSeconds);
    GLConsole::print("\nseconds.");
}

void LevelGeometryRenderer::shutdown()
{
    TRACE("LevelGeometryRenderer::shutdown");
    GLConsole::print("\nShutting down level geometry renderer...");
    GLConsole::removeCommand("DrawLevelGeometry");
    for (int layer = 0; layer < 5; ++layer)
    {
        if (layerLists[layer] != 0)
            glDeleteLists(layerLists[layer], 1);
        layerLists[layer] = 0;
    }
}

void LevelGeometryRenderer::drawLayer0()
{
    TRACE("LevelGeometryRenderer::drawLayer0");
    callLayerList(0);
}

void LevelGeometryRenderer::drawLayer1()
{
    TRACE("LevelGeometryRenderer::drawLayer1");
    callLayerList(1);
}

void LevelGeometryRenderer::drawLayer2()
{
    TRACE("LevelGeometryRenderer::drawLayer2");
    callLayerList(2);
}

void LevelGeometryRenderer::drawLayer3()
{
    TRACE("LevelGeometryRenderer::drawLayer3");
    callLayerList(3);
}

void LevelGeometryRenderer::drawLayer4()
{
    TRACE("LevelGeometryRenderer::drawLayer4");
    callLayerList(4);
}

// Each outer pass opens a run with the top polygon's texture and keeps emitting while the new top
// has an equal texture. Because the queue orders by texture, each texture is bound and begun once
// per layer.
void LevelGeometryRenderer::drawLayer(LayerQueue& queue)
{
    TRACE("LevelGeometryRenderer::drawLayer");
    while (!queue.empty())
    {
        // A copy of the handle keeps the run's texture alive and fixed even
        // though the queue's top changes underneath.
        GLTexture runTexture(queue.top()->texture);
        const float width = float(uint32_t(runTexture.width));
        const float height = float(uint32_t(runTexture.height));
        glBindTexture(GL_TEXTURE_2D, runTexture.texId);
        glBegin(GL_TRIANGLES);
        emitPolygon(queue.top(), width, height);
        queue.pop();
        // The run ends at the first polygon whose texture differs from the run's, or when the
        // queue empties.
        while (!queue.empty() && !(queue.top()->texture != runTexture))
        {
            emitPolygon(queue.top(), width, height);
            queue.pop();
        }
        glEnd();
    }
}

// With set false, the call only reports the current value.
bool LevelGeometryRenderer::conCmdDrawLevelGeometry(bool value, bool set)
{
    TRACE("LevelGeometryRenderer::conCmdDrawLevelGeometry");
    if (set)
        drawLevelGeometry = value;
    return drawLevelGeometry;
}
