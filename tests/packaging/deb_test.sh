#!/usr/bin/env bash
# The Debian package: made by cpack, its contents and fields as dpkg-deb shows
# them, lintian without errors, and installed with dpkg into a scratch root
# (its own database: the system's packages are never touched), where the
# programs run.
#   deb_test.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/out/velmarl_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no .deb"; exit 1; }

contents=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c"
for f in ./usr/bin/velmarl ./usr/bin/qmxdate ./usr/bin/control-host ./usr/lib/libqmxlndr.so.1 \
    ./usr/lib/velmarl/libqmxplatform.so ./usr/lib/velmarl/libqmxforms.so ./usr/include/qmxdate.h \
    ./usr/lib/velmarl/libvelmarl_exchange.so ./usr/lib/velmarl/libqmxsystem.so \
    ./usr/lib/velmarl/libvelmarl_window.so ./usr/lib/velmarl/libvelmarl_sync.so \
    ./usr/lib/velmarl/libvelmarl_print.so \
    ./usr/lib/pkgconfig/qmxlndr.pc ./usr/lib/libqmxdate.so.1 ./usr/lib/pkgconfig/qmxdate.pc \
    ./usr/share/velmarl/forms/FrmMain.frm \
    ./usr/share/applications/io.github.velmarl.Velmarl.desktop ./usr/share/man/man1/velmarl.1.gz \
    ./usr/share/doc/velmarl/copyright ./usr/share/doc/velmarl/changelog.gz; do
    grep -q " $f\( ->.*\)\?$" <<<"$contents" || fail "the package lacks $f"
done
grep -v ' root/root ' <<<"$contents" | grep -q . && fail "files not owned by root: $(grep -v ' root/root ' <<<"$contents")"

depends=$(dpkg-deb -f "$deb" Depends)
# (libical, libsecret and Qt Network come from the exchange module, Qt Print Support from the
# print module, which velmarl loads by name.)
for d in fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation libqt6widgets6 libc6 libfontconfig1 \
    libical3 libsecret-1-0 libqt6network6 libqt6printsupport6; do
    [[ ", $depends," == *", $d"[\ ,]* ]] || fail "Depends lacks $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = velmarl ] || fail "package name"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./triggers 2>/dev/null | grep -qx 'activate-noawait ldconfig' ||
    fail "no ldconfig trigger"
shlibs=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./shlibs 2>/dev/null)
for library in libqmxlndr libqmxdate; do
    grep -q "^$library 1 velmarl (>= " <<<"$shlibs" || fail "no shlibs entry for $library.so.1: $shlibs"
done

lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
sed 's/^/lintian: /' "$work/lintian.log"
grep -q '^E: ' "$work/lintian.log" && fail "lintian reports errors"

# A scratch root with a database of its own; dependencies are the real
# system's business, so they are not asked for here.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
before=$(dpkg-query -W -f='${Status}' velmarl 2>/dev/null)
# The maintainer scripts run outside the root (chrootless: it has no shell);
# their ldconfig is a stand-in that notes the call, so the system's library
# cache is never rebuilt either.
mkdir "$work/bin"
printf '#!/bin/sh\necho "ldconfig DPKG_ROOT=$DPKG_ROOT" >>"%s"\n' "$work/ldconfig.calls" >"$work/bin/ldconfig"
chmod +x "$work/bin/ldconfig"
dpkg_root=(env PATH="$work/bin:$PATH" dpkg --root="$root" --admindir="$root/var/lib/dpkg" --log=/dev/null
    --force-not-root --force-bad-path --force-depends --force-script-chrootless --no-triggers)
"${dpkg_root[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i into the scratch root"; }
grep -q "DPKG_ROOT=$root" "$work/ldconfig.calls" 2>/dev/null || fail "postinst ran no ldconfig for the root"
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' velmarl)" = "install ok installed" ] ||
    fail "not installed in the scratch root"
[ "$(dpkg-query -W -f='${Status}' velmarl 2>/dev/null)" = "$before" ] || fail "the system's database changed"
got=$(env -i HOME="$work" "$root/usr/bin/qmxdate" holiday 1995/1/2 2>&1)
[ "$got" = 1 ] || fail "qmxdate from the package: $got"
got=$(env -i HOME="$work" "$root/usr/bin/velmarl" --version 2>&1)
[[ $got == "velmarl "* ]] || fail "velmarl --version from the package: $got"
"${dpkg_root[@]}" -r velmarl >>"$work/dpkg.log" 2>&1 || fail "dpkg -r in the scratch root"
[ ! -e "$root/usr/bin/velmarl" ] || fail "dpkg -r left usr/bin/velmarl"

if [ $failures -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "package $(basename "$deb"): all checks passed"
