#!/bin/sh
# Screenshots of the diary's search window with results and of the calendars
# with the days that have an entry marked, on a fresh X display of 1280x800
# (needs Xvfb, xdotool and netpbm), with data of their own:
#   diary_screenshots.sh VELMARL X_CLOSE_WINDOW OUT_DIR
# writes OUT_DIR/marks.png and OUT_DIR/search.png. The other X tools are
# taken from X_CLOSE_WINDOW's folder.
set -eu
velmarl=$1 close_window=$2 out=$3
tools=$(dirname "$close_window")
mkdir -p "$out"
work=$(mktemp -d)
. "$(dirname "$0")/../support/x_display.sh"
trap 'x_stop; rm -rf "$work"' EXIT
[ -n "${DISPLAY:-}" ] || x_start_server "$work" -screen 0 1280x800x24
mkdir "$work/win" "$work/prog" "$work/inst"
export VELMARL_WINDOWS_DIR="$work/win" VELMARL_PROGRAM_DIR="$work/prog" VELMARL_INSTANCE_DIR="$work/inst"
export QT_QPA_PLATFORM=xcb
printf '[VELMARL]\r\nMarkEntryDays=True\r\n' >"$work/win/VELMAR.INI"
cp932() { iconv -f UTF-8 -t CP932 >"$work/prog/$1"; }
printf '<1995/04/01> (土)\r\n新年度。Tokyo 本社で入社式。\r\n<1995/04/08> (土)\r\n上野公園で花見\r\n<1995/04/23> (日)\r\n雨\r\n' | cp932 NI199504.VLM
printf '<1995/05/03> (水)\r\n憲法記念日、晴れ\r\n<1995/05/05> (金)\r\nこどもの日。ＴＯＫＹＯ タワーへ\r\n<1995/05/12> (金)\r\n会議\r\n<1995/05/13> (土)\r\n\r\n<1995/05/20> (土)\r\n散歩、ﾄｳｷｮｳ駅まで\r\n' | cp932 NI199505.VLM
printf '<1995/06/18> (日)\r\n父の日\r\n' | cp932 NI199506.VLM
printf '<1994/12/24> (土)\r\ntokyo の夜景\r\n' | cp932 NI199412.VLM
printf 'やること\r\n' | cp932 Todo.txt

"$velmarl" --now "1995/05/03 09:00" &
pid=$!
wid=$("$tools/x_windows" wait "$pid")
"$tools/x_settle" "$wid"
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/marks.png"

xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key ctrl+s
"$tools/x_settle" "$wid"
xdotool type --delay 60 tokyo
sleep 1 # the search runs once typing pauses
"$tools/x_settle" "$wid"
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/search.png"
"$close_window" "$wid"
wait "$pid"
