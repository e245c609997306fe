# shellcheck shell=bash
# A desktop for end-to-end GUI tests: a virtual X server (Xvfb) with a real window manager
# (openbox, or IceWM with GUI_WM=icewm), driven with real input events (xdotool, through XTest).
# Source this file (bash).
#
#   gui_start                        start the X server and the window manager; cleanup is trapped
#   gui_find_window REGEX            print the id of a visible window whose name matches, if any
#   gui_other_window REGEX ID        the same, for a window other than ID (a box over its dialog)
#   gui_wait_window REGEX [SECONDS]  the same, waiting for it (call as W=$(...) || exit 1)
#   gui_wait_gone ID [SECONDS]       wait until the window is unmapped or destroyed
#   gui_managed ID                   the window manager lists the window as one it manages
#   gui_wait_exit PID [SECONDS]      wait for a background job to end; sets GUI_STATUS
#   gui_holds PID PATH               the process has the file PATH open (a printer's terminal)
#   gui_click ID X Y [BUTTON]        move the pointer to (X, Y) in the window and click
#   gui_popup ID X Y                 right-click there and wait for the menu that opens
#   gui_key ID KEY...                give the window the focus and press the keys
#   gui_paste ID TEXT                give the window the focus and paste TEXT there (Ctrl+V)
#   gui_geometry ID                  print "X Y W H" of the window's frame on the screen
#   gui_assert_frameless ID          the window manager drew no frame around the window
#   gui_shot ID NAME                 grab the window's pixels into $GUI_DIR/NAME.png
#   gui_check_shot ID NAME           compare the window with tests/gui/reference/NAME.png
#                                    (GUI_UPDATE_REFERENCES=1 writes the reference instead)
#   gui_until SECONDS COMMAND...     run the command until it succeeds; false after SECONDS
#   gui_fail MESSAGE                 end the test as failed, naming the windows shown (and
#                                    calling gui_on_fail, if the test defines it)
#
# Needs: GUI_PROBE (the gui_probe program). Each test starts its own server (-displayfd picks a
# free display), so tests run side by side.

GUI_SKIP=77
GUI_REFERENCES="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/reference"

gui_skip() {
    echo "SKIP: $*" >&2
    exit "$GUI_SKIP"
}

gui_fail() {
    echo "FAIL: $*" >&2
    # A test may say more about its own programs (their logs) through gui_on_fail.
    if declare -F gui_on_fail >/dev/null; then gui_on_fail >&2; fi
    if [ -n "${DISPLAY:-}" ]; then
        local id
        echo "windows shown:" >&2
        for id in $(xdotool search --onlyvisible --class . 2>/dev/null); do
            echo "  $id $(xdotool getwindowname "$id" 2>/dev/null)" >&2
        done
    fi
    if [ -n "${GUI_DIR:-}" ] && [ -d "$GUI_DIR" ]; then
        # What the screen showed at the failure, kept where ctest's output names it.
        local keep="$GUI_ARTIFACTS/gui-fail-$$.png"
        "$GUI_PROBE" grab root "$keep" >/dev/null 2>&1
        [ -s "$keep" ] && echo "screen at the failure: $keep" >&2
    fi
    exit 1
}

gui_cleanup() {
    local pid
    for pid in ${GUI_CLIPBOARD_PID:-} ${GUI_WM_PID:-} ${GUI_XVFB_PID:-}; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    GUI_CLIPBOARD_PID= GUI_WM_PID= GUI_XVFB_PID=
    [ -n "${GUI_DIR:-}" ] && rm -rf "$GUI_DIR"
    GUI_DIR=
}

gui_start() {
    local tool
    GUI_WM=${GUI_WM:-openbox}
    for tool in Xvfb "$GUI_WM" xdotool xprop; do
        command -v "$tool" >/dev/null || gui_skip "$tool is not installed (scripts/install-deps.sh)"
    done
    [ -x "${GUI_PROBE:?GUI_PROBE must name the gui_probe program}" ] || gui_fail "$GUI_PROBE is not built"
    GUI_DIR=$(mktemp -d "${TMPDIR:-/tmp}/gui.XXXXXX")
    # Where failures leave their pictures.
    GUI_ARTIFACTS=${GUI_ARTIFACTS:-${TMPDIR:-/tmp}}
    mkdir -p "$GUI_ARTIFACTS"
    trap 'gui_cleanup' EXIT
    trap 'exit 130' INT TERM

    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$GUI_DIR/display" 2>"$GUI_DIR/xvfb.log" &
    GUI_XVFB_PID=$!
    gui_until 10 eval '[ -s "$GUI_DIR/display" ] || ! kill -0 "$GUI_XVFB_PID" 2>/dev/null'
    if [ ! -s "$GUI_DIR/display" ]; then
        cat "$GUI_DIR/xvfb.log" >&2
        gui_fail "the X server did not start"
    fi
    export DISPLAY=":$(cat "$GUI_DIR/display")"
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$GUI_DIR/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY

    case "$GUI_WM" in
    openbox) openbox --sm-disable >"$GUI_DIR/wm.log" 2>&1 & ;;
    # Its own settings, not the machine's or the user's: no taskbar to cover windows.
    icewm)
        mkdir -p "$GUI_DIR/icewm"
        echo 'ShowTaskBar=0' >"$GUI_DIR/icewm/preferences"
        ICEWM_PRIVCFG="$GUI_DIR/icewm" icewm >"$GUI_DIR/wm.log" 2>&1 &
        ;;
    *) gui_fail "GUI_WM=$GUI_WM: openbox or icewm" ;;
    esac
    GUI_WM_PID=$!
    # The window manager is up once it has announced itself on the root window.
    gui_until 5 eval "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" && return 0
    cat "$GUI_DIR/wm.log" >&2
    gui_fail "$GUI_WM did not start"
}

# Qt names its windows in _NET_WM_NAME, which `xdotool search --name` does not always read.
gui_find_window() {
    local regex=$1 id
    for id in $(xdotool search --onlyvisible --class . 2>/dev/null); do
        if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" =~ $regex ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# A window named /regex/ other than window `not`: a message box over a dialog of the same caption.
gui_other_window() {
    local regex=$1 not=$2 id
    for id in $(xdotool search --onlyvisible --class . 2>/dev/null); do
        if [ "$id" != "$not" ] && [[ "$(xdotool getwindowname "$id" 2>/dev/null)" =~ $regex ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

gui_until() {
    local seconds=$1 tries
    shift
    for ((tries = 0; tries < seconds * 20; tries++)); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

gui_wait_window() {
    local regex=$1 seconds=${2:-10} id=
    gui_until "$seconds" eval 'id=$(gui_find_window "$regex")' ||
        gui_fail "no window named /$regex/ within ${seconds}s"
    sleep 0.2 # mapped is not yet painted: give the first frame a moment
    echo "$id"
}

gui_window_shown() {
    xdotool search --onlyvisible --class . 2>/dev/null | grep -qx "$1"
}

# Whether the window manager lists the window among those it manages.
gui_managed() {
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -qiw "$(printf "0x%x" "$1")"
}

gui_wait_gone() {
    local id=$1 seconds=${2:-10}
    gui_until "$seconds" eval '! gui_window_shown "$id"' || gui_fail "window $id is still shown after ${seconds}s"
}

gui_wait_exit() {
    local pid=$1 seconds=${2:-10}
    if ! gui_until "$seconds" eval '! kill -0 "$pid" 2>/dev/null'; then
        kill "$pid" 2>/dev/null
        gui_fail "process $pid still runs after ${seconds}s"
    fi
    wait "$pid"
    GUI_STATUS=$?
}

gui_holds() {
    local fd
    for fd in /proc/"$1"/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$2" ] && return 0
    done
    return 1
}

gui_click() {
    local id=$1 x=$2 y=$3 button=${4:-1}
    xdotool mousemove --window "$id" --sync "$x" "$y" click "$button" || gui_fail "cannot click window $id"
}

gui_popup() {
    local id=$1 x=$2 y=$3 before
    before=$(xdotool search --onlyvisible --class . 2>/dev/null | sort)
    gui_click "$id" "$x" "$y" 3
    # A menu is a window of its own: a new one shows up among the visible windows.
    gui_until 10 eval '[ -n "$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --class . 2>/dev/null | sort))" ]' ||
        gui_fail "no menu opened by a right click on window $id"
    sleep 0.1
}

gui_key() {
    local id=$1
    shift
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    xdotool key --clearmodifiers "$@" || gui_fail "cannot type into window $id"
}

# The clipboard's owner serves the text until the next paste or the end of the session: the
# program pasting asks for it when it gets to the keys, which may be later.
gui_paste() {
    local id=$1 text=$2
    [ -z "${GUI_CLIPBOARD_PID:-}" ] || { kill "$GUI_CLIPBOARD_PID" && wait "$GUI_CLIPBOARD_PID"; } 2>/dev/null
    "$GUI_PROBE" clipboard "$text" >"$GUI_DIR/clipboard" 2>&1 &
    GUI_CLIPBOARD_PID=$!
    gui_until 10 grep -qx ready "$GUI_DIR/clipboard" || gui_fail "no text on the clipboard: $(cat "$GUI_DIR/clipboard")"
    gui_key "$id" ctrl+v
}

gui_geometry() {
    local id=$1
    xdotool getwindowgeometry --shell "$id" | awk -F= '
        $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
        END { print x, y, w, h }'
}

gui_assert_frameless() {
    local id=$1 extents
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS)
    case "$extents" in
    *"= 0, 0, 0, 0") ;;
    *) gui_fail "window $id has a frame of the window manager's: $extents; $(xprop -id "$id" _MOTIF_WM_HINTS)" ;;
    esac
}

gui_shot() {
    local id=$1 name=$2
    # The pointer stays out of the picture's way: hover looks are not part of a start state.
    xdotool mousemove 1270 1010
    sleep 0.2
    "$GUI_PROBE" grab "$id" "$GUI_DIR/$name.png" || gui_fail "cannot grab window $id"
}

gui_check_shot() {
    local id=$1 name=$2 reference="$GUI_REFERENCES/$2.png"
    gui_shot "$id" "$name"
    if [ "${GUI_UPDATE_REFERENCES:-0}" = 1 ]; then
        mkdir -p "$GUI_REFERENCES"
        cp "$GUI_DIR/$name.png" "$reference"
        echo "reference written: $reference"
        return 0
    fi
    [ -f "$reference" ] || gui_fail "no reference picture $reference (GUI_UPDATE_REFERENCES=1 writes it)"
    local diff="$GUI_ARTIFACTS/$name.diff.png"
    # A window mapped on a busy machine may not have painted everything yet: it comes to match
    # its reference within a few seconds, a real difference does not.
    gui_until 5 eval 'gui_shot "$id" "$name" && "$GUI_PROBE" compare "$reference" "$GUI_DIR/$name.png" "$diff" >/dev/null 2>&1' ||
        "$GUI_PROBE" compare "$reference" "$GUI_DIR/$name.png" "$diff" ||
        gui_fail "window $id differs from $reference (differences in $diff, actual in $GUI_DIR/$name.png)"
}
