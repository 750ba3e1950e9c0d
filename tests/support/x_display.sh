# An X display of a test's own, for the tests' shell scripts (POSIX sh; source
# it). The waits end as soon as their condition holds; the deadline is only for
# a machine so loaded that nothing moves.
#   x_start_server DIR [XVFB-OPTIONS...]  Xvfb on a display number it picks
#                                         itself; sets DISPLAY and x_server, and
#                                         HOME to DIR/home, so that what runs on
#                                         the display (openbox's cache, a session
#                                         bus's files) leaves nothing in the
#                                         user's own
#   x_start_wm DIR [PROGRAM [ARGS...]]    a window manager (openbox by default),
#                                         once it manages the windows mapped
#                                         from then on; sets x_wm
#   x_stop                                ends both
x_wait_seconds=${X_WAIT_SECONDS:-90}
x_server=
x_wm=

x_start_server() {
    x_dir=$1
    shift
    mkdir -p "$x_dir/home" || return 1
    HOME=$x_dir/home
    export HOME
    # Xvfb writes its number into the pipe once it takes clients, and the pipe
    # ends empty if it fails: no number is guessed, so servers started at once
    # (by tests in parallel, or anyone else on the machine) never meet on one.
    rm -f "$x_dir/x-display"
    mkfifo "$x_dir/x-display" || return 1
    # -noreset: the server would otherwise reset each time its last client
    # leaves (a probe like xprop, or one program run of several), and a client
    # connecting meanwhile, as a window manager starting beside the probe, is
    # turned away.
    Xvfb -displayfd 3 -nolisten tcp -noreset "$@" 3>"$x_dir/x-display" >"$x_dir/xvfb.log" 2>&1 &
    x_server=$!
    x_number=
    read -r x_number <"$x_dir/x-display" || true
    rm -f "$x_dir/x-display"
    if [ -z "$x_number" ]; then
        echo "Xvfb did not start:" >&2
        cat "$x_dir/xvfb.log" >&2
        return 1
    fi
    DISPLAY=:$x_number
    export DISPLAY
}

x_start_wm() {
    x_dir=$1
    shift
    [ $# -gt 0 ] || set -- openbox --sm-disable
    "$@" >"$x_dir/wm.log" 2>&1 &
    x_wm=$!
    # A window manager names its check window on the root after it has taken
    # the redirection of the root's children; a window mapped before that may
    # be left unmanaged.
    x_deadline=$(($(date +%s) + x_wait_seconds))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        if ! kill -0 "$x_wm" 2>/dev/null || [ "$(date +%s)" -ge "$x_deadline" ]; then
            echo "$1 did not start:" >&2
            cat "$x_dir/wm.log" "$x_dir/xvfb.log" >&2
            return 1
        fi
        sleep 0.1
    done
}

x_stop() {
    for x_p in $x_wm $x_server; do
        kill "$x_p" 2>/dev/null || true
        wait "$x_p" 2>/dev/null || true
    done
    x_wm=
    x_server=
}
