#!/usr/bin/env bash
# Whole processes side by side, in one run: "qmxdate holidays 2026" beside
# "cal -y 2026" (a process doing the same kind of job), and a C program calling
# ISHOLIDAY for a year against libqmxdate.so and against libqmxlndr.so.
# Wall time by hyperfine; peak resident memory by GNU time (the median of runs).
set -euo pipefail
bin=${1:-build/default/bin}
runs=${QMX_BENCH_RUNS:-200}

hyperfine -N --warmup 20 --runs "$runs" \
    -n 'cal -y 2026' 'cal -y 2026' \
    -n 'qmxdate holidays 2026' "$bin/qmxdate holidays 2026" \
    -n 'C caller, libqmxdate.so' "$bin/isholiday_year_qmxdate 2026" \
    -n 'C caller, libqmxlndr.so' "$bin/isholiday_year_qmxlndr 2026"

peak() { # the median peak resident set of 21 runs, in kB
    for _ in $(seq 21); do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | sed -n 11p
}
printf '%-28s %8s\n' 'peak RSS (kB)' ''
printf '%-28s %8s\n' 'cal -y 2026' "$(peak cal -y 2026)"
printf '%-28s %8s\n' 'qmxdate holidays 2026' "$(peak "$bin/qmxdate" holidays 2026)"
printf '%-28s %8s\n' 'C caller, libqmxdate.so' "$(peak "$bin/isholiday_year_qmxdate" 2026)"
printf '%-28s %8s\n' 'C caller, libqmxlndr.so' "$(peak "$bin/isholiday_year_qmxlndr" 2026)"
