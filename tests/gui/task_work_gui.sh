#!/bin/bash
# The tasks talk to the printer beside their window. On a desktop with a window manager, driven
# with real input events: logo set-up stores a large logo on a printer behind COM1 that stops
# reading half-way (SIGSTOP); the dialog still paints itself where it is moved, Cancel lets the
# port go within a second, and nothing is reported stored. Sample print: a double-click on Print prints
# one receipt; a stopped printer is let go within a second of Cancel.
# Usage: task_work_gui.sh BIN_DIR
set -u
BIN=${1:?usage: task_work_gui.sh BIN_DIR}
. "$(dirname "$0")/gui_session.sh"
. "$(dirname "$0")/launcher_tiles.sh"

export LC_ALL=C
gui_start
work="$GUI_DIR/shop"
mkdir -p "$work" "$GUI_DIR/com" "$GUI_DIR/no-usb"
export BRANDEL_DEVICE_DIR="$GUI_DIR/com" NABREL_DEVICE_DIR="$GUI_DIR/no-usb"

. "$(dirname "$0")/task_printer.sh"
start_printer() { sim_start --link "$GUI_DIR/com/COM1" --log "$GUI_DIR/received" "$@"; }
gui_on_fail() {
    echo "Trevane's output:"; cat "$GUI_DIR/trevane.log"
    echo "printer-sim's output:"; cat "$GUI_DIR/sim.out"
}

(cd "$work" && exec "$BIN/Trevane") >"$GUI_DIR/trevane.log" 2>&1 &
LAUNCHER_PID=$!
W=$(gui_wait_window '^ORVIK Tool$') || exit 1

start_printer --baud 9600
# shellcheck disable=SC2046
gui_click "$W" $(px 60 71)
task=$(gui_wait_window '^Port set-up$') || exit 1
gui_key "$task" Return
gui_wait_gone "$task"
expect_locked colour

# A logo of 576 x 1200 dots (86 kB of them) in black and white noise: far more than the line
# between the PC and the printer holds once the printer stops reading.
python3 - "$GUI_DIR/large.png" <<'PY'
import random, struct, sys, zlib
w, h = 576, 1200
random.seed(7)
rows = b"".join(b"\0" + bytes(random.choice((0, 255)) for _ in range(w)) for _ in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY

open_logo_setup_with "$GUI_DIR/large.png"

# Store, on a printer at 9600 baud that stops reading once a few kilobytes of the logo came: the
# upload stalls with the line full.
# shellcheck disable=SC2046
gui_click "$task" $(px 40 230)
gui_until 5 port_held || gui_fail "the logo set-up did not open the port"
gui_until 10 eval '[ "$(stat -c %s "$GUI_DIR/received")" -gt 3000 ]' || gui_fail "the logo did not start to go out"
kill -STOP "$SIM_PID"
sleep 1
# The window keeps painting: moved half off the screen and back, it shows again what it showed
# before (the half the screen lost must be painted anew, which a window whose thread waits on the
# printer never does).
gui_shot "$task" stalled
read -r x0 y0 w h < <(gui_geometry "$task")
xdotool windowmove "$task" $((-w / 2)) "$y0"
sleep 0.3
xdotool windowmove "$task" $((x0 + 40)) $((y0 + 30))
moved() { read -r x y _ _ < <(gui_geometry "$task"); [ "$x" -eq $((x0 + 40)) ] && [ "$y" -eq $((y0 + 30)) ]; }
gui_until 3 moved || gui_fail "the dialog was not moved: $(gui_geometry "$task")"
repainted() {
    gui_shot "$task" moved && "$GUI_PROBE" compare "$GUI_DIR/stalled.png" "$GUI_DIR/moved.png" "$GUI_DIR/moved.diff.png" >/dev/null 2>&1
}
gui_until 2 repainted || gui_fail "the dialog did not paint itself at its new place (see $GUI_DIR/moved.diff.png)"
port_held || gui_fail "the upload ended by itself before Cancel"
# Cancel, at the right end of the strip over the dialog's bottom band.
gui_click "$task" $((w - 45)) $((h - 26))
gui_until 1 eval '! port_held' || gui_fail "the port is still held a second after Cancel"
grep -q '^Key=' "$work/Log.ini" && gui_fail "a cancelled logo is named in Log.ini: $(cat "$work/Log.ini")"
gui_key "$task" Escape
gui_wait_gone "$task"

# Sample print on a printer that reads again, at 9600 baud: a double-click on Print prints one
# receipt.
start_printer --baud 9600
# shellcheck disable=SC2046
gui_click "$W" $(px 315 71)
task=$(gui_wait_window '^Printing a sample$') || exit 1
# shellcheck disable=SC2046
xdotool mousemove --window "$task" --sync $(px 43 104) click --repeat 2 --delay 40 1
received_cut() { od -An -tx1 -v "$GUI_DIR/received" | tr -d ' \n' | grep -q 1d564200; }
gui_until 10 received_cut || gui_fail "no sample receipt"
sleep 1.5
cuts=$(od -An -tx1 -v "$GUI_DIR/received" | tr -d ' \n' | grep -o 1d564200 | wc -l)
[ "$cuts" -eq 1 ] || gui_fail "a double-click on Print printed $cuts receipts"

# A printer that stops reading in the middle of the receipt: the dialog lets the port go within a
# second of Cancel. At 2400 baud the rest of the receipt takes seconds to go out, so the stop comes
# before its end even on a busy machine.
start_printer --baud 2400
before=$(stat -c %s "$GUI_DIR/received")
# shellcheck disable=SC2046
gui_click "$task" $(px 43 104)
gui_until 5 eval '[ "$(stat -c %s "$GUI_DIR/received")" -gt $((before + 300)) ]' || gui_fail "no receipt under way"
kill -STOP "$SIM_PID"
port_held || gui_fail "the receipt went out whole before the printer stopped"
read -r _ _ w h < <(gui_geometry "$task")
gui_click "$task" $((w - 45)) $((h - 26))
gui_until 1 eval '! port_held' || gui_fail "the port is still held a second after Cancel"
gui_key "$task" Escape
gui_wait_gone "$task"

gui_key "$W" Escape
gui_wait_exit "$LAUNCHER_PID"
echo "task work on the desktop: all cases passed"
