/* Binds keysyms to keycodes the keyboard leaves empty, so that xdotool types
 * them through a key of the keyboard map. For a character beyond the map it
 * would bind a spare key for each keystroke and undo it right after, and a
 * program reading the map later than the keystroke sees another character.
 *   x_bind_keys KEYSYM...   (as U5929 for 天) */
#include <X11/Xlib.h>
#include <stdio.h>

int main(int argc, char **argv) {
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fputs("x_bind_keys: no display\n", stderr);
        return 1;
    }
    int low, high, per;
    XDisplayKeycodes(display, &low, &high);
    KeySym *map = XGetKeyboardMapping(display, (KeyCode)low, high - low + 1, &per);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        KeySym sym = XStringToKeysym(argv[i]);
        if (sym == NoSymbol) {
            fprintf(stderr, "x_bind_keys: no keysym %s\n", argv[i]);
            status = 1;
            continue;
        }
        if (XKeysymToKeycode(display, sym) != 0)
            continue; /* on the keyboard already */
        int code = 0;
        for (int c = high; c >= low && !code; --c) {
            int empty = 1;
            for (int j = 0; j < per; ++j)
                empty &= map[(c - low) * per + j] == NoSymbol;
            if (empty)
                code = c;
        }
        if (!code) {
            fputs("x_bind_keys: no empty key left\n", stderr);
            status = 1;
            break;
        }
        KeySym row[2] = {sym, sym};
        XChangeKeyboardMapping(display, code, 2, row, 1);
        for (int j = 0; j < per; ++j)
            map[(code - low) * per + j] = j < 2 ? sym : NoSymbol;
        XSync(display, False);
    }
    XFree(map);
    XCloseDisplay(display);
    return status;
}
