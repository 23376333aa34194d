/*
 * Opens an AVI file through platform::AviReader and decodes its frames one at a time into a single
 * power-of-two RGB texture. play() advances through the frames as timer time gathers, and draw()
 * shows the current frame as a centred quad at the full window height. stream and frameGetter
 * point at the same reader, and frameGetter is only set once the decoder has opened. close() is
 * the one place that releases the reader and the texture and resets the counters, so afterwards
 * loaded() is false and isFinished() is true.
 */
#include "engine/GLAviPlayer.h"

#include <GL/gl.h>

#include "engine/CallTrace.h"
#include "engine/GLConsole.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "platform/AviReader.h"

GLAviPlayer::GLAviPlayer()
    : frame(0), accumulatedTime(0), frameCount(0), frameDuration(0), textureId(0), textureWidth(0),
      textureHeight(0), stream(nullptr), streamInfo{0, 0, 0, 0}, frameGetter(nullptr)
{
    TRACE("GLAviPlayer::GLAviPlayer");
    timer.reset();
}

GLAviPlayer::GLAviPlayer(const std::string& fileName)
    : frame(0), accumulatedTime(0), frameCount(0), frameDuration(0), textureId(0), textureWidth(0),
      textureHeight(0), stream(nullptr), streamInfo{0, 0, 0, 0}, frameGetter(nullptr)
{
    TRACE("GLAviPlayer::GLAviPlayer");
    timer.reset();
    open(fileName);
}

GLAviPlayer::~GLAviPlayer()
{
    TRACE("GLAviPlayer::~GLAviPlayer");
    close();
}

void GLAviPlayer::open(const std::string& fileName)
{
    TRACE("GLAviPlayer::open");
    // Reopening first releases the previous reader and texture, so one player can be used for
    // several files in turn.
    close();
    bool ok = false;
    stream = new platform::AviReader();
    // The reader refuses sizes above its limit before anything is sized by
    // them, so the texture below stays within reach.
    if (stream->openStream(fileName))
    {
        streamInfo.left = 0;
        streamInfo.top = 0;
        streamInfo.right = stream->width();
        streamInfo.bottom = stream->height();
        int32_t w = streamInfo.right - streamInfo.left;
        int32_t h = streamInfo.bottom - streamInfo.top;
        // Both sides must be at least one pixel; a zero height would also divide by zero in
        // draw()'s aspect ratio.
        if (w > 0 && h >= 1)
        {
            // Each side is rounded up to a power of two: a 320 by 240 video gets a 512 by 256
            // texture, with the frame in its first 320 columns and 240 rows.
            textureWidth = nextPowerOfTwo(uint32_t(w));
            textureHeight = nextPowerOfTwo(uint32_t(h));
            // The whole texture starts black, so the texels outside the frame are defined even
            // though frame uploads never touch them.
            std::vector<uint8_t> black(size_t(textureWidth) * textureHeight * 3, 0);
            glGenTextures(1, &textureId);
            glBindTexture(GL_TEXTURE_2D, textureId);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            // RGB rows are 3 bytes per pixel, so their length need not be a multiple of the
            // default 4-byte unpack alignment.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(textureWidth), GLsizei(textureHeight), 0, GL_RGB,
                         GL_UNSIGNED_BYTE, black.data());

            uint64_t length = stream->frameCount();
            // The stream needs between 1 and 65535 frames. A zero frame duration is refused below,
            // because it would let play() move on after any elapsed time.
            if (length >= 1 && length <= 65535)
            {
                frameCount = uint32_t(length);
                frameDuration = stream->frameDurationMs();
                if (frameDuration != 0 && stream->openDecoder())
                {
                    // loaded() needs frameGetter, so this must be set before getAviFrame(0), or
                    // that call would return without decoding.
                    frameGetter = stream;
                    getAviFrame(0);
                    // Restarting the timer after the first decode keeps the decode time from
                    // counting towards the first frame's display time.
                    timer.reset();
                    // A first frame that cannot be decoded has closed the
                    // player; that is a file that cannot be played either.
                    ok = loaded();
                }
            }
        }
    }
    if (!ok)
    {
        GLConsole::print("\nUnable to open AVI file '");
        GLConsole::print(fileName.c_str());
        GLConsole::print("'");
        close();
    }
}

void GLAviPlayer::close()
{
    TRACE("GLAviPlayer::close");
    // The decoder is closed before its reader is deleted, because frameGetter and stream are the
    // same object.
    if (frameGetter)
    {
        frameGetter->closeDecoder();
        frameGetter = nullptr;
    }
    if (stream)
    {
        delete stream;
        stream = nullptr;
    }
    if (textureId)
    {
        glDeleteTextures(1, &textureId);
        textureId = 0;
    }
    // With frameCount at zero, isFinished() reports true even before it checks loaded().
    frame = 0;
    accumulatedTime = 0;
    frameCount = 0;
}

bool GLAviPlayer::loaded()
{
    TRACE("GLAviPlayer::loaded");
    return stream != nullptr && frameGetter != nullptr;
}

bool GLAviPlayer::isFinished()
{
    TRACE("GLAviPlayer::isFinished");
    return frame >= frameCount || !loaded();
}

void GLAviPlayer::getAviFrame(uint32_t index)
{
    TRACE("GLAviPlayer::getAviFrame");
    if (!loaded())
        return;
    if (!frameGetter->readFrame(index, framePixels))
    {
        close();
        return;
    }
    // Only the frame's own w by h region is replaced; the rest of the power-of-two texture stays
    // black.
    GLsizei w = GLsizei(streamInfo.right - streamInfo.left);
    GLsizei h = GLsizei(streamInfo.bottom - streamInfo.top);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureId);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Rows as the reader gives them: bottom row first, so texture row 0 is
    // the bottom of the picture (draw() turns it upright).
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGR, GL_UNSIGNED_BYTE, framePixels.data());
}

void GLAviPlayer::rewind()
{
    TRACE("GLAviPlayer::rewind");
    if (!loaded())
        return;
    // Frame 0 is decoded before the counters are reset; if the decode fails, the player has
    // already closed and stays empty.
    getAviFrame(0);
    frame = 0;
    accumulatedTime = 0;
    timer.reset();
}

void GLAviPlayer::play()
{
    TRACE("GLAviPlayer::play");
    if (!loaded() || frame >= frameCount)
        return;
    timer.update();
    // Whole milliseconds straight from the clock: the same value as the
    // timer's seconds times 1000, without the float's rounding.
    uint32_t t = accumulatedTime + timer.elapsedMilliseconds;
    // For example, with a 40 ms duration, 30 ms gathered and 15 ms elapsed, t is 45, so the frame
    // advances and the count restarts at 0. With only 5 ms elapsed, 35 is stored and the frame
    // stays.
    if (t > frameDuration)
    {
        accumulatedTime = 0;
        ++frame;
        // Past the last frame nothing more is decoded, so the last picture stays in the texture
        // while isFinished() turns true.
        if (frame < frameCount)
            getAviFrame(frame);
    }
    else
    {
        accumulatedTime = t;
    }
}

void GLAviPlayer::draw()
{
    TRACE("GLAviPlayer::draw");
    if (!loaded())
        return;
    GLWindow::glBeginDraw2d();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, textureId);
    GLWindow::clearScreen(0.0f, 0.0f, 0.0f);

    float w = float(streamInfo.right - streamInfo.left);
    float h = float(streamInfo.bottom - streamInfo.top);
    // u and v are the share of the texture the frame covers: 320/512 = 0.625 and 240/256 = 0.9375
    // for the example above.
    float u = w / float(textureWidth);
    float v = h / float(textureHeight);
    float clientWidth = float(GLWindow::getClientWidth());
    float clientHeight = float(GLWindow::getClientHeight());
    // The width follows from the client height and the video's aspect ratio. A 768-pixel-high
    // client with a 320 by 240 video gives 1024; a wider result than the client reaches past both
    // edges equally.
    float drawnWidth = clientHeight * w / h;
    float left = clientWidth * 0.5f - drawnWidth * 0.5f;
    float right = clientWidth * 0.5f + drawnWidth * 0.5f;

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, v);
    glVertex2f(left, 0.0f);
    glTexCoord2f(u, v);
    glVertex2f(right, 0.0f);
    glTexCoord2f(u, 0.0f);
    glVertex2f(right, clientHeight);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, clientHeight);
    glEnd();

    GLWindow::swapBuffers();
}
