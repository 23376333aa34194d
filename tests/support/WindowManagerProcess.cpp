/*
 * Controls an external window manager whose pid and command come from the environment. Signals
 * stop, resume and kill it, and restartManager forks the command again and records the new pid.
 * killManager and restartManager then poll managerChecksOut on a fresh connection until the server
 * shows the manager gone or running.
 */
#include "WindowManagerProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/Waiting.h"

namespace wmtest
{

namespace
{

pid_t managerPid()
{
    const char* text = std::getenv("QUENMERE_WM_PID");
    // atoi gives 0 for text that is not a number, so an unset or malformed variable means no
    // manager.
    return text ? pid_t(std::atoi(text)) : 0;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    // Swallows errors such as BadWindow when the named window has already been destroyed.
    return 0;
}

// The window the root's _NET_SUPPORTING_WM_CHECK names, and whether that
// window still exists and names itself.
bool managerChecksOut(Window& named)
{
    named = 0;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XErrorHandler old = XSetErrorHandler(ignoreErrors);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    auto read = [&](Window holder) {
        Window value = 0;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, holder, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
                Success &&
            data && items == 1)
            value = Window(reinterpret_cast<long*>(data)[0]);
        if (data)
            XFree(data);
        return value;
    };
    named = read(DefaultRootWindow(d));
    // Running means the root names a window and that window names itself.
    const bool alive = named != 0 && read(named) == named;
    // Makes any error from these reads arrive while ignoreErrors is still installed.
    XSync(d, False);
    XSetErrorHandler(old);
    XCloseDisplay(d);
    return alive;
}

bool waitFor(bool alive)
{
    return gltest::waitUntil(
        [&] {
            Window named = 0;
            // Gone means the check fails while the root still names a window. A killed manager
            // cannot remove the property, so this waits for the window's destruction.
            return managerChecksOut(named) == alive && (alive || named != 0);
        },
        gltest::patienceMs, 20);
}

} // namespace

bool haveManagerProcess()
{
    return managerPid() > 0 && std::getenv("QUENMERE_WM_COMMAND");
}

void stopManager()
{
    if (managerPid() > 0)
        kill(managerPid(), SIGSTOP);
}

void resumeManager()
{
    if (managerPid() > 0)
        kill(managerPid(), SIGCONT);
}

bool killManager()
{
    const pid_t pid = managerPid();
    if (pid <= 0)
        return false;
    // WNOHANG returns at once: a child that has already exited is reaped, and anything else is
    // left alone.
    kill(pid, SIGKILL);
    // Started by this test (restartManager): reap it.
    waitpid(pid, nullptr, WNOHANG);
    return waitFor(false);
}

bool restartManager()
{
    const char* command = std::getenv("QUENMERE_WM_COMMAND");
    if (!command)
        return false;
    const pid_t pid = fork();
    if (pid == 0)
    {
        setsid();
        // Running the command through sh lets it carry arguments, and exec replaces the shell so
        // the pid is the manager's own. Its output is discarded.
        execl("/bin/sh", "sh", "-c", (std::string("exec ") + command + " >/dev/null 2>&1").c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails.
        _exit(127);
    }
    if (pid < 0)
        return false;
    // Later calls signal the new process through this variable.
    setenv("QUENMERE_WM_PID", std::to_string(pid).c_str(), 1);
    return waitFor(true);
}

} // namespace wmtest
