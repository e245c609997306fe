#!/bin/bash
# Takes the user manual's pictures of the task dialogs: starts the built launcher on a virtual
# desktop (the desktop tests' session, tests/gui/gui_session.sh) with printer-sim behind COM1,
# opens each task from its tile and writes the window alone as a PNG into docs/manual/. The
# launcher, its About box and the Ethernet dialog are the desktop tests' reference pictures,
# copied from tests/gui/reference/. Commit the PNGs it writes.
# Needs root for a network namespace of its own: network configuration searches the network as it
# opens, and that search must reach no network but this empty one.
# Usage: scripts/manual-screenshots.sh [BUILD_DIR]   (default: build; builds nothing)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 1
out=$root/docs/manual
BIN=$build/bin
export GUI_PROBE=$build/tests/gui/gui_probe
for program in "$BIN/Trevane" "$BIN/printer-sim" "$GUI_PROBE"; do
    [ -x "$program" ] || { echo "$program is not built" >&2; exit 1; }
done

if [ "${MANUAL_SHOTS_ISOLATED:-0}" != 1 ]; then
    [ "$(id -u)" = 0 ] || { echo "run as root: the pictures are taken in a network namespace of their own" >&2; exit 1; }
    MANUAL_SHOTS_ISOLATED=1 exec unshare --net -- "$0" "$build"
fi
ip link set lo up

# shellcheck source=SCRIPTDIR/../tests/gui/gui_session.sh
. "$root/tests/gui/gui_session.sh"
# shellcheck source=SCRIPTDIR/../tests/gui/launcher_tiles.sh
. "$root/tests/gui/launcher_tiles.sh"

export LC_ALL=C
gui_start
work=$GUI_DIR/shop
mkdir -p "$work" "$GUI_DIR/com" "$GUI_DIR/no-usb"
export BRANDEL_DEVICE_DIR=$GUI_DIR/com NABREL_DEVICE_DIR=$GUI_DIR/no-usb

"$BIN/printer-sim" escpos --pty --link "$GUI_DIR/com/COM1" --restart-ms 300 >"$GUI_DIR/sim.out" 2>&1 &
SIM_PID=$!
trap 'kill "$SIM_PID" 2>/dev/null; gui_cleanup' EXIT
gui_until 5 grep -q listening "$GUI_DIR/sim.out" || gui_fail "printer-sim did not start: $(cat "$GUI_DIR/sim.out")"
gui_on_fail() {
    echo "Trevane's output:"; cat "$GUI_DIR/trevane.log"
    echo "printer-sim's output:"; cat "$GUI_DIR/sim.out"
}

(cd "$work" && exec "$BIN/Trevane") >"$GUI_DIR/trevane.log" 2>&1 &
LAUNCHER_PID=$!
W=$(gui_wait_window '^ORVIK Tool$') || exit 1

# The window `id` as docs/manual/NAME.png.
keep() {
    gui_shot "$1" "$2"
    cp "$GUI_DIR/$2.png" "$out/$2.png"
    echo "written: $out/$2.png"
}

# Opens the task of the tile at (x, y) in dialog units; sets `task` to its dialog.
open_task() {
    # shellcheck disable=SC2046
    gui_click "$W" $(px "$1" "$2")
    task=$(gui_wait_window "$3" 15) || exit 1
}

close_task() {
    gui_key "$task" Escape
    gui_wait_gone "$task"
}

# Port set-up, then OK: the printer on COM1 answers and the other tiles open.
open_task 60 71 '^Port set-up$'
keep "$task" port-setup
gui_key "$task" Return
gui_wait_gone "$task"
expect_locked colour

open_task 145 71 '^Logo set-up$'
keep "$task" logo-setup
close_task

# User set-up after Read (Enter): the printer's own values in the fields.
open_task 230 71 '^User set-up$'
gui_key "$task" Return
sleep 3
keep "$task" user-setup
close_task

open_task 315 71 '^Printing a sample$'
keep "$task" sample-print
close_task

open_task 60 163 '^Firmware download$'
keep "$task" firmware-download
close_task

# Network configuration: the Ethernet dialog first (EXIT, in its 8-point units), then the task's
# own list, searched afresh (nothing answers in this namespace).
# shellcheck disable=SC2046
gui_click "$W" $(px 145 163)
lomex=
# shellcheck disable=SC2016 # expanded by eval
gui_until 10 eval 'lomex=$(gui_other_window "^Trevane$" "$W")' || gui_fail "no Ethernet settings dialog"
sleep 0.5
gui_click "$lomex" $((457 * 6 / 4)) $((208 * 13 / 8))
gui_wait_gone "$lomex"
task=$(gui_wait_window '^Network configuration$' 15) || exit 1
sleep 3
keep "$task" network-setup
close_task

gui_key "$W" Escape
gui_wait_exit "$LAUNCHER_PID"

for picture in launcher_start:launcher about_start:about lomex_start:ethernet-dialog; do
    cp "$GUI_REFERENCES/${picture%%:*}.png" "$out/${picture#*:}.png"
    echo "copied: $out/${picture#*:}.png"
done
