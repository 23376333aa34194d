#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include "support/AudioFixtures.h"
#include "engine/GLConsole.h"
#include "engine/GLWindow.h"
#include "engine/SplashScreen.h"
#include "engine/Thread.h"
#include "level/LevelObject.h"

namespace
{

struct CountingListener : GLWindowEventListener
{
    int keys = 0;
    void keyboardPressed(unsigned) override { ++keys; }
};

// Frames shown after each drawing for a run of drawings every `stepMs`.
std::vector<unsigned> framesShown(unsigned frameCount, float speed, int stepMs, int drawings)
{
    LevelObject animation;
    animation.frameCount = frameCount;
    std::vector<unsigned> shown;
    for (int i = 0; i < drawings; ++i)
    {
        SplashScreen::advanceAnimation(animation, float(stepMs) * 0.001f, speed);
        shown.push_back(animation.frame);
    }
    return shown;
}

TEST(SplashScreenAnimation, ANewFrameAtTheFirstDrawingAfterEachPeriodAndWrapsToFrameZero)
{
    // 10 frames a second drawn every 30 ms: 0.03, 0.06, 0.09, 0.12 > 0.1.
    EXPECT_EQ((std::vector<unsigned>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0}), framesShown(3, 10.0f, 30, 12));
    // Whatever time has passed, one frame at most per drawing.
    EXPECT_EQ((std::vector<unsigned>{1, 2, 0, 1}), framesShown(3, 10.0f, 1000, 4));
    // A single frame stays at 0.
    EXPECT_EQ((std::vector<unsigned>{0, 0, 0, 0}), framesShown(1, 10.0f, 1000, 4));
    // The speed that stands for "no speed" stands still.
    EXPECT_EQ((std::vector<unsigned>{0, 0, 0}), framesShown(4, 0.000001f, 1000, 3));
}

TEST(SplashScreenAnimation, TheTimeAboveThePeriodIsDropped)
{
    LevelObject animation;
    animation.frameCount = 5;
    SplashScreen::advanceAnimation(animation, 0.25f, 10.0f);
    EXPECT_EQ(1u, animation.frame);
    EXPECT_EQ(0.0f, animation.frameTime);
    SplashScreen::advanceAnimation(animation, 0.05f, 10.0f);
    EXPECT_EQ(1u, animation.frame);
    EXPECT_FLOAT_EQ(0.05f, animation.frameTime);
}

// Without a window the thread has nothing to draw on, but the protocol is the
// same: run waits for ready, input goes nowhere, stop restores the listener.
class SplashScreenNoWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.enter();
        GLWindow::setEventListener(&listener);
    }
    void TearDown() override
    {
        SplashScreen::stop();
        GLWindow::setEventListener(nullptr);
    }

    audiotest::TemporaryFolder folder;
    CountingListener listener;
};

TEST_F(SplashScreenNoWindowTest, RunDetachesTheListenerAndStopRestoresIt)
{
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        SplashScreen::run();
        EXPECT_TRUE(SplashScreen::running);
        EXPECT_TRUE(SplashScreen::ready);
        ASSERT_NE(nullptr, SplashScreen::thread);
        EXPECT_NE(&listener, GLWindow::getEventListener());
        GLWindowEventListener* during = GLWindow::getEventListener();
        if (during)
            during->keyboardPressed(65);
        SplashScreen::stop();
        EXPECT_FALSE(SplashScreen::running);
        EXPECT_EQ(nullptr, SplashScreen::thread);
        EXPECT_EQ(&listener, GLWindow::getEventListener());
    }
    EXPECT_EQ(0, listener.keys);
}

TEST_F(SplashScreenNoWindowTest, ASecondRunStartsNoThreadAndStopWithoutRunDoesNothing)
{
    SplashScreen::stop();
    EXPECT_EQ(&listener, GLWindow::getEventListener());
    EXPECT_EQ(nullptr, SplashScreen::thread);

    SplashScreen::run();
    Thread* first = SplashScreen::thread;
    GLWindowEventListener* during = GLWindow::getEventListener();
    SplashScreen::run();
    EXPECT_EQ(first, SplashScreen::thread);
    EXPECT_EQ(during, GLWindow::getEventListener());
    SplashScreen::stop();
    EXPECT_EQ(&listener, GLWindow::getEventListener());
    SplashScreen::stop();
    EXPECT_EQ(&listener, GLWindow::getEventListener());
}

#if defined(__SANITIZE_ADDRESS__)
#define QUENMERE_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENMERE_NO_MEMORY_LIMIT 1
#endif
#endif

// When the system gives no thread, loading goes on without the screen
// instead of waiting for a ready flag that never comes.
TEST_F(SplashScreenNoWindowTest, WithoutAThreadRunReturnsAndLoadingGoesOn)
{
#ifdef QUENMERE_NO_MEMORY_LIMIT
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(10);
            // Too little address space for a new thread's stack.
            struct rlimit limit;
            getrlimit(RLIMIT_AS, &limit);
            FILE* status = fopen("/proc/self/statm", "r");
            unsigned long pages = 0;
            if (!status || fscanf(status, "%lu", &pages) != 1)
                _exit(3);
            fclose(status);
            limit.rlim_cur = pages * unsigned(sysconf(_SC_PAGESIZE)) + 1024 * 1024;
            setrlimit(RLIMIT_AS, &limit);
            GLConsole::clear();
            SplashScreen::run();
            bool clean = !SplashScreen::running && SplashScreen::thread == nullptr &&
                         GLWindow::getEventListener() == &listener;
            _exit(clean ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
