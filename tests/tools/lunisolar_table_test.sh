#!/usr/bin/env bash
# The checked-in month table is what the generator writes today.
set -eu
generator=$1 table=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$generator" "$out" 2>/dev/null
if ! cmp -s "$out" "$table"; then
    echo "FAIL: $table differs from the generator's output; run: lunisolar_generator $table"
    diff "$table" "$out" | head -n 20
    exit 1
fi
echo "lunisolar table: up to date"
