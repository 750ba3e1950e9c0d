#!/usr/bin/env bash
# The Debian packages, built by dpkg-buildpackage from a copy of the source
# tree (it writes beside the tree it builds, and cleans what it built in):
# OUT_DIR/*.deb, .buildinfo, .changes, and OUT_DIR/build.log.
#   build_debs.sh SOURCE_DIR OUT_DIR [JOBS]
set -euo pipefail
source=$(cd "$1" && pwd)
out=$2
jobs=${3:-$(nproc)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
tree=$out/velmarl
rm -rf "$tree"
mkdir "$tree"
# The tree without what builds and checkouts leave in it.
tar -C "$source" --exclude=./build --exclude=./.git --exclude=./.cache --exclude='./obj-*' \
    --exclude=./compile_commands.json -cf - . | tar -C "$tree" -xf -
status=0
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -b -uc -us) >"$out/build.log" 2>&1 || status=$?
rm -rf "$tree"
if [ $status -ne 0 ]; then
    tail -n 60 "$out/build.log" >&2
    echo "dpkg-buildpackage failed (whole log: $out/build.log)" >&2
    exit $status
fi
