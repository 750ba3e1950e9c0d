#!/bin/sh
# velmarl --search, --export-ics and --export-text over a data directory: the
# output, the exit status, and files written whole.
set -eu
velmarl=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/win" "$work/prog" "$work/data" "$work/inst" "$work/empty"
export VELMARL_WINDOWS_DIR="$work/win" VELMARL_PROGRAM_DIR="$work/prog" VELMARL_INSTANCE_DIR="$work/inst"
fail() { echo "FAIL: $*" >&2; exit 1; }
tab=$(printf '\t')

# 1995/5/3: abc and 日記 (CP932); 5/4 a byte that is not CP932 before "x"; 1996/1/1 ＡＢＣ.
printf '<1995/05/03> (\220\205)\r\nabc\r\n\223\372\213\114\r\n<1995/05/04> (\226\330)\r\n\377x\r\n' \
    >"$work/data/ni199505.vlm"
printf '<1996/01/01> (\214\216)\r\n\202\140\202\141\202\142\r\n' >"$work/data/NI199601.VLM"

out=$("$velmarl" --search ABC --data-dir "$work/data") || fail "search: status $?"
[ "$out" = "1995-05-03${tab}abc
1996-01-01${tab}ＡＢＣ" ] || fail "search output: $out"
out=$("$velmarl" --search x --data-dir "$work/data")
[ "$out" = "1995-05-04${tab}�x" ] || fail "U+FFFD: $out"

status=0; "$velmarl" --search ABC --data-dir "$work/data" >/dev/full 2>"$work/err" || status=$?
[ $status -eq 2 ] && grep -q "検索結果を書き込めません" "$work/err" || fail "full output: status $status"
status=0; "$velmarl" --search 見つからない --data-dir "$work/data" >"$work/out" || status=$?
[ $status -eq 1 ] && [ ! -s "$work/out" ] || fail "nothing found: status $status"
status=0; "$velmarl" --search abc --data-dir "$work/missing" 2>"$work/err" || status=$?
[ $status -eq 2 ] && grep -q "読み取れませんでした" "$work/err" || fail "missing directory: $status"
status=0; "$velmarl" --search "" --data-dir "$work/data" 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "empty text: $status"
status=0; "$velmarl" --search 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "no text: $status"
status=0; "$velmarl" --search a --export-ics "$work/x.ics" 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "two modes: $status"

# The settings' data directory when none is given.
printf '[COMMON]\r\nDataPath=%s/data/\r\n' "$work" >"$work/win/VELMAR.INI"
"$velmarl" --search 日記 | grep -q "^1995-05-03${tab}日記\$" || fail "settings' directory"

"$velmarl" --export-ics "$work/diary.ics" --data-dir "$work/data" || fail "export-ics"
grep -q '^DTSTART;VALUE=DATE:19950503' "$work/diary.ics" || fail "ics: DTSTART"
grep -q '^DESCRIPTION:abc\\n日記' "$work/diary.ics" || fail "ics: DESCRIPTION"
[ "$(grep -c '^BEGIN:VJOURNAL' "$work/diary.ics")" -eq 3 ] || fail "ics: three days"

# The iCalendar writer comes from its module, loaded on first use: a program
# without it says so and writes nothing (the text export needs none).
bindir=$(dirname "$velmarl")
mkdir "$work/bare"
cp "$velmarl" "$bindir"/libqmxsystem.so.* "$work/bare/"
echo old >"$work/old.ics"
status=0; "$work/bare/velmarl" --export-ics "$work/old.ics" --data-dir "$work/data" 2>"$work/err" || status=$?
[ $status -eq 1 ] && grep -q 'libvelmarl_ical.so' "$work/err" || fail "no module: status $status, $(cat "$work/err")"
[ "$(cat "$work/old.ics")" = old ] || fail "no module: the old export replaced"
"$work/bare/velmarl" --export-text "$work/bare.txt" --data-dir "$work/data" || fail "export-text without the module"
# So does printing, from its own module.
status=0; "$work/bare/velmarl" --print-pdf "$work/bare.pdf" --from 1995/05 --data-dir "$work/data" 2>"$work/err" || status=$?
[ $status -eq 1 ] && grep -q 'libvelmarl_pdf.so' "$work/err" && [ ! -e "$work/bare.pdf" ] ||
    fail "no print module: status $status, $(cat "$work/err")"

"$velmarl" --export-text "$work/diary.txt" --data-dir "$work/data" || fail "export-text"
printf '1995-05-03 (水)\nabc\n日記\n\n1995-05-04 (木)\n\357\277\275x\n\n1996-01-01 (月)\nＡＢＣ\n' \
    >"$work/expected.txt"
cmp "$work/diary.txt" "$work/expected.txt" || fail "text export"

# The diary's own files are never exported over, however the path names them:
# a month (any case, relative with ./, through a link to its folder), Todo.txt,
# the settings, the sync's state.
printf 'やること\r\n' | iconv -f UTF-8 -t CP932 >"$work/prog/Todo.txt"
printf 'state\n' >"$work/data/sync-state"
ln -s "$work/data" "$work/data-link"
before=$(cd "$work" && cat data/ni199505.vlm prog/Todo.txt win/VELMAR.INI data/sync-state | od -c)
for target in "$work/data/ni199505.vlm" "$work/data/NI199505.VLM" "$work/data-link/ni199505.vlm" \
    "./ni199505.vlm" "$work/prog/todo.txt" "$work/win/VELMAR.INI" "$work/data/sync-state" \
    "$work/data/NI202701.VLM"; do
    for mode in --export-text --export-ics; do
        status=0
        (cd "$work/data" && "$velmarl" $mode "$target") 2>"$work/err" || status=$?
        [ $status -eq 1 ] && grep -q "日記自身が使うファイル" "$work/err" ||
            fail "$mode $target: status $status, $(cat "$work/err")"
    done
done
[ "$(cd "$work" && cat data/ni199505.vlm prog/Todo.txt win/VELMAR.INI data/sync-state | od -c)" = "$before" ] ||
    fail "an own file was written"
[ ! -e "$work/data/NI202701.VLM" ] || fail "a month file was made"
rm "$work/data-link" "$work/data/sync-state"

# What is not a regular file is refused with a message and stays what it was:
# a FIFO (no reader is waited for), and, where this runs as root, a device.
mkfifo "$work/fifo"
status=0; "$velmarl" --export-text "$work/fifo" --data-dir "$work/data" 2>"$work/err" || status=$?
[ $status -eq 1 ] && grep -q "通常のファイルではありません" "$work/err" || fail "fifo: $status, $(cat "$work/err")"
[ -p "$work/fifo" ] || fail "the FIFO was replaced"
if [ -w /dev/full ]; then
    status=0; "$velmarl" --export-text /dev/full --data-dir "$work/data" 2>"$work/err" || status=$?
    [ $status -eq 1 ] && grep -q "通常のファイルではありません" "$work/err" || fail "/dev/full: $status"
    [ -c /dev/full ] || fail "/dev/full is no longer a device"
fi

# The export imported into an empty folder gives the days back, byte for byte
# (5/4's byte that is not CP932 too; the month files here lack the empty days'
# headers the program writes, so the files themselves are compared in
# journal_import_tests); a second import changes nothing.
"$velmarl" --import-ics "$work/diary.ics" --data-dir "$work/empty" 2>"$work/err" || fail "import: $(cat "$work/err")"
grep -q '新しく書いた日: 3 日' "$work/err" || fail "import summary: $(cat "$work/err")"
"$velmarl" --export-text "$work/imported.txt" --data-dir "$work/empty" || fail "export of the import"
"$velmarl" --export-text "$work/original.txt" --data-dir "$work/data" || fail "export of the original"
cmp "$work/imported.txt" "$work/original.txt" || fail "import: the days differ"
printf '<1995/05/04> (\226\330)\r\n\377x\r\n' >"$work/may4"
grep -qF "$(cat "$work/may4")" "$work/empty/NI199505.VLM" || fail "import: 5/4's bytes"
cp "$work/empty/NI199505.VLM" "$work/imported-may"
"$velmarl" --import-ics "$work/diary.ics" --data-dir "$work/empty" 2>"$work/err" || fail "import again"
grep -q '新しく書いた日: 0 日' "$work/err" && grep -q '書き足した日: 0 日' "$work/err" || fail "import again: $(cat "$work/err")"
cmp "$work/empty/NI199505.VLM" "$work/imported-may" || fail "import again: May changed"
status=0; "$velmarl" --import-ics "$work/missing.ics" --data-dir "$work/empty" 2>"$work/err" || status=$?
[ $status -eq 1 ] && grep -q '何も取り込んでいません' "$work/err" || fail "import of no file: $status"
status=0; "$velmarl" --import-ics 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "import without a file: $status"
rm "$work/empty"/*

# A month file that cannot be read: nothing written, the old file kept, status 1.
mkfifo "$work/data/NI199507.VLM"
status=0; "$velmarl" --export-text "$work/diary.txt" --data-dir "$work/data" 2>"$work/err" || status=$?
[ $status -eq 1 ] && grep -q NI199507.VLM "$work/err" || fail "unreadable month: $status"
cmp "$work/diary.txt" "$work/expected.txt" || fail "old export replaced"
status=0; out=$("$velmarl" --search abc --data-dir "$work/data" 2>"$work/err") || status=$?
[ $status -eq 0 ] && grep -q NI199507.VLM "$work/err" || fail "search with an unreadable month: $status"
echo ok
