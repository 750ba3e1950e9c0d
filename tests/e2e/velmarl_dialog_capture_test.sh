#!/bin/sh
# The real velmarl's modal windows (the about box, the forms of the Option
# menu, the input boxes, a message box and the time input) as a capture of the
# whole screen shows them: the screen over each window's area holds what the
# window itself holds, on a bare Xvfb and under a window manager. A capture
# that goes by colormaps (xwd) reads each window from the lowest window that
# shares its colormap, so a dialog whose colormap differs from the screen's
# comes out black there. Each is a dialog of the main window
# (WM_TRANSIENT_FOR, the dialog type), so the window system keeps it above the
# main window and places it by it.
#   velmarl_dialog_capture_test.sh VELMARL X_TOOLS_DIR
# X_TOOLS_DIR holds x_windows, x_settle and x_close_window.
set -eu
velmarl=$1 tools=$2
. "$(dirname "$0")/../support/velmarl_display_test.sh"

settle() { "$tools/x_settle" "$wid" || fail "the main window does not answer"; }

# Keys one at a time, each handled before the next (a menu opens between two).
keys() {
    for k in "$@"; do
        xdotool key "$k"
        settle
    done
}

# Waits until no viewable window has the given title.
until_gone() {
    deadline=$(($(date +%s) + x_wait_seconds))
    while "$tools/x_windows" titles | grep -qxF "$1"; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "$1 still shown"
        sleep 0.1
    done
}

# Compares the screen over window $1 with the window's own image. Both are
# read after the program has settled, so nothing is still being drawn.
check_capture() {
    eval "$(xwininfo -id "$1" | sed -n \
        -e 's/.*Absolute upper-left X: *\([0-9-]*\)/x=\1/p' \
        -e 's/.*Absolute upper-left Y: *\([0-9-]*\)/y=\1/p' \
        -e 's/.*Width: *\([0-9]*\)/w=\1/p' -e 's/.*Height: *\([0-9]*\)/h=\1/p')"
    xwd -id "$1" -silent | xwdtopnm >"$work/own.ppm" 2>/dev/null || fail "$2: no image of the window"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut "$x" "$y" "$w" "$h" >"$work/screen.ppm" ||
        fail "$2: no capture of the screen"
    # The window is drawn: a face that is not black, and more than one colour.
    face=$(ppmhist -noheader "$work/own.ppm" | head -n 1 | awk '{print $1, $2, $3}')
    colours=$(ppmhist -noheader "$work/own.ppm" | wc -l)
    [ "$face" != "0 0 0" ] && [ "$colours" -gt 1 ] || fail "$2: the window itself is not drawn ($face)"
    # The screen shows it; a blinking caret may differ between the two reads.
    differing=$(pamarith -difference "$work/own.ppm" "$work/screen.ppm" | ppmhist -noheader |
        awk '!($1 == 0 && $2 == 0 && $3 == 0) {n += $5} END {print n + 0}')
    [ "$differing" -le $((w * h / 100)) ] ||
        fail "$2: $differing of $((w * h)) pixels on the screen differ from the window ($(ppmhist -noheader "$work/screen.ppm" | head -n 1))"
}

# Window $1 is a dialog of window $2.
check_transient() {
    owner=$(xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$owner" ] && [ $((owner)) -eq $(($2)) ] ||
        fail "$3: not transient for the main window ($(xprop -id "$1" WM_TRANSIENT_FOR))"
    xprop -id "$1" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_DIALOG' ||
        fail "$3: not of the dialog type ($(xprop -id "$1" _NET_WM_WINDOW_TYPE))"
}

# Each modal window: its title, the keys that open it from the main window
# (it is then closed as by its close button), and the keys that leave what
# opened it.
cases='バージョン情報|alt+h a|
表示行数の入力|alt+d Return|
日付更新時刻|alt+o Down Down Return|
ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘの設定|alt+o Down Down Down Return|
同期の設定|alt+o Up Up Return|
Velmar Light|alt+o Up Return|
時刻入力|Return alt+e Up Return|Escape
エクスポート|alt+f e|'

for display in bare openbox; do
    x_start_server "$work" -screen 0 1280x1024x24 || fail "Xvfb did not start"
    [ "$display" = bare ] || x_start_wm "$work" || fail "openbox did not start"
    "$velmarl" --now "1995/05/03 10:00" >"$work/log" 2>&1 &
    pid=$!
    wid=$("$tools/x_windows" wait "$pid") || fail "no main window"
    while IFS='|' read -r title open after <&3; do
        # Without a window manager nobody gives the focus back when a dialog closes.
        xdotool windowfocus --sync "$wid" 2>/dev/null || true
        settle
        # shellcheck disable=SC2086 # the keys are words
        keys $open
        dialog=$("$tools/x_windows" titled "$pid" "$title") || fail "$display: $title did not open"
        "$tools/x_settle" "$dialog" || fail "$display: $title does not answer"
        check_capture "$dialog" "$display: $title"
        check_transient "$dialog" "$wid" "$display: $title"
        "$tools/x_close_window" "$dialog"
        until_gone "$title"
        # shellcheck disable=SC2086
        keys $after
    done 3<<EOF
$cases
EOF
    "$tools/x_close_window" "$wid"
    deadline=$(($(date +%s) + x_wait_seconds))
    while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do
        sleep 0.1
    done
    wait "$pid" || fail "$display: velmarl ended with status $?"
    pid=
    x_stop
done
echo "dialog captures: ok"
