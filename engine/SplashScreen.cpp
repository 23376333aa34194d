/*
 * Runs the loading screen on a second thread. run() swaps in a listener and creates the thread
 * suspended. It then starts the thread and polls every 5 ms until the thread has taken the
 * window's handles and set `ready`; the thread then redraws every 25 ms until `running` goes
 * false. Stopping goes through joinThread(), reached either from stop() on the main thread or from
 * the window's close event. joinThread() clears `running` and deletes the Thread object, whose
 * destructor joins it. The loading thread makes its own shared GL context and releases it before
 * returning.
 */
#include "engine/SplashScreen.h"

#include <GL/gl.h>
#include <pthread.h>

#include <string>

#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLConsole.h"
#include "engine/GLTexture.h"
#include "engine/GLWindow.h"
#include "engine/Thread.h"
#include "engine/Timer.h"
#include "level/LevelObject.h"
#include "platform/PlatformClock.h"
#include "platform/X11Window.h"

std::atomic<bool> SplashScreen::running(false);
std::atomic<bool> SplashScreen::ready(false);
Thread* SplashScreen::thread = nullptr;
GLWindowEventListener* SplashScreen::savedListener = nullptr;
unsigned long SplashScreen::windowHandle = 0;
X11GLContext* SplashScreen::renderingContext = nullptr;
SplashScreen::InputSink SplashScreen::inputSink;
GLTexture* SplashScreen::heldDefaultTexture = nullptr;

namespace
{

// The window the loading thread draws on, remembered at its start.
X11Window* splashWindow = nullptr;

} // namespace

void SplashScreen::run()
{
    TRACE("SplashScreen::run");
    // A second run() while the screen is up does nothing.
    if (running)
        return;
    // The previous listener is kept so that stop() can put it back.
    savedListener = GLWindow::getEventListener();
    GLWindow::setEventListener(&inputSink);
    if (!heldDefaultTexture)
        heldDefaultTexture = new GLTexture();
    running = true;

    thread = new Thread(threadProc);
    if (!thread->valid())
    {
        // Loading goes on without the screen rather than waiting for a
        // thread that will never report.
        delete thread;
        thread = nullptr;
        running = false;
        GLWindow::setEventListener(savedListener);
        savedListener = nullptr;
        delete heldDefaultTexture;
        heldDefaultTexture = nullptr;
        GLConsole::print("\nThe loading screen could not be started");
        return;
    }
    thread->setPriority(0);
    // `ready` is cleared before the thread is resumed, so the wait below cannot pass on a value
    // left over from an earlier run.
    ready = false;
    thread->resume();
    while (!ready)
        platform::sleepMilliseconds(5);
}

void SplashScreen::stop()
{
    TRACE("SplashScreen::stop");
    if (!running)
    {
        // A window closed during loading has already stopped the thread;
        // what is left is to let go of the main thread's texture.
        delete heldDefaultTexture;
        heldDefaultTexture = nullptr;
        return;
    }
    joinThread();
    GLWindow::setEventListener(savedListener);
    savedListener = nullptr;
    delete heldDefaultTexture;
    heldDefaultTexture = nullptr;
}

void SplashScreen::joinThread()
{
    TRACE("SplashScreen::joinThread");
    // Clearing `running` first makes the loop in threadProc leave at its next check, so the join
    // behind the delete ends within about one frame and one 25 ms sleep.
    running = false;
    if (!thread)
        return;
    // The loading thread itself may get here through a crash report closing
    // the window: it cannot wait for itself, and it ends once it returns.
    if (pthread_equal(thread->threadId, pthread_self()))
        return;
    // Deleting the Thread joins it, so after this line the loading thread has released its
    // context.
    delete thread;
    thread = nullptr;
}

void SplashScreen::InputSink::windowClosed()
{
    TRACE("SplashScreen::InputSink::windowClosed");
    // This leaves `running` false, so a later stop() takes its early branch and only frees the
    // texture.
    SplashScreen::joinThread();
}

bool SplashScreen::setupViewport()
{
    TRACE("SplashScreen::setupViewport");
    // Besides being open, the window must still carry the id remembered when the thread started.
    if (!splashWindow || !splashWindow->isOpen() || splashWindow->windowId() != windowHandle)
        return false;
    int width = GLWindow::getClientWidth();
    int height = GLWindow::getClientHeight();
    width = width < 1 ? 1 : (width > 65535 ? 65535 : width);
    height = height < 1 ? 1 : (height > 65535 ? 65535 : height);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With width 800 and height 600, pixel (0,0) maps to (-1, 1) at the top left and (800, 600)
    // maps to (1, -1). The translate centres the area on the origin and the scale fits each side
    // into -1..1 with y flipped.
    glScalef(2.0f / float(width), -2.0f / float(height), 1.0f);
    glTranslatef(-float(width) / 2.0f, -float(height) / 2.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}

void SplashScreen::advanceAnimation(LevelObject& animation, float seconds, float speed)
{
    TRACE("SplashScreen::advanceAnimation");
    animation.frameTime += seconds;
    // Example: at speed 10 the frame moves once more than 0.1 s has gathered. Any time beyond that
    // is dropped, not carried into the next frame.
    if (animation.frameTime > 1.0f / speed)
    {
        ++animation.frame;
        if (animation.frame >= animation.frameCount)
            animation.frame = 0;
        animation.frameTime = 0.0f;
    }
}

unsigned int SplashScreen::threadProc(void*)
{
    TRACE("SplashScreen::threadProc");
    // The main thread waits in run() until `ready`, so the window's handles
    // hold still while they are taken here.
    splashWindow = GLWindow::deviceContext;
    windowHandle = GLWindow::windowHandle;
    renderingContext = splashWindow ? splashWindow->createSharedContext() : nullptr;
    bool haveContext = renderingContext && splashWindow->makeCurrent(renderingContext);

    ConfigFile config("cfg\\splashScreen.cfg");
    GLTexture* background = new GLTexture(config.getVarAsString("splashBackground"));
    float animationX = config.getVarAsFloat("splashAnimationX");
    float animationY = config.getVarAsFloat("splashAnimationY");
    float animationSpeed = config.getVarAsFloat("splashAnimationSpeed");
    // A negative speed would make 1 / speed negative and advance the frame on every draw. The
    // floor instead gives a threshold of a million seconds, which holds the current frame.
    if (animationSpeed <= 0.0f)
        animationSpeed = 0.000001f;
    LevelObject* animation = new LevelObject();
    animation->setTexture(config.getVarAsString("splashAnimation"));
    float shownWidth = config.getVarAsFloat("splashBackgroundW");
    float shownHeight = config.getVarAsFloat("splashBackgroundH");

    // A texture reporting zero size counts as 1 so the divisions below stay finite.
    float textureWidth = background->width > 0 ? float(background->width) : 1.0f;
    float textureHeight = background->height > 0 ? float(background->height) : 1.0f;
    // The coordinates crop a centred region of shownWidth by shownHeight texels. For a 1024-wide
    // texture shown 512 wide, u runs from 0.25 to 0.75; a shown size larger than the texture goes
    // beyond 0..1.
    float u0 = 0.5f - 0.5f * shownWidth / textureWidth;
    float u1 = 0.5f + 0.5f * shownWidth / textureWidth;
    float v0 = 0.5f - 0.5f * shownHeight / textureHeight;
    float v1 = 0.5f + 0.5f * shownHeight / textureHeight;

    Timer timer;
    timer.update();
    ready = true;

    while (running)
    {
        timer.update();
        // Without a context, or once the window is gone, nothing is drawn. The animation still
        // keeps time and the loop still waits for `running` to clear.
        bool drawing = haveContext && setupViewport();
        advanceAnimation(*animation, timer.elapsedSeconds, animationSpeed);
        if (drawing)
        {
            float clientWidth = float(GLWindow::getClientWidth());
            float clientHeight = float(GLWindow::getClientHeight());
            // On top of setupViewport's pixel mapping, this stretches an 800 by 600 layout over
            // the client area. On a 1600 by 1200 client, each layout unit is two pixels.
            glScalef(clientWidth / 800.0f, clientHeight / 600.0f, 1.0f);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_CULL_FACE);
            glDisable(GL_DEPTH_TEST);

            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glBindTexture(GL_TEXTURE_2D, background->texId);
            glBegin(GL_QUADS);
            glTexCoord2f(u0, v0);
            glVertex2f(0.0f, 0.0f);
            glTexCoord2f(u1, v0);
            glVertex2f(800.0f, 0.0f);
            glTexCoord2f(u1, v1);
            glVertex2f(800.0f, 600.0f);
            glTexCoord2f(u0, v1);
            glVertex2f(0.0f, 600.0f);
            glEnd();

            if (animation->frames && animation->frameCount > 0)
            {
                // The frame is held to the last valid index before it is used to pick a texture.
                unsigned int shown = animation->frame;
                if (shown > animation->frameCount - 1)
                    shown = animation->frameCount - 1;
                const GLTexture& sprite = animation->frames[shown];
                float hw = float(sprite.width) * 0.5f;
                float hh = float(sprite.height) * 0.5f;
                glBindTexture(GL_TEXTURE_2D, sprite.texId);
                const float offsets[2] = {1.0f, 0.0f};
                for (int pass = 0; pass < 2; ++pass)
                {
                    // The shadow first, in black, one unit down and right.
                    float shade = pass == 0 ? 0.0f : 1.0f;
                    // The second pass draws the sprite in white at its own place, over the shadow.
                    float d = offsets[pass];
                    glColor4f(shade, shade, shade, 1.0f);
                    glBegin(GL_QUADS);
                    glTexCoord2f(0.0f, 0.0f);
                    glVertex2f(animationX - hw + d, animationY - hh + d);
                    glTexCoord2f(1.0f, 0.0f);
                    glVertex2f(animationX + hw + d, animationY - hh + d);
                    glTexCoord2f(1.0f, 1.0f);
                    glVertex2f(animationX + hw + d, animationY + hh + d);
                    glTexCoord2f(0.0f, 1.0f);
                    glVertex2f(animationX - hw + d, animationY + hh + d);
                    glEnd();
                }
            }
            splashWindow->swapBuffers();
        }
        platform::sleepMilliseconds(25);
    }

    delete background;
    delete animation;
    if (renderingContext)
    {
        // The context is released from this thread before it is deleted.
        splashWindow->makeCurrent(nullptr);
        splashWindow->deleteContext(renderingContext);
        renderingContext = nullptr;
    }
    splashWindow = nullptr;
    return 0;
}
