#!/usr/bin/env bash
# qmxdate's output and exit statuses, as a shell user sees them.
set -u
qmxdate=$1
failures=0

expect_output() { # description, expected stdout, command...
    local what=$1 expected=$2
    shift 2
    local actual
    actual=$("$qmxdate" "$@" 2>/dev/null)
    local status=$?
    if [ $status -ne 0 ] || [ "$actual" != "$expected" ]; then
        echo "FAIL: $what (status $status)"; echo "expected:"; echo "$expected"; echo "got:"; echo "$actual"
        failures=$((failures + 1))
    fi
}

expect_usage() { # description, command...
    local what=$1
    shift
    local out err status
    out=$("$qmxdate" "$@" 2>/tmp/qmxdate_err.$$)
    status=$?
    err=$(cat /tmp/qmxdate_err.$$)
    if [ $status -ne 2 ] || [ -n "$out" ] || ! grep -q '使い方' <<<"$err"; then
        echo "FAIL: $what: want a usage message on stderr and status 2, got status $status"
        failures=$((failures + 1))
    fi
}

expect_output "holiday of several texts" $'1\n0\n-1' holiday 1995/1/2 1995/1/17 1/1
expect_output "match" "1" match 1995/5/14 '5/(SUN)2'
expect_output "match without a year" "-1" match 5/14 '5/(SUN)2'

expected_may=$(cat <<'TXT'
        1995年5月
  日  月  火  水  木  金  土
      1   2   3M  4M  5M  6B
  7*  8   9  10  11  12  13B
 14R 15  16  17  18  19  20B
 21* 22  23  24  25  26  27B
 28* 29  30  31 
(* 祝日・日曜、英字 = 規則の色)
TXT
)
expect_output "month with rules" "$expected_may" month 1995/5 '(Sat)B,5/3M,5/4M,5/5M,5/(SUN)2R'

expect_output "holidays of the first year of the act" $'1948-09-23\t秋分の日\n1948-11-03\t文化の日\n1948-11-23\t勤労感謝の日' holidays 1948
expected_2019_2020=$(cat <<'TXT'
2019-11-03	文化の日
2019-11-04	振替休日
2019-11-23	勤労感謝の日
2020-01-01	元日
2020-01-13	成人の日
TXT
)
actual=$("$qmxdate" holidays 2019 2020 | sed -n '/^2019-11-03/,/^2020-01-13/p')
if [ "$actual" != "$expected_2019_2020" ]; then
    echo "FAIL: holidays over two years"; echo "got:"; echo "$actual"; failures=$((failures + 1))
fi
count=$("$qmxdate" holidays 2026 | wc -l)
[ "$count" -eq 18 ] || { echo "FAIL: 18 holidays in 2026, got $count"; failures=$((failures + 1)); }

expected_rokuyo=$(cat <<'TXT'
2013-06-08	4	30	先負
2013-06-09	5	1	大安
2013-06-10	5	2	赤口
TXT
)
expect_output "rokuyo over a new moon just after midnight" "$expected_rokuyo" rokuyo 2013/6/8 2013/6/10
expect_output "rokuyo of a leap month" $'2012-04-21\t閏3\t1\t先負' rokuyo 2012/4/21
expect_output "rokuyo of the first day" $'1873-01-01\t12\t3\t友引' rokuyo 1873/1/1
expect_output "rokuyo of the last day, given twice" $'2100-12-31\t12\t1\t赤口' rokuyo 2100/12/31 2100/12/31
count=$("$qmxdate" rokuyo 2024/1/1 2024/12/31 | wc -l)
[ "$count" -eq 366 ] || { echo "FAIL: 366 days of rokuyo in 2024, got $count"; failures=$((failures + 1)); }
actual=$("$qmxdate" rokuyo 1999/12/31 2000/1/1 | cut -f1)
[ "$actual" = $'1999-12-31\n2000-01-01' ] || { echo "FAIL: rokuyo across a year end: $actual"; failures=$((failures + 1)); }

expect_usage "no command"
expect_usage "unknown command" frobnicate
expect_usage "holiday without a text" holiday
expect_usage "match with one argument" match 1995/1/1
expect_usage "month out of range" month 1995/13
expect_usage "year out of range" month 10000/1
expect_usage "month not a number" month 1995/x
expect_usage "invalid rule" month 1995/5 '(Sat)B,,1/1M'
expect_usage "rule without a letter" month 1995/5 '1/1'
# The control's own limits: a list of 255 Shift_JIS bytes (its final comma
# counted) is read, one byte more is refused; a rule of kanji counts two a kanji.
list255=$(printf '1/1M,%.0s' $(seq 51))
expect_usage "rule list beyond 255 bytes" month 1995/1 "${list255}1/1M"
actual=$("$qmxdate" month 1995/1 "$list255" 2>&1 | sed -n 3p)
[ "$actual" = '  1M  2*  3   4   5   6   7 ' ] || { echo "FAIL: a list of 255 bytes: $actual"; failures=$((failures + 1)); }
actual=$("$qmxdate" month 1995/1 '1/1R元日元日元日元日元日' 2>&1 | sed -n 3p)
[ "$actual" = '  1R  2*  3   4   5   6   7 ' ] || { echo "FAIL: a rule of 24 Shift_JIS bytes: $actual"; failures=$((failures + 1)); }
expect_usage "rule of 32 Shift_JIS bytes" month 1995/1 '1/1R元日元日元日元日元日元日元日'
expect_usage "holidays without a year" holidays
expect_usage "holidays before the act" holidays 1947
expect_usage "holidays after 2100" holidays 2100 2101
expect_usage "holidays with the years reversed" holidays 2026 2025
expect_usage "holidays of a year not a number" holidays 2026x
expect_usage "holidays of three years" holidays 2026 2027 2028
expect_usage "rokuyo without a date" rokuyo
expect_usage "rokuyo before 1873" rokuyo 1872/12/31
expect_usage "rokuyo after 2100" rokuyo 2100/12/31 2101/1/1
expect_usage "rokuyo of a two-digit year" rokuyo 95/1/1
expect_usage "rokuyo with the dates reversed" rokuyo 2000/1/2 2000/1/1
expect_usage "rokuyo of a day that does not exist" rokuyo 2001/2/29
expect_usage "rokuyo of a year and month only" rokuyo 2001/2
expect_usage "rokuyo of three dates" rokuyo 2001/2/1 2001/2/2 2001/2/3


# A result that cannot reach standard output (a full device) is status 1 with
# the reason, whatever the command, the short answers too.
for command in "holidays 1995 2000" "month 1995/5" "rokuyo 1995/1/1 1995/12/31" "holiday 1995/1/2" \
    "match 1995/5/14 5/(SUN)2" --version --help; do
    # shellcheck disable=SC2086
    "$qmxdate" $command >/dev/full 2>/tmp/qmxdate_err.$$
    status=$?
    if [ $status -ne 1 ] || ! grep -q '結果を書き込めません' /tmp/qmxdate_err.$$; then
        echo "FAIL: $command on a full output: status $status, stderr $(cat /tmp/qmxdate_err.$$)"
        failures=$((failures + 1))
    fi
done
rm -f /tmp/qmxdate_err.$$
[ $failures -eq 0 ] && echo "qmxdate: all cases passed"
exit $((failures > 0))
