// Timers over QTimer. WM_TIMER is not queued up: a timer that comes due again
// before its message was handled still gives one message, as on the original.
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <map>

#include "platform/windows/window_private.h"

namespace platform::windows_internal {

namespace {

// One entry per running timer, keyed by window and id. The QTimer is a child of the dispatcher,
// and Remove retires it together with the entry.
struct Timer {
    QTimer *qtimer;
    TIMERPROC callback;
    UINT milliseconds;
};

using TimerKey = std::pair<HWND, UINT_PTR>;
std::map<TimerKey, Timer> &Timers() {
    static std::map<TimerKey, Timer> timers;
    return timers;
}
UINT_PTR nextWindowlessId = 0x7F00;

// Counts milliseconds from the first call, not from the start of the system or the program.
DWORD TickCount() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<DWORD>(clock.elapsed());
}

// The timer is looked up afresh, so a timeout for one already removed does nothing. The callback
// is copied out first because it may kill its own timer, which erases the entry; the iterator must
// not be used after the call.
void Deliver(HWND window, UINT_PTR id) {
    auto it = Timers().find({window, id});
    if (it == Timers().end())
        return;
    TIMERPROC callback = it->second.callback;
    if (callback != nullptr)
        callback(window, WM_TIMER, id, TickCount());
    else
        SendMessage(window, WM_TIMER, id, 0);
}

void Remove(std::map<TimerKey, Timer>::iterator it) {
    it->second.qtimer->stop();
    it->second.qtimer->deleteLater(); // may be inside its own timeout
    Timers().erase(it);
}

} // namespace

void ForgetTimers(HWND window) {
    for (auto it = Timers().begin(); it != Timers().end();) {
        // Taken before Remove, which erases the entry and makes its iterator invalid.
        auto next = std::next(it);
        if (it->first.first == window)
            Remove(it);
        it = next;
    }
}

} // namespace platform::windows_internal

using namespace platform::windows_internal;

// Setting an existing window and id again reuses its QTimer, replaces callback and period, and
// starts the wait anew.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback) {
    if (window != nullptr && Find(window) == nullptr)
        return 0;
    if (window == nullptr) {
        if (callback == nullptr)
            return 0;
        // A timer without a window ignores the caller's id and gets a new one, which the caller
        // needs for KillTimer.
        id = nextWindowlessId++;
    }
    QObject *dispatcher = Dispatcher();
    auto it = Timers().find({window, id});
    if (it == Timers().end()) {
        auto *qtimer = new QTimer(dispatcher);
        // Captures only the key, never the entry, so it holds nothing that Remove could leave
        // dangling.
        QObject::connect(qtimer, &QTimer::timeout, dispatcher,
                         [window, id] { Deliver(window, id); });
        it = Timers().emplace(TimerKey{window, id}, Timer{qtimer, callback, milliseconds}).first;
    }
    it->second.callback = callback;
    it->second.milliseconds = milliseconds;
    // A period of 0 is raised to 1, since a QTimer of 0 fires on every pass of the event loop.
    it->second.qtimer->start(static_cast<int>(std::max<UINT>(milliseconds, 1)));
    // 0 means failure, so a window's timer with id 0 reports 1; it is still stored under 0, and
    // KillTimer needs that 0.
    return window != nullptr ? (id != 0 ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    auto it = Timers().find({window, id});
    if (it == Timers().end())
        return FALSE;
    Remove(it);
    return TRUE;
}

namespace platform {

// Gives the period as requested, so 0 stays 0 although the QTimer runs with 1.
bool TimerExists(HWND window, UINT_PTR id, UINT *milliseconds) {
    auto it = windows_internal::Timers().find({window, id});
    if (it == windows_internal::Timers().end())
        return false;
    if (milliseconds != nullptr)
        *milliseconds = it->second.milliseconds;
    return true;
}

// Delivers at once and leaves the QTimer's own schedule alone.
bool FireTimerForTest(HWND window, UINT_PTR id) {
    if (!TimerExists(window, id))
        return false;
    windows_internal::Deliver(window, id);
    return true;
}

} // namespace platform
