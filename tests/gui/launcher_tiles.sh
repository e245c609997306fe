# shellcheck shell=bash
# The launcher's window seen from outside: points in its dialog units, and whether the four
# dependent tiles are locked (grey) or open (colour). Needs W (the launcher's window) and the
# gui session. Source this file (bash).

# Pixels of a point given in the launcher's dialog units (9-point font: 7 x 15 per 4 x 8).
px() { echo $(($1 * 7 / 4)) $(($2 * 15 / 8)); }

# "grey" or "colour" for the middle of a tile (left and top in dialog units).
tile_look() {
    local name=$1 x y
    read -r x y < <(px "$2" "$3")
    gui_shot "$W" "$name"
    "$GUI_PROBE" region "$GUI_DIR/$name.png" $((x + 30)) $((y + 30)) 60 60 | cut -d' ' -f1
}

# The four dependent tiles look `want` (grey or colour); port set-up is always in colour. The
# window may take a moment to repaint after a task returned.
tiles_look() {
    local want=$1 tile
    for tile in "110 36" "195 36" "280 36" "25 128"; do # 1001, 1002, 1003, 1005
        # shellcheck disable=SC2086
        [ "$(tile_look lock $tile)" = "$want" ] || return 1
    done
    [ "$(tile_look lock 25 36)" = colour ]
}

expect_locked() {
    gui_until 3 tiles_look "$1" || gui_fail "the dependent tiles are not $1, or port set-up is not open to use"
}


# Opens logo set-up from its tile and chooses the picture `$1` in the file dialog (Choose...
# opens it), the path pasted. Sets `task` to the logo set-up dialog.
open_logo_setup_with() {
    local picture=$1 chooser
    # shellcheck disable=SC2046
    gui_click "$W" $(px 145 71)
    task=$(gui_wait_window '^Logo set-up$') || exit 1
    gui_assert_frameless "$task"
    # shellcheck disable=SC2046
    gui_click "$task" $(px 282 42)
    chooser=$(gui_wait_window '^Choose a picture$') || exit 1
    gui_paste "$chooser" "$picture"
    xdotool key Return
    gui_wait_gone "$chooser"
    # The file dialog's completion list (an untitled window, so named after the program) can
    # outlive the dialog once the folder has been read; the next click anywhere only closes it. A
    # user clicks again; here a click on the dialog's empty band closes it.
    no_completion_list() {
        gui_find_window '^Trevane$' >/dev/null || return 0
        # shellcheck disable=SC2046
        gui_click "$task" $(px 170 214)
        return 1
    }
    gui_until 10 no_completion_list || gui_fail "the file dialog's completion list stays open"
}
