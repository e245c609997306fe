# shellcheck shell=bash
# What the printer-cli end-to-end scripts share: a scratch folder removed at the end, the machine's
# own serial devices and COM assignments kept out, and printer-sim started, waited for and stopped.
# Source it after setting bin (the programs' folder); set SIM_ARGS for arguments every start gives.
#
#   start_sim ARGS...            printer-sim escpos SIM_ARGS ARGS, once it says it is listening
#   tcp_port                     the loopback port printer-sim listens on
#   tcp_spec                     the same as a port description (tcp:127.0.0.1:PORT)
#   fail MESSAGE                 end the test as failed
#   expect WHAT EXPECTED ACTUAL  fail unless ACTUAL is EXPECTED
#
# The cleanup also ends the printer-cli whose pid is in cli_pid, if a case leaves one running.

work=$(mktemp -d)
sim_pid=
cli_pid=
SIM_ARGS=()
cleanup() {
    [ -z "$cli_pid" ] || kill "$cli_pid" 2>/dev/null || true
    # A printer-sim stopped by a case takes its SIGTERM only once it runs again.
    [ -z "$sim_pid" ] || kill -CONT "$sim_pid" 2>/dev/null || true
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/no-serial"
export BRANDEL_SYS_TTY_DIR=$work/no-serial BRANDEL_BY_ID_DIR=$work/no-serial
export XDG_CONFIG_HOME=$work/config PRINTER_SETUP_MACHINE_PORTS=$work/machine-ports

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

expect() {
    local what=$1 expected=$2 actual=$3
    [ "$actual" = "$expected" ] || fail "$what: expected [$expected], got [$actual]"
}

start_sim() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    : > "$work/sim.out"
    # shellcheck disable=SC2154 # bin is the sourcing script's
    "$bin/printer-sim" escpos "${SIM_ARGS[@]}" "$@" > "$work/sim.out" 2> "$work/sim.err" &
    sim_pid=$!
    for _ in $(seq 100); do
        grep -q '^listening' "$work/sim.out" && return 0
        kill -0 "$sim_pid" 2>/dev/null || fail "printer-sim ended: $(cat "$work/sim.err")"
        sleep 0.05
    done
    fail "printer-sim did not start"
}

tcp_port() {
    sed -n 's/^listening tcp=127.0.0.1:\([0-9]*\)$/\1/p' "$work/sim.out"
}

tcp_spec() {
    echo "tcp:127.0.0.1:$(tcp_port)"
}
