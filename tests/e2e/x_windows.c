/* The windows of a test's X display, read so that a window going away while
 * it is looked at is skipped rather than fatal: xdotool's search ends on the
 * X error then and prints nothing, as happens when a program or the window
 * manager destroys a window of its own during the search.
 *   x_windows wait PID [SECONDS]  prints the first viewable window of process
 *                                 PID (by _NET_WM_PID) once there is one;
 *                                 status 1 when the process ended first or
 *                                 SECONDS (default 90) passed
 *   x_windows titled PID TITLE [SECONDS]
 *                                 the same for its window titled TITLE
 *   x_windows titles              the titles of the viewable windows, a line each */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int ignore_error(Display *display, XErrorEvent *error) {
    (void)display;
    (void)error;
    return 0;
}

static Atom pid_atom, name_atom, utf8_atom;
static const char *want_title; /* with want_pid: only the window of this title */

/* The property's items as one allocation (XFree it), or NULL. */
static unsigned char *property(Display *display, Window window, Atom name, Atom type,
                               unsigned long *count) {
    Atom got_type;
    int format;
    unsigned long after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &got_type, &format, count,
                           &after, &data) != Success)
        return NULL;
    if (got_type != type || *count == 0) {
        if (data)
            XFree(data);
        return NULL;
    }
    return data;
}

static int viewable(Display *display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

static int titled(Display *display, Window window, const char *title) {
    unsigned long count;
    unsigned char *name = property(display, window, name_atom, utf8_atom, &count);
    const int same = name && strlen(title) == count && memcmp(name, title, count) == 0;
    if (name)
        XFree(name);
    return same;
}

/* Depth first from window, in stacking order; a window gone is skipped with
 * its children. With want_pid, returns the first viewable window of that
 * process (of want_title, when set); without, prints every viewable window's
 * title. */
static Window walk(Display *display, Window window, unsigned long want_pid) {
    if (viewable(display, window)) {
        unsigned long count;
        if (want_pid) {
            unsigned char *data = property(display, window, pid_atom, XA_CARDINAL, &count);
            const unsigned long pid = data ? *(unsigned long *)data : 0;
            if (data)
                XFree(data);
            if (pid == want_pid && (!want_title || titled(display, window, want_title)))
                return window;
        } else {
            unsigned char *name = property(display, window, name_atom, utf8_atom, &count);
            if (name) {
                printf("%.*s\n", (int)count, (const char *)name);
                XFree(name);
            }
        }
    }
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i)
        found = walk(display, children[i], want_pid);
    if (children)
        XFree(children);
    return found;
}

/* Whether the process still runs: not ended, nor a zombie waiting for its parent. */
static int running(unsigned long pid) {
    char path[64], stat[512];
    snprintf(path, sizeof path, "/proc/%lu/stat", pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return 0;
    const size_t n = fread(stat, 1, sizeof stat - 1, f);
    fclose(f);
    stat[n] = 0;
    const char *close = strrchr(stat, ')');
    return close && close[1] == ' ' && close[2] != 'Z' && close[2] != 'X';
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char **argv) {
    const int by_title = argc >= 4 && argc <= 5 && strcmp(argv[1], "titled") == 0;
    const int waiting = by_title || (argc >= 3 && argc <= 4 && strcmp(argv[1], "wait") == 0);
    if (!waiting && !(argc == 2 && strcmp(argv[1], "titles") == 0)) {
        fputs("usage: x_windows wait PID [SECONDS] | x_windows titled PID TITLE [SECONDS] | "
              "x_windows titles\n",
              stderr);
        return 2;
    }
    if (by_title)
        want_title = argv[3];
    const char *seconds = argc == (by_title ? 5 : 4) ? argv[argc - 1] : NULL;
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fputs("x_windows: no display\n", stderr);
        return 1;
    }
    XSetErrorHandler(ignore_error);
    pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    name_atom = XInternAtom(display, "_NET_WM_NAME", False);
    utf8_atom = XInternAtom(display, "UTF8_STRING", False);
    const Window root = DefaultRootWindow(display);
    if (!waiting) {
        walk(display, root, 0);
        XCloseDisplay(display);
        return 0;
    }
    const unsigned long pid = strtoul(argv[2], NULL, 10);
    const double deadline = now() + (seconds ? atof(seconds) : 90.0);
    for (;;) {
        const Window found = pid ? walk(display, root, pid) : 0;
        if (found) {
            printf("%lu\n", (unsigned long)found);
            XCloseDisplay(display);
            return 0;
        }
        if (!pid || !running(pid) || now() > deadline)
            break;
        usleep(100 * 1000);
    }
    fprintf(stderr, "x_windows: process %s shows no window\n", argv[2]);
    XCloseDisplay(display);
    return 1;
}
