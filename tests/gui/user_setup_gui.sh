#!/bin/bash
# User set-up on a desktop with a window manager, driven with real input events, against printer-sim
# behind COM1: opened from its tile after port set-up, Read shows what the printer keeps, a density
# changed and written is what printer-sim keeps afterwards (and nothing else is written); a printer
# that stops answering while it restarts is let go within a second of Cancel.
# With usb, the same against printer-sim as a USB printer, the port saved before as usb.
# Usage: user_setup_gui.sh BIN_DIR [com|usb]
set -u
BIN=${1:?usage: user_setup_gui.sh BIN_DIR [com|usb]}
LINK=${2:-com}
. "$(dirname "$0")/gui_session.sh"
. "$(dirname "$0")/launcher_tiles.sh"

export LC_ALL=C
gui_start
work="$GUI_DIR/shop"
mkdir -p "$work" "$GUI_DIR/com" "$GUI_DIR/usb"
export BRANDEL_DEVICE_DIR="$GUI_DIR/com" NABREL_DEVICE_DIR="$GUI_DIR/usb"
case $LINK in
com) SIM_LINK=(--link "$GUI_DIR/com/COM1") ;;
usb)
    # The USB link opens only a model of the family.
    SIM_LINK=(--usb "$GUI_DIR/usb" --model ORVIK-100)
    printf '[Port]\nSpec=usb\n' >"$work/Log.ini"
    ;;
*) gui_fail "no such link: $LINK" ;;
esac

. "$(dirname "$0")/task_printer.sh"
start_printer() {
    : >"$GUI_DIR/received"
    sim_start "${SIM_LINK[@]}" --log "$GUI_DIR/received" --state "$GUI_DIR/state" "$@"
}
gui_on_fail() {
    echo "Trevane's output:"; cat "$GUI_DIR/trevane.log"
    echo "printer-sim's output:"; cat "$GUI_DIR/sim.out"
    echo "printer-sim's state:"; cat "$GUI_DIR/state"
}
# At least $1 restarts, the printer asked again after the last, and the port let go: the work ended.
restarted_and_let_go() {
    awk -v want="$1" '/^restarted/ { n++; asked = 0 } /^answered/ { asked = 1 } END { exit !(n >= want && asked) }' \
        "$GUI_DIR/sim.out" && ! port_held
}
restarts() { grep -c '^restarting' "$GUI_DIR/sim.out"; }
# The bytes received, as hex without spaces.
received_hex() { od -An -tx1 -v "$GUI_DIR/received" | tr -d ' \n'; }

printf 'value5=65534\n' >"$GUI_DIR/state" # density -2
start_printer --restart-ms 300
launcher_with_port "$work"

# User set-up from its tile (1002); Read is the default button.
# shellcheck disable=SC2046
gui_click "$W" $(px 230 71)
task=$(gui_wait_window '^User set-up$') || exit 1
gui_assert_frameless "$task"
gui_key "$task" Return
gui_until 10 restarted_and_let_go 1 || gui_fail "Read did not end"
# The entry after the chosen one, in the list a click on a drop-down list opened.
choose_next() {
    sleep 0.5
    xdotool key Down
    sleep 0.2
    xdotool key Return
    sleep 0.3
}
# Density, the second field: one step darker than the -2 read, with the keyboard.
# shellcheck disable=SC2046
gui_click "$task" $(px 116 80)
choose_next
: >"$GUI_DIR/received"
# shellcheck disable=SC2046
gui_click "$task" $(px 95 156)
gui_until 15 restarted_and_let_go 3 || gui_fail "Write did not end"
grep -q '^value5=65535$' "$GUI_DIR/state" || gui_fail "density -1 is not kept: $(cat "$GUI_DIR/state")"
# GS ( E function 5 with density alone: 1d 28 45 04 00 05 05 ff ff; no other value written.
[ "$(received_hex | grep -o '1d284504000505ffff' | wc -l)" -eq 1 ] || gui_fail "density was not written once"
received_hex | grep -Eq '1d28450400050[3]|1d28450a0003|1d2845..000b' && gui_fail "more than density was written"

# Write again, on a printer that restarts slowly and stops (SIGSTOP) in the middle of it: the dialog
# looks for it again and again, and stops looking within a second of Cancel.
start_printer --restart-ms 5000
# shellcheck disable=SC2046
gui_click "$task" $(px 116 80)
choose_next
# shellcheck disable=SC2046
gui_click "$task" $(px 95 156)
gui_until 10 grep -q '^restarting' "$GUI_DIR/sim.out" || gui_fail "the printer was not restarted"
kill -STOP "$SIM_PID"
gui_until 3 port_held || gui_fail "the dialog does not look for the printer after its restart"
read -r _ _ w h < <(gui_geometry "$task")
gui_click "$task" $((w - 45)) $((h - 26))
sleep 1
for _ in $(seq 20); do
    port_held && gui_fail "the dialog still opens the port a second after Cancel"
    sleep 0.1
done
kill -CONT "$SIM_PID"
gui_key "$task" Escape
gui_wait_gone "$task"

gui_key "$W" Escape
gui_wait_exit "$LAUNCHER_PID"
echo "user set-up on the desktop: all cases passed"
