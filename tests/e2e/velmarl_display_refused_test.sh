#!/bin/sh
# velmarl on an X server that requires a cookie the program does not have (as
# from another user's session or sudo): its own message and exit status 1,
# not the toolkit's abort.
#   velmarl_display_refused_test.sh VELMARL
set -eu
velmarl=$1
work=$(mktemp -d)
server=
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/win" "$work/prog" "$work/inst"
export VELMARL_WINDOWS_DIR="$work/win" VELMARL_PROGRAM_DIR="$work/prog" VELMARL_INSTANCE_DIR="$work/inst"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# A free display number, a server that admits only the holders of its cookie.
number=$(( ($$ % 400) + 200 ))
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
XAUTHORITY="$work/server.auth" xauth -q add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
Xvfb ":$number" -auth "$work/server.auth" -screen 0 800x600x24 -nolisten tcp 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$number" ] && break
    sleep 0.1
done
[ -e "/tmp/.X11-unix/X$number" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

# With the cookie the display takes a client (the server really checks).
XAUTHORITY="$work/server.auth" DISPLAY=":$number" xwininfo -root >/dev/null || { echo "the display refuses its own cookie"; exit 1; }

: >"$work/empty.auth"
status=0
XAUTHORITY="$work/empty.auth" DISPLAY=":$number" timeout 30 "$velmarl" >"$work/out" 2>"$work/err" ||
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
