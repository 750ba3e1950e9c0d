/* Asks the window manager to maximise a window, or with "restore" to make it
 * normal again, as its title bar's button does: the _NET_WM_STATE client
 * message to the root window. */
#include <stdio.h>
#include <string.h>

#include "x_message.h"

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && strcmp(argv[2], "restore") != 0)) {
        fputs("usage: x_maximise_window WINDOW-ID [restore]\n", stderr);
        return 2;
    }
    Display *display = x_message_open("x_maximise_window");
    if (!display)
        return 1;
    const long data[5] = {
        argc == 3 ? 0 : 1, /* remove or add */
        (long)XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
        (long)XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False),
        1, /* from an application */
    };
    x_message_send(display, x_message_window(argv[1]), DefaultRootWindow(display),
                   SubstructureRedirectMask | SubstructureNotifyMask,
                   XInternAtom(display, "_NET_WM_STATE", False), data);
    return 0;
}
