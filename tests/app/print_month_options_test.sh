#!/bin/sh
# velmarl --print-month and [VELMARL] RokuyoAllYears: the computed six-day labels
# for years past the tables unless the setting says "False", as the window shows them.
set -eu
velmarl=$1 qmxdate=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/win" "$work/prog" "$work/data" "$work/inst"
export VELMARL_WINDOWS_DIR="$work/win" VELMARL_PROGRAM_DIR="$work/prog" VELMARL_INSTANCE_DIR="$work/inst"
fail() { echo "FAIL: $*" >&2; exit 1; }
tab=$(printf '\t')
settings() { printf '[COMMON]\r\nDataPath=%s/data/\r\n[VELMARL]\r\nRokuyoAllYears=%s\r\n' "$work" "$1" \
    >"$work/win/VELMAR.INI"; }
first() { "$velmarl" --print-month "$1" | sed -n 1p; }

want=$("$qmxdate" rokuyo 2026/1/1 | cut -f4)
[ -n "$want" ] || fail "qmxdate gave no label"

settings False
[ "$(first 2026/1)" = "01/01(木)  ${tab}" ] || fail "RokuyoAllYears=False: $(first 2026/1)"
for on in "" True true; do
    settings "$on"
    [ "$(first 2026/1)" = "01/01(木)  ${want}${tab}" ] || fail "RokuyoAllYears=$on: $(first 2026/1)"
done
# Without the key, and with no settings file at all.
printf '[COMMON]\r\nDataPath=%s/data/\r\n' "$work" >"$work/win/VELMAR.INI"
[ "$(first 2026/1)" = "01/01(木)  ${want}${tab}" ] || fail "no key: $(first 2026/1)"
rm "$work/win/VELMAR.INI"
[ "$(first 2026/1)" = "01/01(木)  ${want}${tab}" ] || fail "no settings file: $(first 2026/1)"

settings True
# Every day of a month as qmxdate gives it.
"$velmarl" --print-month 1873/2 | cut -f1 | sed 's/^.*  //' >"$work/shown"
"$qmxdate" rokuyo 1873/2/1 1873/2/28 | cut -f4 >"$work/computed"
cmp -s "$work/shown" "$work/computed" || fail "1873/2 differs from qmxdate"
# The tables keep their years; outside the lunisolar range nothing is shown.
[ "$(first 1995/1)" = "01/01(日)  赤口${tab}" ] || fail "1995/1/1: $(first 1995/1)"
[ "$(first 1872/1)" = "01/01(月)  ${tab}" ] || fail "1872/1/1: $(first 1872/1)"
[ "$(first 2101/1)" = "01/01(土)  ${tab}" ] || fail "2101/1/1: $(first 2101/1)"
echo ok
