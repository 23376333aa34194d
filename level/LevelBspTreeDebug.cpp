// The BSP tree's console commands and debugging views: its size and depth, a
// cursor that walks it node by node, a timed batch of random ray casts, and
// the four views drawn over the game.

#include "level/LevelBspTree.h"

#include <GL/gl.h>

#include <list>
#include <string>
#include <vector>

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "engine/StringHelpers.h"
#include "engine/Timer.h"

// Filled by BspCast; only the last of its iterations remains here for the cast view.
Vector2D LevelBspTree::castStarts[LevelBspTree::castRayCount];
Vector2D LevelBspTree::castEnds[LevelBspTree::castRayCount];
// Created by the first BspCast and kept for later runs.
Timer* LevelBspTree::castTimer = nullptr;

namespace
{

// Each BspCast run casts castRayCount rays this many times: 256 × 2048 = 524288 rays.
const unsigned int castIterations = 2048;

// Every node once, the node before its front subtree and the front subtree
// before the back one; a stack, because a degenerate level makes deep trees.
void collectPreOrder(BspNode* root, std::vector<BspNode*>& nodes)
{
    TRACE("collectPreOrder");
    std::vector<BspNode*> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty())
    {
        BspNode* node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        if (node->back)
            stack.push_back(node->back);
        if (node->front)
            stack.push_back(node->front);
    }
}

void edgeVertices(const BspNode* node)
{
    TRACE("edgeVertices");
    glVertex2f(node->x1, node->y1);
    glVertex2f(node->x2, node->y2);
}

// The normal as a line of length 8 from the edge's midpoint.
void normalVertices(const BspNode* node)
{
    TRACE("normalVertices");
    // The midpoint of the edge is where the normal line starts.
    const float mx = (node->x1 + node->x2) * 0.5f;
    const float my = (node->y1 + node->y2) * 0.5f;
    glVertex2f(mx, my);
    glVertex2f(mx + 8.0f * node->normalX, my + 8.0f * node->normalY);
}

void beginView()
{
    TRACE("beginView");
    GLWindow::glPushState();
    // Textures and blending are switched off so the lines draw in flat solid colours. Each caller
    // pops the state once its view is drawn.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void drawSplitView()
{
    TRACE("drawSplitView");
    std::vector<BspNode*> nodes;
    collectPreOrder(LevelBspTree::root, nodes);
    for (const BspNode* node : nodes)
    {
        glLineWidth(2.0f);
        glBegin(GL_LINES);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        edgeVertices(node);
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        normalVertices(node);
        glEnd();

        // dx, dy is the edge itself, not a unit vector, so the line reaches 9999 edge lengths past
        // the start both ways. An edge of length 5 draws its splitting line about 50000 units each
        // way.
        const float dx = node->x2 - node->x1;
        const float dy = node->y2 - node->y1;
        glLineWidth(1.0f);
        glBegin(GL_LINES);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glVertex2f(node->x1 - 9999.0f * dx, node->y1 - 9999.0f * dy);
        glVertex2f(node->x1 + 9999.0f * dx, node->y1 + 9999.0f * dy);
        glEnd();
    }
}

void drawWalkView()
{
    TRACE("drawWalkView");
    // walkNode must not be null here; debugDraw checks it before calling.
    const BspNode* node = LevelBspTree::walkNode;
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    edgeVertices(node);
    glEnd();
    glLineWidth(4.0f);
    glBegin(GL_LINES);
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    normalVertices(node);
    glEnd();
}

void drawCastView()
{
    TRACE("drawCastView");
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    // Each ray is drawn from its start to where it hit, or to its random end if it missed.
    for (unsigned int i = 0; i < LevelBspTree::castRayCount; ++i)
    {
        glVertex2f(LevelBspTree::castStarts[i].x, LevelBspTree::castStarts[i].y);
        glVertex2f(LevelBspTree::castEnds[i].x, LevelBspTree::castEnds[i].y);
    }
    glEnd();
}

void drawNodeView()
{
    TRACE("drawNodeView");
    std::vector<BspNode*> nodes;
    collectPreOrder(LevelBspTree::root, nodes);
    glLineWidth(1.0f);
    for (const BspNode* node : nodes)
    {
        glBegin(GL_LINES);
        // Green marks collideable edges and red marks edges whose flag is turned off.
        if (node->collideable)
            glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        else
            glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        edgeVertices(node);
        glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
        normalVertices(node);
        glEnd();
        // The end points are drawn again as white dots, so edges that meet end to end can be told
        // apart.
        glPointSize(2.0f);
        glBegin(GL_POINTS);
        glColor3f(1.0f, 1.0f, 1.0f);
        edgeVertices(node);
        glEnd();
    }
}

} // namespace

void LevelBspTree::registerCommands()
{
    TRACE("LevelBspTree::registerCommands");
    // These are the same eight names that clear removes; create calls this after clear on every
    // build.
    GLConsole::addCommand("BspSize", &LevelBspTree::conCmdBspSize);
    GLConsole::addCommand("BspDepth", &LevelBspTree::conCmdBspDepth);
    GLConsole::addCommand("BspWalk", &LevelBspTree::conCmdBspWalk);
    GLConsole::addCommand("BspWalkDraw", &LevelBspTree::conCmdBspWalkDraw);
    GLConsole::addCommand("BspCast", &LevelBspTree::conCmdBspCast);
    GLConsole::addCommand("BspCastDraw", &LevelBspTree::conCmdBspCastDraw);
    GLConsole::addCommand("BspSplitDraw", &LevelBspTree::conCmdBspSplitDraw);
    GLConsole::addCommand("BspNodeDraw", &LevelBspTree::conCmdBspNodeDraw);
}

int LevelBspTree::conCmdBspSize()
{
    TRACE("LevelBspTree::conCmdBspSize");
    return treeSizeRecursive(root);
}

int LevelBspTree::conCmdBspDepth()
{
    TRACE("LevelBspTree::conCmdBspDepth");
    return treeDepthRecursive(root);
}

void LevelBspTree::conCmdBspWalk(std::string args)
{
    TRACE("LevelBspTree::conCmdBspWalk");
    // Without a tree there is no cursor, and the command prints nothing.
    if (!walkNode)
        return;
    // Upper-cased first, so the direction words work in any case.
    slStringUpper(args);
    if (args == "PARENT")
    {
        if (walkNode->parent)
            walkNode = walkNode->parent;
        else
            GLConsole::print("\nNo parent node at current node.");
    }
    else if (args == "LEFT")
    {
        // LEFT follows back links and RIGHT follows front links, matching the back, node, front
        // order of getNodeList.
        if (walkNode->back)
            walkNode = walkNode->back;
        else
            GLConsole::print("\nNo left child node at current node.");
    }
    else if (args == "RIGHT")
    {
        if (walkNode->front)
            walkNode = walkNode->front;
        else
            GLConsole::print("\nNo right child node at current node.");
    }
    else if (args == "ROOT")
    {
        if (walkNode == root)
            GLConsole::print("\nAlready at root node.");
        else
            walkNode = root;
    }
    else
    {
        // An unknown word prints the help, then falls through to the options list just like a
        // valid move.
        GLConsole::print("\nUnrecognised tree walk command. Valid commands are: ");
        GLConsole::print("\n");
        GLConsole::print("\nBspTreeWalk LEFT");
        GLConsole::print("\nBspTreeWalk RIGHT");
        GLConsole::print("\nBspTreeWalk PARENT");
        GLConsole::print("\nBspTreeWalk ROOT");
        GLConsole::print("\n");
    }

    // Lists only the moves possible from the node the cursor is now on.
    GLConsole::print("\nWalk options for current node: ");
    if (walkNode != root)
        GLConsole::print("ROOT ");
    if (walkNode->parent)
        GLConsole::print("PARENT ");
    if (walkNode->back)
        GLConsole::print("LEFT ");
    if (walkNode->front)
        GLConsole::print("RIGHT ");
}

bool LevelBspTree::conCmdBspWalkDraw(bool value, bool set)
{
    // The four draw commands share one pattern: they set the flag when set is true and report its
    // current value either way.
    TRACE("LevelBspTree::conCmdBspWalkDraw");
    if (set)
        drawWalk = value;
    return drawWalk;
}

void LevelBspTree::conCmdBspCast(std::string args)
{
    TRACE("LevelBspTree::conCmdBspCast");
    std::list<std::string> words;
    slSeparateArgs(args, words);
    // Exactly two numeric words are needed: the x and y of the point every ray starts from.
    if (words.size() != 2 || !slStringIsNumeric(words.front()) || !slStringIsNumeric(words.back()))
    {
        GLConsole::print("\nUSAGE: BspCast < number > < number >");
        return;
    }
    const float x = slStringToFloat(words.front());
    const float y = slStringToFloat(words.back());

    if (!castTimer)
        castTimer = new Timer();
    // The timer is updated once before the batch and once after, and the second update's elapsed
    // values are what gets reported.
    castTimer->update();

    for (unsigned int iteration = 0; iteration < castIterations; ++iteration)
    {
        for (unsigned int i = 0; i < castRayCount; ++i)
        {
            castStarts[i] = Vector2D(x, y);
            const float r1 = randomFloat();
            const float r2 = randomFloat();
            // Each end is offset from the start by 100000 × (r − 0.5) on each axis.
            castEnds[i] = Vector2D(x + 100000.0f * (r1 - 0.5f), y + 100000.0f * (r2 - 0.5f));
            // raycast pulls castEnds[i] back to the hit, so after the loop the arrays hold the
            // last iteration's rays as they hit.
            raycast(&castStarts[i], &castEnds[i]);
        }
    }

    castTimer->update();
    // 256 rays times 2048 iterations, the count used for the average rate below.
    const unsigned int total = castRayCount * castIterations;
    GLConsole::printTitle("Test ray cast results");
    GLConsole::print("\nTest cast rays:              ");
    GLConsole::print(castRayCount);
    GLConsole::print("\nTest cast iterations:        ");
    GLConsole::print(castIterations);
    GLConsole::print("\nTotal rays cast:             ");
    GLConsole::print(total);
    GLConsole::print("\nSeconds taken:               ");
    GLConsole::print(castTimer->elapsedSeconds);
    GLConsole::print("\nClocks taken:                ");
    GLConsole::print((unsigned int)castTimer->elapsedMilliseconds);
    GLConsole::print("\nRays per second (average):   ");
    GLConsole::print(float(total) / castTimer->elapsedSeconds);
}

bool LevelBspTree::conCmdBspCastDraw(bool value, bool set)
{
    TRACE("LevelBspTree::conCmdBspCastDraw");
    if (set)
        drawCasts = value;
    return drawCasts;
}

bool LevelBspTree::conCmdBspSplitDraw(bool value, bool set)
{
    TRACE("LevelBspTree::conCmdBspSplitDraw");
    if (set)
        drawSplits = value;
    return drawSplits;
}

bool LevelBspTree::conCmdBspNodeDraw(bool value, bool set)
{
    TRACE("LevelBspTree::conCmdBspNodeDraw");
    if (set)
        drawNodes = value;
    return drawNodes;
}

void LevelBspTree::debugDraw()
{
    TRACE("LevelBspTree::debugDraw");
    // Each view wraps its own drawing in a push and pop of the GL state, so any of them can be
    // shown alone.
    if (drawSplits)
    {
        beginView();
        drawSplitView();
        GLWindow::glPopState();
    }
    // The walk view needs a tree, because walkNode is null while none is built.
    if (drawWalk && walkNode)
    {
        beginView();
        drawWalkView();
        GLWindow::glPopState();
    }
    if (drawCasts)
    {
        beginView();
        drawCastView();
        GLWindow::glPopState();
    }
    if (drawNodes)
    {
        beginView();
        drawNodeView();
        GLWindow::glPopState();
    }
}
