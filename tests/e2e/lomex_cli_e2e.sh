#!/bin/bash
# lomex-cli with the real defaults (255.255.255.255, port 2918) against printer-sim,
# inside the namespace lab only. Usage: lomex_cli_e2e.sh BIN_DIR SCENARIO
set -u
LAB_BIN=${1:?usage: lomex_cli_e2e.sh BIN_DIR SCENARIO}
SCENARIO=${2:?usage: lomex_cli_e2e.sh BIN_DIR SCENARIO}
. "$(dirname "$0")/netlab.sh"

[ -x "$LAB_BIN/lomex-cli" ] || lab_fail "$LAB_BIN/lomex-cli is not built"
export LC_ALL=C # the English notices

# No USB printer can be found, so every command takes the network way.
lab_cli() {
    NABREL_DEVICE_DIR="$LAB_DIR/no-usb" lab_pc_run "$LAB_BIN/lomex-cli" "$@"
}

# Runs a search; the rows land in $LAB_DIR/rows, the notices in $LAB_DIR/notices.
search() {
    lab_cli search >"$LAB_DIR/rows" 2>"$LAB_DIR/notices"
    local status=$?
    [ "$status" -eq 0 ] || lab_fail "search exited with $status: $(cat "$LAB_DIR/notices")"
    grep -q "The printer has finished searching." "$LAB_DIR/notices" ||
        lab_fail "no search-complete notice: $(cat "$LAB_DIR/notices")"
}

# The IP column of every row, in order, on one line.
row_ips() {
    cut -f1 "$LAB_DIR/rows" | paste -sd' '
}

expect_rows() {
    local want=$1
    [ "$(row_ips)" = "$want" ] || lab_fail "rows '$(row_ips)', expected '$want'"$'\n'"$(cat "$LAB_DIR/rows")"
}

# Waits for a line matching the pattern in a printer-sim log (the sim prints as it goes).
expect_event() {
    local log=$1 pattern=$2 tries
    for ((tries = 0; tries < 250; tries++)); do
        grep -qE "$pattern" "$log" && return 0
        sleep 0.02
    done
    lab_fail "no event /$pattern/ in:"$'\n'"$(cat "$log")"
}

# The PC hears its own broadcast on port 2918; it must not become a row.
scenario_own_request() {
    lab_pc 0
    search
    expect_rows ""
    lab_printers 0 1
    search
    expect_rows "$(lab_printer_address 0 1 0)"
    expect_event "$LAB_LAST_LOG" "^search from=$(lab_pc_address 0):"
}

# The later answer is listed second, although its address sorts first.
scenario_arrival_order() {
    lab_pc 0
    lab_printers 0 1 --delay-ms 400
    lab_printers 0 1
    search
    expect_rows "$(lab_printer_address 0 2 0) $(lab_printer_address 0 1 0)"
}

# A datagram longer than a message arrives first; the search goes on past it.
scenario_oversize() {
    lab_pc 0
    lab_printers 0 1 --oversize-first
    local noisy=$LAB_LAST_LOG
    lab_printers 0 1 --delay-ms 300
    search
    expect_rows "$(lab_printer_address 0 1 0) $(lab_printer_address 0 2 0)"
    expect_event "$noisy" "^oversize to=$(lab_pc_address 0):2918 "
}

# 250 printers answer the same request at once; every one is listed once.
scenario_burst_250() {
    lab_pc 0
    lab_printers 0 250
    search
    local rows
    rows=$(wc -l <"$LAB_DIR/rows")
    [ "$rows" -eq 250 ] || lab_fail "$rows rows of 250; replies sent: $(grep -c '^reply ' "$LAB_LAST_LOG")"
    local i
    for ((i = 0; i < 250; i++)); do
        lab_printer_mac 0 1 "$i"
    done | sort >"$LAB_DIR/macs.expected"
    cut -f5 "$LAB_DIR/rows" | sort >"$LAB_DIR/macs.listed"
    cmp -s "$LAB_DIR/macs.expected" "$LAB_DIR/macs.listed" ||
        lab_fail "listed MACs differ: $(diff "$LAB_DIR/macs.expected" "$LAB_DIR/macs.listed" | head)"
}

# 260 printers answer; the search stops after 254 datagrams, the PC's own echo
# (which comes back before any reply) among them, so 253 are listed.
scenario_cap_254() {
    lab_pc 0
    lab_printers 0 250
    lab_printers 0 10
    search
    local rows
    rows=$(wc -l <"$LAB_DIR/rows")
    [ "$rows" -eq 253 ] || lab_fail "$rows rows, expected 253"
}

# The set request names one printer by its MAC; that one answers and applies the
# commit, the other ignores both. Without --yes and a terminal nothing is sent.
scenario_change() {
    lab_pc 0
    lab_printers 0 1
    local bystander=$LAB_LAST_LOG
    lab_printers 0 1
    local target=$LAB_LAST_LOG mac
    mac=$(lab_printer_mac 0 2 0)
    local args=(set --mac "$mac" --ip 10.200.9.9 --subnet 255.255.255.0 --gateway 10.200.9.1 --port 6001 --dhcp)

    lab_cli "${args[@]}" </dev/null >"$LAB_DIR/out" 2>&1
    local status=$?
    [ "$status" -eq 1 ] || lab_fail "set without --yes and without a terminal exited $status: $(cat "$LAB_DIR/out")"
    ! grep -qE '^(set|commit|ignored) ' "$target" "$bystander" || lab_fail "a refused change sent something"

    lab_cli "${args[@]}" --yes >"$LAB_DIR/out" 2>&1
    status=$?
    [ "$status" -eq 0 ] || lab_fail "set exited $status: $(cat "$LAB_DIR/out")"
    grep -q "Update Complete." "$LAB_DIR/out" || lab_fail "no completion notice: $(cat "$LAB_DIR/out")"

    local wanted="mac=$mac ip=10.200.9.9 subnet=255.255.255.0 gateway=10.200.9.1 port=6001 dhcp=1"
    expect_event "$target" "^commit from=$(lab_pc_address 0):[0-9]+ applied $wanted "
    # The order on the wire: the request, the printer's answer, then the commit.
    local order
    order=$(grep -oE '^(set|set-reply|commit) ' "$target" | paste -sd'|')
    [ "$order" = "set |set-reply |commit " ] || lab_fail "events: $order"
    grep -qE "^set from=$(lab_pc_address 0):[0-9]+ $wanted " "$target" || lab_fail "set request: $(cat "$target")"
    expect_event "$bystander" "reason=other-mac"
    [ "$(grep -c 'reason=other-mac' "$bystander")" -eq 2 ] || lab_fail "bystander: $(cat "$bystander")"

    # The printer now reports its new settings.
    search
    grep -qP "^10\.200\.9\.9 \(DHCP\)\t6001\t255\.255\.255\.0\t10\.200\.9\.1\t$mac$" "$LAB_DIR/rows" ||
        lab_fail "after the change: $(cat "$LAB_DIR/rows")"
}

# A PC with only loopback cannot send the set request at all: that is a failure, not a
# completed change.
scenario_change_unsent() {
    lab_pc
    lab_cli set --mac 02:4C:00:01:00:01 --ip 10.200.9.9 --subnet 255.255.255.0 --gateway 10.200.9.1 \
        --port 6001 --yes >"$LAB_DIR/out" 2>&1
    local status=$?
    [ "$status" -eq 1 ] || lab_fail "an unsent change exited $status: $(cat "$LAB_DIR/out")"
    ! grep -q "Update Complete." "$LAB_DIR/out" || lab_fail "an unsent change reported as complete"
    grep -q "System Error. Please restart this program." "$LAB_DIR/out" ||
        lab_fail "no communication error: $(cat "$LAB_DIR/out")"
}

# The request leaves by every interface, so each network's printer answers.
scenario_two_networks() {
    lab_pc 0 1
    lab_printers 0 1
    local first=$LAB_LAST_LOG
    lab_printers 1 1
    local second=$LAB_LAST_LOG
    search
    [ "$(cut -f1 "$LAB_DIR/rows" | sort | paste -sd' ')" = "$(lab_printer_address 0 1 0) $(lab_printer_address 1 1 0)" ] ||
        lab_fail "rows: $(cat "$LAB_DIR/rows")"
    expect_event "$first" "^search from=$(lab_pc_address 0):"
    expect_event "$second" "^search from=$(lab_pc_address 1):"
}

declare -F "scenario_$SCENARIO" >/dev/null || lab_fail "no scenario '$SCENARIO'"
lab_start
mkdir -p "$LAB_DIR/no-usb"
"scenario_$SCENARIO"
echo "PASS: $SCENARIO"
