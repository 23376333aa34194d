/*
 * Keeps the level's forces in one static list, registers console commands to count, create and
 * show them, and draws each force as a point with an arrow and a label while drawing is on.
 * initialise runs shutdown first, so calling it again empties the list and replaces the commands
 * instead of adding them a second time. Forces enter only through addForce, called directly or
 * from the ForceCreate command once its six words pass the checks.
 */
#include "fluid/ForceManager.h"

#include <GL/gl.h>

#include <cstdio>

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLFont.h"
#include "engine/GLTexture.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "engine/StringHelpers.h"

// A std::list, so each Force keeps its address while others are added; shutdown clears it and so
// ends every such address.
std::list<Force> ForceManager::forces;
bool ForceManager::forceDraw = false;

void ForceManager::initialise()
{
    TRACE("ForceManager::initialise");
    shutdown();
    forceDraw = false;
    GLConsole::print("\nInitialising force manager.");
    GLConsole::addCommand("ForceCount", &ForceManager::conCmdForceCount);
    GLConsole::addCommand("ForceCreate", &ForceManager::conCmdForceCreate);
    GLConsole::addCommand("ForceDraw", &ForceManager::conCmdForceDraw);
}

void ForceManager::shutdown()
{
    TRACE("ForceManager::shutdown");
    GLConsole::print("\nShutting down force manager.");
    forces.clear();
    GLConsole::removeCommand("ForceCount");
    GLConsole::removeCommand("ForceCreate");
    GLConsole::removeCommand("ForceDraw");
}

void ForceManager::addForce(int id, float x, float y, float dirX, float dirY, float strength)
{
    TRACE("ForceManager::addForce");
    Force force;
    force.active = true;
    force.id = id;
    force.position = Vector2D(x, y);
    force.direction = Vector2D(dirX, dirY);
    // The direction is stored as a unit vector, so (3, 4) becomes (0.6, 0.8); the strength is kept
    // apart and does not change the arrow's length.
    normalise2D(&force.direction);
    force.strength = strength;
    forces.push_back(force);
}

void ForceManager::debugDraw()
{
    TRACE("ForceManager::debugDraw");
    if (!forceDraw)
        return;
    // Saves the GL state, so disabling blending and texturing here does not reach later drawing;
    // glPopState at the end restores it.
    GLWindow::glPushState();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    GLFont font(GLConsole::getFontTexture());
    for (const Force& force : forces)
    {
        if (force.active)
            glColor3f(0.0f, 1.0f, 0.0f);
        else
            glColor3f(1.0f, 0.0f, 0.0f);
        const Vector2D& pos = force.position;
        const Vector2D& dir = force.direction;
        glPointSize(3.0f);
        glBegin(GL_POINTS);
        glVertex2f(pos.x, pos.y);
        glEnd();
        // The shaft is 32 units along the unit direction, and each head stroke runs 8 units back
        // from the tip, one to each side. For direction (1, 0) at (0, 0) the tip is (32, 0) and
        // the head ends are (24, -8) and (24, 8).
        Vector2D tip = pos + dir * 32.0f;
        Vector2D perp(-dir.y, dir.x);
        Vector2D head1 = tip - (dir + perp) * 8.0f;
        Vector2D head2 = tip - (dir - perp) * 8.0f;
        glLineWidth(1.0f);
        glBegin(GL_LINES);
        glVertex2f(pos.x, pos.y);
        glVertex2f(tip.x, tip.y);
        glVertex2f(tip.x, tip.y);
        glVertex2f(head1.x, head1.y);
        glVertex2f(tip.x, tip.y);
        glVertex2f(head2.x, head2.y);
        glEnd();
        char label[128];
        std::snprintf(label, sizeof label, "Id: %1i , Strenght: %1f", force.id, (double)force.strength);
        font.drawString(label, pos.x, pos.y + 40.0f, 8.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    GLWindow::glPopState();
}

int ForceManager::conCmdForceCount()
{
    TRACE("ForceManager::conCmdForceCount");
    return (int)forces.size();
}

void ForceManager::conCmdForceCreate(std::string args)
{
    TRACE("ForceManager::conCmdForceCreate");
    std::list<std::string> words;
    // Exactly six words are needed, an integer id and then five numbers; all are checked before
    // any is converted, so a bad command adds nothing.
    slSeparateArgs(args, words);
    bool ok = words.size() == 6;
    if (ok)
    {
        auto it = words.begin();
        ok = slStringIsInteger(*it);
        for (++it; ok && it != words.end(); ++it)
            ok = slStringIsNumeric(*it);
    }
    if (!ok)
    {
        GLConsole::print("\nUSAGE: MoveForceCreate ");
        GLConsole::print(" < id : integer >");
        GLConsole::print(" < x : number >");
        GLConsole::print(" < y : number >");
        GLConsole::print(" < dir_x : number >");
        GLConsole::print(" < dir_y : number >");
        GLConsole::print(" < strenght : number >");
        return;
    }
    auto it = words.begin();
    int id = slStringToInt(*it++);
    float x = slStringToFloat(*it++);
    float y = slStringToFloat(*it++);
    float dx = slStringToFloat(*it++);
    float dy = slStringToFloat(*it++);
    float strength = slStringToFloat(*it++);
    // addForce normalises the direction, so dir_x and dir_y may have any length.
    addForce(id, x, y, dx, dy, strength);
}

bool ForceManager::conCmdForceDraw(bool value, bool set)
{
    TRACE("ForceManager::conCmdForceDraw");
    // With set false it only reports the flag; with set true it stores value first and then
    // reports it.
    if (set)
        forceDraw = value;
    return forceDraw;
}
