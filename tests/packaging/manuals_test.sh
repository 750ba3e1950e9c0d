#!/usr/bin/env bash
# The manuals against the programs: every option a program's --help lists is
# in its manual page, every VELMARL_ variable the program reads is in
# velmarl.1, and the user guide has a section for each form (F1 in a form
# opens it at the anchor of the form's name), every link inside it lands on an
# anchor, and it names every command-line option too.
#   manuals_test.sh SOURCE_DIR BIN_DIR
set -u
source=$1 bin=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
guide=$source/doc/guide/index.html

page_text() { sed 's/\\-/-/g' "$source/man/$1.1"; }
for program in velmarl qmxdate control-host; do
    options=$(env -i HOME=/nonexistent "$bin/$program" --help 2>&1 | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    [ -n "$options" ] || fail "$program --help lists no options"
    for option in $options; do
        page_text "$program" | grep -qF -- "$option" || fail "man/$program.1 lacks $option"
        if [ "$program" = velmarl ]; then
            grep -qF -- "$option" "$guide" || fail "the user guide lacks velmarl $option"
        fi
    done
done

variables=$(grep -rhoE '"VELMARL_[A-Z_]+"' "$source/app" "$source/platform" | tr -d '"' | sort -u)
[ -n "$variables" ] || fail "no VELMARL_ variables found in the sources"
for variable in $variables; do
    page_text velmarl | grep -qF "$variable" || fail "man/velmarl.1 lacks $variable"
    grep -qF "$variable" "$guide" || fail "the user guide lacks $variable"
done

anchors=$(grep -oE '<a name="[^"]+"' "$guide" | sed 's/<a name="//; s/"$//' | sort)
duplicates=$(uniq -d <<<"$anchors")
[ -z "$duplicates" ] || fail "anchors named twice: $duplicates"
for link in $(grep -oE 'href="#[^"]+"' "$guide" | sed 's/href="#//; s/"$//' | sort -u); do
    grep -qx -- "$link" <<<"$anchors" || fail "the link #$link has no anchor"
done
for form in "$source"/app/forms/*.frm; do
    name=$(sed -n 's/^Form \([A-Za-z0-9_]*\).*/\1/p' "$form" | head -n 1)
    grep -qx -- "$name" <<<"$anchors" || fail "the user guide has no section for the form $name"
done

[ $failures -eq 0 ] && echo "manuals: all checks passed"
exit $failures
