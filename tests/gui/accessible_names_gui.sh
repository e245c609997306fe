#!/bin/bash
# What a screen reader reads, through AT-SPI on a desktop: the launcher's tiles by the tasks they
# start, the locked ones saying why, and port set-up's controls opened from its tile, each with
# a name. A session bus and the accessibility bus of the test's own, ended with it.
# Usage: accessible_names_gui.sh BIN_DIR
set -u
BIN=${1:?usage: accessible_names_gui.sh BIN_DIR}
HERE=$(dirname "$0")
# shellcheck source=SCRIPTDIR/gui_session.sh
. "$HERE/gui_session.sh"
# shellcheck source=SCRIPTDIR/launcher_tiles.sh
. "$HERE/launcher_tiles.sh"

# The reader's side: Debian's python with its AT-SPI binding (another python on PATH may lack it).
PYTHON=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import pyatspi' 2>/dev/null; then
        PYTHON=$candidate
        break
    fi
done
[ -n "$PYTHON" ] || gui_skip "pyatspi is not installed (python3-pyatspi, scripts/install-deps.sh)"
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$BUS_LAUNCHER" ] || gui_skip "at-spi-bus-launcher is not installed (at-spi2-core, scripts/install-deps.sh)"
command -v dbus-daemon >/dev/null || gui_skip "dbus-daemon is not installed (scripts/install-deps.sh)"

export LC_ALL=C
gui_start

# Every process started here, the buses' helpers included (the registry is started by the
# accessibility bus), ends with the test: the descendants of the ones started, by number.
STARTED=()
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        descendants "$child"
        echo "$child"
    done
}
end_started() {
    local pid all=()
    for pid in "${STARTED[@]}"; do
        mapfile -t -O "${#all[@]}" all < <(descendants "$pid")
        all+=("$pid")
    done
    # Children first, one at a time, so that each is reaped by its parent.
    for pid in "${all[@]}"; do
        kill "$pid" 2>/dev/null
        gui_until 5 eval "! kill -0 $pid 2>/dev/null" || kill -9 "$pid" 2>/dev/null
    done
    for pid in "${STARTED[@]}"; do wait "$pid" 2>/dev/null; done
    STARTED=()
}
trap 'end_started; gui_cleanup' EXIT

dbus-daemon --session --nofork --print-address=3 3>"$GUI_DIR/bus" 2>"$GUI_DIR/bus.log" &
STARTED+=($!)
gui_until 10 test -s "$GUI_DIR/bus" || gui_fail "the session bus did not start: $(cat "$GUI_DIR/bus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$GUI_DIR/bus")
export DBUS_SESSION_BUS_ADDRESS
"$BUS_LAUNCHER" --launch-immediately >"$GUI_DIR/a11y.log" 2>&1 &
STARTED+=($!)
# Qt talks to the accessibility bus only while a reader is said to run; here it always does.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# No printer anywhere: port set-up opens with nothing to choose.
mkdir -p "$GUI_DIR/com" "$GUI_DIR/no-usb" "$GUI_DIR/work"
export BRANDEL_DEVICE_DIR="$GUI_DIR/com" NABREL_DEVICE_DIR="$GUI_DIR/no-usb"
(cd "$GUI_DIR/work" && exec "$BIN/Trevane") >"$GUI_DIR/trevane.log" 2>&1 &
LAUNCHER_PID=$!
STARTED+=("$LAUNCHER_PID")
gui_on_fail() {
    echo "Trevane's output:"; cat "$GUI_DIR/trevane.log"
    echo "the accessibility bus:"; cat "$GUI_DIR/a11y.log"
    echo "what the reader read last:"; cat "$GUI_DIR/tree" 2>/dev/null
}
W=$(gui_wait_window '^ORVIK Tool$') || exit 1

# The window's objects as the reader finds them ("role<TAB>name<TAB>description<TAB>labels" a
# line).
read_window() {
    "$PYTHON" "$HERE/atspi_tree.py" "$LAUNCHER_PID" "$1" >"$GUI_DIR/tree" 2>"$GUI_DIR/tree.err"
}
# The window holds an object of this role and name, with a description matching /regex/.
has() {
    local role=$1 name=$2 description=${3:-.*}
    awk -F'\t' -v role="$role" -v name="$name" -v description="^($description)\$" '
        $1 == role && $2 == name && $3 ~ description { found = 1 } END { exit !found }' "$GUI_DIR/tree"
}
# A drop-down list with this choice shown is labelled by `label` (Qt reads a drop-down list on
# Linux by its choice, its label through the relation).
labelled() {
    local choice=$1 label=$2
    awk -F'\t' -v choice="$choice" -v label="$label" '
        $1 == "combo_box" && $2 == choice && $4 == label { found = 1 } END { exit !found }' "$GUI_DIR/tree"
}
# Every button and field the reader lists in the window says what it is: by its name, a
# drop-down list by its label.
all_named() {
    awk -F'\t' '($1 == "push_button" || $1 == "check_box" || $1 == "text" || $1 == "entry" || $1 == "list" ||
                 $1 == "table" || $1 == "tree_table") && $2 == "" { print; bad = 1 }
                $1 == "combo_box" && $4 == "" { print; bad = 1 }
                END { exit bad }' "$GUI_DIR/tree"
}
read_and() {
    read_window "$1" && shift && "$@"
}
expect_read() {
    local window=$1 what=$2
    shift 2
    gui_until 10 read_and "$window" "$@" ||
        gui_fail "the reader does not find $what in \"$window\" ($(cat "$GUI_DIR/tree.err" 2>/dev/null))"
}

# The tiles say the tasks they start; the four that wait for the port say so.
why="Set up the port first"
for tile in "Port set-up" "Network configuration" "Exit"; do
    expect_read "ORVIK Tool" "the tile \"$tile\", open" has push_button "$tile" "$tile|"
done
for tile in "Logo set-up" "User set-up" "Printing a sample" "Firmware download"; do
    expect_read "ORVIK Tool" "the tile \"$tile\", locked" has push_button "$tile" "$why"
done
expect_read "ORVIK Tool" "the caption buttons" has push_button "Minimise"
expect_read "ORVIK Tool" "the caption buttons" has push_button "Close"
all_named || gui_fail "buttons of the launcher without a name"

# Port set-up from its tile: its buttons by their captions and its task, its fields by their labels.
# shellcheck disable=SC2046
gui_click "$W" $(px 60 71)
task=$(gui_wait_window '^Port set-up$') || exit 1
for button in Search Test OK Cancel Close; do
    expect_read "Port set-up" "the button \"$button\"" has push_button "$button"
done
expect_read "Port set-up" "the field \"Network address\"" has text "Network address"
expect_read "Port set-up" "the list \"Baud rate\"" labelled 9600 "Baud rate"
expect_read "Port set-up" "the list \"Handshake\"" labelled None "Handshake"
expect_read "Port set-up" "every control named" all_named

gui_key "$task" Escape
gui_wait_gone "$task"
# shellcheck disable=SC2046
gui_click "$W" $(px 357 14) # the launcher's close button
gui_wait_exit "$LAUNCHER_PID"
[ "$GUI_STATUS" -eq 0 ] || gui_fail "the launcher ended with status $GUI_STATUS"
echo "PASS"
