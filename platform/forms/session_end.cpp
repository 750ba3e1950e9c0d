// The end of a program from outside: SIGTERM and SIGHUP, the desktop
// session's end (the session manager asks the program to commit its data),
// and a lost connection to the display. The program's handler saves what a
// close would save, without asking; after a signal or a lost display the
// process ends with status 0.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/forms/forms.h"
#include "platform/forms/runtime_p.h"
#include "platform/system/instances.h"

namespace forms {
namespace {

std::function<void(EndReason)> g_handler;
int g_signalPipe[2] = {-1, -1};
bool g_handling = false; // the handler is running: a second ending waits for it

extern "C" void OnEndSignal(int signo) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    if (g_signalPipe[1] >= 0) {
        // Nothing to do if it fails: a full pipe already holds a wake-up.
        [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    }
    errno = saved;
}

// What a normal exit does, then the end: nothing else runs (a modal loop the
// signal arrived in would otherwise go on).
[[noreturn]] void EndNow() {
    platform::WithdrawAllTopLevelWindows();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

void RunHandler(EndReason reason) {
    if (g_handling || !g_handler)
        return;
    g_handling = true;
    g_handler(reason);
    g_handling = false;
}

// exit() called while the event loop runs: the window system's connection
// broke (the toolkit ends the process then). The forms are still in memory.
void OnExitDuringRun() {
    if (!detail::EventLoopRunning() || !g_handler || g_handling)
        return;
    RunHandler(EndReason::DisplayLost);
    EndNow();
}

void InstallSignals() {
    if (g_signalPipe[0] >= 0)
        return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier =
        new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        unsigned char byte = 0, signo = 0;
        while (::read(g_signalPipe[0], &byte, 1) == 1)
            signo = byte;
        if (!g_handler) { // nothing to save: the signal's own ending
            ::signal(signo, SIG_DFL);
            ::raise(signo);
            return;
        }
        RunHandler(EndReason::Signal);
        EndNow();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

} // namespace

void OnEndFromOutside(std::function<void(EndReason)> handler) {
    g_handler = std::move(handler);
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    InstallSignals();
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The data is committed here; the session manager ends the program
        // afterwards (or the user cancels the logout and goes on working).
        QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                         [](QSessionManager &) { RunHandler(EndReason::Session); });
    }
    std::atexit(OnExitDuringRun);
}

void EndSessionForTest() {
    RunHandler(EndReason::Session);
}

} // namespace forms
