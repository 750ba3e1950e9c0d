#!/bin/sh
# A screenshot of velmarl's main window on a fresh X display of 1280x800
# (needs xvfb-run, xdotool and netpbm), with settings and data of its own:
#   screenshot.sh VELMARL X_CLOSE_WINDOW "YYYY/MM/DD HH:MM" OUT.png [TEXT]
# With TEXT, the day's entry editor is open and TEXT typed into it.
set -eu
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
velmarl=$1 close_window=$2 now=$3 out=$4 text=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/win" "$work/prog" "$work/inst"
export VELMARL_WINDOWS_DIR="$work/win" VELMARL_PROGRAM_DIR="$work/prog" VELMARL_INSTANCE_DIR="$work/inst"
export QT_QPA_PLATFORM=xcb
printf 'やること\r\n・年賀状\r\n' | iconv -f UTF-8 -t CP932 >"$work/prog/Todo.txt"
"$velmarl" --now "$now" &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
sleep 1.5
if [ -n "$text" ]; then
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key Return
    xdotool type --delay 30 "$text"
    sleep 0.5
fi
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out"
[ -z "$text" ] || xdotool key Escape # closing mid-edit would ask about the entry
"$close_window" "$wid"
wait "$pid"
