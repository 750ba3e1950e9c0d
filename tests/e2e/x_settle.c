/* Waits until the program that owns a window, and the window manager if one
 * runs, have handled every event the X server sent them before. A
 * _NET_WM_PING is answered while the program reads its X events, in order
 * with its input; the input read with it reaches the widgets at the end of
 * that round of the program's event loop or of the next, so a third answer,
 * asked for after the second came, comes from a later round. A
 * _NET_REQUEST_FRAME_EXTENTS for a window of our own is answered by the
 * window manager in order with the requests it was sent before (the
 * program's moves and resizes among them). So: the program, the window
 * manager (when one runs), and the program twice more, which has then also
 * seen what the manager did. Tests use it in place of sleeping after typing
 * or moving a window.
 *   x_settle WINDOW-ID [SECONDS]   (status 1 when an answer did not come) */
#include <X11/Xatom.h>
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

/* Waits for an event that match() accepts, or 0 at the deadline. */
static int await(Display *display, int (*match)(const XEvent *, long), long cookie,
                 double deadline) {
    while (now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (match(&event, cookie))
                return 1;
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 100);
    }
    return 0;
}

static Atom protocols, ping_atom, extents_request, extents;

static int ping_answer(const XEvent *event, long serial) {
    return event->type == ClientMessage && (Atom)event->xclient.data.l[0] == ping_atom &&
           event->xclient.data.l[3] == serial;
}

static int extents_set(const XEvent *event, long window) {
    return event->type == PropertyNotify && event->xproperty.window == (Window)window &&
           event->xproperty.atom == extents;
}

/* One ping of the program and its answer. */
static int ping_program(Display *display, Window window, long serial, double deadline) {
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)ping_atom;
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = (long)window;
    event.xclient.data.l[3] = serial; /* unused by the protocol, echoed back with the rest */
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return await(display, ping_answer, serial, deadline);
}

/* Whether a window manager runs that answers frame-extents requests. */
static int manager_answers(Display *display) {
    const Window root = DefaultRootWindow(display);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    int supported = 0;
    if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        for (unsigned long i = 0; i < count; ++i)
            supported |= ((Atom *)data)[i] == extents_request;
        XFree(data);
    }
    return supported;
}

/* One round through the window manager: it sets the extents it would give
 * a window of ours that is never mapped. */
static int ping_manager(Display *display, double deadline) {
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask);
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = probe;
    event.xclient.message_type = extents_request;
    event.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XFlush(display);
    const int ok = await(display, extents_set, (long)probe, deadline);
    XDestroyWindow(display, probe);
    return ok;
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
    protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    ping_atom = XInternAtom(display, "_NET_WM_PING", False);
    extents_request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const double deadline = now() + (argc == 3 ? atof(argv[2]) : 60.0);
    /* The program's answer goes to the root window, to the clients of its
     * structure events. */
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
    const int manager = manager_answers(display);
    const int ok = ping_program(display, window, 1, deadline) &&
                   (manager ? ping_manager(display, deadline) : 1) &&
                   ping_program(display, window, 2, deadline) &&
                   ping_program(display, window, 3, deadline);
    XCloseDisplay(display);
    if (!ok)
        fprintf(stderr, "x_settle: no answer about window %s\n", argv[1]);
    return ok ? 0 : 1;
}
