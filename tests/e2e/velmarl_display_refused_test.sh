#!/bin/sh
# velmarl on an X server that requires a cookie the program does not have (as
# from another user's session or sudo): its own message and exit status 1,
# not the toolkit's abort.
#   velmarl_display_refused_test.sh VELMARL
set -eu
velmarl=$1
work=$(mktemp -d)
. "$(dirname "$0")/../support/x_display.sh"
cleanup() {
    x_stop
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/win" "$work/prog" "$work/inst"
export VELMARL_WINDOWS_DIR="$work/win" VELMARL_PROGRAM_DIR="$work/prog" VELMARL_INSTANCE_DIR="$work/inst"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# A server that admits only the holders of its cookie, on a display number of
# its own choosing. The server takes every cookie of its file whatever display
# it is written for; a client looks for its display's, so the client's copy is
# written once the number is known.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
XAUTHORITY="$work/server.auth" xauth -q add ":0" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
x_start_server "$work" -auth "$work/server.auth" -screen 0 800x600x24 || exit 1
XAUTHORITY="$work/client.auth" xauth -q add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null

# With the cookie the display takes a client (the server really checks).
XAUTHORITY="$work/client.auth" xwininfo -root >/dev/null || { echo "the display refuses its own cookie"; exit 1; }

: >"$work/empty.auth"
status=0
XAUTHORITY="$work/empty.auth" timeout 60 "$velmarl" >"$work/out" 2>"$work/err" ||
    status=$?
if [ "$status" -ne 1 ]; then
    echo "exit status $status, expected 1"
    cat "$work/err"
    exit 1
fi
grep -q "接続を拒みました" "$work/err" || { echo "no message of the program's own:"; cat "$work/err"; exit 1; }
if grep -qi "qt.qpa\|could not connect\|No protocol specified\|Aborted" "$work/err"; then
    echo "the toolkit's own words reached the user:"
    cat "$work/err"
    exit 1
fi
[ -z "$(ls -A "$work/win")$(ls -A "$work/prog")" ] || { echo "files written"; ls "$work/win" "$work/prog"; exit 1; }
echo "refused display: $(cat "$work/err")"
