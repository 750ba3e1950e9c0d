#!/usr/bin/env bash
# Fails when a tracked C or C++ source differs from what the project's
# .clang-format makes of it, naming each file. The version is pinned: another
# clang-format release formats some constructs differently.
set -euo pipefail
cd "$1"
formatter=clang-format-14
command -v "$formatter" >/dev/null || { echo "$formatter not installed (./dev installs it)"; exit 1; }
# One run over every file; each complaint names its file and line.
complaints=$(git ls-files -z -- '*.c' '*.cpp' '*.h' | xargs -0 "$formatter" --dry-run -Werror 2>&1 || true)
files=$(grep -E 'error: code should be clang-formatted' <<<"$complaints" | cut -d: -f1 | sort -u || true)
[ -z "$files" ] && exit 0
sed -E 's/.*/not formatted: & (clang-format-14 -i &)/' <<<"$files"
exit 1
