/* Types UTF-8 text into the focused window through the keyboard map, as
 * key presses of the XTEST extension. A character without a key of its own
 * gets a spare key bound to it, and the binding stays: xdotool instead binds
 * a spare key for each keystroke and undoes it right after, so a program that
 * reads the new map a little late sees another character, or none.
 *   x_type TEXT */
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The next code point of UTF-8 text, or -1 for a malformed sequence. */
static long next_code_point(const unsigned char **text) {
    const unsigned char *s = *text;
    long c = *s++;
    int more = c < 0x80 ? 0 : c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
    if (more < 0)
        return -1;
    if (more)
        c &= 0x3f >> more;
    for (; more > 0; --more, ++s) {
        if ((*s & 0xc0) != 0x80)
            return -1;
        c = c << 6 | (*s & 0x3f);
    }
    *text = s;
    return c;
}

static KeySym keysym_of(long c) {
    if (c == '\n')
        return XK_Return;
    if (c == '\t')
        return XK_Tab;
    return c < 0x100 ? (KeySym)c : (KeySym)(0x1000000 + c);
}

/* A key that gives sym (shifted or not), binding an empty key to it if none does. */
static KeyCode key_for(Display *display, KeySym sym, int *shift) {
    int low, high, per;
    XDisplayKeycodes(display, &low, &high);
    KeySym *map = XGetKeyboardMapping(display, (KeyCode)low, high - low + 1, &per);
    KeyCode found = 0, empty = 0;
    for (int c = low; c <= high && !found; ++c) {
        const KeySym *row = map + (c - low) * per;
        if (row[0] == sym || (per > 1 && row[1] == sym)) {
            found = (KeyCode)c;
            *shift = row[0] != sym;
        }
        int blank = 1;
        for (int j = 0; j < per; ++j)
            blank &= row[j] == NoSymbol;
        if (blank)
            empty = (KeyCode)c;
    }
    XFree(map);
    if (found || !empty)
        return found;
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(display, empty, 2, both, 1);
    XSync(display, False);
    *shift = 0;
    return empty;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fputs("usage: x_type TEXT\n", stderr);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fputs("x_type: no display\n", stderr);
        return 1;
    }
    const KeyCode shift_key = XKeysymToKeycode(display, XK_Shift_L);
    /* Every key first, then the keystrokes: the program hears of each new
     * binding before the first keystroke reaches it. */
    size_t n = 0;
    KeyCode *keys = calloc(strlen(argv[1]) + 1, sizeof *keys);
    int *shifts = calloc(strlen(argv[1]) + 1, sizeof *shifts);
    for (const unsigned char *text = (const unsigned char *)argv[1]; *text; ++n) {
        const long c = next_code_point(&text);
        if (c < 0) {
            fputs("x_type: the text is not UTF-8\n", stderr);
            return 1;
        }
        keys[n] = key_for(display, keysym_of(c), &shifts[n]);
        if (!keys[n]) {
            fprintf(stderr, "x_type: no key for U+%04lX\n", c);
            return 1;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (shifts[i])
            XTestFakeKeyEvent(display, shift_key, True, CurrentTime);
        XTestFakeKeyEvent(display, keys[i], True, CurrentTime);
        XTestFakeKeyEvent(display, keys[i], False, CurrentTime);
        if (shifts[i])
            XTestFakeKeyEvent(display, shift_key, False, CurrentTime);
    }
    XSync(display, False);
    free(keys);
    free(shifts);
    XCloseDisplay(display);
    return 0;
}
