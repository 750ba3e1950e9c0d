#!/bin/sh
# What a screen reader reads of the real velmarl, through a session bus and the
# accessibility bus of the test's own (dbus-run-session starts them; nothing of
# the caller's session is used): the calendars as tables of named days with
# the cursor's day selected, the boxes named, the date box read-only, menu
# items named without their access keys, tick items checkable; and, when the
# cursor moves in the grid, the calendar's cells tell of the new day.
#   velmarl_accessibility_test.sh VELMARL X_TOOLS_DIR
set -eu
velmarl=$1
tools=$2
probe="$(dirname "$0")/accessibility_probe.py"
. "$(dirname "$0")/../support/velmarl_display_test.sh"
# The session's own runtime folder keeps the accessibility bus's socket out
# of the caller's.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0

x_start_server "$work" -screen 0 1280x800x24 || fail "no X server"
cp932() { printf "$1" | iconv -f UTF-8 -t CP932; }
cp932 '<1995/05/03> (水)\r\n憲法記念日、晴れ\r\n' >"$work/prog/NI199505.VLM"
printf '[VELMARL]\r\nMarkEntryDays=True\r\n' >"$work/win/VELMAR.INI"

# The whole run inside the session; its exit status is the test's.
cat >"$work/session.sh" <<SESSION
set -eu
"$velmarl" --now "1995/05/03 10:00" >"$work/log" 2>&1 &
echo \$! >"$work/pid"
wid=\$("$tools/x_windows" wait \$!)
"$tools/x_settle" "\$wid"
/usr/bin/python3 "$probe" tree >"$work/tree"
/usr/bin/python3 "$probe" events 10 >"$work/events" &
listener=\$!
until grep -q ready "$work/events"; do sleep 0.1; done
xdotool windowfocus --sync "\$wid" 2>/dev/null || true
xdotool key Down
"$tools/x_settle" "\$wid"
until grep -q '5月4日' "$work/events" || ! kill -0 \$listener 2>/dev/null; do sleep 0.1; done
kill \$listener 2>/dev/null || true
"$tools/x_close_window" "\$wid"
wait \$(cat "$work/pid")
SESSION
dbus-run-session -- sh "$work/session.sh" 2>"$work/session.log" ||
    { cat "$work/session.log" "$work/tree" "$work/events" >&2 2>/dev/null; fail "the session failed"; }

tree=$work/tree
has() {
    grep -qF -- "$1" "$tree" || { cat "$tree" >&2; fail "not in the tree: $1"; }
}
has_not() {
    ! grep -qF -- "$1" "$tree" || { cat "$tree" >&2; fail "in the tree: $1"; }
}
has 'frame "ベルマー -［ 1995/5/3(水) ］"'
# The three calendars: the month shown, a cell per day, the cursor's selected.
has 'table "1995年4月"'
has 'table "1995年5月"'
has 'table "1995年6月"'
has 'table cell "5月3日 水曜日 憲法記念日 先勝 日記あり" [selected]'
has 'table cell "5月4日 木曜日 国民の休日 友引" []'
has 'table cell "4月30日 日曜日" []'
[ "$(grep -c 'table cell "5月' "$tree")" -eq 31 ] || fail "May has not 31 day cells"
# The six-day labels are the grid's, of the shown month only.
has 'table cell "6月1日 木曜日" []'
has 'text "やること" [editable,multi line]'
has 'text "日付" [read only]'
has 'menu item "終了" []'
has 'menu item "検索..." []'
has_not '(X'
# Tick items: check boxes of the menu, ticked or not.
has 'check box "日記のある日に印" [checked]'
has 'check box "起動時に時刻を挿入" []'
has 'menu item "今すぐ同期" []'
has 'separator "" []'

# Down in the grid moves every calendar's cursor to 4 May: its cell is selected.
grep -qF 'object:state-changed:selected 1 "5月4日 木曜日 国民の休日 友引"' "$work/events" ||
    { cat "$work/events" >&2; fail "no selection event for the new day"; }
grep -qF 'object:state-changed:selected 0 "5月3日 水曜日 憲法記念日 先勝 日記あり"' "$work/events" ||
    { cat "$work/events" >&2; fail "the old day was not told unselected"; }
echo "accessibility: tree and events as expected"
