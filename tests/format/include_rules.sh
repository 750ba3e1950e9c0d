#!/usr/bin/env bash
# The include rules of ARCHITECTURE.md, checked over every #include line: each
# folder names the project headers its files may include (a prefix each) and
# whether they may include Qt. Prints each break with its file and line.
set -euo pipefail
cd "${1:-.}"

# folder | project headers it may include | Qt allowed
RULES=(
    "base|base/|no"
    "calendar|base/ calendar/|no"
    "control|base/ calendar/ control/ platform/types.h platform/host/host.h platform/windows/ platform/gdi/ platform/dialogs/ platform/system/|no"
    "platform/system|base/ platform/types.h platform/system/|no"
    "platform/gdi|base/ platform/types.h platform/gdi/|yes"
    "platform/windows|base/ platform/types.h platform/gdi/ platform/windows/|yes"
    "platform/dialogs|base/ platform/types.h platform/system/ platform/gdi/ platform/windows/ platform/dialogs/|yes"
    "platform/host|base/ platform/types.h platform/system/shared_library.h platform/gdi/ platform/windows/ platform/dialogs/ platform/host/|yes"
    "platform/forms|base/ platform/|yes"
    "platform/net|base/ platform/net/|yes"
    "platform/print|base/ platform/types.h platform/system/ platform/print/|yes"
    "app/model|base/ calendar/ platform/system/ app/model/|no"
    "app/exchange|base/ platform/system/ platform/net/ app/model/ app/exchange/|no"
    "app/sync|base/ platform/system/ platform/net/ app/model/ app/exchange/ app/sync/ app/cli/program_modules.h|no"
    "app/print|base/ calendar/ platform/system/ platform/print/print.h app/model/ app/print/|no"
    "app/cli|base/ calendar/ platform/system/ platform/print/print.h app/model/ app/exchange/ app/print/ app/cli/|no"
    "app/dialogs|base/ platform/system/ platform/forms/ platform/dialogs/help.h app/model/ app/exchange/exchange_module.h app/sync/ app/dialogs/|no"
    "app/window|base/ calendar/ control/qmxlndr.h platform/system/ platform/forms/ platform/print/print.h app/model/ app/exchange/ app/sync/ app/print/ app/dialogs/ app/window/ app/cli/program_modules.h|no"
    "app|app/cli/|no"
)

breaks=0
for rule in "${RULES[@]}"; do
    IFS='|' read -r folder allowed qt <<<"$rule"
    # A folder's own files; a subfolder with rules of its own is checked by those.
    depth=()
    [[ $folder == app ]] && depth=(-maxdepth 1)
    found=$(find "$folder" "${depth[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) |
        sort | xargs -r grep -nHE '^#include' |
        awk -v folder="$folder" -v allowed="$allowed" -v qt="$qt" '
            BEGIN { n = split(allowed, prefixes, " ") }
            {
                split($0, f, ":"); text = substr($0, length(f[1]) + length(f[2]) + 3)
                header = text; sub(/^#include[ \t]*[<"]/, "", header); sub(/[>"].*$/, "", header)
                if (text ~ /"/) {
                    for (i = 1; i <= n; i++) if (index(header, prefixes[i]) == 1) next
                } else if (qt == "yes" || header !~ /^Q[A-Za-z]*$|^Qt/) next
                print f[1] ":" f[2] ": " folder " may not include " header
            }')
    if [[ -n $found ]]; then
        echo "$found"
        breaks=$((breaks + $(wc -l <<<"$found")))
    fi
done

# libical and ICU each stay in the one file that wraps them.
while IFS=: read -r file line text; do
    case "$text" in
    *libical*) [[ $file == app/exchange/journal_ical.cpp ]] && continue ;;
    *unicode/*) [[ $file == app/model/diary_search.cpp ]] && continue ;;
    esac
    echo "$file:$line: ${text#\#include } belongs in its wrapper alone"
    breaks=$((breaks + 1))
done < <(grep -rnE '^#include <(libical|unicode)/' app || true)

[[ $breaks -eq 0 ]] || { echo "$breaks include(s) break the rules" >&2; exit 1; }
