#!/usr/bin/env bash
# The Debian packages as dpkg-buildpackage makes them from debian/: which file
# goes into which package, their fields and control files, the distribution's
# hardening in every binary, lintian --pedantic with nothing left but what
# debian/*.lintian-overrides explains, and the packages installed with dpkg
# into a scratch root (its own database: the system's packages are never
# touched), where the programs run, then removed without a trace.
#   deb_test.sh SOURCE_DIR X_WINDOWS
set -u
source=$1 x_windows=$2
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

out=$work/out
"$source/packaging/build_debs.sh" "$source" "$out" "${QMX_PACKAGE_JOBS:-4}" || { echo "FAIL: build_debs.sh"; exit 1; }
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
# The libraries' own version (their file names) is the project's, not the packages'.
libversion=$(sed -n 's/^project(qmx .*VERSION \([0-9.]*\)).*/\1/p' "$source/CMakeLists.txt")
# The private platform libraries' sonames carry the release's version.
private=$(sed -n 's/^set(VELMARL_VERSION \([0-9.]*\)).*/\1/p' "$source/CMakeLists.txt")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib=usr/lib/$multiarch
deb() { echo "$out/${1}_${version}_$arch.deb"; }
packages=(libqmxlndr1 libqmxdate1 libqmxlndr-dev velmarl)
for p in "${packages[@]}"; do
    [ -f "$(deb "$p")" ] || { ls "$out"; echo "FAIL: no package $p"; exit 1; }
done

# The compiler, CMake, dpkg-shlibdeps and the rest say nothing under the
# distribution's flags.
noise=$(grep -E '(^|: )(warning|Warning|WARNING)\b|CMake Warning' "$out/build.log")
[ -z "$noise" ] || fail "the package build warns: $noise"

# --- which file in which package -----------------------------------------------
# Every file of a package matches its pattern, and the files each must have are there.
declare -A allowed=(
    [libqmxlndr1]="^\./($lib/libqmxlndr\.so\.1(\.[0-9]+)*|$lib/velmarl/libqmx(platform|system)\.so\.$private|usr/share/doc/libqmxlndr1/(copyright|changelog\.gz)|usr/share/lintian/overrides/libqmxlndr1)$"
    [libqmxdate1]="^\./($lib/libqmxdate\.so\.1(\.[0-9]+)*|usr/share/doc/libqmxdate1/(copyright|changelog\.gz))$"
    [libqmxlndr-dev]="^\./($lib/libqmx(lndr|date)\.so|$lib/pkgconfig/qmx(lndr|date)\.pc|usr/include/qmx(date|lndr)\.h|usr/share/doc/libqmxlndr-dev/(copyright|changelog\.gz))$"
    [velmarl]="^\./(usr/bin/(velmarl|qmxdate|control-host)|$lib/velmarl/libqmxforms\.so\.$private|$lib/velmarl/libvelmarl_(ical|exchange|window|sync|print|pdf)\.so|usr/share/(velmarl/forms/|applications/|metainfo/|icons/hicolor/|man/man1/|doc/velmarl/|doc-base/velmarl\.velmarl$|lintian/overrides/velmarl$).*)$"
)
declare -A required=(
    [libqmxlndr1]="$lib/libqmxlndr.so.1 $lib/libqmxlndr.so.$libversion $lib/velmarl/libqmxplatform.so.$private $lib/velmarl/libqmxsystem.so.$private usr/share/doc/libqmxlndr1/copyright"
    [libqmxdate1]="$lib/libqmxdate.so.1 $lib/libqmxdate.so.$libversion usr/share/doc/libqmxdate1/copyright"
    [libqmxlndr-dev]="$lib/libqmxlndr.so $lib/libqmxdate.so $lib/pkgconfig/qmxlndr.pc $lib/pkgconfig/qmxdate.pc usr/include/qmxdate.h usr/include/qmxlndr.h"
    [velmarl]="usr/bin/velmarl usr/bin/qmxdate usr/bin/control-host $lib/velmarl/libqmxforms.so.$private $lib/velmarl/libvelmarl_ical.so $lib/velmarl/libvelmarl_exchange.so $lib/velmarl/libvelmarl_window.so $lib/velmarl/libvelmarl_sync.so $lib/velmarl/libvelmarl_print.so $lib/velmarl/libvelmarl_pdf.so usr/share/velmarl/forms/FrmMain.frm usr/share/applications/io.github.velmarl.Velmarl.desktop usr/share/man/man1/velmarl.1.gz usr/share/doc/velmarl/copyright usr/share/doc/velmarl/changelog.gz usr/share/doc/velmarl/html/index.html usr/share/doc-base/velmarl.velmarl"
)
for p in "${packages[@]}"; do
    listing=$(dpkg-deb -c "$(deb "$p")") || fail "dpkg-deb -c $p"
    grep -v ' root/root ' <<<"$listing" | grep -q . && fail "$p: files not owned by root"
    files=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing")
    stray=$(grep -Ev "${allowed[$p]}" <<<"$files")
    [ -z "$stray" ] || fail "$p holds what is not its own: $stray"
    for f in ${required[$p]}; do
        grep -qx "\./$f" <<<"$files" || fail "$p lacks $f"
    done
    # No maintainer scripts: the library cache is a trigger, so nothing is left
    # to run at removal and no configuration state stays behind.
    control=$(dpkg-deb --ctrl-tarfile "$(deb "$p")" | tar -t)
    scripts=$(grep -E '(pre|post)(inst|rm)$' <<<"$control")
    [ -z "$scripts" ] || fail "$p has maintainer scripts: $scripts"
done
for p in libqmxlndr1 libqmxdate1; do
    dpkg-deb --ctrl-tarfile "$(deb "$p")" | tar -xO ./triggers 2>/dev/null | grep -qx 'activate-noawait ldconfig' ||
        fail "$p: no ldconfig trigger"
    soname=${p%1}.so.1
    symbols=$(dpkg-deb --ctrl-tarfile "$(deb "$p")" | tar -xO ./symbols 2>/dev/null)
    head -n 1 <<<"$symbols" | grep -qx "$soname $p #MINVER#" || fail "$p: symbols file heads '$(head -n 1 <<<"$symbols")'"
    for s in ISHOLIDAY ISMATCHINGDAY; do
        grep -q "^ $s@Base " <<<"$symbols" || fail "$p: $s not in the symbols file"
    done
    # The symbols file is exactly what the library exports.
    exported=$(dpkg-deb --fsys-tarfile "$(deb "$p")" | tar -xO "./$lib/${p%1}.so.$libversion" >"$work/lib.so" &&
        nm -D --defined-only "$work/lib.so" | awk '$2 == "T" {print $3}' | sort)
    listed=$(sed -n 's/^ \([^@]*\)@Base .*/\1/p' <<<"$symbols" | sort)
    [ "$exported" = "$listed" ] || fail "$p exports $(tr '\n' ' ' <<<"$exported"), the symbols file lists $(tr '\n' ' ' <<<"$listed")"
    # Only the public library has a shlibs entry: no other package may link the private ones.
    shlibs=$(dpkg-deb --ctrl-tarfile "$(deb "$p")" | tar -xO ./shlibs 2>/dev/null)
    [ "$(cut -d' ' -f1 <<<"$shlibs")" = "${p%1}" ] || fail "$p: shlibs entries '$shlibs'"
done

field() { dpkg-deb -f "$(deb "$1")" "$2"; }
has_depend() { [[ ", $(field "$1" Depends)," == *", $2"[\ ,]* ]]; }
for d in fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation qt6-translations-l10n libqt6widgets6 \
    libical3 libsecret-1-0 libqt6network6 libqt6printsupport6 "libqmxlndr1 (= $version)"; do
    has_depend velmarl "$d" || fail "velmarl's Depends lacks $d: $(field velmarl Depends)"
done
for d in "libqmxlndr1 (= $version)" "libqmxdate1 (= $version)"; do
    has_depend libqmxlndr-dev "$d" || fail "libqmxlndr-dev's Depends lacks $d: $(field libqmxlndr-dev Depends)"
done
[[ $(field libqmxdate1 Depends) == *qt6* ]] && fail "libqmxdate1 depends on Qt: $(field libqmxdate1 Depends)"
for p in libqmxlndr1 libqmxdate1 libqmxlndr-dev; do
    [ "$(field "$p" Multi-Arch)" = same ] || fail "$p is not Multi-Arch: same"
done

# --- hardening -------------------------------------------------------------------
mkdir "$work/unpacked"
for p in "${packages[@]}"; do dpkg-deb -x "$(deb "$p")" "$work/unpacked"; done
for f in usr/bin/velmarl usr/bin/qmxdate usr/bin/control-host "$lib/libqmxlndr.so.$libversion" \
    "$lib/libqmxdate.so.$libversion" "$work/unpacked/$lib"/velmarl/*.so*; do
    f=${f#"$work/unpacked/"}
    elf=$work/unpacked/$f
    dynamic=$(readelf -d "$elf")
    grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "$f is not linked with BIND_NOW"
    readelf -lW "$elf" | grep -q GNU_RELRO || fail "$f has no RELRO"
    case $f in usr/bin/*)
        grep -qE '\(FLAGS_1\).*PIE' <<<"$dynamic" || fail "$f is not a position-independent executable" ;;
    esac
done
# FORTIFY and the stack protector where the code gives them something to guard.
imports=$(nm -D --undefined-only "$work/unpacked/usr/bin/velmarl" "$work/unpacked/$lib/velmarl/libqmxplatform.so.$private")
grep -q '__stack_chk_fail' <<<"$imports" || fail "no stack protector in velmarl or the platform"
grep -qE '__[a-z]+_chk@' <<<"$imports" || fail "no fortified calls in velmarl or the platform"

# --- lintian ---------------------------------------------------------------------
# Every tag, informational and experimental ones too; an overridden one shows
# as O: with its reason (N:).
# (--display-info, not --info: that one asks for each tag's long explanation,
# and this release of lintian then reports no tag at all.)
lintian --pedantic --display-info --display-experimental --show-overrides --tag-display-limit 0 \
    "$out/velmarl_${version}_$arch.changes" >"$work/lintian.log" 2>&1
sed 's/^/lintian: /' "$work/lintian.log"
unexplained=$(grep -E '^[EWIPX]: ' "$work/lintian.log")
[ -z "$unexplained" ] || fail "lintian tags without an explanation: $unexplained"
grep -q '^O: velmarl: ' "$work/lintian.log" || fail "lintian checked nothing of velmarl"

# --- installed into a scratch root ------------------------------------------------
# Dependencies are the real system's business, so they are not asked for here.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
before=$(dpkg-query -W -f='${db:Status-Abbrev}' "${packages[@]}" 2>/dev/null)
dpkg_root=(dpkg --root="$root" --admindir="$root/var/lib/dpkg" --log=/dev/null
    --force-not-root --force-bad-path --force-depends --no-triggers)
status_in_root() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null; }
# The program without the development package: it loads the control by its soname.
"${dpkg_root[@]}" -i "$(deb libqmxlndr1)" "$(deb libqmxdate1)" "$(deb velmarl)" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "dpkg -i into the scratch root"; }
for p in libqmxlndr1 libqmxdate1 velmarl; do
    [ "$(status_in_root "$p")" = "ii " ] || fail "$p not installed in the scratch root: '$(status_in_root "$p")'"
done
home=$work/home runtime=$work/runtime
mkdir -p "$home"
mkdir -m 700 "$runtime"
run_clean() { env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" "$@"; }
got=$(run_clean "$root/usr/bin/qmxdate" holiday 1995/1/2 2>&1)
[ "$got" = 1 ] || fail "qmxdate from the package: $got"
got=$(run_clean "$root/usr/bin/velmarl" --version 2>&1)
[ "$got" = "velmarl $version" ] || fail "velmarl --version from the package: $got"
got=$(run_clean "$root/usr/bin/control-host" --describe libqmxlndr.so.1 QMXCalendar 2>&1 | head -n 1)
[[ $got == record* ]] || fail "control-host --describe from the package: $got"

x_start_server "$work" -screen 0 1280x800x24 || { fail "Xvfb did not start"; exit 1; }
display=$DISPLAY
env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" DISPLAY="$display" "$root/usr/bin/velmarl" --now "1995/05/03 10:00" \
    >"$work/velmarl.log" 2>&1 &
pid=$!
wid=$("$x_windows" wait "$pid" 2>/dev/null)
[ -n "$wid" ] || fail "the packaged velmarl shows no window: $(cat "$work/velmarl.log")"
# The calendars' library loaded, with no message about a form.
grep -q "/libqmxlndr\.so\.1" "/proc/$pid/maps" 2>/dev/null || fail "the packaged velmarl did not load libqmxlndr.so.1"
! grep -qE 'フォーム|ライブラリ' "$work/velmarl.log" || fail "messages from the packaged velmarl: $(cat "$work/velmarl.log")"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=

# The development package: a C program built over its .pc files.
"${dpkg_root[@]}" -i "$(deb libqmxlndr-dev)" >>"$work/dpkg.log" 2>&1 || fail "dpkg -i libqmxlndr-dev"
printf '#include <qmxdate.h>\n#include <stdio.h>\nint main(void) { printf("%%d\\n", ISHOLIDAY("1995/1/2")); return 0; }\n' \
    >"$work/dates.c"
for library in qmxdate qmxlndr; do
    flags=$(PKG_CONFIG_PATH=$root/$lib/pkgconfig pkg-config --cflags --libs $library) || fail "pkg-config $library"
    cc -std=c99 -Wall -Werror -o "$work/dates" "$work/dates.c" $flags || fail "a C program over $library.pc does not build"
    got=$(env -i LD_LIBRARY_PATH="$root/$lib" "$work/dates" 2>&1)
    [ "$got" = 1 ] || fail "the C program over $library printed '$got'"
done

# Removed, nothing stays: no files, no "rc" (configuration files) state.
"${dpkg_root[@]}" -r "${packages[@]}" >>"$work/dpkg.log" 2>&1 || fail "dpkg -r in the scratch root"
for p in "${packages[@]}"; do
    state=$(status_in_root "$p")
    [ -z "$state" ] || [ "$state" = "un " ] || fail "$p is left as '$state' after removal"
done
left=$(cd "$root" && find usr -type f -o -type l 2>/dev/null)
[ -z "$left" ] || fail "removal left $left"
[ "$(dpkg-query -W -f='${db:Status-Abbrev}' "${packages[@]}" 2>/dev/null)" = "$before" ] ||
    fail "the system's database changed"

if [ $failures -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "packages $(cd "$out" && ls ./*.deb | tr '\n' ' '): all checks passed"
