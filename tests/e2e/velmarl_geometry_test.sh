#!/bin/sh
# The real velmarl under a window manager (openbox on its own Xvfb): the
# geometry stored at exit comes back exactly, start after start, frame and
# all; closed maximised it stores its normal geometry and opens maximised; on
# a screen of 800x600 the whole window, frame included, is on the screen.
#   velmarl_geometry_test.sh VELMARL X_TOOLS_DIR SCENARIO
# X_TOOLS_DIR holds x_windows, x_settle, x_close_window and x_maximise_window.
# SCENARIO is one of round-trips, maximised, at-once, small-screen: each runs
# on a display of its own, so CTest runs them side by side.
set -eu
velmarl=$1 tools=$2 scenario=$3
. "$(dirname "$0")/../support/velmarl_display_test.sh"

# A display of the given size with openbox on it.
start_display() {
    x_start_server "$work" -screen 0 "$1x24" || fail "Xvfb did not start"
    x_start_wm "$work" || fail "openbox did not start"
}

geometry() { # the four stored keys and the window state, one line
    iconv -f CP932 -t UTF-8 "$work/win/VELMAR.INI" | tr -d '\r' |
        sed -n '/^\[VELMARL\]/,/^\[/p' | grep -E '^(Top|Left|Width|Height|WindowState)=' |
        sort | tr '\n' ' '
}

# Waits until the client window's width is (=) or is not (!=) the given one:
# the window manager takes its time on a loaded machine.
until_width() {
    deadline=$(($(date +%s) + x_wait_seconds))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        width=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
        [ "$width" "$2" "$3" ] && return 0
        sleep 0.1
    done
    return 1
}

# The client window's place and size once they stay so over a round through
# the program and the window manager: the two move the window in steps, each
# in its own time (the frame fitted after the window shows; a restore first
# to the manager's idea of the normal size, then to the program's). The
# program looks at its frame again 0.1, 0.3 and 1 s after it fitted the
# window (a window manager may change a frame without moving the window),
# so a round is a second and then x_settle: the program went round its loop
# after those looks, and the manager handled what they asked of it.
steady() {
    steady_deadline=$(($(date +%s) + x_wait_seconds))
    steady_now=$(xdotool getwindowgeometry "$1")
    while :; do
        steady_before=$steady_now
        sleep 1
        "$tools/x_settle" "$1" || fail "the window does not answer"
        steady_now=$(xdotool getwindowgeometry "$1")
        [ "$steady_now" = "$steady_before" ] && break
        [ "$(date +%s)" -lt "$steady_deadline" ] || fail "the window keeps moving"
    done
    echo "$steady_now"
}

# Starts velmarl, lets the window manager frame it, runs the given action,
# notes the client window's size and closes the window (or, with "term",
# ends it with SIGTERM): $wid, $client. With "-at-once" the action comes as
# soon as the window shows, while the program may still be fitting it.
run() {
    "$velmarl" --now "1995/05/03 10:00" >"$work/log" 2>&1 &
    pid=$!
    wid=$("$tools/x_windows" wait "$pid") || fail "no window"
    case "$1" in
    *-at-once) ;;
    *) steady "$wid" >/dev/null ;;
    esac
    case "$1" in
    maximise*)
        "$tools/x_maximise_window" "$wid"
        until_width "$wid" = "$screen_width" || fail "not maximised"
        ;;
    restore-at-once)
        until_width "$wid" = "$screen_width" || fail "not opened maximised"
        "$tools/x_maximise_window" "$wid" restore
        until_width "$wid" != "$screen_width" || fail "not made normal"
        ;;
    restore)
        "$tools/x_maximise_window" "$wid" restore
        until_width "$wid" != "$screen_width" || fail "not made normal"
        ;;
    esac
    client=$(steady "$wid" | sed -n 's/.*Geometry: //p')
    if [ "${2:-}" = term ]; then
        kill -TERM "$pid"
    else
        "$tools/x_close_window" "$wid"
    fi
    deadline=$(($(date +%s) + x_wait_seconds))
    while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "still running after the close"
    wait "$pid" || fail "exit status $?"
    pid=
}

# 1280x1024 with the window stored as 1026x665 at (80,100), frame included.
start_stored() {
    screen_width=1280
    start_display 1280x1024
    printf '[VELMARL]\r\nTop= 1500\r\nLeft= 1200\r\nWidth= 15390\r\nHeight= 9975\r\n' >"$work/win/VELMAR.INI"
    stored=$(geometry)
}

case "$scenario" in
round-trips)
    start_stored
    first=
    for cycle in 1 2 3; do
        run -
        [ "$(geometry)" = "$stored" ] || fail "cycle $cycle stored $(geometry), not $stored"
        [ -z "$first" ] || [ "$client" = "$first" ] || fail "cycle $cycle shown at $client, not $first"
        first=$client
    done
    ;;
maximised)
    # Maximised by the window manager and closed: the normal geometry is
    # stored, and the next start opens maximised over it.
    start_stored
    run -
    first=$client
    run maximise
    [ "$(geometry)" = "${stored}WindowState= 2 " ] || fail "closed maximised: $(geometry)"
    run -
    [ "$client" != "$first" ] || fail "not opened maximised"
    [ "$(geometry)" = "${stored}WindowState= 2 " ] || fail "opened maximised and closed: $(geometry)"
    # Made normal again: the stored size, exactly as before.
    run restore
    [ "$client" = "$first" ] || fail "restored to $client, not $first"
    [ "$(geometry)" = "${stored}WindowState= 0 " ] || fail "restored and closed: $(geometry)"
    # Ended by SIGTERM while maximised (as at logout): the normal geometry too.
    run maximise term
    [ "$(geometry)" = "${stored}WindowState= 2 " ] || fail "ended maximised by SIGTERM: $(geometry)"
    ;;
at-once)
    # Maximised the moment it shows, while the program still fits it to its
    # frame, or opened maximised and made normal at once: the normal geometry
    # stays as stored before, and the window shows where it did.
    start_stored
    run -
    first=$client
    for case in "maximise-at-once 0 2" "restore-at-once 2 0"; do
        set -- $case
        printf '[VELMARL]\r\nTop= 1500\r\nLeft= 1200\r\nWidth= 15390\r\nHeight= 9975\r\nWindowState= %s\r\n' \
            "$2" >"$work/win/VELMAR.INI"
        run "$1"
        [ "$(geometry)" = "${stored}WindowState= $3 " ] || fail "$1: stored $(geometry)"
        run -
        if [ "$3" = 0 ]; then
            [ "$client" = "$first" ] || fail "$1: shown at $client, not $first"
        else
            [ "$client" != "$first" ] || fail "$1: not opened maximised"
        fi
    done
    ;;
small-screen)
    # 800x600 with no settings: the window with its frame lies on the screen
    # (its bottom not under the screen's edge), and stays there start after start.
    screen_width=800
    start_display 800x600
    run -
    small=$(geometry)
    top=$(echo "$small" | sed 's/.*Top= *\([0-9-]*\).*/\1/')
    height=$(echo "$small" | sed 's/.*Height= *\([0-9-]*\).*/\1/')
    [ "$top" -ge 0 ] && [ $((top + height)) -le $((600 * 15)) ] || fail "off the screen at 800x600: $small"
    run -
    [ "$(geometry)" = "$small" ] || fail "second start at 800x600 stored $(geometry), not $small"
    ;;
*)
    echo "unknown scenario: $scenario" >&2
    exit 2
    ;;
esac
echo "geometry, $scenario: ok"
