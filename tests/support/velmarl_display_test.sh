# What the shell tests that run the real velmarl on a display of their own
# share (POSIX sh; source it from a script in tests/e2e): the X display helpers
# (x_display.sh); a work folder, removed at the end together with the display
# and the programs still running ($pid: none, one or several process ids);
# fail, which prints the program's log ($work/log); and settings, program and
# instance folders of the test's own that velmarl is pointed at, on the xcb
# platform, with nothing from the caller's environment changing its forms,
# scale or window system.
work=$(mktemp -d)
pid=
. "$(dirname "$0")/../support/x_display.sh"
cleanup() {
    [ -z "$pid" ] || kill $pid 2>/dev/null || true
    x_stop
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/log" ] && sed 's/^/velmarl: /' "$work/log" >&2
    exit 1
}
mkdir "$work/win" "$work/prog" "$work/inst"
export VELMARL_WINDOWS_DIR="$work/win" VELMARL_PROGRAM_DIR="$work/prog" VELMARL_INSTANCE_DIR="$work/inst"
export QT_QPA_PLATFORM=xcb
unset QMX_FORMS_DIR QT_SCALE_FACTOR WAYLAND_DISPLAY
