// The GL call log's entry points for the widget tests (defined once per test
// program). Without a window no context is current, so the calls reach the
// GL library's no-op dispatch and only the log sees them.
#define GL_CALL_LOG_DEFINE
#include "support/GlCallLog.h"
