#!/bin/bash
# A change that the printer never applies, through the Ethernet settings dialog of lomex-dialog on
# a desktop with a window manager, inside the namespace lab, driven with real input. Two printers
# answer the real broadcast on port 2918; the second takes set requests but ignores every commit.
# Its row, a new port typed in, change: after the dialog's wait, the box must say that the printer
# still reports the old settings, and no "Update Complete." may follow. Again, and EXIT a second
# into the 15 s wait: within a few seconds the box saying the wait was cancelled, then the dialog
# closes; the program prints its line and ends with status 0. The boxes are compared with their
# pictures in tests/gui/reference.
# Usage: lomex_change_gui.sh BIN_DIR
set -u
BIN=${1:?usage: lomex_change_gui.sh BIN_DIR}
LAB_BIN=$BIN
. "$(dirname "$0")/../e2e/netlab.sh"
. "$(dirname "$0")/gui_session.sh"
. "$(dirname "$0")/lomex_dialog.sh"

export LC_ALL=C
lab_start
gui_start
trap 'gui_cleanup; lab_cleanup || exit 1' EXIT
mkdir -p "$LAB_DIR/no-usb" # no USB printer: the dialog takes the network
lab_pc 0
lab_printers 0 1
good_log=$LAB_LAST_LOG
lab_printers 0 1 --ignore-commit --delay-ms 300 # the second row
stubborn_log=$LAB_LAST_LOG
stubborn_mac=$(lab_printer_mac 0 2 0)
gui_on_fail() {
    echo "lomex-dialog's errors:"; cat "$LAB_DIR/err"
    echo "the printer that applies:"; cat "$good_log"
    echo "the printer that ignores commits:"; cat "$stubborn_log"
}

lomex_dialog_start

W=$(gui_wait_window '^Lomex$') || exit 1
# shellcheck disable=SC2046
gui_click "$W" $(px 457 140)
box=$(gui_wait_window '^Notice$' 10) || exit 1
xdotool key Return
gui_wait_gone "$box"

# The second row, a new port typed into its field, change, and Yes on the question.
change_port() {
    # shellcheck disable=SC2046
    gui_click "$W" $(px 60 36)
    # shellcheck disable=SC2046
    gui_click "$W" $(px 381 169)
    gui_key "$W" ctrl+a
    xdotool type --delay 50 "$1"
    # shellcheck disable=SC2046
    gui_click "$W" $(px 457 174)
    question=$(gui_wait_window '^Notice$' 10) || exit 1
    xdotool key Return
    gui_wait_gone "$question"
}

change_port 9101
# The dialog waits 15 s for the new settings before it says what it saw instead.
box=$(gui_wait_window '^Notice$' 30) || exit 1
gui_check_shot "$box" lomex_old_settings
grep -q "^set from=$(lab_pc_address 0):[0-9]* mac=$stubborn_mac .* port=9101 " "$stubborn_log" ||
    gui_fail "the chosen printer got no set request for port 9101"
grep -q "reason=ignore-commit" "$stubborn_log" || gui_fail "the chosen printer got no commit"
! grep -q "^set from=\|^commit from=" "$good_log" || gui_fail "the other printer got a change"
xdotool key Return
gui_wait_gone "$box"
# No "Update Complete." after it.
sleep 1
! gui_find_window '^Notice$' >/dev/null || gui_fail "another box followed the one about the old settings"

# Again, and EXIT a second into the wait for the printer's new settings: the wait ends at once
# with a box saying the settings went out unconfirmed, and the dialog closes after it.
change_port 9102
second_commit() { [ "$(grep -c "reason=ignore-commit" "$stubborn_log")" = 2 ]; }
gui_until 10 second_commit || gui_fail "the second commit never came"
sleep 1
clicked=${EPOCHREALTIME/./}
# shellcheck disable=SC2046
gui_click "$W" $(px 457 208)
box=$(gui_wait_window '^Notice$' 30) || exit 1
waited=$(((${EPOCHREALTIME/./} - clicked) / 1000))
[ "$waited" -lt 5000 ] || gui_fail "the dialog went on waiting for the printer ${waited} ms after EXIT"
gui_check_shot "$box" lomex_change_cancelled
xdotool key Return
gui_wait_gone "$W" 3
lomex_dialog_expect_end 10
echo ok
