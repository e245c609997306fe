#!/bin/bash
# Every window above the one that opened it, under the window manager given by GUI_WM (openbox or
# icewm): the launcher is an ordinary window, not a modal one; a task's dialog and the About box are
# dialogs transient for the launcher, and stay above it when the launcher is clicked, so the dialog
# that has the focus is never hidden behind it. A message box is a dialog transient for the dialog
# it speaks for, cannot be maximised, and carries the icon of its kind.
# Usage: window_owners_gui.sh BIN_DIR
set -u
BIN=${1:?usage: window_owners_gui.sh BIN_DIR}
. "$(dirname "$0")/gui_session.sh"
. "$(dirname "$0")/launcher_tiles.sh"

export LC_ALL=C
gui_start
mkdir -p "$GUI_DIR/work" "$GUI_DIR/com" "$GUI_DIR/no-usb"
export BRANDEL_DEVICE_DIR="$GUI_DIR/com" NABREL_DEVICE_DIR="$GUI_DIR/no-usb"
# A printer behind COM1 that never answers: port set-up's test of it ends in a box.
"$BIN/printer-sim" escpos --pty --link "$GUI_DIR/com/COM1" --no-answer >"$GUI_DIR/sim.out" 2>&1 &
SIM_PID=$!
trap 'kill "$SIM_PID" 2>/dev/null; gui_cleanup' EXIT
gui_until 5 grep -q listening "$GUI_DIR/sim.out" || gui_fail "printer-sim did not start: $(cat "$GUI_DIR/sim.out")"
(cd "$GUI_DIR/work" && exec "$BIN/Trevane") >"$GUI_DIR/trevane.log" 2>&1 &
LAUNCHER_PID=$!
gui_on_fail() { echo "Trevane's output:"; cat "$GUI_DIR/trevane.log"; }
W=$(gui_wait_window '^ORVIK Tool$') || exit 1

hex() { printf '0x%x' "$1"; }
# The stacking order the window manager keeps, bottom first: window ids, one per line.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | sed 's/ //g'; }
# The window manager stacks `upper` above `lower`.
above() {
    local order upper lower
    order=$(stacking)
    upper=$(grep -nix "$(hex "$1")" <<<"$order" | cut -d: -f1)
    lower=$(grep -nix "$(hex "$2")" <<<"$order" | cut -d: -f1)
    [ -n "$upper" ] && [ -n "$lower" ] && [ "$upper" -gt "$lower" ]
}
# A point of window `of` that window `not` does not cover, in `of`'s own coordinates.
uncovered_point() {
    local ox oy ow oh nx ny nw nh x y
    read -r ox oy ow oh < <(gui_geometry "$1")
    read -r nx ny nw nh < <(gui_geometry "$2")
    for x in 8 $((ow - 8)); do
        for y in $((oh - 8)) 8; do
            if ((ox + x < nx || ox + x >= nx + nw || oy + y < ny || oy + y >= ny + nh)); then
                echo "$x $y"
                return 0
            fi
        done
    done
    return 1
}
# The dialog `dialog`, opened from the launcher: a dialog by type, transient for the launcher, and
# still above it after a click on the launcher.
expect_owned_dialog() {
    local dialog=$1 what=$2 point
    xprop -id "$dialog" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
        gui_fail "$what is not a dialog to the window manager: $(xprop -id "$dialog" _NET_WM_WINDOW_TYPE)"
    xprop -id "$dialog" WM_TRANSIENT_FOR | grep -qi "$(hex "$W")\$" ||
        gui_fail "$what is not transient for the launcher $(hex "$W"): $(xprop -id "$dialog" WM_TRANSIENT_FOR)"
    point=$(uncovered_point "$W" "$dialog") || gui_fail "$what covers the whole launcher"
    # shellcheck disable=SC2086
    gui_click "$W" $point
    sleep 0.5
    gui_until 2 above "$dialog" "$W" || gui_fail "a click on the launcher put it above $what: $(stacking | tr '\n' ' ')"
    gui_window_shown "$dialog" || gui_fail "$what was hidden by a click on the launcher"
}

xprop -id "$W" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL &&
    gui_fail "the launcher is marked modal: $(xprop -id "$W" _NET_WM_STATE)"

# shellcheck disable=SC2046
gui_click "$W" $(px 60 71)
task=$(gui_wait_window '^Port set-up$') || exit 1
expect_owned_dialog "$task" "port set-up"

# OK tests the silent printer: the box that says so.
gui_key "$task" Return
box=
# shellcheck disable=SC2016 # evaluated by gui_until
gui_until 10 eval 'box=$(gui_other_window "^Port set-up$" "$task")' || gui_fail "no box said the printer did not answer"
xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(hex "$task")\$" ||
    gui_fail "the box is not transient for its dialog: $(xprop -id "$box" WM_TRANSIENT_FOR)"
xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
    gui_fail "the box is not a dialog to the window manager: $(xprop -id "$box" _NET_WM_WINDOW_TYPE)"
# Motif's hints (flags, functions, ...): with the functions given, maximise (16) is not among them.
read -r flags functions < <(xprop -id "$box" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g' | awk '{ print $1, $2 }')
if [ -z "$flags" ] || ! (((flags & 1) && !(functions & 16))); then
    gui_fail "the box can be maximised: $(xprop -id "$box" _MOTIF_WM_HINTS)"
fi
xprop -id "$box" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE &&
    gui_fail "the window manager offers to maximise the box: $(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS)"
xprop -id "$box" _NET_WM_ICON | grep -q 'Icon (' ||
    gui_fail "the box has no icon: $(xprop -id "$box" _NET_WM_ICON | head -c 200)"
[ "$(xprop -id "$box" _NET_WM_ICON | md5sum)" != "$(xprop -id "$W" _NET_WM_ICON | md5sum)" ] ||
    gui_fail "the box carries the program's icon, not the icon of its kind"
# Port set-up ends with the box.
gui_key "$box" Return
gui_wait_gone "$box"
gui_wait_gone "$task"

# shellcheck disable=SC2046
gui_click "$W" $(px 336 14)
about=$(gui_wait_window '^Trevane$') || exit 1
expect_owned_dialog "$about" "the About box"
gui_key "$about" Escape
gui_wait_gone "$about"

gui_key "$W" Escape
gui_wait_exit "$LAUNCHER_PID"
[ "$GUI_STATUS" -eq 0 ] || gui_fail "the launcher ended with status $GUI_STATUS"
echo "ok ($GUI_WM)"
