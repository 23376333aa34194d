#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The size query on a window that another client has destroyed fails; the GL
// libraries read its answers all the same, so the query they find by name in
// this program (as a library loaded later does) answers zeros, not whatever
// its caller's variables held.
TEST(X11Connection, AFailedGeometryQueryAnswersZerosToTheGlLibraries)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "no X display";
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 20, 320, 240, 0, 0, 0);
    XSync(display, False);

    using Query = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*, unsigned int*,
                             unsigned int*);
    const Query byName = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, "XGetGeometry"));
    ASSERT_NE(byName, nullptr);

    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    ASSERT_TRUE(byName(display, window, &root, &x, &y, &width, &height, &border, &depth));
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);

    root = 0x5eed;
    x = y = 77777;
    width = height = border = depth = 0xDEADBEEFu;
    EXPECT_FALSE(byName(display, window, &root, &x, &y, &width, &height, &border, &depth));
    EXPECT_EQ(root, 0u);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
    EXPECT_EQ(border, 0u);
    EXPECT_EQ(depth, 0u);

    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

} // namespace
