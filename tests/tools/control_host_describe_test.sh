#!/usr/bin/env bash
# control-host --describe against the published registration of QMXCalendar,
# and its failures: a missing library, an unknown class, bad arguments.
set -u
host=$1
expected=$2
library=$3
status=0

actual=$("$host" --describe "$library" QMXCalendar) || { echo "describe failed"; status=1; }
if ! diff -u "$expected" <(printf '%s\n' "$actual"); then
    echo "describe output differs from $expected"
    status=1
fi

check_failure() { # expected-exit message-fragment command...
    local want=$1 fragment=$2
    shift 2
    local err rc
    err=$("$@" 2>&1 >/dev/null)
    rc=$?
    if [ "$rc" -ne "$want" ] || [[ "$err" != *"$fragment"* ]]; then
        echo "FAIL: $* gave $rc: $err"
        status=1
    fi
}
check_failure 1 "読み込めません" "$host" --describe libno-such-library.so QMXCalendar
check_failure 1 "登録されていません" "$host" --describe "$library" NoSuchClass
check_failure 2 "使い方" "$host" --describe "$library"
exit $status
