#!/usr/bin/env bash
# libqmxdate.so exports the two date functions and nothing else, with C
# names, and needs neither Qt nor the platform library; nor does qmxdate.
#   date_library_exports_test.sh LIBQMXDATE QMXDATE
set -u
library=$1 tool=$2
failures=0
exports=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TtWwDdBbVvi]$/ {print $3}' | sort)
if [ "$exports" != $'ISHOLIDAY\nISMATCHINGDAY' ]; then
    echo "FAIL: exports are:"; echo "$exports"; failures=$((failures + 1))
fi
for binary in "$library" "$tool"; do
    needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    if grep -Eq 'Qt|qmxplatform|qmxforms|qmxlndr' <<<"$needed"; then
        echo "FAIL: $binary needs"; echo "$needed"; failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] && echo "libqmxdate.so and qmxdate: exports and needs as expected"
exit $((failures > 0))
