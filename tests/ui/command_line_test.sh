#!/usr/bin/env bash
# The editor's command line without a display, as a script or a terminal
# without X gives it: a mistake is told with status 2 and no window system
# is needed to tell it, --help and --version answer, and Qt's own options
# are left to Qt wherever they stand.
#   command_line_test.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ulimit -c 0
export XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

failed=0
# expect STATUS TEXT ARGUMENTS...: the run ends with STATUS, and TEXT is a
# whole line of what it wrote.
expect() {
    local status=$1 text=$2
    shift 2
    local output got
    output=$("$program" "$@" 2>&1)
    got=$?
    if [[ $got != "$status" ]] || ! grep -qxF -- "$text" <<<"$output"; then
        echo "FAILED: orvanta $* ended with $got, not $status with '$text'; it wrote:"
        echo "$output"
        failed=1
    fi
}

expect 2 "Orvanta: Unknown option 'no-such-option'." --no-such-option
expect 2 "Orvanta: Unknown option 'x'." one.bmp -x
expect 2 "orvanta: give one FILE at most" one.bmp two.bmp
# Qt's options and their values are neither the program's options nor
# files, with one dash or two, or a value after "=".
expect 2 "Orvanta: Unknown option 'no-such-option'." -platform offscreen -style=fusion --no-such-option
expect 2 "orvanta: give one FILE at most" -style fusion --qwindowtitle Skins one.bmp two.bmp
expect 0 "Orvanta 1.0a" -platform offscreen -reverse -qwindowgeometry 100x100 -stylesheet=a.qss --version
expect 0 "Orvanta 1.0a" -display :1 -geometry 100x100 -name skins -nograb --version
expect 0 "  -v, --version  Displays version information." -session s1 --help
# They still reach Qt.
expect 134 'qt.qpa.plugin: Could not find the Qt platform plugin "no-such-platform" in ""' -platform no-such-platform
expect 134 "qt.qpa.xcb: could not connect to display :no-such-display" --display :no-such-display one.bmp
exit $failed
