# shellcheck shell=bash
# printer-sim as the printer of a task's desktop test, and the launcher started with its port set
# up. Source after gui_session.sh and launcher_tiles.sh, once gui_start ran; needs BIN (the
# programs' folder). The cleanup ends printer-sim too, a stopped one included.
#
#   sim_start ARGS...          (re)start `printer-sim escpos --pty ARGS`; sets SIM_PID, and PTY
#                              (its terminal); its output is in $GUI_DIR/sim.out
#   port_held                  the launcher (LAUNCHER_PID) has the printer's terminal open
#   launcher_with_port FOLDER  start Trevane in FOLDER and take the port that port set-up
#                              proposes (Return); sets W and LAUNCHER_PID

SIM_PID=
sim_start() {
    [ -z "$SIM_PID" ] || { kill -CONT "$SIM_PID"; kill "$SIM_PID" && wait "$SIM_PID"; } 2>/dev/null
    "$BIN/printer-sim" escpos --pty "$@" >"$GUI_DIR/sim.out" 2>&1 &
    SIM_PID=$!
    gui_until 5 grep -q listening "$GUI_DIR/sim.out" || gui_fail "printer-sim did not start: $(cat "$GUI_DIR/sim.out")"
    PTY=$(sed -n 's/^listening pty=\([^ ]*\).*/\1/p' "$GUI_DIR/sim.out")
}
# A printer-sim stopped by a case takes its SIGTERM only once it runs again.
trap '[ -z "$SIM_PID" ] || { kill -CONT "$SIM_PID"; kill "$SIM_PID"; } 2>/dev/null; gui_cleanup' EXIT

port_held() { gui_holds "$LAUNCHER_PID" "$PTY"; }

launcher_with_port() {
    local task
    (cd "$1" && exec "$BIN/Trevane") >"$GUI_DIR/trevane.log" 2>&1 &
    LAUNCHER_PID=$!
    W=$(gui_wait_window '^ORVIK Tool$') || exit 1
    # shellcheck disable=SC2046
    gui_click "$W" $(px 60 71)
    task=$(gui_wait_window '^Port set-up$') || exit 1
    gui_key "$task" Return
    gui_wait_gone "$task"
    expect_locked colour
}
