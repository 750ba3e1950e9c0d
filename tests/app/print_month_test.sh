#!/bin/sh
# velmarl --print-month: the month as the grid shows it, read only.
set -eu
velmarl=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/win" "$work/prog" "$work/data" "$work/inst"
export VELMARL_WINDOWS_DIR="$work/win" VELMARL_PROGRAM_DIR="$work/prog" VELMARL_INSTANCE_DIR="$work/inst"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Day 3 holds two lines (the second in CP932: 日記), day 4 bytes that are not CP932.
printf '<1995/05/03> (\220\205)\r\nabc\r\n\223\372\213\114\r\n<1995/05/04> (\226\330)\r\n\377\r\n' \
    >"$work/data/ni199505.vlm"
printf '[COMMON]\r\nDataPath=%s/data/\r\n' "$work" >"$work/win/VELMAR.INI"
mkdir "$work/other"
printf '<2010/01/01> (\213\340)\r\nnew year\r\n' >"$work/other/NI201001.VLM"
before=$(ls -lR --time-style=full-iso "$work")

out=$("$velmarl" --print-month 1995/5)
[ "$(printf '%s\n' "$out" | wc -l)" -eq 31 ] || fail "31 lines expected"
tab=$(printf '\t')
line3=$(printf '%s\n' "$out" | sed -n 3p)
[ "$line3" = "05/03(水)  先勝${tab}abc\\n日記\\n" ] || fail "day 3: $line3"
line1=$(printf '%s\n' "$out" | sed -n 1p)
[ "$line1" = "05/01(月)  大安${tab}" ] || fail "day 1: $line1"
printf '%s\n' "$out" | sed -n 4p | grep -q "^05/04(木)  友引${tab}" || fail "day 4"

# --data-dir wins over the settings; a year without labels ends the date in two blanks.
line=$("$velmarl" --print-month 2010/1 --data-dir "$work/other" | sed -n 1p)
[ "$line" = "01/01(金)  先負${tab}new year\\n" ] || fail "2010/1/1: $line"
line=$("$velmarl" --print-month 2101/1 --data-dir "$work/other" | sed -n 1p)
[ "$line" = "01/01(土)  ${tab}" ] || fail "2101/1/1: $line"

[ "$(ls -lR --time-style=full-iso "$work")" = "$before" ] ||
    fail "a file was written"

for bad in 1995/13 1995/0 0/5 10000/1; do
    status=0
    "$velmarl" --print-month "$bad" >/dev/null 2>"$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "$bad: status $status"
    grep -q '年は 1 から 9999' "$work/err" || fail "$bad: message"
done
status=0
"$velmarl" --print-month May >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "unreadable argument: status $status"
# A mode's option without its mode, an option without its value, an unknown one.
for args in "--data-dir $work/other" "--print-month" "--print-month 1995/5 --data-dir" "--frob"; do
    status=0
    # shellcheck disable=SC2086 # each case is split into its words
    "$velmarl" $args >/dev/null 2>"$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "$args: status $status"
    grep -q '使い方' "$work/err" || fail "$args: no usage"
done
grep -q '^velmarl: 分からない引数です: --frob$' "$work/err" || fail "--frob: message"
"$velmarl" --data-dir "$work/other" 2>&1 | grep -q -- '--data-dir は --print-month .*と一緒に' ||
    fail "--data-dir alone: message"
status=0
"$velmarl" >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "no window yet: status $status"
echo ok
