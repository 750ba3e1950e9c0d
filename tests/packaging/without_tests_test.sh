#!/usr/bin/env bash
# BUILD_TESTING=OFF configures with GoogleTest and Google Benchmark out of
# reach and the C++ compiler alone, and leaves the programs, the libraries and
# the install rules, and no test or benchmark.
#   without_tests_test.sh CMAKE SOURCE_DIR
set -u
cmake=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" -S "$source" -B "$work" -G Ninja -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "FAIL: configuring with BUILD_TESTING=OFF"; exit 1; }
targets=$("$cmake" --build "$work" --target help 2>/dev/null | sed 's/:.*//')
failures=0
for t in velmarl qmxdate control-host qmxlndr qmxplatform qmxforms install; do
    grep -qx "$t" <<<"$targets" || { echo "FAIL: no target $t"; failures=$((failures + 1)); }
done
unwanted=$(grep -E '(_tests|^bench_|^fuzz_|^x_(close_window|maximise_window|windows|settle|type))$' <<<"$targets")
[ -z "$unwanted" ] || { echo "FAIL: test targets built anyway: $unwanted"; failures=$((failures + 1)); }
listed=$(ctest --test-dir "$work" -N 2>&1 | grep 'Total Tests')
[ "$listed" = "Total Tests: 0" ] || { echo "FAIL: tests registered: $listed"; failures=$((failures + 1)); }
[ $failures -eq 0 ] && echo "BUILD_TESTING=OFF: programs and install rules only"
exit $failures
