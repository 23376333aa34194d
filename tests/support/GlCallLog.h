#pragma once
// A log of the fixed-function GL calls a piece of drawing code makes, for
// checking draw order and batching where pixels cannot show them (the binds
// inside a display list, the order of translucent passes).
//
// The test program itself defines the logged GL entry points; the linker
// then binds the game library's calls to these definitions, which note the
// call while logging is on and always forward to the real function of the
// GL library. Include this header with GL_CALL_LOG_DEFINE set in exactly one
// source file of a test program, and plainly everywhere else. The log has no
// lock: log only while a single thread draws (no loading screen running).

#include <GL/gl.h>

#include <string>
#include <vector>

namespace glcalllog
{

struct Call
{
    std::string name;      // "glBindTexture", "glBegin", ...
    unsigned int ints[2];  // enum/name arguments
    float floats[4];       // float arguments
};

// Starts a fresh log; stop() keeps what was logged.
void start();
void stop();
const std::vector<Call>& calls();

// A function run just before each buffer swap (while the finished frame is
// still in the back buffer); null for none.
void beforeSwap(void (*hook)());

// The calls with one of the given names, in order.
inline std::vector<Call> only(const std::vector<std::string>& names)
{
    std::vector<Call> out;
    for (const Call& c : calls())
        for (const std::string& n : names)
            if (c.name == n)
            {
                out.push_back(c);
                break;
            }
    return out;
}

} // namespace glcalllog

#ifdef GL_CALL_LOG_DEFINE

#include <dlfcn.h>

#include <cstdlib>
#include <cstdio>

namespace glcalllog
{

namespace detail
{

inline std::vector<Call>& log()
{
    static std::vector<Call> entries;
    return entries;
}

inline void (*&swapHook())()
{
    static void (*hook)() = nullptr;
    return hook;
}

inline bool& on()
{
    static bool logging = false;
    return logging;
}

inline void note(const char* name, unsigned a = 0, unsigned b = 0, float f0 = 0, float f1 = 0, float f2 = 0,
                 float f3 = 0)
{
    if (!on())
        return;
    Call c;
    c.name = name;
    c.ints[0] = a;
    c.ints[1] = b;
    c.floats[0] = f0;
    c.floats[1] = f1;
    c.floats[2] = f2;
    c.floats[3] = f3;
    log().push_back(c);
}

template <typename F> F real(const char* name)
{
    void* f = dlsym(RTLD_NEXT, name);
    if (!f)
    {
        std::fprintf(stderr, "GL call log: no %s in the GL library\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

} // namespace detail

void start()
{
    detail::log().clear();
    detail::on() = true;
}

void stop()
{
    detail::on() = false;
}

const std::vector<Call>& calls()
{
    return detail::log();
}

void beforeSwap(void (*hook)())
{
    detail::swapHook() = hook;
}

} // namespace glcalllog

#define GL_CALL_LOG_FORWARD(ret, name, params, args, ...)                                                          \
    extern "C" ret name params                                                                                     \
    {                                                                                                              \
        glcalllog::detail::note(#name, __VA_ARGS__);                                                               \
        typedef ret(*Fn) params;                                                                                   \
        static Fn f = glcalllog::detail::real<Fn>(#name);                                                         \
        return f args;                                                                                             \
    }

GL_CALL_LOG_FORWARD(void, glBindTexture, (GLenum target, GLuint texture), (target, texture), target, texture)
GL_CALL_LOG_FORWARD(void, glBegin, (GLenum mode), (mode), mode)
GL_CALL_LOG_FORWARD(void, glEnd, (void), (), 0)
GL_CALL_LOG_FORWARD(void, glNewList, (GLuint list, GLenum mode), (list, mode), list, mode)
GL_CALL_LOG_FORWARD(void, glEndList, (void), (), 0)
GL_CALL_LOG_FORWARD(void, glCallList, (GLuint list), (list), list)
GL_CALL_LOG_FORWARD(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t), 0, 0, s, t)
GL_CALL_LOG_FORWARD(void, glVertex2f, (GLfloat x, GLfloat y), (x, y), 0, 0, x, y)
GL_CALL_LOG_FORWARD(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), 0, 0, x, y, z)
GL_CALL_LOG_FORWARD(void, glColor3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b), 0, 0, r, g, b, 1.0f)
GL_CALL_LOG_FORWARD(void, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a), 0, 0, r, g, b, a)
GL_CALL_LOG_FORWARD(void, glLineWidth, (GLfloat width), (width), 0, 0, width)
GL_CALL_LOG_FORWARD(void, glPointSize, (GLfloat size), (size), 0, 0, size)
GL_CALL_LOG_FORWARD(void, glEnable, (GLenum cap), (cap), cap)
GL_CALL_LOG_FORWARD(void, glDisable, (GLenum cap), (cap), cap)
GL_CALL_LOG_FORWARD(void, glBlendFunc, (GLenum s, GLenum d), (s, d), s, d)

#undef GL_CALL_LOG_FORWARD

// Declared with Xlib's own types spelled out (Display is struct _XDisplay,
// GLXDrawable an XID), so that no X11 macro reaches the test sources.
struct _XDisplay;
extern "C" void glXSwapBuffers(struct _XDisplay* display, unsigned long drawable)
{
    if (glcalllog::detail::swapHook())
        glcalllog::detail::swapHook()();
    typedef void (*Fn)(struct _XDisplay*, unsigned long);
    static Fn f = glcalllog::detail::real<Fn>("glXSwapBuffers");
    f(display, drawable);
}

#endif
