#!/usr/bin/env bash
# libqmxdate.so exports the two date functions and nothing else, with C
# names, and needs neither Qt nor the platform library.
set -u
library=$1
failures=0
exports=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TtWwDdBbVvi]$/ {print $3}' | sort)
if [ "$exports" != $'ISHOLIDAY\nISMATCHINGDAY' ]; then
    echo "FAIL: exports are:"; echo "$exports"; failures=$((failures + 1))
fi
needed=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if grep -Eq 'Qt|qmxplatform|qmxlndr' <<<"$needed"; then
    echo "FAIL: needs"; echo "$needed"; failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "libqmxdate.so: exports and needs as expected"
exit $((failures > 0))
