#!/bin/sh
# The real velmarl on Wayland (Qt's wayland platform, qt6-wayland) under a real
# compositor, weston, with a runtime folder of the test's own:
#  - on weston's headless backend it starts, its window takes the desktop
#    file's name as its application id, and SIGTERM ends it with status 0;
#  - on weston's X11 backend (a window on an Xvfb of the test's own, so that
#    xdotool can type into it) it takes keys: an entry typed and committed
#    with Shift+Enter is in the month file at once, and the about box opens
#    as a dialog of the main window (xdg_toplevel.set_parent).
# The protocol is read from the client's own log (WAYLAND_DEBUG=client).
#   velmarl_wayland_test.sh VELMARL X_TOOLS_DIR
set -eu
velmarl=$1
tools=$2
. "$(dirname "$0")/../support/velmarl_display_test.sh"
compositor=
stop_compositor() {
    [ -z "$compositor" ] || { kill "$compositor" 2>/dev/null || true; wait "$compositor" 2>/dev/null || true; }
    compositor=
}
trap 'stop_compositor; cleanup' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client
unset DISPLAY

# weston BACKEND SOCKET [OPTIONS...]: until its socket takes clients.
start_weston() {
    backend=$1 socket=$2
    shift 2
    weston --backend="$backend" --socket="$socket" --idle-time=0 "$@" >"$work/weston.log" 2>&1 &
    compositor=$!
    deadline=$(($(date +%s) + x_wait_seconds))
    until [ -S "$work/run/$socket" ]; do
        kill -0 "$compositor" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ] ||
            { cat "$work/weston.log" >&2; fail "weston ($backend) did not start"; }
        sleep 0.1
    done
    export WAYLAND_DISPLAY="$socket"
}
# The compositor's window answers for itself, not for its clients: a moment
# for velmarl to take what was typed (each step below then waits for its
# effect).
settle() { sleep 0.5; }
# Waits until the client's log has a line with the text.
until_logged() {
    deadline=$(($(date +%s) + x_wait_seconds))
    until grep -qF -- "$1" "$work/log"; do
        kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ] || fail "never logged: $1"
        sleep 0.1
    done
}

# Headless: start, the application id, SIGTERM.
start_weston headless-backend.so velmarl-headless --width=1024 --height=768
"$velmarl" --now "1995/05/03 10:00" >"$work/log" 2>&1 &
pid=$!
until_logged 'set_title("ベルマー -［ 1995/5/3(水) ］")'
until_logged 'set_app_id("io.github.velmarl.Velmarl")'
until_logged 'wl_surface@' # drawn
kill -TERM "$pid"
wait "$pid" || fail "SIGTERM: velmarl ended with status $?"
pid=
stop_compositor

# The X11 backend: keys, an entry saved, the about box a dialog of the window.
x_start_server "$work" -screen 0 1280x900x24 || fail "no X server"
start_weston x11-backend.so velmarl-x11 --width=1200 --height=850
# weston's output: a window of the X display, named for it.
deadline=$(($(date +%s) + x_wait_seconds))
until output=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor.*/\1/p') &&
    [ -n "$output" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "weston shows no window"
    sleep 0.1
done
"$velmarl" --now "1995/05/03 10:00" >"$work/log" 2>&1 &
pid=$!
until_logged 'set_app_id("io.github.velmarl.Velmarl")'
main=$(sed -n 's/.*-> xdg_toplevel@\([0-9]*\)\.set_title("ベルマー.*/\1/p' "$work/log" | head -n 1)
[ -n "$main" ] || fail "no main window's toplevel"
settle # weston maps the window and gives it the keyboard focus
# weston's seat takes the X keyboard when the pointer comes into its window.
xdotool windowfocus --sync "$output" 2>/dev/null || true
xdotool mousemove --window "$output" 5 5
settle
# The grid has the focus on 3 May: Enter opens the entry, Shift+Enter commits it.
xdotool key Return
settle
xdotool type --delay 30 'wayland'
xdotool key shift+Return
deadline=$(($(date +%s) + x_wait_seconds))
until iconv -f CP932 -t UTF-8 "$work/prog/NI199505.VLM" 2>/dev/null | tr -d '\r' | grep -qx 'wayland'; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the entry typed was not saved"
    sleep 0.1
done
# The about box: a toplevel whose parent is the main window's.
popups=$(grep -c 'get_popup' "$work/log" || true)
xdotool key alt+h
# The menu is a popup of its own: the key for its item once it is there.
deadline=$(($(date +%s) + x_wait_seconds))
until [ "$(grep -c 'get_popup' "$work/log" || true)" -gt "$popups" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the help menu did not open"
    sleep 0.1
done
settle
xdotool key a
until_logged 'set_title("バージョン情報")'
about=$(sed -n 's/.*-> xdg_toplevel@\([0-9]*\)\.set_title("バージョン情報").*/\1/p' "$work/log" | head -n 1)
grep -q "xdg_toplevel@$about\.set_parent(xdg_toplevel@$main)" "$work/log" ||
    fail "the about box is not a dialog of the main window: $(grep "xdg_toplevel@$about\." "$work/log" | head -n 5)"
xdotool key Escape
settle
kill -TERM "$pid"
wait "$pid" || fail "velmarl ended with status $?"
pid=
echo "wayland: started, typed, saved, the about box over its window"
