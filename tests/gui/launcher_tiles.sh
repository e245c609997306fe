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

