#!/bin/bash
# Firmware download on a desktop with a window manager, driven with real input events, against
# printer-sim behind COM1: opened from its tile (1005) after port set-up, a file chosen in the file
# dialog, the download confirmed in its box, and printer-sim restarted with the new version; then a
# download cancelled in the middle leaves the printer's firmware as it was.
# With usb, the same against printer-sim as a USB printer, the port saved before as usb.
# Usage: firmware_download_gui.sh BIN_DIR [com|usb]
set -u
BIN=${1:?usage: firmware_download_gui.sh BIN_DIR [com|usb]}
LINK=${2:-com}
. "$(dirname "$0")/gui_session.sh"
. "$(dirname "$0")/launcher_tiles.sh"

export LC_ALL=C
gui_start
work="$GUI_DIR/shop"
mkdir -p "$work" "$GUI_DIR/com" "$GUI_DIR/usb"
export BRANDEL_DEVICE_DIR="$GUI_DIR/com" NABREL_DEVICE_DIR="$GUI_DIR/usb"
case $LINK in
com) SIM_LINK=(--link "$GUI_DIR/com/COM1") CLI_PORT=COM1 ;;
usb)
    SIM_LINK=(--usb "$GUI_DIR/usb") CLI_PORT=usb
    printf '[Port]\nSpec=usb\n' >"$work/Log.ini"
    ;;
*) gui_fail "no such link: $LINK" ;;
esac
"$BIN/printer-sim" make-firmware --model ORVIK-100 --version 1.11 --size 60000 "$GUI_DIR/new.fw" >/dev/null ||
    gui_fail "make-firmware failed"

. "$(dirname "$0")/task_printer.sh"
start_printer() { sim_start "${SIM_LINK[@]}" --model ORVIK-100 --firmware "1.04 ESC/POS" --restart-ms 500 "$@"; }
gui_on_fail() {
    echo "Trevane's output:"; cat "$GUI_DIR/trevane.log"
    echo "printer-sim's output:"; cat "$GUI_DIR/sim.out"
}
answered() { grep -q '^answered' "$GUI_DIR/sim.out" && ! port_held; }

# Chooses the firmware file with Choose...; the printer is then asked what it has.
choose_file() {
    local chooser
    # shellcheck disable=SC2046
    gui_click "$task" $(px 282 62)
    chooser=$(gui_wait_window '^Choose a firmware file$') || exit 1
    gui_paste "$chooser" "$GUI_DIR/new.fw"
    xdotool key Return
    gui_wait_gone "$chooser"
    # The file dialog's completion list can outlive it; a click on the dialog's empty band closes it.
    no_completion_list() {
        gui_find_window '^Trevane$' >/dev/null || return 0
        # shellcheck disable=SC2046
        gui_click "$task" $(px 150 190)
        return 1
    }
    gui_until 10 no_completion_list || gui_fail "the file dialog's completion list stays open"
    gui_until 10 answered || gui_fail "the printer was not asked what it has"
}
# Download, then Yes (the box's default button) in the confirmation over the dialog.
download() {
    local box
    # shellcheck disable=SC2046
    gui_click "$task" $(px 41 120)
    gui_until 10 eval 'box=$(gui_other_window "^Firmware download$" "$task")' || gui_fail "no confirmation box"
    sleep 0.2
    gui_key "$box" Return
}

start_printer
launcher_with_port "$work"

# Firmware download from its tile (1005).
# shellcheck disable=SC2046
gui_click "$W" $(px 60 163)
task=$(gui_wait_window '^Firmware download$') || exit 1
gui_assert_frameless "$task"
choose_file
download
gui_until 30 grep -q '^restarted firmware=1.11 ESC/POS$' "$GUI_DIR/sim.out" || gui_fail "the printer did not restart"
# Done once it was asked again after the restart, and let go.
restarted_and_read() {
    awk '/^restarted/ { r = 1; a = 0 } /^answered/ { a = 1 } END { exit !(r && a) }' "$GUI_DIR/sim.out" && ! port_held
}
gui_until 10 restarted_and_read || gui_fail "the version was not read after the restart"

# A slow line, cancelled in the middle: the printer keeps 1.04.
start_printer --baud 40000
choose_file
download
gui_until 10 eval '[ "$(grep -c "^received" "$GUI_DIR/sim.out")" -gt 5 ]' || gui_fail "the download did not start"
read -r _ _ w h < <(gui_geometry "$task")
gui_click "$task" $((w - 45)) $((h - 26))
gui_until 5 eval '! port_held' || gui_fail "the port is still held after Cancel"
grep -q '^restarting' "$GUI_DIR/sim.out" && gui_fail "a cancelled download restarted the printer"
# What was on its way when Cancel came reaches the slow line first; then it answers as before.
firmware_is() { [ "$("$BIN/printer-cli" id --port "$CLI_PORT" 2>/dev/null | cut -f2)" = "$1" ]; }
gui_until 10 firmware_is "1.04 ESC/POS" || gui_fail "the firmware changed after Cancel"

gui_key "$task" Escape
gui_wait_gone "$task"
gui_key "$W" Escape
gui_wait_exit "$LAUNCHER_PID"
echo "firmware download on the desktop: all cases passed"
