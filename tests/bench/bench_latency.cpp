// Key press to last repaint of velmarl beside a plain Qt program with the same
// window (plain_month_window), both running under one Xvfb of the benchmark's
// own. Keys are pressed through XTest; every repaint on the screen is seen
// through XDamage, and a gesture ends at the last repaint before the screen has
// been quiet for kQuietMs. The two programs take turns gesture by gesture
// (interleaved), and the medians are printed side by side. Then velmarl's
// search window alone: a key press in its text box while a search of 100 years
// fills the results (the time to the box's first repaint), and the program's
// resident memory before the window opens, while it shows the results and
// after it is closed, beside a plain Qt search program (plain_search_window)
// showing the same hits of the same search. YEARS of entries: 100 unless told.
//   bench_latency [RUNS [YEARS]]
// The program's headers first: X11's macros (None, Status) would otherwise
// rewrite them.
#include "tests/bench/bench_diary.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1000, kHeight = 720; // each program's window, in pixels
constexpr int kQuietMs = 250;
constexpr int kTimeoutMs = 5000;
constexpr int kSearchPauseMs = 300; // the search window's pause after typing

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

constexpr int kLastYear = 1996;

// Years of a full diary up to kLastYear (every day holds "10:00", so "1" finds
// a line a day), a short to-do list, and the window's place.
struct Place {
    bench::DiaryPlace diary{"qmx-latency",
                            "[VELMARL]\r\nTop=0\r\nLeft=0\r\nWidth=" + std::to_string(kWidth * 15) +
                                "\r\nHeight=" + std::to_string(kHeight * 15) + "\r\n"};
    long days = 0; // and so the lines "10" finds
    explicit Place(int years) {
        bench::WriteMonths(diary.Data(), kLastYear - years + 1, kLastYear);
        for (int y = kLastYear - years + 1; y <= kLastYear; ++y)
            for (int m = 1; m <= 12; ++m)
                days += velmarl::DaysOfMonth(y, m);
        bench::WriteCp932(diary.Todo(), "買い物\r\n牛乳\r\n");
    }
};

pid_t Spawn(const std::vector<std::string> &command, const std::vector<std::string> &env) {
    bench::ChildOptions options;
    options.environment = env;
    return bench::Spawn(command, options);
}

void Stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// An Xvfb on a display number it picks itself.
struct Server {
    pid_t pid = -1;
    std::string display;
    Server() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "2100x800x24",
                     "-nolisten", "tcp"},
                    {});
        close(fds[1]);
        // Xvfb writes the display number and a line break once it listens.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display = ":" + number;
    }
    ~Server() { Stop(pid); }
};

class XScreen {
public:
    explicit XScreen(const std::string &name) : display_(XOpenDisplay(name.c_str())) {
        if (display_ == nullptr)
            return;
        int error = 0, major = 0, minor = 0, eventBase = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error) ||
            !XTestQueryExtension(display_, &eventBase, &error, &major, &minor)) {
            XCloseDisplay(display_);
            display_ = nullptr;
            return;
        }
        root_ = DefaultRootWindow(display_);
        damage_ = XDamageCreate(display_, root_, XDamageReportRawRectangles);
        XSync(display_, False);
    }
    ~XScreen() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    bool Ok() const { return display_ != nullptr; }

    // The largest mapped top-level window of a process (other than except).
    Window WindowOf(pid_t pid, Window except = 0) {
        const Atom wmPid = XInternAtom(display_, "_NET_WM_PID", False);
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window best = 0;
        long bestArea = 0;
        if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(display_, children[i], wmPid, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                data != nullptr) {
                const long owner = items > 0 ? *reinterpret_cast<long *>(data) : 0;
                XFree(data);
                const long area = static_cast<long>(a.width) * a.height;
                if (owner == pid && children[i] != except && area > bestArea) {
                    best = children[i];
                    bestArea = area;
                }
            }
        }
        if (children != nullptr)
            XFree(children);
        return best;
    }

    Window WaitForWindow(pid_t pid, Window except = 0) {
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end) {
            if (Window w = WindowOf(pid, except))
                return w;
            usleep(20000);
        }
        return 0;
    }

    void Move(Window w, int x, int y) {
        XMoveWindow(display_, w, x, y);
        XSync(display_, False);
    }

    // A window's place on the screen.
    XRectangle Geometry(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(display_, w, &a);
        return {static_cast<short>(a.x), static_cast<short>(a.y),
                static_cast<unsigned short>(a.width), static_cast<unsigned short>(a.height)};
    }

    // Asks the window to close, as a window manager's close button does.
    void Close(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XSync(display_, False);
    }

    // A key pressed and released, waiting for nothing.
    void Tap(KeySym key) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        XFlush(display_);
    }

    // A key pressed while the screen keeps changing elsewhere: the time to the
    // first repaint within region, or nothing when there was none.
    std::optional<double> PressIn(KeySym key, XRectangle region) {
        // What was drawn before the press is not its repaint.
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
        const auto pressed = Clock::now();
        Tap(key);
        const auto end = pressed + std::chrono::milliseconds(kTimeoutMs);
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type != damageEvent_ + XDamageNotify)
                    continue;
                const XRectangle &a = reinterpret_cast<XDamageNotifyEvent &>(event).area;
                if (a.x < region.x + region.width && region.x < a.x + a.width &&
                    a.y < region.y + region.height && region.y < a.y + a.height)
                    return Ms(Clock::now() - pressed);
            }
            if (Clock::now() >= end)
                return std::nullopt;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, 5);
        }
    }

    void Focus(Window w) {
        XRaiseWindow(display_, w);
        XSetInputFocus(display_, w, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // Reads damage until the screen has been quiet for quietMs; the time of
    // the last damage seen, if any.
    std::optional<Clock::time_point> Settle(int quietMs, int timeoutMs = kTimeoutMs) {
        std::optional<Clock::time_point> last;
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        auto quietUntil = Clock::now() + std::chrono::milliseconds(quietMs);
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == damageEvent_ + XDamageNotify) {
                    last = Clock::now();
                    quietUntil = *last + std::chrono::milliseconds(quietMs);
                }
            }
            const auto now = Clock::now();
            if (now >= quietUntil || now >= end)
                return last;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            const auto wait = std::min(quietUntil, end) - now;
            poll(&fd, 1,
                 static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        }
    }

    // A key (with Control when asked) pressed and released; the time from the
    // press to the last repaint it caused, or nothing when nothing was drawn.
    std::optional<double> Press(KeySym key, bool control) {
        Settle(kQuietMs);
        const KeyCode ctrl = XKeysymToKeycode(display_, XK_Control_L);
        const KeyCode code = XKeysymToKeycode(display_, key);
        if (control) {
            XTestFakeKeyEvent(display_, ctrl, True, 0);
            XSync(display_, False);
            Settle(50);
        }
        const auto pressed = Clock::now();
        XTestFakeKeyEvent(display_, code, True, 0);
        XFlush(display_);
        XTestFakeKeyEvent(display_, code, False, 0);
        if (control)
            XTestFakeKeyEvent(display_, ctrl, False, 0);
        XFlush(display_);
        const auto last = Settle(kQuietMs);
        if (!last)
            return std::nullopt;
        return Ms(*last - pressed);
    }

private:
    Display *display_ = nullptr;
    Window root_ = 0;
    Damage damage_ = 0;
    int damageEvent_ = 0;
};

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// QMX_BENCH_VELMARL names another velmarl to measure (an older build, say).
std::string Velmarl() {
    const char *other = std::getenv("QMX_BENCH_VELMARL");
    return other != nullptr && *other != '\0' ? other : VELMARL;
}

// The resident set of a process, in kB.
long ResidentKb(pid_t pid) {
    std::FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    long kb = -1;
    char line[256];
    while (f != nullptr && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    if (f != nullptr)
        std::fclose(f);
    return kb;
}

// The CPU time a process has used, in clock ticks.
long CpuTicks(pid_t pid) {
    std::FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    long user = 0, system = 0;
    // The command name may hold spaces, so the fields are counted after its ')'.
    char line[1024] = {};
    if (f != nullptr && std::fgets(line, sizeof line, f))
        if (const char *end = std::strrchr(line, ')'))
            std::sscanf(end + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &user,
                        &system);
    if (f != nullptr)
        std::fclose(f);
    return user + system;
}

// Waits until a process has used no CPU for 200 ms: a program that searches
// on its GUI thread repaints nothing while it searches, so a quiet screen
// alone does not say its results are in.
void WaitUntilIdle(pid_t pid) {
    const auto end = Clock::now() + std::chrono::seconds(20);
    for (long last = CpuTicks(pid); Clock::now() < end;) {
        usleep(200 * 1000);
        const long now = CpuTicks(pid);
        if (now == last)
            return;
        last = now;
    }
}

// Types "10" into a search box runs times ("1", the pause, then "0" while the
// rows of "1" may still come in), each time until "10" is all shown, and
// erases it again; the key presses' times to the box's first repaint and the
// process's largest resident set while showing.
struct Typed {
    std::vector<double> Times;
    long ShowingKb = 0;
};
Typed TypeSearches(XScreen &screen, pid_t pid, XRectangle box, int runs) {
    Typed typed;
    for (int run = 0; run < runs; ++run) {
        screen.Tap(XK_1);
        usleep((kSearchPauseMs + 15) * 1000);
        if (const auto t = screen.PressIn(XK_0, box))
            typed.Times.push_back(*t);
        // The pause again, or a quiet screen would end the wait before "10" is searched.
        usleep((kSearchPauseMs + 15) * 1000);
        screen.Settle(kQuietMs, 20000);
        WaitUntilIdle(pid);
        screen.Settle(kQuietMs);
        typed.ShowingKb = std::max(typed.ShowingKb, ResidentKb(pid));
        screen.Press(XK_BackSpace, false);
        screen.Press(XK_BackSpace, false);
    }
    return typed;
}

// The plain Qt search program's resident set before its first search and while
// it shows the results of the same searches; -1 when it showed no window.
struct PeerKb {
    long Before = -1, Showing = -1;
};
PeerKb PeerResident(XScreen &screen, const Place &place, const std::vector<std::string> &env,
                    int runs) {
    const pid_t pid = Spawn({PLAIN_SEARCH, place.diary.Data().string(), "600", "400"}, env);
    PeerKb kb;
    if (const Window w = screen.WaitForWindow(pid)) {
        screen.Move(w, kWidth + 40, 0);
        screen.Focus(w);
        screen.Settle(kQuietMs);
        kb.Before = ResidentKb(pid);
        const XRectangle g = screen.Geometry(w);
        kb.Showing = TypeSearches(screen, pid, {g.x, g.y, g.width, 36}, runs).ShowingKb;
    }
    Stop(pid);
    return kb;
}

// velmarl's search window: key presses in its box while a search runs, and
// the memory the results take and give back, beside the plain Qt program's.
void MeasureSearchWindow(XScreen &screen, pid_t pid, Window main, const Place &place,
                         const std::vector<std::string> &env, int runs) {
    screen.Focus(main);
    screen.Settle(kQuietMs);
    const long before = ResidentKb(pid);
    screen.Press(XK_s, true); // Ctrl+S opens the search window, its box focused
    const Window search = screen.WaitForWindow(pid, main);
    if (search == 0) {
        std::printf("search window: not shown\n");
        return;
    }
    screen.Settle(kQuietMs);
    // The box is the window's top band, above the count and the results.
    const XRectangle geometry = screen.Geometry(search);
    const Typed typed =
        TypeSearches(screen, pid, {geometry.x, geometry.y, geometry.width, 36}, runs);
    screen.Close(search);
    screen.Settle(kQuietMs);
    usleep(200 * 1000);
    const long after = ResidentKb(pid);
    const PeerKb peer = PeerResident(screen, place, env, runs);
    const long shown = std::min(place.days, 16000L);
    std::printf("search window, key press to the box's first repaint while a search runs: "
                "%.1f ms (median of %zu)\n",
                Median(typed.Times), typed.Times.size());
    std::printf("resident memory, kB, %ld of %ld results shown:\n", shown, place.days);
    std::printf("  velmarl before %ld, showing %ld (%.2fx before), after closing %ld (%.2fx)\n",
                before, typed.ShowingKb, static_cast<double>(typed.ShowingKb) / before, after,
                static_cast<double>(after) / before);
    // The growth beside the whole: the peer has no diary window of its own.
    if (peer.Showing > 0)
        std::printf("  plain Qt search before %ld, showing %ld; velmarl showing %.2fx the plain "
                    "Qt program, growth while showing %ld against %ld\n",
                    peer.Before, peer.Showing, static_cast<double>(typed.ShowingKb) / peer.Showing,
                    typed.ShowingKb - before, peer.Showing - peer.Before);
    else
        std::printf("  plain Qt search program: showed no window\n");
}

struct Gesture {
    const char *What;
    KeySym Key;
    KeySym Back; // pressed after each measured press, not timed, to stay in place
    bool Control;
};

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int years = argc > 2 ? std::clamp(std::atoi(argv[2]), 2, 100) : 100;
    Server server;
    if (server.display.empty()) {
        std::fprintf(stderr, "bench_latency: Xvfb did not start\n");
        return 1;
    }
    XScreen screen(server.display);
    if (!screen.Ok()) {
        std::fprintf(stderr, "bench_latency: no display %s with XTest and XDamage\n",
                     server.display.c_str());
        return 1;
    }
    Place place(years);
    std::vector<std::string> env = place.diary.Environment();
    env.insert(env.end(), {"DISPLAY=" + server.display, "QT_QPA_PLATFORM=xcb"});
    struct Program {
        const char *Name;
        pid_t Pid;
        Window Win = 0;
    };
    Program programs[] = {
        {"velmarl", Spawn({Velmarl(), "--now", "1995/05/03 10:00"}, env)},
        {"plain Qt", Spawn({PLAIN_WINDOW, place.diary.Data().string(), std::to_string(kWidth),
                            std::to_string(kHeight), "1995", "5", "3"},
                           env)},
    };
    int status = 0;
    for (Program &p : programs)
        if ((p.Win = screen.WaitForWindow(p.Pid)) == 0) {
            std::fprintf(stderr, "bench_latency: %s showed no window\n", p.Name);
            status = 1;
        }
    if (status == 0) {
        screen.Move(programs[1].Win, kWidth + 40, 0); // side by side: neither hides the other
        screen.Settle(1000, 10000);
        const Gesture gestures[] = {
            {"next month (Ctrl+F)", XK_f, XK_a, true},
            {"Down in the grid", XK_Down, XK_Up, false},
        };
        std::printf("Key press to last repaint under Xvfb, ms: medians of %d interleaved runs\n",
                    runs);
        std::printf("%-22s %10s %10s %8s\n", "", programs[0].Name, programs[1].Name, "ratio");
        for (const Gesture &g : gestures) {
            std::vector<double> times[2];
            for (int run = 0; run < runs; ++run)
                for (int i = 0; i < 2; ++i) {
                    screen.Focus(programs[i].Win);
                    screen.Settle(kQuietMs);
                    if (const auto t = screen.Press(g.Key, g.Control))
                        times[i].push_back(*t);
                    screen.Press(g.Back, g.Control);
                }
            const double a = Median(times[0]), b = Median(times[1]);
            std::printf("%-22s %10.1f %10.1f %7.2fx", g.What, a, b, b > 0 ? a / b : 0.0);
            if (times[0].size() < static_cast<std::size_t>(runs) ||
                times[1].size() < static_cast<std::size_t>(runs))
                std::printf("  (repaints seen: %zu, %zu of %d)", times[0].size(), times[1].size(),
                            runs);
            std::printf("\n");
        }
        MeasureSearchWindow(screen, programs[0].Pid, programs[0].Win, place, env, runs);
    }
    for (Program &p : programs)
        Stop(p.Pid);
    return status;
}
