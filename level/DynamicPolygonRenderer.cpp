/*
 * Keeps a list of the level polygons that are moveable or destructable, with their unmoved
 * bounding boxes, and draws them each frame. initialise walks Level::polygons and stores a pointer
 * and the bounds of each chosen polygon. prepareDraw culls each enabled polygon against a square
 * around the camera and pushes it into the queue for its layer. drawLayer then empties one queue,
 * batching polygons that share a texture into one glBegin/glEnd run. prepareDraw and drawLayer
 * share layerQueues, so each queue filled in a frame must be drained by drawLayer before the next
 * prepareDraw, or the queues keep growing.
 */
#include "level/DynamicPolygonRenderer.h"

#include <GL/gl.h>

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLTexture.h"
#include "game/Camera.h"
#include "game/Game.h"
#include "level/Level.h"
#include "level/Polygon2D.h"

std::list<PolygonBounds> DynamicPolygonRenderer::polygons;
DynamicPolygonRenderer::LayerQueue DynamicPolygonRenderer::layerQueues[5];

namespace
{

// Texture coordinates come from the unmoved corners, so the texture travels
// with the polygon.
void emitMovedPolygon(const Polygon2D* polygon, float inverseWidth, float inverseHeight)
{
    TRACE("emitMovedPolygon");
    const float ox = polygon->offset.x;
    const float oy = polygon->offset.y;
    // Triangles are stored as flat vertex arrays with three entries per triangle, so a polygon of
    // 2 triangles emits vertices 0 to 5.
    const unsigned int vertices = polygon->triangleCount * 3;
    for (unsigned int i = 0; i < vertices; ++i)
    {
        const float x = polygon->triangleX[i];
        const float y = polygon->triangleY[i];
        glTexCoord2f(x * inverseWidth, y * inverseHeight);
        glVertex2f(x + ox, y + oy);
    }
}

} // namespace

bool DynamicPolygonRenderer::TextureOrder::operator()(const Polygon2D* a, const Polygon2D* b) const
{
    TRACE("DynamicPolygonRenderer::TextureOrder::operator()");
    // With this greater-than comparator std::priority_queue yields the smallest texture first, and
    // polygons whose textures compare equal leave the queue one after another, which drawLayer
    // relies on to batch them.
    return a->texture > b->texture;
}

void DynamicPolygonRenderer::initialise()
{
    TRACE("DynamicPolygonRenderer::initialise");
    // Emptying the list and queues first lets a second load rebuild from scratch instead of adding
    // duplicates.
    shutdown();
    GLConsole::print("\nIntialising dynamic polygon renderer..");
    for (Polygon2D& polygon : Level::polygons)
    {
        if (polygon.isDegenerate() || polygon.triangleCount == 0 || !polygon.drawStatic)
            continue;
        if (!polygon.moveable && !polygon.destructable)
            continue;
        PolygonBounds record;
        // The pointer stays valid while Level::polygons keeps the element, since the level holds
        // polygons in a std::list; Level::clear shuts this renderer down before it clears that
        // list.
        record.polygon = &polygon;
        findPolygonBounds(record);
        polygons.push_back(record);
    }
}

void DynamicPolygonRenderer::shutdown()
{
    TRACE("DynamicPolygonRenderer::shutdown");
    GLConsole::print("\nShuttrng down dynamic polygon renderer..");
    polygons.clear();
    for (LayerQueue& queue : layerQueues)
        queue = LayerQueue();
}

void DynamicPolygonRenderer::findPolygonBounds(PolygonBounds& bounds)
{
    TRACE("DynamicPolygonRenderer::findPolygonBounds");
    const Polygon2D* polygon = bounds.polygon;
    const unsigned int count = polygon->getPointCount();
    if (count == 0)
        return;
    // Bounds are in the polygon's own, unmoved coordinates; prepareDraw adds the current offset.
    bounds.minX = bounds.maxX = polygon->outlineX[0];
    bounds.minY = bounds.maxY = polygon->outlineY[0];
    for (unsigned int i = 1; i < count; ++i)
    {
        const float x = polygon->outlineX[i];
        const float y = polygon->outlineY[i];
        if (x < bounds.minX)
            bounds.minX = x;
        if (x > bounds.maxX)
            bounds.maxX = x;
        if (y < bounds.minY)
            bounds.minY = y;
        if (y > bounds.maxY)
            bounds.maxY = y;
    }
}

void DynamicPolygonRenderer::prepareDraw()
{
    TRACE("DynamicPolygonRenderer::prepareDraw");
    const float cx = Camera::position.x + Camera::shakeOffset.x;
    const float cy = Camera::position.y + Camera::shakeOffset.y;
    const float viewX = Game::getViewAreaX();
    const float viewY = Game::getViewAreaY();
    // The cull window is a square whose half-size is 0.65 of the larger view dimension, scaled by
    // zoom. An 800 by 600 view at zoom 1 gives 520, so with the camera at the origin a polygon
    // spanning x 500 to 700 at offset -100 (400 to 600) still overlaps.
    const float half = (viewX > viewY ? viewX : viewY) * 0.65f * Camera::zoom;
    for (PolygonBounds& record : polygons)
    {
        Polygon2D* polygon = record.polygon;
        if (!polygon->enabled)
            continue;
        const float ox = polygon->offset.x;
        const float oy = polygon->offset.y;
        if (!(record.minX + ox <= cx + half && record.maxX + ox >= cx - half && record.minY + oy <= cy + half &&
              record.maxY + oy >= cy - half))
            continue;
        // The level reader refuses layers above 4; a polygon made elsewhere
        // with such a layer goes where the static renderer puts it, layer 0.
        layerQueues[polygon->layer > 4 ? 0 : polygon->layer].push(polygon);
    }
}

void DynamicPolygonRenderer::drawLayer(LayerQueue& queue)
{
    TRACE("DynamicPolygonRenderer::drawLayer");
    while (!queue.empty())
    {
        const Polygon2D* first = queue.top();
        queue.pop();
        // Texture coordinates are local position divided by texture size, so with a 256-wide
        // texture x = 128 maps to 0.5 and one texture width spans 256 units.
        const float inverseWidth = 1.0f / float(uint32_t(first->texture.width));
        const float inverseHeight = 1.0f / float(uint32_t(first->texture.height));
        glBindTexture(GL_TEXTURE_2D, first->texture.texId);
        glBegin(GL_TRIANGLES);
        emitMovedPolygon(first, inverseWidth, inverseHeight);
        // Keeps adding to the same triangle batch while the next polygon has an equal texture; the
        // first polygon with a different texture starts a new bind.
        while (!queue.empty() && !(queue.top()->texture != first->texture))
        {
            emitMovedPolygon(queue.top(), inverseWidth, inverseHeight);
            queue.pop();
        }
        glEnd();
    }
}
