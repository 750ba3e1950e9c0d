#!/bin/sh
# The real velmarl on an X display of its own: it opens on today's
# month at 80 % of the screen with no settings file, takes keys and typing,
# an entry typed and committed with Shift+Enter is in the month file as CP932
# at once, and closing it writes the settings and the to-do file. SIGTERM
# after a commit saves and ends with status 0; of two starts at once exactly
# one shows its main window.
# Each step waits for the program to have handled the input before it
# (x_settle) instead of sleeping, so a loaded machine only makes it slower.
#   velmarl_e2e_test.sh VELMARL X_TOOLS_DIR [SCREENSHOT.png]
# X_TOOLS_DIR holds x_windows, x_settle, x_type and x_close_window.
set -eu
velmarl=$1
tools=$2
screenshot=${3:-}
. "$(dirname "$0")/../support/velmarl_display_test.sh"
settle() { "$tools/x_settle" "$wid" || fail "the window no longer answers"; }
# Waits until process $pid shows a window and has taken the focus there.
window_of() {
    wid=$("$tools/x_windows" wait "$pid") || fail "no window"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    settle
}

x_start_server "$work" -screen 0 1280x800x24 || fail "no X server"

cp932() { printf "$1" | iconv -f UTF-8 -t CP932; }
# A to-do file whose last line has no line break, and entries of May 1995.
cp932 '買い物\r\n牛乳' >"$work/prog/todo.txt"
cp932 '<1995/05/03> (水)\r\n憲法記念日、晴れ\r\n<1995/05/05> (金)\r\nこどもの日\r\n' >"$work/prog/NI199505.VLM"
month_before=$(md5sum <"$work/prog/NI199505.VLM")

"$velmarl" --now "1995/05/03 10:00" >"$work/log" 2>&1 &
pid=$!
window_of
eval "$(xdotool getwindowgeometry --shell "$wid")" # WIDTH HEIGHT

# The grid has the focus: Up twice on 3 May, then Down across the month's
# first day and back (nothing changes in the files: no entry was edited).
xdotool key Up Up Up Down
settle
# Into the to-do box (the bottom of the left column) and type a line.
xdotool mousemove --window "$wid" 60 $((HEIGHT - 40)) click 1
settle
xdotool key ctrl+End
xdotool type --delay 20 'call Sato'
xdotool key Return
settle
# Back to today's row (Ctrl+T), an entry typed over it and committed, then
# the next month (Ctrl+F): May is written.
xdotool key ctrl+t
settle
xdotool key Return
settle
# Characters beyond the keyboard map: x_type gives each a key of its own that
# stays (xdotool rebinds one key for each, and a program that reads the map
# late sees another character).
"$tools/x_type" '天気 e2e'
xdotool key shift+Return
settle
# The commit is on disk before the month is left.
LC_ALL=C grep -qF "$(cp932 '天気 e2e')" "$work/prog/NI199505.VLM" || fail "the commit is not on disk"
xdotool key ctrl+f
settle
if [ -n "$screenshot" ]; then
    xdotool mousemove --window "$wid" $((WIDTH - 100)) $((HEIGHT / 2)) click 1 # a day of the grid
    xdotool key Down Down
    settle
    # netpbm makes the PNG; only screenshots need it.
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot" || echo "no screenshot" >&2
fi

"$tools/x_close_window" "$wid"
# Ending writes the files; a loaded machine may take long, never forever.
deadline=$(($(date +%s) + x_wait_seconds))
while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "velmarl did not end after the close request"
wait "$pid" || fail "velmarl ended with status $?"
pid=

todo=$(iconv -f CP932 -t UTF-8 <"$work/prog/todo.txt" | od -c | tr -s ' ')
expected=$(printf '買い物\r\n牛乳\r\ncall Sato\r\n' | od -c | tr -s ' ')
[ "$todo" = "$expected" ] || fail "todo.txt: $(iconv -f CP932 -t UTF-8 <"$work/prog/todo.txt")"
[ "$(ls "$work/prog" | sort | tr '\n' ' ')" = "NI199505.VLM todo.txt " ] || fail "files: $(ls "$work/prog")"
[ "$(md5sum <"$work/prog/NI199505.VLM")" != "$month_before" ] || fail "the month file was not written"
month=$(iconv -f CP932 -t UTF-8 <"$work/prog/NI199505.VLM" | tr '\r\n' '|#') || fail "the month file is not CP932"
case "$month" in
*'<1995/05/03> (水)|#憲法記念日、晴れ|#天気 e2e|#<1995/05/04> (木)|#|#<1995/05/05> (金)|#こどもの日|#'*) ;;
*) fail "NI199505.VLM: $month" ;;
esac
LC_ALL=C grep -qF "$(cp932 '天気 e2e')" "$work/prog/NI199505.VLM" || fail "not CP932 bytes"

ini="$work/win/VELMAR.INI"
[ -f "$ini" ] || fail "no settings file"
value() { tr -d '\r' <"$ini" | sed -n "/^\[$1\]/,/^\[/s/^$2=//p" | head -n 1; }
width=$(value VELMARL Width | tr -d ' ')
screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
# 80 % of the screen, in twips at 15 a pixel, within a frame's few pixels.
want=$((screen_width * 8 / 10 * 15))
[ "$width" -ge $((want - 150)) ] && [ "$width" -le $((want + 150)) ] || fail "Width=$width, want about $want"
[ -n "$(value VELMARL Top)" ] || fail "no Top"
[ "$(value COMMON TimeIns)" = "False" ] || fail "TimeIns"
[ "$(value VELMARL GridRowHeight | tr -d ' ')" = "4" ] || fail "GridRowHeight"
[ "$(value COMMON DayStart)" = "0" ] || fail "DayStart"
[ "$(value COMMON DataPath)" = "$work/prog/" ] || fail "DataPath=$(value COMMON DataPath)"
# SIGTERM after a commit and with an entry being typed: both are saved, the
# program ends with status 0.
"$velmarl" --now "1995/05/10 10:00" >"$work/log" 2>&1 &
pid=$!
window_of
xdotool key Return
settle
xdotool type --delay 30 'signal one'
xdotool key shift+Return
settle
xdotool key Down Return
settle
xdotool type --delay 30 'signal two'
settle # every key is in the editor before the signal
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "velmarl ended with status $status after SIGTERM"
month=$(iconv -f CP932 -t UTF-8 <"$work/prog/NI199505.VLM" | tr '\r\n' '|#')
case "$month" in
*'<1995/05/10> (水)|#signal one|#<1995/05/11> (木)|#signal two|#'*) ;;
*) fail "after SIGTERM, NI199505.VLM: $month" ;;
esac
ls -a "$work/prog" | grep -q '^\.[^.]' && fail "a temporary was left: $(ls -a "$work/prog")"

# Two starts at once: exactly one main window (the other start is told and ends).
"$velmarl" --now "1995/05/10 10:00" >"$work/log1" 2>&1 &
pid1=$!
"$velmarl" --now "1995/05/10 10:00" >"$work/log2" 2>&1 &
pid2=$!
pid="$pid1 $pid2"
# Counted once each start has decided: it shows a window (the main window, or
# the message that one is running already) or has ended.
for p in $pid1 $pid2; do
    "$tools/x_windows" wait "$p" >/dev/null 2>&1 || true
done
mains=$("$tools/x_windows" titles | grep -c '^ベルマー -' || true)
[ "$mains" -eq 1 ] || fail "$mains main windows after two starts at once: $("$tools/x_windows" titles)"
kill -TERM $pid1 $pid2 2>/dev/null || true
wait $pid1 2>/dev/null || true
wait $pid2 2>/dev/null || true
pid=
echo "velmarl e2e: ok"
