#!/bin/bash
# A task dialog on a Korean desktop: port set-up opened from its tile under LC_ALL=ko_KR.UTF-8
# has its Korean title, which the window manager shows too, from the translation the build made.
# Its picture is kept under $GUI_ARTIFACTS/port-setup-ko.png for a look at the Hangul drawn.
# Usage: korean_task_gui.sh BIN_DIR
set -u
BIN=${1:?usage: korean_task_gui.sh BIN_DIR}
. "$(dirname "$0")/gui_session.sh"
. "$(dirname "$0")/launcher_tiles.sh"

export LC_ALL=ko_KR.UTF-8 # the language rule reads the name; the locale need not exist
gui_start
work="$GUI_DIR/shop"
mkdir -p "$work" "$GUI_DIR/com" "$GUI_DIR/no-usb"
ln -s /dev/null "$GUI_DIR/com/COM1"
export BRANDEL_DEVICE_DIR="$GUI_DIR/com" NABREL_DEVICE_DIR="$GUI_DIR/no-usb" XDG_CONFIG_HOME="$GUI_DIR/config"
export PRINTER_SETUP_MACHINE_PORTS="$GUI_DIR/no-machine-ports" BRANDEL_SYS_TTY_DIR="$GUI_DIR/no-tty"
gui_on_fail() { echo "Trevane's output:"; cat "$GUI_DIR/trevane.log"; }

(cd "$work" && exec "$BIN/Trevane") >"$GUI_DIR/trevane.log" 2>&1 &
W=$(gui_wait_window '^ORVIK Tool$') || exit 1
# shellcheck disable=SC2046
gui_click "$W" $(px 60 71)
task=$(gui_wait_window '^포트 설정$') || exit 1
gui_shot "$task" port-setup-ko
mkdir -p "$GUI_ARTIFACTS"
cp "$GUI_DIR/port-setup-ko.png" "$GUI_ARTIFACTS/port-setup-ko.png"
echo "port set-up in Korean: $GUI_ARTIFACTS/port-setup-ko.png"
# Cancel (취소) closes it, as in English.
# shellcheck disable=SC2046
gui_click "$task" $(px 251 216)
gui_wait_gone "$task" || gui_fail "Cancel did not close port set-up"
