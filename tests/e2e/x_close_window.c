/* Asks a window to close as a window manager's close button does: the
 * WM_DELETE_WINDOW message of the window-manager protocols. xdotool has no
 * such command, and a display without a window manager has no close button. */
#include <stdio.h>

#include "x_message.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        fputs("usage: x_close_window WINDOW-ID\n", stderr);
        return 2;
    }
    Display *display = x_message_open("x_close_window");
    if (!display)
        return 1;
    const Window window = x_message_window(argv[1]);
    const long data[5] = {(long)XInternAtom(display, "WM_DELETE_WINDOW", False), CurrentTime};
    x_message_send(display, window, window, NoEventMask,
                   XInternAtom(display, "WM_PROTOCOLS", False), data);
    return 0;
}
