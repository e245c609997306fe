#!/bin/bash
# The keyboard alone on a desktop with a window manager: Tab on the launcher moves a focus mark
# that can be seen from tile to tile, and in the Ethernet settings dialog Tab walks the fields in
# their order with no stop that cannot be seen, so that what is typed after it lands in the
# field the walk reached. The dialog runs in a network namespace of its own with no way out;
# nothing here searches anyway.
# Usage: keyboard_focus_gui.sh BIN_DIR
set -u
BIN=${1:?usage: keyboard_focus_gui.sh BIN_DIR}
# shellcheck source=tests/gui/gui_session.sh
. "$(dirname "$0")/gui_session.sh"

export LC_ALL=C
command -v unshare >/dev/null || gui_skip "unshare is not installed"
unshare --net true 2>/dev/null || gui_skip "cannot make a network namespace (root only)"
gui_start

mkdir -p "$GUI_DIR/com" "$GUI_DIR/no-usb"
export BRANDEL_DEVICE_DIR="$GUI_DIR/com" NABREL_DEVICE_DIR="$GUI_DIR/no-usb"
PIDS=()
gui_on_fail() {
    local log
    for log in "$GUI_DIR"/*.log; do
        echo "$log:"
        cat "$log"
    done
}
stop_programs() {
    local pid
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    gui_cleanup
}
trap stop_programs EXIT

# Whether two pictures differ anywhere (any channel, any amount).
differ() { ! "$GUI_PROBE" compare "$1" "$2" "$GUI_DIR/diff.png" 0 >/dev/null 2>&1; }

# Grabs window ID into NAME.png; true once the picture is the same as the one grabbed before it
# (a window just mapped on a busy machine may not have painted everything yet).
settled() {
    local id=$1 name=$2
    [ -f "$GUI_DIR/$name.png" ] && cp "$GUI_DIR/$name.png" "$GUI_DIR/previous.png"
    gui_shot "$id" "$name"
    [ -f "$GUI_DIR/previous.png" ] && ! differ "$GUI_DIR/previous.png" "$GUI_DIR/$name.png"
}

# --- The launcher: every Tab moves the mark, so every picture differs from the one before it
# and from the start, where nothing shows the focus.
"$BIN/Trevane" >"$GUI_DIR/trevane.log" 2>&1 &
PIDS+=($!)
W=$(gui_wait_window '^ORVIK Tool$') || exit 1
gui_until 5 settled "$W" launcher0 || gui_fail "the launcher's picture keeps changing without input"
for step in 1 2 3 4 5 6 7 8 9 10; do
    gui_key "$W" Tab
    shows_new_mark() {
        gui_shot "$W" "launcher$step"
        differ "$GUI_DIR/launcher0.png" "$GUI_DIR/launcher$step.png" &&
            differ "$GUI_DIR/launcher$((step - 1)).png" "$GUI_DIR/launcher$step.png"
    }
    gui_until 5 shows_new_mark || gui_fail "Tab number $step on the launcher changed nothing that can be seen"
done
gui_key "$W" Escape
gui_wait_gone "$W" 10 || gui_fail "Escape did not close the launcher"

# --- The Ethernet settings dialog.
# 8-point font: 6 x 13 pixels per 4 x 8 dialog units.
px() { echo $(($1 * 6 / 4)) $(($2 * 13 / 8)); }
unshare --net "$BIN/lomex-dialog" >"$GUI_DIR/lomex.log" 2>&1 &
PIDS+=($!)
D=$(gui_wait_window '^Lomex$') || exit 1
rm -f "$GUI_DIR/previous.png"
gui_until 5 settled "$D" lomex0 || gui_fail "the dialog's picture keeps changing without input"
# How many pixels of the box at (x, y, w, h) in dialog units are ink (see gui_probe region).
ink() {
    local name=$1 x y w h count
    read -r x y < <(px "$2" "$3")
    read -r w h < <(px "$4" "$5")
    gui_shot "$D" "$name"
    read -r _ count _ < <("$GUI_PROBE" region "$GUI_DIR/$name.png" "$x" "$y" "$w" "$h")
    echo "$count"
}
port_ink() { ink "$1" 353 160 56 18; }
gateway_ink() { ink "$1" 246 160 100 18; }

start_port=$(port_ink start) # "6001"
start_gateway=$(gateway_ink start)
# The gateway's last field, by the pointer; one Tab on, a digit: "7" in place of "6001" has far
# less ink, whatever a blinking caret adds.
# shellcheck disable=SC2046
gui_click "$D" $(px 335 169)
gui_key "$D" Tab 7
port_shows_one_digit() { [ "$(port_ink after_gateway)" -lt $((start_port - 30)) ]; }
gui_until 5 port_shows_one_digit || gui_fail "one Tab after the gateway, a 7 did not replace PORT's 6001 (ink $(port_ink after_gateway), $start_port before)"
[ "$(gateway_ink after_gateway)" -eq "$start_gateway" ] || gui_fail "the 7 typed after a Tab from the gateway went into it"
one_digit=$(port_ink after_gateway)

# From the IP address's first field, twelve Tabs (four fields each for IP, subnet and gateway)
# reach PORT; any stop that cannot be seen would leave the digits elsewhere.
# shellcheck disable=SC2046
gui_click "$D" $(px 22 169)
gui_key "$D" Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab 1 2 3 4 5
port_shows_five_digits() { [ "$(port_ink after_walk)" -gt $((one_digit + 40)) ]; }
gui_until 5 port_shows_five_digits || gui_fail "twelve Tabs from the IP address did not reach PORT (ink $(port_ink after_walk), $one_digit before)"
[ "$(gateway_ink after_walk)" -eq "$start_gateway" ] || gui_fail "the digits typed after twelve Tabs went into the gateway"

gui_key "$D" Escape
gui_wait_gone "$D" 10 || gui_fail "Escape did not close the dialog"
echo "ok ($GUI_WM)"
