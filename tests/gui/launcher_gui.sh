#!/bin/bash
# The launcher on a desktop with a window manager, driven with real input events: its start
# state, the tiles and their locks, port set-up against printer-sim returning ready 1 and then 0,
# sample print and logo set-up (through the file dialog) on the port set up, a task's box centred
# on its dialog and transient for it (before the launcher was ever dragged), the caption buttons,
# dragging, the system menu, the About box with its link and Manual button, and every way to
# close it, each ending the program with status 0. No frame of the window manager's anywhere.
# Usage: launcher_gui.sh BIN_DIR HOME_PAGE (the build's home page, which the link must open)
set -u
BIN=${1:?usage: launcher_gui.sh BIN_DIR HOME_PAGE}
HOME_PAGE=${2:?usage: launcher_gui.sh BIN_DIR HOME_PAGE}
. "$(dirname "$0")/gui_session.sh"
. "$(dirname "$0")/launcher_tiles.sh"

export LC_ALL=C
gui_start

# The working directory's name is not valid UTF-8: the Manual path must reach the opener as it
# is on disk. The opener is a stand-in that writes its arguments down.
work="$GUI_DIR/shop-$(printf '\xc7\xd1-\xff')"
mkdir -p "$work/MANUALS" "$GUI_DIR/bin"
opened="$GUI_DIR/opened"
cat >"$GUI_DIR/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >>"$opened"
EOF
chmod +x "$GUI_DIR/bin/xdg-open"
export PATH="$GUI_DIR/bin:$PATH"

start_launcher() {
    (cd "$work" && exec "$BIN/Trevane") >"$GUI_DIR/trevane.log" 2>&1 &
    LAUNCHER_PID=$!
    W=$(gui_wait_window '^ORVIK Tool$') || exit 1
}

expect_exit_0() {
    local how=$1
    gui_wait_exit "$LAUNCHER_PID"
    [ "$GUI_STATUS" -eq 0 ] || gui_fail "closed by $how: status $GUI_STATUS: $(cat "$GUI_DIR/trevane.log")"
}

# The printer behind COM1: printer-sim on a pseudo-terminal, answering or (with --no-answer)
# silent. No USB printer.
mkdir -p "$GUI_DIR/com" "$GUI_DIR/no-usb"
export BRANDEL_DEVICE_DIR="$GUI_DIR/com" NABREL_DEVICE_DIR="$GUI_DIR/no-usb"
SIM_PID=
start_printer() {
    [ -z "$SIM_PID" ] || { kill "$SIM_PID" && wait "$SIM_PID"; } 2>/dev/null
    "$BIN/printer-sim" escpos --pty --link "$GUI_DIR/com/COM1" "$@" >"$GUI_DIR/sim.out" 2>&1 &
    SIM_PID=$!
    gui_until 5 grep -q listening "$GUI_DIR/sim.out" || gui_fail "printer-sim did not start: $(cat "$GUI_DIR/sim.out")"
}
gui_on_fail() {
    echo "Trevane's output:"; cat "$GUI_DIR/trevane.log"
    echo "printer-sim's output:"; cat "$GUI_DIR/sim.out"
}
trap '[ -z "$SIM_PID" ] || kill "$SIM_PID" 2>/dev/null; gui_cleanup' EXIT

# "X Y" of the middle of a window's own area (without a frame of the window manager's).
window_middle() {
    xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^  Width/ { w = $2 } /^  Height/ { h = $2 }
        END { print int(x + w / 2), int(y + h / 2) }'
}

# A box shows over the window that asked: centred on it and transient for it, so the window
# manager keeps it above its dialog.
box_centred_on() {
    local box=$1 owner=$2 bx by ox oy
    read -r bx by < <(window_middle "$box")
    read -r ox oy < <(window_middle "$owner")
    [ $((bx > ox ? bx - ox : ox - bx)) -le 3 ] && [ $((by > oy ? by - oy : oy - by)) -le 3 ]
}
expect_box_over() {
    local box=$1 owner=$2
    gui_until 2 box_centred_on "$box" "$owner" ||
        gui_fail "box $box is centred at $(window_middle "$box"), its dialog at $(window_middle "$owner")"
    xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x$' "$owner")" ||
        gui_fail "box $box is not transient for its dialog $owner: $(xprop -id "$box" WM_TRANSIENT_FOR)"
}

# Port set-up, with Enter: OK tests COM1 (the only port, chosen when the dialog opens) and saves
# it when the printer answers (colour); a silent printer gets a box over the dialog, answered with
# Enter (grey).
run_port_setup() {
    local answer=$1 task box=
    # shellcheck disable=SC2046
    gui_click "$W" $(px 60 71)
    task=$(gui_wait_window '^Port set-up$') || exit 1
    gui_assert_frameless "$task"
    gui_key "$task" Return
    if [ "$answer" = grey ]; then
        gui_until 10 eval 'box=$(gui_other_window "^Port set-up$" "$task")' || gui_fail "no box said the printer did not answer"
        expect_box_over "$box" "$task"
        gui_key "$box" Return
    fi
    gui_wait_gone "$task"
    expect_locked "$answer"
}

start_launcher
gui_assert_frameless "$W"
xprop -id "$W" _NET_WM_STATE | grep -q SKIP_TASKBAR && gui_fail "the launcher has no taskbar entry"
gui_managed "$W" || gui_fail "the window manager does not list the launcher"
gui_check_shot "$W" launcher_start
expect_locked grey

# Ready 1 unlocks the four dependent tasks, ready 0 locks them again; a locked tile does nothing.
start_printer --log "$GUI_DIR/received"
run_port_setup colour
grep -qx 'Spec=COM1:9600,8N1,none' "$work/Log.ini" || gui_fail "Log.ini after port set-up: $(cat "$work/Log.ini" 2>&1)"

# The sample print, now open: Enter prints on the port set up, Escape closes.
# shellcheck disable=SC2046
gui_click "$W" $(px 315 71)
task=$(gui_wait_window '^Printing a sample$') || exit 1
gui_assert_frameless "$task"
gui_key "$task" Return
received_cut() { od -An -tx1 -v "$GUI_DIR/received" | tr -d ' \n' | grep -q 1d564200; }
gui_until 10 received_cut || gui_fail "the printer received no sample receipt ending with a cut"
gui_key "$task" Escape
gui_wait_gone "$task"

# Logo set-up: Choose... opens the file dialog, a picture's path
# pasted there, then Store; the printer must receive the whole graphic under the key L1.
picture=$(realpath "$(dirname "$0")/../../resources/trevane/png/140.png")
open_logo_setup_with "$picture"
# shellcheck disable=SC2046
gui_click "$task" $(px 40 230)
received_logo() { od -An -tx1 -v "$GUI_DIR/received" | tr -d ' \n' | grep -q '1d284c....304330'"$(printf 'L1' | od -An -tx1 | tr -d ' \n')"; }
gui_until 15 received_logo || gui_fail "the printer received no logo stored under L1"
gui_until 5 grep -qx 'Key=L1' "$work/Log.ini" || gui_fail "Log.ini after logo set-up: $(cat "$work/Log.ini" 2>&1)"
# "Stored...": the key list asked for and its block acknowledged.
# shellcheck disable=SC2046
gui_click "$task" $(px 203 230)
received_hex() { od -An -tx1 -v "$GUI_DIR/received" | tr -d ' \n'; }
listed() { received_hex | grep -q '1d284c040030404b43.*06'; }
gui_until 10 listed || gui_fail "the printer was not asked for its logos"
# The older form: the check box, then Store; the bit image goes out and Log.ini says so.
# shellcheck disable=SC2046
gui_click "$task" $(px 188 169)
# shellcheck disable=SC2046
gui_click "$task" $(px 40 230)
received_bit_image() { received_hex | grep -q '1c7101'; }
gui_until 15 received_bit_image || gui_fail "the printer received no bit image"
gui_until 5 grep -qx 'BitImage=1' "$work/Log.ini" || gui_fail "Log.ini after the older form: $(cat "$work/Log.ini" 2>&1)"
gui_key "$task" Escape
gui_wait_gone "$task"
start_printer --no-answer
run_port_setup grey
grep -qx 'Spec=COM1:9600,8N1,none' "$work/Log.ini" || gui_fail "a printer that did not answer changed Log.ini"
# shellcheck disable=SC2046
gui_click "$W" $(px 145 71)
sleep 0.5
gui_find_window '^Logo set-up$' >/dev/null && gui_fail "a locked tile started its task"

# Dragging the surface moves the window by as much as the pointer moved.
read -r x0 y0 _ _ < <(gui_geometry "$W")
xdotool mousemove --window "$W" --sync 640 240 mousedown 1 mousemove_relative --sync 10 10 \
    mousemove_relative --sync 30 20 mouseup 1
moved_by() {
    local x1 y1
    read -r x1 y1 _ _ < <(gui_geometry "$W")
    [ "$((x1 - x0)),$((y1 - y0))" = "$1" ]
}
gui_until 3 moved_by 40,30 || gui_fail "dragged by 40,30; now at $(gui_geometry "$W"), was at $x0 $y0"

# "M" minimises; the window comes back when activated.
# shellcheck disable=SC2046
gui_click "$W" $(px 315 14)
window_state_is() { xprop -id "$W" WM_STATE | grep -q "window state: $1"; }
gui_until 3 window_state_is Iconic || gui_fail "M did not minimise: $(xprop -id "$W" WM_STATE)"
xdotool windowactivate --sync "$W"
gui_until 3 window_state_is Normal || gui_fail "the window did not come back"

# "?" opens the About box: no frame, its start state, the link and the Manual button.
# shellcheck disable=SC2046
gui_click "$W" $(px 336 14)
about=$(gui_wait_window '^Trevane$') || exit 1
gui_assert_frameless "$about"
gui_check_shot "$about" about_start
# shellcheck disable=SC2046
gui_click "$about" $(px 60 36) # the link's text
# shellcheck disable=SC2046
gui_click "$about" $(px 79 56) # Manual
gui_until 5 eval '[ "$(wc -l <"$opened" 2>/dev/null || echo 0)" -ge 2 ]' # then compared below
expected=$(printf '%s\n%s\n' "$HOME_PAGE" "$work/MANUALS")
[ "$(cat "$opened" 2>/dev/null)" = "$expected" ] ||
    gui_fail "the opener got:"$'\n'"$(od -c "$opened" 2>&1 | head)"$'\n'"expected:"$'\n'"$(printf '%s\n' "$expected" | od -c | head)"
gui_key "$about" Escape
gui_wait_gone "$about"

# The system menu opens by a right click on the surface; its last item is About.
gui_popup "$W" 640 240
xdotool key Up Return
about=$(gui_wait_window '^Trevane$') || exit 1
gui_key "$about" Return # OK is the default button
gui_wait_gone "$about"

# Every way to close: Escape, EXIT, "E", the system menu's Close, and the window manager's own
# window menu (openbox takes Alt+Space for it; the dialog's Alt+Space is for desktops that leave
# the key to the window).
gui_key "$W" Escape
expect_exit_0 Escape
start_launcher
# shellcheck disable=SC2046
gui_click "$W" $(px 230 163)
expect_exit_0 EXIT
start_launcher
# shellcheck disable=SC2046
gui_click "$W" $(px 357 14)
expect_exit_0 '"E"'
start_launcher
gui_popup "$W" 640 240
xdotool key Up Up Return # Close: above the separator and the About item
expect_exit_0 "the system menu's Close"
start_launcher
gui_key "$W" alt+space
sleep 0.5 # openbox's own menu: not a window that xdotool lists
xdotool key Up Return # the window manager's menu ends with Close
expect_exit_0 "the window manager's Close"
echo ok
