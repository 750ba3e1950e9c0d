#!/bin/sh
# The real velmarl started where no session bus runs (no
# DBUS_SESSION_BUS_ADDRESS, no bus in XDG_RUNTIME_DIR) starts none: the
# dbus-launch that libdbus would run to start one (first in PATH here, a
# stand-in that notes each call) is never called, and nothing of it is left
# after the program ends.
#   velmarl_session_bus_test.sh VELMARL X_TOOLS_DIR
set -eu
velmarl=$1
tools=$2
. "$(dirname "$0")/../support/velmarl_display_test.sh"
mkdir "$work/bin" "$work/run"
chmod 700 "$work/run"
cat >"$work/bin/dbus-launch" <<STANDIN
#!/bin/sh
echo "\$*" >>"$work/launched"
exit 1
STANDIN
chmod +x "$work/bin/dbus-launch"
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work/run" PATH="$work/bin:$PATH"

x_start_server "$work" -screen 0 1024x768x24 || fail "no X server"
"$velmarl" --now "1995/05/03 10:00" >"$work/log" 2>&1 &
pid=$!
wid=$("$tools/x_windows" wait "$pid") || fail "no window"
"$tools/x_settle" "$wid" || fail "the window does not answer"
"$tools/x_close_window" "$wid"
wait "$pid" || fail "velmarl ended with status $?"
pid=
[ ! -e "$work/launched" ] || fail "a session bus was asked for: dbus-launch $(cat "$work/launched")"
echo "session bus: none started"
