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

# Runs lomex-cli without a terminal; standard output lands in $LAB_DIR/out, standard error
# in $LAB_DIR/err, the exit status in STATUS.
run_cli() {
    CLI_ARGS="$*"
    lab_cli "$@" >"$LAB_DIR/out" 2>"$LAB_DIR/err" </dev/null
    STATUS=$?
}

# What the last run_cli said, for a failure's message.
cli_said() {
    echo "lomex-cli $CLI_ARGS: exit $STATUS"$'\n'"$(cat "$LAB_DIR/out" "$LAB_DIR/err")"
}

expect_status() {
    [ "$STATUS" -eq "$1" ] || lab_fail "expected exit $1; $(cli_said)"
}

# A fixed string on standard error.
expect_said() {
    grep -qF -- "$1" "$LAB_DIR/err" || lab_fail "no '$1' on standard error; $(cli_said)"
}

expect_not_complete() {
    ! grep -q "Update Complete" "$LAB_DIR/err" "$LAB_DIR/out" || lab_fail "reported complete; $(cli_said)"
}

# Runs a search; the rows land in $LAB_DIR/rows, the notices in $LAB_DIR/notices.
search() {
    lab_cli search "$@" >"$LAB_DIR/rows" 2>"$LAB_DIR/notices"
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

# The rows name exactly the printers of the groups given as NET:GROUP:COUNT, each once.
expect_printers() {
    local item net group count i
    for item in "$@"; do
        IFS=: read -r net group count <<<"$item"
        for ((i = 0; i < count; i++)); do
            lab_printer_mac "$net" "$group" "$i"
        done
    done | sort >"$LAB_DIR/macs.expected"
    cut -f5 "$LAB_DIR/rows" | sort >"$LAB_DIR/macs.listed"
    cmp -s "$LAB_DIR/macs.expected" "$LAB_DIR/macs.listed" ||
        lab_fail "listed MACs differ ($(wc -l <"$LAB_DIR/rows") rows):"$'\n'"$(diff "$LAB_DIR/macs.expected" "$LAB_DIR/macs.listed" | head)"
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

# No set request or commit reached these printers (searches may have).
expect_nothing_set() {
    local log
    for log in "$@"; do
        ! grep -qE '^(set|commit) |reason=(other-mac|no-matching-set|ignore-commit)' "$log" ||
            lab_fail "something was sent; $(cli_said)"$'\n'"$(cat "$log")"
    done
}

# Settings as printer-sim's event lines write them.
settings_text() {
    local mac=$1 ip=$2 subnet=$3 gateway=$4 port=$5 dhcp=$6
    echo "mac=$mac ip=$ip subnet=$subnet gateway=$gateway port=$port dhcp=$dhcp"
}

# Checks a JSON document on standard output with a Python expression over it (j).
expect_json() {
    python3 -c 'import json, sys
j = json.load(open(sys.argv[1]))
sys.exit(0 if eval("(" + sys.argv[2] + ")") else 1)' "$LAB_DIR/out" "$1" ||
        lab_fail "JSON fails '$1'; $(cli_said)"
}

now() { date +%s.%N; }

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
    expect_printers 0:1:250
}

# The command line lists every printer that answers: 260 of them give 260 rows.
scenario_no_cap_260() {
    lab_pc 0
    lab_printers 0 250
    lab_printers 0 10
    search
    expect_printers 0:1:250 0:2:10
}

# The other PC waits for the PC's search request, then broadcasts each HEX argument once and
# 300 random 35-byte datagrams spread over a second, while the printers answer.
FOREIGN_PY='
import os, socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
s.bind(("", 2918))
s.settimeout(10)
open(sys.argv[1], "w").close()
while s.recvfrom(64)[1][0] != sys.argv[2]:
    pass
to = ("255.255.255.255", 2918)
for hex in sys.argv[3:]:
    s.sendto(bytes.fromhex(hex), to)
for i in range(300):
    s.sendto(os.urandom(35), to)
    time.sleep(0.003)
'

# Another PC's requests, scraps of every length and a flood of random 35-byte datagrams
# arrive while 10 printers answer: only the printers are listed, the rest is counted.
scenario_foreign_traffic() {
    lab_pc 0
    lab_printers 0 10
    lab_other_pc 0
    local stranger=02:4C:77:00:00:01
    local reply
    reply=$(lab_packet_hex 01 10.200.7.7 255.255.0.0 10.200.0.254 "$stranger" 9100)
    lab_other_run python3 -c "$FOREIGN_PY" "$LAB_DIR/ready" "$(lab_pc_address 0)" \
        "$(lab_packet_hex 00)" \
        "$(lab_packet_hex 02 10.200.7.7 255.255.0.0 10.200.0.254 "$stranger" 9100)" \
        "$(lab_packet_hex 04 10.200.7.7 255.255.0.0 10.200.0.254 "$stranger" 9100)" \
        "" "AA" "AAAA015555" "${reply:0:68}" &
    local sender=$! tries
    for ((tries = 0; tries < 250; tries++)); do
        [ -e "$LAB_DIR/ready" ] && break
        sleep 0.02
    done
    run_cli search --json
    wait "$sender" || lab_fail "the other PC failed"
    expect_status 0
    # The rows as the plain output would give them.
    python3 -c 'import json, sys
for p in json.load(open(sys.argv[1]))["printers"]:
    print("\t".join(str(p[k]) for k in ("ip", "port", "subnet", "gateway", "mac")))' "$LAB_DIR/out" >"$LAB_DIR/rows" ||
        lab_fail "no JSON; $(cli_said)"
    expect_printers 0:1:10
    # The other PC's 3 requests, 4 scraps and 300 random datagrams.
    expect_json 'j["skipped"] == 307'
}

# Each printer sends every reply three times; it is still one row.
scenario_reply_repeat() {
    lab_pc 0
    lab_printers 0 10 --reply-repeat 3
    search
    expect_printers 0:1:10
    expect_event "$LAB_LAST_LOG" "^reply .* repeat=3 "
}

# A PC with two interfaces on one network hears each printer on both: one row each.
scenario_two_interfaces_one_network() {
    lab_pc 0
    lab_wire "$LAB_PC" 0 pc0b eth0b
    ip -n "$LAB_PC" addr add 10.200.0.3/16 dev eth0b
    lab_printers 0 3
    search
    expect_printers 0:1:3
    expect_event "$LAB_LAST_LOG" "^search from=10\.200\.0\.1:"
    expect_event "$LAB_LAST_LOG" "^search from=10\.200\.0\.3:"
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

# --interface keeps the search to that interface's network, both ways.
scenario_interface() {
    lab_pc 0 1
    lab_printers 0 1
    local other=$LAB_LAST_LOG
    lab_printers 1 2
    search --interface eth1
    expect_printers 1:1:2
    expect_event "$LAB_LAST_LOG" "^search from=$(lab_pc_address 1):"
    ! grep -q '^search ' "$other" || lab_fail "the request left by eth0 too: $(cat "$other")"
}

# --mac lists that printer alone, as a row and in the JSON object.
scenario_mac_filter() {
    lab_pc 0
    lab_printers 0 3 --dhcp
    local mac ip
    mac=$(lab_printer_mac 0 1 1)
    ip=$(lab_printer_address 0 1 1)
    search --mac "$mac"
    [ "$(cat "$LAB_DIR/rows")" = "$ip"$'\t'"9100"$'\t'"255.255.0.0"$'\t'"10.200.0.254"$'\t'"$mac"$'\t'"on"$'\t'"$ip" ] ||
        lab_fail "rows: $(cat "$LAB_DIR/rows")"
    run_cli search --json --mac "$mac"
    expect_status 0
    expect_json "j['schema'] == 1 and j['truncated'] is False and j['printers'] == [{'ip': '$ip', 'dhcp': True,
        'port': 9100, 'subnet': '255.255.0.0', 'gateway': '10.200.0.254', 'mac': '$mac', 'sender': '$ip'}]"
}

# A trickle of replies never leaves a second of silence; the search still ends at its --timeout.
scenario_trickle_timeout() {
    lab_pc 0
    lab_other_pc 0
    local mac=02:4C:77:00:00:01
    lab_other_trickle 900 10 "$(lab_packet_hex 01 "$(lab_other_address 0)" 255.255.0.0 10.200.0.254 "$mac" 9100)"
    local start
    start=$(now)
    search --timeout 3
    local took
    took=$(echo "$(now) $start" | awk '{printf "%.2f", $1 - $2}')
    grep -qF "$mac" "$LAB_DIR/rows" || lab_fail "the trickle was not heard: $(cat "$LAB_DIR/rows")"
    # Above 2.5 s: the trickle kept it going; below 5 s: the time-out ended it.
    awk -v t="$took" 'BEGIN { exit !(t > 2.5 && t < 5) }' || lab_fail "the search took $took s with --timeout 3"
}

# Port 2918 held by another program: search and set say which one, and fail.
scenario_port_taken() {
    lab_pc 0
    lab_printers 0 1
    ip netns exec "$LAB_PC" python3 -c 'import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("", 2918))
time.sleep(30)' &
    local holder=$! tries
    for ((tries = 0; tries < 100; tries++)); do
        lab_pc_run ss -Hlun 'sport = :2918' | grep -q . && break
        sleep 0.05
    done
    local command name
    name=$(cat "/proc/$holder/comm")
    for command in "search" "set --mac $(lab_printer_mac 0 1 0) --port 9101 --yes"; do
        # shellcheck disable=SC2086 # the words of the command
        run_cli $command
        expect_status 1
        expect_said "the program $name (process $holder) uses it"
    done
    expect_nothing_set "$LAB_LAST_LOG"
    kill "$holder"
    wait "$holder" 2>/dev/null
}

# A PC with only loopback can neither search nor send a change.
scenario_no_interface() {
    lab_pc
    run_cli search
    expect_status 1
    expect_said "No network interface is up with an IPv4 address that can broadcast"
    run_cli set --mac 02:4C:00:01:00:01 --ip 10.200.9.9 --subnet 255.255.255.0 --gateway 10.200.9.1 --port 6001 --yes
    expect_status 1
    expect_said "Nothing was sent."
    expect_not_complete
}

# Arguments that are not what they look like are usage errors, said in a sentence; nothing is sent.
scenario_usage_errors() {
    lab_pc 0
    lab_printers 0 1
    local mac case option bad sentence
    mac=$(lab_printer_mac 0 1 0)
    for case in "--ip|010.200.9.9|is not four numbers" "--gateway|10.200.9.01|is not four numbers" \
        "--port|abc|is not a whole number"; do
        IFS='|' read -r option bad sentence <<<"$case"
        run_cli set --mac "$mac" "$option" "$bad" --yes
        expect_status 2
        expect_said "lomex-cli: set: $option '$bad' $sentence"
    done
    expect_nothing_set "$LAB_LAST_LOG"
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

    run_cli "${args[@]}"
    expect_status 1
    ! grep -qE '^(set|commit|ignored) ' "$target" "$bystander" || lab_fail "a refused change sent something"

    run_cli "${args[@]}" --yes
    expect_status 0
    expect_said "Update Complete."

    local wanted
    wanted=$(settings_text "$mac" 10.200.9.9 255.255.255.0 10.200.9.1 6001 1)
    expect_event "$target" "^commit from=$(lab_pc_address 0):[0-9]+ applied $wanted "
    grep -qE "^set from=$(lab_pc_address 0):[0-9]+ $wanted " "$target" || lab_fail "set request: $(cat "$target")"
    # The order on the wire: searches answered with the old settings, the set request(s), the
    # printer's answer, the commit, then searches answered with the new settings only.
    local order
    order=$(awk -v wanted="$wanted " '
        /^set-reply /       { printf "A"; next }
        /^set /             { printf "S"; next }
        /^commit .*applied/ { printf "C"; next }
        /^reply /           { printf index($0, wanted) ? "N" : "O" }' "$target")
    [[ $order =~ ^O+S+A+CN+$ ]] || lab_fail "events $order:"$'\n'"$(cat "$target")"
    # The bystander ignored every set request and the commit.
    [ "$(grep -c 'reason=other-mac' "$bystander")" -eq "$(($(grep -c '^set ' "$target") + 1))" ] ||
        lab_fail "bystander: $(cat "$bystander")"

    # The printer now reports its new settings, from the address it answered from.
    search
    grep -qP "^10\.200\.9\.9\t6001\t255\.255\.255\.0\t10\.200\.9\.1\t$mac\ton\t$(lab_printer_address 0 2 0)$" "$LAB_DIR/rows" ||
        lab_fail "after the change: $(cat "$LAB_DIR/rows")"
}

# Only the MAC and the port given: the rest comes from the printer's answer, DHCP included;
# --json tells the same as the printer's log.
scenario_change_port_only() {
    lab_pc 0
    lab_printers 0 1 --dhcp
    local mac ip
    mac=$(lab_printer_mac 0 1 0)
    ip=$(lab_printer_address 0 1 0)
    run_cli set --mac "$mac" --port 9101 --yes --json
    expect_status 0
    expect_said "Update Complete."
    expect_event "$LAB_LAST_LOG" "^commit from=.* applied $(settings_text "$mac" "$ip" 255.255.0.0 10.200.0.254 9101 1) "
    local old="{'ip': '$ip', 'dhcp': True, 'port': 9100, 'subnet': '255.255.0.0', 'gateway': '10.200.0.254', 'mac': '$mac'}"
    expect_json "j['schema'] == 1 and j['mac'] == '$mac' and j['result'] == 'confirmed' and j['sent'] is True
        and j['before'] == $old and j['requested'] == dict($old, port=9101) and j['reported'] == j['requested']
        and 'Update Complete' in j['message']"
}

# No printer has the MAC: the change is sent and tried again, and it says that nothing answered.
scenario_change_absent() {
    lab_pc 0
    lab_printers 0 1
    local absent=02:4C:00:09:00:01
    run_cli set --mac "$absent" --ip 10.200.9.9 --subnet 255.255.0.0 --gateway 10.200.0.254 --port 9100 --yes --wait 2
    expect_status 1
    expect_said "The printer $absent did not answer: the new settings were sent, but nothing shows that it received them"
    expect_not_complete
    # Three set requests and the commit went out, and the other printer ignored them.
    [ "$(grep -c 'reason=other-mac' "$LAB_LAST_LOG")" -eq 4 ] || lab_fail "bystander: $(cat "$LAB_LAST_LOG")"

    # Without the settings to keep, the missing printer leaves them unknown.
    run_cli set --mac "$absent" --port 9101 --yes
    expect_status 1
    expect_said "no printer with the MAC address $absent answered the search"
    expect_not_complete
}

# The printer answers the set request but never applies the commit.
scenario_change_ignored() {
    lab_pc 0
    lab_printers 0 1 --ignore-commit
    run_cli set --mac "$(lab_printer_mac 0 1 0)" --port 9101 --yes --wait 2
    expect_status 1
    expect_said "answered but still reports the old settings (IP $(lab_printer_address 0 1 0), mask 255.255.0.0, gateway 10.200.0.254, port 9100, DHCP off)"
    expect_not_complete
    expect_event "$LAB_LAST_LOG" "reason=ignore-commit"
}

# The set request is sent up to three times until the printer with that MAC answers; an answer
# from another printer does not count. The commit still follows, and the change is confirmed.
silent_set_change() {
    lab_pc 0
    lab_printers 0 1
    local bystander_mac bystander_ip
    bystander_mac=$(lab_printer_mac 0 1 0)
    bystander_ip=$(lab_printer_address 0 1 0)
    lab_printers 0 1 --silent-set
    local mac
    mac=$(lab_printer_mac 0 2 0)
    if [ "$1" = bystander ]; then
        # The bystander's answer to a set request, every 100 ms, as though it took each one.
        lab_other_pc 0
        lab_other_trickle 100 20 "$(lab_packet_hex 03 "$bystander_ip" 255.255.0.0 10.200.0.254 "$bystander_mac" 9100)"
    fi
    # The trickle keeps a search going up to its --timeout.
    run_cli set --mac "$mac" --port 9101 --yes --timeout 2
    expect_status 0
    expect_said "Update Complete."
    local sets
    sets=$(grep -c "^set .* port=9101 dhcp=0 unanswered " "$LAB_LAST_LOG")
    [ "$sets" -eq 3 ] || lab_fail "$sets set requests, expected 3:"$'\n'"$(cat "$LAB_LAST_LOG")"
    expect_event "$LAB_LAST_LOG" "^commit .* applied .* port=9101 dhcp=0 "
}

scenario_change_silent_set() {
    silent_set_change alone
}

scenario_change_bystander_answer() {
    silent_set_change bystander
}

# After the commit the printer restarts and is silent: a short restart is waited for, a long
# one is reported as such.
scenario_change_restart() {
    lab_pc 0
    local case restart_ms wait expect group
    for case in "1500 6 0" "8000 2 1"; do
        read -r restart_ms wait expect <<<"$case"
        lab_printers 0 1 --restart-ms "$restart_ms"
        group=${LAB_GROUPS[0]}
        run_cli set --mac "$(lab_printer_mac 0 "$group" 0)" --ip "$(lab_printer_address 0 "$group" 0)" \
            --subnet 255.255.0.0 --gateway 10.200.0.254 --port 9101 --yes --wait "$wait"
        expect_status "$expect"
        expect_event "$LAB_LAST_LOG" "^commit .* applied .* restart-ms=$restart_ms "
        if [ "$expect" -eq 0 ]; then
            expect_said "Update Complete."
        else
            expect_said "did not answer within $wait s after the change: it may still be restarting"
            expect_not_complete
        fi
    done
}

# Settings that would leave the printer unreachable are refused before anything goes out;
# --force sends them, and --dhcp is not checked.
scenario_change_refused() {
    lab_pc 0
    lab_printers 0 1
    local mac case ip subnet gateway said
    mac=$(lab_printer_mac 0 1 0)
    while IFS='|' read -r ip subnet gateway said; do
        run_cli set --mac "$mac" --ip "$ip" --subnet "$subnet" --gateway "$gateway" --port 9100 --yes --json
        expect_status 2
        expect_said "Notice: The $said"
        expect_said "Nothing was sent."
        expect_json "j['result'] == 'refused' and j['sent'] is False"
    done <<'TABLE'
0.0.0.0|255.255.255.0|0.0.0.0|IP address 0.0.0.0 means no address
255.255.255.255|255.255.255.0|0.0.0.0|IP address 255.255.255.255 is the broadcast address of every network
127.0.0.5|255.0.0.0|0.0.0.0|IP address 127.0.0.5 is a loopback address
224.1.1.1|255.255.255.0|0.0.0.0|IP address 224.1.1.1 is a multicast or reserved address
10.200.9.0|255.255.255.0|0.0.0.0|IP address 10.200.9.0 is the network address of its subnet
10.200.9.255|255.255.255.0|0.0.0.0|IP address 10.200.9.255 is the broadcast address of its subnet
10.200.9.9|255.0.255.0|10.200.9.1|subnet mask 255.0.255.0 is not a run of ones
10.200.9.9|0.0.0.0|10.200.9.1|subnet mask 0.0.0.0 leaves no room for hosts
10.200.9.9|255.255.255.255|0.0.0.0|subnet mask 255.255.255.255 leaves no room for hosts
10.200.9.9|255.255.255.0|10.201.0.1|gateway 10.201.0.1 lies outside the printer's subnet
10.200.9.9|255.255.255.0|10.200.9.9|gateway 10.200.9.9 is the printer's own IP address
TABLE
    [ "$(grep -vc '^listening ' "$LAB_LAST_LOG")" -eq 0 ] || lab_fail "something reached the printer: $(cat "$LAB_LAST_LOG")"

    local forced dhcp option port
    forced=$(settings_text "$mac" 10.200.9.9 255.255.255.0 10.201.0.1 9100 0)
    dhcp=$(settings_text "$mac" 0.0.0.0 255.255.255.0 0.0.0.0 9101 1)
    for case in "--force|10.200.9.9|10.201.0.1|9100|$forced" "--dhcp|0.0.0.0|0.0.0.0|9101|$dhcp"; do
        IFS='|' read -r option ip gateway port said <<<"$case"
        run_cli set --mac "$mac" "$option" --ip "$ip" --subnet 255.255.255.0 --gateway "$gateway" --port "$port" --yes
        expect_status 0
        expect_event "$LAB_LAST_LOG" "^commit .* applied $said "
    done
}

# Two printers answering with the target MAC, or another printer already on the new address:
# without a terminal the warning is refused (--yes does not cover it) and nothing is sent;
# --force goes on.
scenario_change_warnings() {
    lab_pc 0
    lab_printers 0 1
    local first=$LAB_LAST_LOG shared
    shared=$(lab_printer_mac 0 1 0)
    lab_printers 0 1 --mac "$shared"
    local twin=$LAB_LAST_LOG
    lab_printers 0 1
    local third=$LAB_LAST_LOG
    local taken
    taken=$(lab_printer_address 0 1 0)
    local case mac ip said logs log
    for case in "$shared|10.200.9.9|More than one printer answers with the MAC address $shared" \
        "$(lab_printer_mac 0 3 0)|$taken|already uses the IP address $taken"; do
        IFS='|' read -r mac ip said <<<"$case"
        run_cli set --mac "$mac" --ip "$ip" --subnet 255.255.0.0 --gateway 10.200.0.254 --port 9100 --yes
        expect_status 1
        expect_said "$said"
        expect_said "pass --force"
        expect_nothing_set "$first" "$twin" "$third"
    done
    # The taken address first, while it is still taken.
    for case in "$(lab_printer_mac 0 3 0)|$taken|$third" "$shared|10.200.9.9|$first $twin"; do
        IFS='|' read -r mac ip logs <<<"$case"
        run_cli set --mac "$mac" --ip "$ip" --subnet 255.255.0.0 --gateway 10.200.0.254 --port 9100 --yes --force
        expect_status 0
        for log in $logs; do
            expect_event "$log" "^commit .* applied $(settings_text "$mac" "$ip" 255.255.0.0 10.200.0.254 9100 0) "
        done
    done
}

# With a fifth of the datagrams lost each way, every change reported complete was applied,
# and every other one fails with exit 1.
scenario_change_loss() {
    lab_pc 0
    lab_printers 0 1
    local mac ip
    mac=$(lab_printer_mac 0 1 0)
    ip=$(lab_printer_address 0 1 0)
    lab_loss 0 20
    local run port confirmed=0
    for ((run = 1; run <= 10; run++)); do
        # A new port each time, so that only this run's commit can confirm it.
        port=$((6000 + run))
        run_cli set --mac "$mac" --ip "$ip" --subnet 255.255.0.0 --gateway 10.200.0.254 --port "$port" --yes --wait 2
        case $STATUS in
        0)
            confirmed=$((confirmed + 1))
            grep -q "^commit .* applied .* port=$port dhcp=0 " "$LAB_LAST_LOG" ||
                lab_fail "run $run reported complete, but the printer did not apply it; $(cli_said)"
            ;;
        1) expect_not_complete ;;
        *) lab_fail "run $run: $(cli_said)" ;;
        esac
    done
    [ "$confirmed" -gt 0 ] || lab_fail "no change was confirmed at all"
    echo "$confirmed of 10 changes confirmed"
    lab_loss 0 0
    # The printer has the settings of the last commit it applied.
    local last
    last=$(grep '^commit .* applied ' "$LAB_LAST_LOG" | tail -n 1 | sed -n 's/.* port=\([0-9]*\) .*/\1/p')
    search
    [ "$(cut -f2 "$LAB_DIR/rows")" = "$last" ] || lab_fail "last applied port $last, listed: $(cat "$LAB_DIR/rows")"
}

declare -F "scenario_$SCENARIO" >/dev/null || lab_fail "no scenario '$SCENARIO'"
lab_start
mkdir -p "$LAB_DIR/no-usb"
"scenario_$SCENARIO"
echo "PASS: $SCENARIO"
