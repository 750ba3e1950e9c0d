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
# Waits up to SECONDS for COMMAND to succeed.
within() {
    seconds=$1
    shift
    deadline=$(($(date +%s) + seconds))
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
entry_saved() { iconv -f CP932 -t UTF-8 "$work/prog/NI199505.VLM" 2>/dev/null | tr -d '\r' | grep -qx 'wayland'; }
# The grid has the focus on 3 May: Enter opens the entry, Shift+Enter commits it.
# A loaded machine may take the first keys before the editor is up, so the
# step is tried again; Ctrl+A makes each try replace what an earlier one left.
tries=0
until entry_saved; do
    tries=$((tries + 1))
    [ "$tries" -le 3 ] || fail "the entry typed was not saved"
    xdotool key Return
    settle
    xdotool key ctrl+a
    xdotool type --delay 30 'wayland'
    xdotool key shift+Return
    within $((x_wait_seconds / 3)) entry_saved || true
done
# The about box: a toplevel whose parent is the main window's.
popup_count() { grep -c 'get_popup' "$work/log" || true; }
more_popups() { [ "$(popup_count)" -gt "$popups" ]; }
about_shown() { grep -qF 'set_title("バージョン情報")' "$work/log"; }
# Alt+H opens the help menu, a popup of its own, then A its item. Under load
# the popup can close again with Alt's release before A arrives: tried again.
tries=0
until about_shown; do
    tries=$((tries + 1))
    [ "$tries" -le 3 ] || fail "the about box did not open"
    popups=$(popup_count)
    xdotool key alt+h
    within "$x_wait_seconds" more_popups || fail "the help menu did not open"
    settle
    xdotool key a
    within $((x_wait_seconds / 3)) about_shown || xdotool key Escape
done
about=$(sed -n 's/.*-> xdg_toplevel@\([0-9]*\)\.set_title("バージョン情報").*/\1/p' "$work/log" | head -n 1)
grep -q "xdg_toplevel@$about\.set_parent(xdg_toplevel@$main)" "$work/log" ||
    fail "the about box is not a dialog of the main window: $(grep "xdg_toplevel@$about\." "$work/log" | head -n 5)"
xdotool key Escape
settle
kill -TERM "$pid"
wait "$pid" || fail "velmarl ended with status $?"
pid=
echo "wayland: started, typed, saved, the about box over its window"
