/*
 * Opens the display, reads a window id and sends one client message; sending also closes the
 * display, so each connection carries a single message.
 */
#include "x_message.h"

#include <stdio.h>
#include <stdlib.h>

Display *x_message_open(const char *tool) {
    Display *display = XOpenDisplay(NULL);
    if (!display)
        fprintf(stderr, "%s: no display\n", tool);
    return display;
}

Window x_message_window(const char *text) {
    return (Window)strtoul(text, NULL, 0);
}

void x_message_send(Display *display, Window about, Window to, long mask, Atom type,
                    const long data[5]) {
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = about;
    event.xclient.message_type = type;
    /* With format 32 Xlib takes the data as five longs, even where a long has 64 bits. */
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, to, False, mask, &event);
    XSync(display, False);
    XCloseDisplay(display);
}
