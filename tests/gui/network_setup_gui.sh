#!/bin/bash
# Network configuration from the launcher on a desktop with a window manager, inside the namespace
# lab: the Network tile opens the Ethernet settings dialog (libLomex.so in the launcher's process),
# EXIT leads on to the printers a fresh search found (a simulated printer answering the real
# broadcast on port 2918, with an ESC/POS printer on its TCP port 9100), Enter takes the only one,
# tests it and saves it; the launcher opens the dependent tasks and ends with status 0.
# Usage: network_setup_gui.sh BIN_DIR
set -u
BIN=${1:?usage: network_setup_gui.sh BIN_DIR}
LAB_BIN=$BIN
. "$(dirname "$0")/../e2e/netlab.sh"
. "$(dirname "$0")/gui_session.sh"
. "$(dirname "$0")/launcher_tiles.sh"

export LC_ALL=C
lab_start
gui_start
ESCPOS_PID=
trap '[ -z "$ESCPOS_PID" ] || kill "$ESCPOS_PID" 2>/dev/null; gui_cleanup; lab_cleanup || exit 1' EXIT
mkdir -p "$LAB_DIR/no-usb" "$LAB_DIR/shop" # no USB printer: the Ethernet dialog takes the network
lab_pc 0
lab_printers 0 1
printer=$(lab_printer_address 0 1 0)
ip netns exec "$LAB_LAST" "$BIN/printer-sim" escpos --tcp 9100 --bind "$printer" >"$LAB_DIR/escpos.out" 2>&1 &
ESCPOS_PID=$!
gui_until 5 grep -q listening "$LAB_DIR/escpos.out" || gui_fail "printer-sim escpos: $(cat "$LAB_DIR/escpos.out")"

(cd "$LAB_DIR/shop" && NABREL_DEVICE_DIR="$LAB_DIR/no-usb" lab_pc_run "$BIN/Trevane") >"$GUI_DIR/trevane.log" 2>&1 &
launcher=$!
W=$(gui_wait_window '^ORVIK Tool$') || exit 1
expect_locked grey

# shellcheck disable=SC2046
gui_click "$W" $(px 145 163)
# The Ethernet dialog has no caption text of its own: the window takes the launcher's name.
lomex=
gui_until 10 eval 'lomex=$(gui_other_window "^Trevane$" "$W")' || gui_fail "no Ethernet settings dialog"
sleep 0.2
gui_assert_frameless "$lomex"
# EXIT (8-point units: 6 x 13 per 4 x 8).
gui_click "$lomex" $((457 * 6 / 4)) $((208 * 13 / 8))
gui_wait_gone "$lomex"

task=$(gui_wait_window '^Network configuration$' 15) || exit 1
gui_assert_frameless "$task"
# The dialog searches afresh as it opens, beside the window; Enter waits for that, so a user
# presses it again once the printer is listed.
enter_until_gone() {
    gui_window_shown "$task" || return 0
    gui_key "$task" Return 2>/dev/null
    sleep 0.5
    ! gui_window_shown "$task"
}
gui_until 15 enter_until_gone || gui_fail "network configuration did not end on Enter"
expect_locked colour
grep -qx "Spec=tcp:$printer:9100" "$LAB_DIR/shop/Log.ini" ||
    gui_fail "Log.ini after network configuration: $(cat "$LAB_DIR/shop/Log.ini" 2>&1)"

gui_key "$W" Escape
gui_wait_exit "$launcher" 15
[ "$GUI_STATUS" -eq 0 ] || gui_fail "the launcher ended with status $GUI_STATUS: $(cat "$GUI_DIR/trevane.log")"
echo ok
