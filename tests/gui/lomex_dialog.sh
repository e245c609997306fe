# shellcheck shell=bash
# lomex-dialog inside the namespace lab, for the scripts that drive the Ethernet settings dialog.
# Source after netlab.sh and gui_session.sh, with BIN set and $LAB_DIR/no-usb made.
#
#   px X Y                     pixels of a point given in the dialog's units
#   lomex_dialog_start         starts lomex-dialog in the PC namespace; sets LOMEX_RUNNER
#   lomex_dialog_expect_end S  waits up to S seconds for it to end with status 0 and
#                              "settings changed: 1" on its standard output

# 8-point font: 6 x 13 pixels per 4 x 8 dialog units.
px() { echo $(($1 * 6 / 4)) $(($2 * 13 / 8)); }

lomex_dialog_start() {
    (
        NABREL_DEVICE_DIR="$LAB_DIR/no-usb" lab_pc_run "$BIN/lomex-dialog" | cat >"$LAB_DIR/out"
        echo "${PIPESTATUS[0]}" >"$LAB_DIR/status"
    ) 2>"$LAB_DIR/err" &
    LOMEX_RUNNER=$!
}

lomex_dialog_expect_end() {
    gui_wait_exit "$LOMEX_RUNNER" "$1"
    [ "$(cat "$LAB_DIR/status" 2>/dev/null)" = 0 ] ||
        gui_fail "lomex-dialog ended with status $(cat "$LAB_DIR/status" 2>/dev/null): $(cat "$LAB_DIR/err")"
    [ "$(cat "$LAB_DIR/out")" = "settings changed: 1" ] || gui_fail "lomex-dialog printed: $(cat "$LAB_DIR/out")"
}
