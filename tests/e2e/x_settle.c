/* Waits until the program that owns a window has handled every event the X
 * server sent it before: a _NET_WM_PING is answered from the program's event
 * loop, in order with its input, so once two pings in a row have come back
 * (the second after the program went round its loop again) the keys typed
 * earlier have reached its widgets. Tests use it in place of sleeping after
 * typing.   x_settle WINDOW-ID [SECONDS]   (status 1 when no answer came) */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int ignore_error(Display *display, XErrorEvent *error) {
    (void)display;
    (void)error;
    return 0;
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* One ping and its answer, or 0 at the deadline. */
static int ping(Display *display, Window window, long serial, double deadline) {
    const Window root = DefaultRootWindow(display);
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "_NET_WM_PING", False);
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = (long)window;
    event.xclient.data.l[3] = serial; /* unused by the protocol, echoed back with the rest */
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    while (now() < deadline) {
        while (XPending(display)) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.window == root &&
                (Atom)answer.xclient.data.l[0] == (Atom)event.xclient.data.l[0] &&
                answer.xclient.data.l[3] == serial)
                return 1;
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 100);
    }
    return 0;
}

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        fputs("usage: x_settle WINDOW-ID [SECONDS]\n", stderr);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fputs("x_settle: no display\n", stderr);
        return 1;
    }
    XSetErrorHandler(ignore_error); /* a window that went away: no answer, status 1 */
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const double deadline = now() + (argc == 3 ? atof(argv[2]) : 60.0);
    /* The answer goes to the root window, to the clients of its structure events. */
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
    const int ok = ping(display, window, 1, deadline) && ping(display, window, 2, deadline);
    XCloseDisplay(display);
    if (!ok)
        fprintf(stderr, "x_settle: window %s did not answer\n", argv[1]);
    return ok ? 0 : 1;
}
