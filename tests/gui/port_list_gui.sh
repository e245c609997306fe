#!/bin/bash
# Port set-up's port list on a desktop with a window manager, driven with real input events: with
# an adapter's long by-id name in the list, the open list grows past the closed box (within the
# screen) and the dialog's layout stays as it was. The open list's picture is kept under
# $GUI_ARTIFACTS/port-list-open.png for inspection.
# Usage: port_list_gui.sh BIN_DIR
set -u
BIN=${1:?usage: port_list_gui.sh BIN_DIR}
. "$(dirname "$0")/gui_session.sh"
. "$(dirname "$0")/launcher_tiles.sh"

export LC_ALL=C
gui_start
work="$GUI_DIR/shop"
mkdir -p "$work" "$GUI_DIR/com" "$GUI_DIR/no-usb" "$GUI_DIR/config/printer-setup"
# COM1 is any terminal (the list only names it); COM9 an adapter assigned by its by-id link and
# not plugged in, whose entry is wider than the closed box.
ln -s /dev/null "$GUI_DIR/com/COM1"
echo "COM9=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K0123456789-if00-port0" >"$GUI_DIR/config/printer-setup/ports"
export BRANDEL_DEVICE_DIR="$GUI_DIR/com" NABREL_DEVICE_DIR="$GUI_DIR/no-usb" XDG_CONFIG_HOME="$GUI_DIR/config"
# The machine's own ports stay out of the list.
export PRINTER_SETUP_MACHINE_PORTS="$GUI_DIR/no-machine-ports" BRANDEL_SYS_TTY_DIR="$GUI_DIR/no-tty"
gui_on_fail() { echo "Trevane's output:"; cat "$GUI_DIR/trevane.log"; }

(cd "$work" && exec "$BIN/Trevane") >"$GUI_DIR/trevane.log" 2>&1 &
LAUNCHER_PID=$!
W=$(gui_wait_window '^ORVIK Tool$') || exit 1
# shellcheck disable=SC2046
gui_click "$W" $(px 60 71)
task=$(gui_wait_window '^Port set-up$') || exit 1
gui_shot "$task" closed-before

# The port list: 200 x 13 dialog units at (76, 38).
read -r box_w _ < <(px 200 13)
read -r box_x _ < <(px 76 38)
read -r task_x _ _ _ < <(gui_geometry "$task")
# shellcheck disable=SC2034 # read by the eval below
before=$(xdotool search --onlyvisible --class . 2>/dev/null | sort)
# shellcheck disable=SC2046
gui_click "$task" $(px 176 44)
list=
# shellcheck disable=SC2016 # expanded by eval
gui_until 10 eval 'list=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --class . 2>/dev/null | sort) | head -1); [ -n "$list" ]' ||
    gui_fail "no list opened by a click on the port list"
sleep 0.3
read -r list_x _ list_w _ < <(gui_geometry "$list")
mkdir -p "$GUI_ARTIFACTS"
gui_shot "$list" port-list-open
cp "$GUI_DIR/port-list-open.png" "$GUI_ARTIFACTS/port-list-open.png"
echo "the open port list: $GUI_ARTIFACTS/port-list-open.png (${list_w} pixels wide, the box ${box_w})"

# Whether the entry shows whole (not elided) is measured offscreen against its text
# (PortSetup.TheOpenPortListIsAsWideAsItsLongestEntry); here the list as the window system shows it.
[ "$list_w" -gt $((box_w + 40)) ] || gui_fail "the open list is $list_w pixels wide, the closed box $box_w"
if [ "$list_x" -lt 0 ] || [ $((list_x + list_w)) -gt 1280 ]; then
    gui_fail "the open list leaves the screen: x $list_x, width $list_w"
fi
[ "$list_x" -le $((task_x + box_x + 4)) ] || gui_fail "the open list starts at $list_x, right of its box ($((task_x + box_x)))"

xdotool key Escape
gui_wait_gone "$list"
gui_shot "$task" closed-after
"$GUI_PROBE" compare "$GUI_DIR/closed-before.png" "$GUI_DIR/closed-after.png" "$GUI_ARTIFACTS/port-list-closed.diff.png" ||
    gui_fail "the dialog changed after the list was open (differences in $GUI_ARTIFACTS/port-list-closed.diff.png)"

gui_key "$task" Escape
gui_wait_gone "$task"
gui_key "$W" Escape
gui_wait_exit "$LAUNCHER_PID"
echo "port list on the desktop: all cases passed"
