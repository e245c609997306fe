#!/bin/bash
# The Ethernet settings dialog on a desktop with a window manager, shown by lomex-dialog (a plain
# C program without Qt) inside the namespace lab, with simulated printers answering the real
# broadcast on port 2918. Driven with real input: search (one row per printer, though each
# answers every request), Enter on the box, a click beside the rows right after it, a click on a
# row (its text must show), a new port typed in, change, confirm, the completion box once the
# printer reports the new port (compared with its picture), EXIT. The program must print
# "settings changed: 1" through a pipe and end with status 0.
# Usage: lomex_gui.sh BIN_DIR [korean]
set -u
BIN=${1:?usage: lomex_gui.sh BIN_DIR [korean]}
LANGUAGE_CASE=${2:-english}
LAB_BIN=$BIN
. "$(dirname "$0")/../e2e/netlab.sh"
. "$(dirname "$0")/gui_session.sh"
. "$(dirname "$0")/lomex_dialog.sh"

if [ "$LANGUAGE_CASE" = korean ]; then
    export LC_ALL=ko_KR.UTF-8 # the language rule reads the name; the locale need not exist
    SHOT_SUFFIX=_ko
    DONE_CAPTION='^알림$'
    QUESTION_CAPTION='^질문$'
else
    export LC_ALL=C
    SHOT_SUFFIX=
    DONE_CAPTION='^Notice$'
    QUESTION_CAPTION='^Notice$'
fi

lab_start
gui_start
trap 'gui_cleanup; lab_cleanup || exit 1' EXIT
mkdir -p "$LAB_DIR/no-usb" # no USB printer: the dialog takes the network
lab_pc 0
lab_printers 0 1
target_log=$LAB_LAST_LOG
lab_printers 0 1 --dhcp --delay-ms 300 # so that the first row is the first group's

lomex_dialog_start

W=$(gui_wait_window '^Lomex$') || exit 1
gui_assert_frameless "$W"
xprop -id "$W" WM_CLASS | grep -q '"Lomex"' || gui_fail "window class: $(xprop -id "$W" WM_CLASS)"
gui_check_shot "$W" "lomex_start$SHOT_SUFFIX"

# Search; the box that ends it is answered with Enter, then the list is clicked beside the rows
# at once: only EXIT, Escape, Enter on the dialog and the close paths may end the dialog.
# shellcheck disable=SC2046
gui_click "$W" $(px 457 140)
box=$(gui_wait_window "$DONE_CAPTION" 10) || exit 1
xdotool key Return
gui_wait_gone "$box"
# Two printers, two rows: the third stays empty.
row_has_text() {
    gui_shot "$W" rows
    read -r _ ink _ < <("$GUI_PROBE" region "$GUI_DIR/rows.png" 20 "$1" 300 12)
    [ "$ink" -gt 20 ]
}
gui_until 3 row_has_text 55 || gui_fail "no second row"
! row_has_text 70 || gui_fail "a third row for two printers"
sleep 0.3
# shellcheck disable=SC2046
gui_click "$W" $(px 250 100)
sleep 1
gui_find_window '^Lomex$' >/dev/null || gui_fail "the dialog ended by itself after a click in the list"

# The first row (the printer that answered first): its text on a visible selection colour.
# shellcheck disable=SC2046
gui_click "$W" $(px 60 28)
row_shows_selected() {
    gui_shot "$W" row
    read -r _ ink background < <("$GUI_PROBE" region "$GUI_DIR/row.png" 20 40 300 12)
    [ "$background" != "#ffffff" ] && [ "$ink" -gt 20 ]
}
gui_until 3 row_shows_selected ||
    gui_fail "the chosen row shows no text on a selection colour: $("$GUI_PROBE" region "$GUI_DIR/row.png" 20 40 300 12)"

# A new port, then change: the question (Yes is the default), then the completion box once the
# printer has answered with its new settings.
# shellcheck disable=SC2046
gui_click "$W" $(px 381 169)
gui_key "$W" ctrl+a
xdotool type --delay 50 9101
# shellcheck disable=SC2046
gui_click "$W" $(px 457 174)
question=$(gui_wait_window "$QUESTION_CAPTION" 10) || exit 1
[ -z "$SHOT_SUFFIX" ] || gui_check_shot "$question" "lomex_question$SHOT_SUFFIX"
xdotool key Return
gui_wait_gone "$question"
box=$(gui_wait_window "$DONE_CAPTION" 30) || exit 1
gui_check_shot "$box" "lomex_done$SHOT_SUFFIX"
xdotool key Return
gui_wait_gone "$box"

# EXIT ends the dialog; the program prints its result through the pipe and ends with 0.
# shellcheck disable=SC2046
gui_click "$W" $(px 457 208)
lomex_dialog_expect_end 15
grep -q "^commit from=$(lab_pc_address 0):[0-9]* applied mac=$(lab_printer_mac 0 1 0) .* port=9101 " "$target_log" ||
    gui_fail "the chosen printer did not apply the change: $(cat "$target_log")"
echo ok
