// The application object and the message loop over Qt. Everything runs on the one
// GUI thread, one message at a time.
#pragma once

#include "platform/types.h"

namespace platform {

// Whether a window system can be reached (or an off-screen platform is chosen).
// On false, *reason (when given) receives a Japanese explanation.
PLATFORM_API bool DisplayAvailable(const char **reason = nullptr);

// Starts the application for a program's main(). Without a display it writes a
// Japanese message to stderr and returns false; the program should then exit with
// a non-zero status rather than let the window system abort it.
PLATFORM_API bool InitApplication(int &argc, char **argv);

// Starts the application on demand (libraries, tests). Without a display it writes
// the same message and ends the process with status 1.
PLATFORM_API void EnsureApplication();

// Runs the message loop until PostQuitMessage; returns the exit code given there.
PLATFORM_API int RunMessageLoop();

// Delivers everything pending now: posted messages, Qt events, pending paints.
// Timers fire only when due; tests fire them with FireTimerForTest.
PLATFORM_API void PumpMessages();

} // namespace platform

PLATFORM_API void PostQuitMessage(int exitCode);
