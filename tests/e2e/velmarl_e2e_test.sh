#!/bin/sh
# The real velmarl on an X display (run under xvfb-run): it opens on today's
# month at 80 % of the screen with no settings file, takes keys and typing,
# an entry typed and committed with Shift+Enter is in the month file as CP932
# at once, and closing it writes the settings and the to-do file. SIGTERM
# after a commit saves and ends with status 0; of two starts at once exactly
# one shows its main window.
#   velmarl_e2e_test.sh VELMARL X_CLOSE_WINDOW [SCREENSHOT.png]
set -eu
velmarl=$1
close_window=$2
screenshot=${3:-}
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill $pid 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/log" ] && sed 's/^/velmarl: /' "$work/log" >&2
    exit 1
}
mkdir "$work/win" "$work/prog" "$work/inst"
export VELMARL_WINDOWS_DIR="$work/win" VELMARL_PROGRAM_DIR="$work/prog" VELMARL_INSTANCE_DIR="$work/inst"
export QT_QPA_PLATFORM=xcb
unset QMX_FORMS_DIR

cp932() { printf "$1" | iconv -f UTF-8 -t CP932; }
# A to-do file whose last line has no line break, and entries of May 1995.
cp932 '買い物\r\n牛乳' >"$work/prog/todo.txt"
cp932 '<1995/05/03> (水)\r\n憲法記念日、晴れ\r\n<1995/05/05> (金)\r\nこどもの日\r\n' >"$work/prog/NI199505.VLM"
month_before=$(md5sum <"$work/prog/NI199505.VLM")

"$velmarl" --now "1995/05/03 10:00" >"$work/log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || fail "no window"
[ -n "$wid" ] || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$wid")" # WIDTH HEIGHT
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1

# The grid has the focus: Up twice on 3 May, then Down across the month's
# first day and back (nothing changes in the files: no entry was edited).
xdotool key Up Up Up Down
# Into the to-do box (the bottom of the left column) and type a line.
xdotool mousemove --window "$wid" 60 $((HEIGHT - 40)) click 1
xdotool key ctrl+End
xdotool type --delay 20 'call Sato'
xdotool key Return
sleep 0.5
# Back to today's row (Ctrl+T), an entry typed over it and committed, then
# the next month (Ctrl+F): May is written.
xdotool key ctrl+t
sleep 0.3
xdotool key Return
# Characters beyond the keyboard map are typed through a key xdotool maps for
# each in turn: slowly, so that the program reads each before the next.
xdotool type --delay 200 '天気'
xdotool type --delay 30 ' e2e'
xdotool key shift+Return
sleep 0.5
# The commit is on disk before the month is left.
LC_ALL=C grep -qF "$(cp932 '天気 e2e')" "$work/prog/NI199505.VLM" || fail "the commit is not on disk"
xdotool key ctrl+f
sleep 0.5
if [ -n "$screenshot" ]; then
    xdotool mousemove --window "$wid" $((WIDTH - 100)) $((HEIGHT / 2)) click 1 # a day of the grid
    xdotool key Down Down
    sleep 1
    # netpbm makes the PNG; only screenshots need it.
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot" || echo "no screenshot" >&2
fi

"$close_window" "$wid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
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
wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || fail "no window"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1
xdotool key Return
xdotool type --delay 30 'signal one'
xdotool key shift+Return
sleep 0.3
xdotool key Down Return
xdotool type --delay 30 'signal two'
sleep 0.3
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
sleep 4
mains=$(xdotool search --onlyvisible --name 'ベルマー -' 2>/dev/null | wc -l)
[ "$mains" -eq 1 ] || fail "$mains main windows after two starts at once"
kill -TERM $pid1 $pid2 2>/dev/null || true
wait $pid1 2>/dev/null || true
wait $pid2 2>/dev/null || true
pid=
echo "velmarl e2e: ok"
