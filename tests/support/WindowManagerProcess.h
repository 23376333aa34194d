#pragma once
// The window manager that tests/support/with-window-manager started beside
// the test (QUENMERE_WM_PID, QUENMERE_WM_COMMAND): stopped, resumed, killed
// as a crashed manager dies, and started again for the tests that follow.

namespace wmtest
{

// False when the test does not run under with-window-manager.
bool haveManagerProcess();
// SIGSTOP: the manager keeps the root's redirection and its check window
// but answers nothing.
void stopManager();
void resumeManager();
// SIGKILL, then waits until the server has let go of it: its check window
// gone, the root's _NET_SUPPORTING_WM_CHECK still naming it.
bool killManager();
// Starts the manager again (after killManager) and waits until it runs.
bool restartManager();

} // namespace wmtest
