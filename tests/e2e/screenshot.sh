#!/bin/sh
# A screenshot of velmarl's main window on a fresh X display of 1280x800
# (needs Xvfb, xdotool and netpbm), with settings and data of its own:
#   screenshot.sh VELMARL X_CLOSE_WINDOW "YYYY/MM/DD HH:MM" OUT.png [--type TEXT] [SECTION.KEY=VALUE ...]
# SCREENSHOT_SCREEN=800x600 gives another screen size, SCREENSHOT_WM=openbox
# a window manager on it (QT_SCALE_FACTOR passes to the program).
# With --type, the day's entry editor is open and TEXT typed into it. Each
# setting is written before the start, as VELMARL.PresentHolidays=True; give
# the settings of one section together. The other X tools are taken from
# X_CLOSE_WINDOW's folder.
set -eu
velmarl=$1 close_window=$2 now=$3 out=$4
tools=$(dirname "$close_window")
shift 4
text=
if [ "${1:-}" = "--type" ]; then
    text=$2
    shift 2
fi
work=$(mktemp -d)
. "$(dirname "$0")/../support/x_display.sh"
trap 'x_stop; rm -rf "$work"' EXIT
[ -n "${DISPLAY:-}" ] || x_start_server "$work" -screen 0 "${SCREENSHOT_SCREEN:-1280x800}x24"
[ -z "${SCREENSHOT_WM:-}" ] || x_start_wm "$work" "$SCREENSHOT_WM"
mkdir "$work/win" "$work/prog" "$work/inst"
export VELMARL_WINDOWS_DIR="$work/win" VELMARL_PROGRAM_DIR="$work/prog" VELMARL_INSTANCE_DIR="$work/inst"
export QT_QPA_PLATFORM=xcb
last=
for setting in "$@"; do
    section=${setting%%.*}
    [ "$section" = "$last" ] || printf '[%s]\r\n' "$section" >>"$work/win/VELMAR.INI"
    printf '%s\r\n' "${setting#*.}" >>"$work/win/VELMAR.INI"
    last=$section
done
printf 'やること\r\n・年賀状\r\n・大掃除\r\n・買い物\r\n' | iconv -f UTF-8 -t CP932 >"$work/prog/Todo.txt"
"$velmarl" --now "$now" &
pid=$!
wid=$("$tools/x_windows" wait "$pid")
"$tools/x_settle" "$wid"
if [ -n "$text" ]; then
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key Return
    "$tools/x_settle" "$wid"
    xdotool type --delay 30 "$text"
    "$tools/x_settle" "$wid"
fi
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out"
[ -z "$text" ] || xdotool key Escape # closing mid-edit would ask about the entry
"$close_window" "$wid"
wait "$pid"
