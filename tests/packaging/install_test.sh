#!/usr/bin/env bash
# The installed tree as a packager and a user meet it: `cmake --install` into a
# temporary DESTDIR, the files and their search paths, the C exports through
# pkg-config, the programs run from there (and from a moved copy) with a clean
# environment, and the installed velmarl's window on a display of its own.
#   install_test.sh CMAKE BUILD_DIR X_WINDOWS [CFLAGS]
# CFLAGS are the sanitizer options of a sanitized tree, which a program over
# its libraries needs as well.
set -u
cmake=$1 build=$2 x_windows=$3 cflags=${4:-}
work=$(mktemp -d)
pid=
. "$(dirname "$0")/../support/x_display.sh"
cleanup() {
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
    x_stop
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

root=$work/root
DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
usr=$root/usr
app=io.github.velmarl.Velmarl
# The private platform libraries' sonames carry the release's version.
private=$(sed -n 's/^set(VELMARL_VERSION \([0-9.]*\)).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ -n "$private" ] || { echo "FAIL: no VELMARL_VERSION"; exit 1; }

# --- the tree ---------------------------------------------------------------
for f in bin/velmarl bin/qmxdate bin/control-host \
    lib/libqmxlndr.so.1 lib/libqmxlndr.so lib/pkgconfig/qmxlndr.pc include/qmxdate.h include/qmxlndr.h \
    lib/libqmxdate.so.1 lib/libqmxdate.so lib/pkgconfig/qmxdate.pc \
    lib/velmarl/libqmxplatform.so.$private lib/velmarl/libqmxforms.so.$private \
    lib/velmarl/libqmxsystem.so.$private lib/velmarl/libvelmarl_ical.so lib/velmarl/libvelmarl_exchange.so \
    lib/velmarl/libvelmarl_window.so lib/velmarl/libvelmarl_sync.so \
    lib/velmarl/libvelmarl_print.so lib/velmarl/libvelmarl_pdf.so \
    share/velmarl/forms/FrmMain.frm share/velmarl/forms/frmAbout.frm \
    share/velmarl/forms/frmPathSet.frm share/velmarl/forms/frmTimeIns.frm share/velmarl/forms/velmarl.xpm \
    share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
    share/icons/hicolor/scalable/apps/$app.svg \
    share/man/man1/velmarl.1.gz share/man/man1/qmxdate.1.gz share/man/man1/control-host.1.gz \
    share/doc/velmarl/copyright share/doc/velmarl/changelog.gz share/doc/velmarl/html/index.html; do
    [ -e "$usr/$f" ] || fail "missing $f"
done
for size in 16 32 48 64 128; do
    png=$usr/share/icons/hicolor/${size}x$size/apps/$app.png
    file -b "$png" 2>/dev/null | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$png" 2>&1)"
done
# Nothing of the build or the tests comes along.
extra=$(cd "$usr" && find . -type f | grep -Ev '^\./(bin/(velmarl|qmxdate|control-host)|lib/libqmx(lndr|date)\.so\.1\.[0-9.]+|lib/pkgconfig/qmx(lndr|date)\.pc|lib/velmarl/libqmx(system|platform|forms)\.so\.[0-9.]+|lib/velmarl/libvelmarl_(ical|exchange|window|sync|print|pdf)\.so|include/qmx(date|lndr)\.h|share/(velmarl/forms/|applications/|metainfo/|icons/hicolor/|man/man1/|doc/velmarl/).*)$')
[ -z "$extra" ] || fail "unexpected files: $extra"

dynamic() { readelf -d "$1" 2>/dev/null | sed -n "s/.*($2).*\[\(.*\)\]/\1/p"; }
check_runpath() { # file, expected RUNPATH
    local got
    got=$(dynamic "$usr/$1" RUNPATH)
    [ "$got" = "$2" ] || fail "RUNPATH of $1 is '$got', want '$2'"
    [ -z "$(dynamic "$usr/$1" RPATH)" ] || fail "$1 has an RPATH"
}
for program in velmarl control-host; do
    check_runpath bin/$program '$ORIGIN/../lib/velmarl:$ORIGIN/../lib'
done
check_runpath bin/qmxdate '' # the date code is compiled in
check_runpath lib/libqmxlndr.so.1 '$ORIGIN/velmarl'
check_runpath lib/libqmxdate.so.1 ''
check_runpath lib/velmarl/libqmxforms.so.$private '$ORIGIN'
check_runpath lib/velmarl/libqmxplatform.so.$private '$ORIGIN:$ORIGIN/..'
check_runpath lib/velmarl/libqmxsystem.so.$private '$ORIGIN'
for module in velmarl_ical velmarl_exchange velmarl_window velmarl_sync velmarl_print velmarl_pdf; do
    check_runpath lib/velmarl/lib$module.so '$ORIGIN'
    [ -z "$(dynamic "$usr/lib/velmarl/lib$module.so" SONAME)" ] || fail "lib$module.so has a soname"
done
# Each private library is named as its soname, with no link name beside it;
# the modules, loaded by name, have none.
for library in qmxsystem qmxplatform qmxforms; do
    [ "$(dynamic "$usr/lib/velmarl/lib$library.so.$private" SONAME)" = lib$library.so.$private ] ||
        fail "soname of lib$library: $(dynamic "$usr/lib/velmarl/lib$library.so.$private" SONAME)"
    [ ! -e "$usr/lib/velmarl/lib$library.so" ] || fail "lib$library.so installed"
done
# velmarl loads Qt, libical and libsecret only with its modules (the window,
# the sync, the exchange module): a command-line mode needs none of them.
needed=$(readelf -d "$usr/bin/velmarl" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[[ $needed == *Qt* || $needed == *ical* || $needed == *secret* || $needed == *qmxplatform* ]] &&
    fail "velmarl needs $needed"
for library in qmxlndr qmxdate; do
    [ "$(dynamic "$usr/lib/lib$library.so.1" SONAME)" = lib$library.so.1 ] || fail "soname of lib$library"
    [ "$(readlink "$usr/lib/lib$library.so")" = lib$library.so.1 ] ||
        fail "lib$library.so links to $(readlink "$usr/lib/lib$library.so")"
    [ -L "$usr/lib/lib$library.so.1" ] || fail "lib$library.so.1 is not a link to the versioned file"
    exports=$(nm -D --defined-only "$usr/lib/lib$library.so.1" | awk '{print $3}' | grep -E '^IS' | sort | tr '\n' ' ')
    [ "$exports" = "ISHOLIDAY ISMATCHINGDAY " ] || fail "exports of lib$library: $exports"
done
# The date library stands alone: no Qt, no platform.
needed=$(readelf -d "$usr/lib/libqmxdate.so.1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[[ $needed == *Qt* || $needed == *qmx* ]] && fail "libqmxdate.so.1 needs $needed"

# --- what the desktop and man read --------------------------------------------
desktop-file-validate "$usr/share/applications/$app.desktop" || fail "desktop-file-validate"
grep -qx 'Name\[ja\]=ベルマー' "$usr/share/applications/$app.desktop" || fail "no Name[ja]"
appstreamcli validate --no-net "$usr/share/metainfo/$app.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; fail "appstreamcli validate"; }
for page in velmarl qmxdate control-host; do
    gz=$usr/share/man/man1/$page.1.gz
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$gz" 2>&1 >"$work/$page.txt")
    [ -z "$warnings" ] || fail "man $page: $warnings"
    grep -q "^NAME" "$work/$page.txt" || fail "man $page renders no NAME"
    lexgrog "$gz" >/dev/null || fail "lexgrog $page"
done

# --- the C exports through pkg-config ----------------------------------------
cat >"$work/dates.c" <<'C'
#include <qmxdate.h>
#include <qmxlndr.h> /* plain C, beside it */
#include <stdio.h>

int main(void) {
    printf("%d %d %d %d %d\n", ISHOLIDAY("1995/1/2"), ISHOLIDAY("1995/1/4"), ISHOLIDAY("1995/13"),
           ISMATCHINGDAY("1995/5/6", "(Sat)B"), ISMATCHINGDAY("1995/5/5", "(Sat)B"));
    return 0;
}
C
export PKG_CONFIG_PATH=$usr/lib/pkgconfig
for library in qmxdate qmxlndr; do
    flags=$(pkg-config --cflags --libs $library) || fail "pkg-config $library"
    cc -std=c99 -Wall -Wextra -Werror -pedantic -o "$work/dates" "$work/dates.c" $flags $cflags ||
        fail "a C program over $library.pc does not build"
    got=$(env -i LD_LIBRARY_PATH="$usr/lib" "$work/dates" 2>&1)
    [ "$got" = "1 0 -1 1 0" ] || fail "the C program over $library printed '$got'"
    env LD_LIBRARY_PATH="$usr/lib" ldd "$work/dates" | grep -q "lib$library.so.1 => $usr/lib/" ||
        fail "the C program over $library.pc does not load lib$library.so.1"
done
unset PKG_CONFIG_PATH

# --- the programs, with nothing set but HOME ------------------------------------
home=$work/home
mkdir -p "$home/.local/share/velmarl" "$home/data"
printf '<1995/05/03> (水)\r\n憲法記念日、晴れ\r\n' | iconv -f UTF-8 -t CP932 >"$home/data/NI199505.VLM"
# A session's own runtime folder: the record of running instances lives there,
# and a velmarl of another test must not count as this one's first instance.
runtime=$work/runtime
mkdir -m 700 "$runtime"
run_clean() { env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" "$@"; }
check_programs() { # the prefix the tree is in now
    local prefix=$1 out
    out=$(run_clean "$prefix/bin/velmarl" --print-month 1995/5 --data-dir "$home/data" 2>&1)
    [ "$(sed -n 3p <<<"$out")" = "$(printf '05/03(水)  先勝\t憲法記念日、晴れ\\n')" ] ||
        fail "velmarl --print-month from $prefix: $out"
    # The exchange module, found from the program's folder.
    rm -f "$home/diary.ics"
    out=$(run_clean "$prefix/bin/velmarl" --export-ics "$home/diary.ics" --data-dir "$home/data" 2>&1)
    grep -q '^DTSTART;VALUE=DATE:19950503' "$home/diary.ics" 2>/dev/null ||
        fail "velmarl --export-ics from $prefix: $out"
    out=$(run_clean "$prefix/bin/qmxdate" holiday 1995/1/2 1995/1/4 2>&1)
    [ "$out" = "$(printf '1\n0')" ] || fail "qmxdate holiday from $prefix: $out"
    out=$(run_clean "$prefix/bin/control-host" --describe libqmxlndr.so.1 QMXCalendar 2>&1 | head -n 1)
    [[ $out == record* ]] || fail "control-host --describe from $prefix: $out"
    for program in velmarl qmxdate control-host; do
        local status
        out=$(run_clean "$prefix/bin/$program" --help 2>"$work/err")
        status=$?
        { [ $status -eq 0 ] && [[ $out == *"$program"* ]] && [ ! -s "$work/err" ]; } ||
            fail "$program --help: status $status, stdout '$out', stderr '$(cat "$work/err")'"
        out=$(run_clean "$prefix/bin/$program" --version 2>"$work/err")
        status=$?
        { [ $status -eq 0 ] && [[ $out =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$ ]]; } ||
            fail "$program --version: status $status, '$out'"
    done
}
check_programs "$usr"
# A moved tree keeps working: every path inside is relative.
mkdir -p "$work/moved/opt"
cp -a "$usr" "$work/moved/opt/velmarl"
check_programs "$work/moved/opt/velmarl"
rm -rf "$work/moved"

# --- the installed velmarl on a display, under a window manager -----------------
x_start_server "$work" -screen 0 1280x800x24 || { fail "Xvfb did not start"; exit 1; }
display=$DISPLAY
x_start_wm "$work" || fail "openbox did not start"
env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" DISPLAY="$display" "$usr/bin/velmarl" --now "1995/05/03 10:00" >"$work/velmarl.log" 2>&1 &
pid=$!
# Not xdotool search: it ends on the X error, printing nothing, when a window
# goes away while it looks (velmarl and openbox destroy windows as it starts).
wid=$("$x_windows" wait "$pid" 2>/dev/null)
if [ -z "$wid" ]; then
    fail "the installed velmarl shows no window$(kill -0 "$pid" 2>/dev/null || echo ' (it has ended)')"
    sed 's/^/velmarl: /' "$work/velmarl.log"
    for w in $(xdotool search --pid "$pid" 2>/dev/null); do
        xwininfo -id "$w" | grep -E 'xwininfo|Map State' | sed 's/^/window: /'
    done
else
    xwininfo -id "$wid" | grep -q 'Map State: IsViewable' || fail "the window is not mapped"
    title=$(xprop -id "$wid" _NET_WM_NAME)
    [[ $title == *ベルマー* ]] || fail "window title: $title"
    # The program's calendar icon, which the window manager shows.
    icon=$(xprop -id "$wid" _NET_WM_ICON)
    [[ $icon == *"Icon (32 x 32)"* ]] || fail "no 32x32 window icon: ${icon:0:200}"
    # The main window (80 % of the screen with no settings), not a message box
    # saying that a form could not be read.
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" -ge 800 ] || fail "the window is ${WIDTH}x$HEIGHT: not the main window"
    ! grep -q 'フォーム' "$work/velmarl.log" || fail "form messages: $(cat "$work/velmarl.log")"
    # A start without sync settings loads none of the exchange module's libraries.
    loaded=$(grep -oE 'lib(velmarl_ical|velmarl_exchange|ical|secret-1|Qt6Network)[^ ]*' "/proc/$pid/maps" | sort -u | tr '\n' ' ')
    [ -z "$loaded" ] || fail "the window's start loaded $loaded"
    # F1: the installed user guide in the program's help window.
    xdotool windowactivate --sync "$wid" key F1 2>/dev/null
    "$x_windows" titled "$pid" "ベルマー 使い方" 60 >/dev/null ||
        fail "F1 opened no help window: $("$x_windows" titles | tr '\n' ' ')"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=

if [ $failures -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "installed tree: all checks passed"
