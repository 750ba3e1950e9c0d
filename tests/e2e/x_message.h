/* What the X helpers that send a window a message share: the display, or a
 * message naming the helper, and a 32-bit client message about a window,
 * sent to a given window with an event mask and flushed to the server. */
#ifndef X_MESSAGE_H
#define X_MESSAGE_H

#include <X11/Xlib.h>

/* NULL after telling stderr "TOOL: no display". */
Display *x_message_open(const char *tool);

/* The window named on the command line (decimal, 0x hex or 0 octal). */
Window x_message_window(const char *text);

/* Sends the message, waits until the server has it, and closes the display. */
void x_message_send(Display *display, Window about, Window to, long mask, Atom type,
                    const long data[5]);

#endif
