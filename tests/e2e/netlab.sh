# shellcheck shell=bash
# The namespace lab: a PC and simulated printers on bridged networks, all inside
# network namespaces that the lab creates and removes, so the real broadcast
# address and port never touch the host's own network. Source this file (bash).
#
#   lab_start                       create the switch namespace; cleanup is trapped
#   lab_pc NET...                   the PC, with one address on each network (0, 1, ...)
#   lab_printers NET COUNT [ARG...] (after lab_pc, on one of its networks)
#                                   a printer namespace on NET with COUNT (1..250) addresses and
#                                   one printer-sim --count COUNT answering from them;
#                                   sets LAB_LAST (its name) and LAB_LAST_LOG (its event lines)
#   lab_pc_run CMD...               run CMD inside the PC namespace
#   lab_printer_address NET GROUP I the address of printer I (0-based) of group GROUP
#   lab_printer_mac NET GROUP I     its MAC as printer-sim reports it
#   lab_cleanup                     stop the simulators, delete every namespace (also on exit);
#                                   fails when a simulator did not end cleanly
#
# Addressing: network k is 10.(200+k).0.0/16; the PC is 10.(200+k).0.1 and printer
# group g (counted per network, from 1) answers from 10.(200+k).g.1 upwards.
#
# Many printers share one namespace: printer-sim answers for each from its own
# address (IP_PKTINFO), so 250 printers cost one namespace, one veth pair and one
# process. That keeps the lab fast (well under a second to build) while the PC still
# sees 250 senders answering at once.
#
# Needs: LAB_BIN, the folder holding printer-sim (and lomex-cli).

LAB_SKIP=77

lab_skip() {
    echo "SKIP: $*" >&2
    exit "$LAB_SKIP"
}

lab_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

lab_start() {
    [ "$(id -u)" -eq 0 ] || lab_skip "network namespaces need root"
    command -v ip >/dev/null || lab_skip "the ip command (iproute2) is missing"
    [ -x "${LAB_BIN:?LAB_BIN must name the folder holding printer-sim}/printer-sim" ] ||
        lab_fail "$LAB_BIN/printer-sim is not built"

    # Unique per run, so parallel tests never share a namespace.
    LAB="nl${BASHPID}x$RANDOM"
    LAB_DIR=$(mktemp -d "${TMPDIR:-/tmp}/netlab.XXXXXX")
    LAB_NAMESPACES=()
    LAB_PIDS=()
    LAB_GROUPS=()
    trap 'lab_cleanup || exit 1' EXIT
    trap 'exit 130' INT TERM

    if ! ip netns add "$LAB-sw" 2>"$LAB_DIR/err"; then
        lab_skip "cannot create a network namespace: $(cat "$LAB_DIR/err")"
    fi
    LAB_NAMESPACES+=("$LAB-sw")
    ip -n "$LAB-sw" link set lo up
}

# Fails when a simulator did not end cleanly (a crash, or a sanitizer's report).
lab_cleanup() {
    local pid ns failed=0
    for pid in "${LAB_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${LAB_PIDS[@]}"; do
        if ! wait "$pid"; then
            failed=1
            echo "printer-sim $pid did not end cleanly:" >&2
            tail -n 20 "$LAB_DIR"/*.log >&2
        fi
    done
    LAB_PIDS=()
    # Deleting a namespace takes its veth ends and bridges with it.
    for ns in "${LAB_NAMESPACES[@]}"; do
        ip netns del "$ns" 2>/dev/null
    done
    LAB_NAMESPACES=()
    [ -n "${LAB_DIR:-}" ] && rm -rf "$LAB_DIR"
    LAB_DIR=
    return "$failed"
}

# The bridge of network NET in the switch namespace, made on first use.
lab_switch() {
    local net=$1
    if ! ip -n "$LAB-sw" link show "br$net" >/dev/null 2>&1; then
        ip -n "$LAB-sw" link add "br$net" type bridge forward_delay 0 ||
            lab_skip "cannot create a bridge in a namespace"
        ip -n "$LAB-sw" link set "br$net" up
    fi
}

# Joins namespace NS to network NET: veth SWITCH_END in the switch, IFNAME in NS.
lab_wire() {
    local ns=$1 net=$2 switch_end=$3 ifname=$4
    lab_switch "$net"
    ip -n "$LAB-sw" link add "$switch_end" type veth peer name "$ifname" netns "$ns" || lab_fail "veth $switch_end"
    ip -n "$LAB-sw" link set "$switch_end" master "br$net" up
    ip -n "$ns" link set "$ifname" up
}

lab_new_namespace() {
    ip netns add "$1" || lab_fail "cannot create namespace $1"
    LAB_NAMESPACES+=("$1")
    ip -n "$1" link set lo up
}

lab_pc() {
    local net first=1
    LAB_PC="$LAB-pc"
    lab_new_namespace "$LAB_PC"
    for net in "$@"; do
        lab_wire "$LAB_PC" "$net" "pc$net" "eth$net"
        ip -n "$LAB_PC" addr add "10.$((200 + net)).0.1/16" dev "eth$net"
        if [ "$first" = 1 ]; then
            # A limited broadcast needs a route; it leaves by the default route's interface.
            ip -n "$LAB_PC" route add default dev "eth$net"
            first=0
        fi
    done
}

lab_pc_address() {
    echo "10.$((200 + $1)).0.1"
}

lab_printer_address() {
    local net=$1 group=$2 i=$3
    echo "10.$((200 + net)).$group.$((1 + i))"
}

lab_printer_mac() {
    local net=$1 group=$2 i=$3
    printf '02:4C:%02X:%02X:%02X:%02X\n' "$net" "$group" $(((i + 1) >> 8)) $(((i + 1) & 255))
}

# Runs printer-sim for COUNT printers in a new namespace on network NET; extra
# arguments go to printer-sim (--delay-ms, --oversize-first, ...).
lab_printers() {
    local net=$1 count=$2
    shift 2
    if [ "$count" -lt 1 ] || [ "$count" -gt 250 ]; then
        lab_fail "a printer group holds 1 to 250 printers"
    fi
    local group=$((${LAB_GROUPS[$net]:-0} + 1))
    LAB_GROUPS[net]=$group
    local ns="$LAB-n${net}g$group"
    lab_new_namespace "$ns"
    lab_wire "$ns" "$net" "n${net}g$group" eth0

    local i
    for ((i = 0; i < count; i++)); do
        echo "address add $(lab_printer_address "$net" "$group" "$i")/16 dev eth0"
    done >"$LAB_DIR/$ns.addresses"
    ip -n "$ns" -batch "$LAB_DIR/$ns.addresses" || lab_fail "addresses of $ns"
    # Real printers each resolve the PC's address on their own; here a whole group
    # shares one neighbour table, whose queue for an unresolved address holds about
    # 200 KiB, too little for 250 replies at once. So the entry is there beforehand.
    local pc_mac
    pc_mac=$(ip -n "$LAB_PC" -br link show "eth$net" | awk '{print $3}')
    ip -n "$ns" neigh replace "$(lab_pc_address "$net")" lladdr "$pc_mac" dev eth0 nud permanent

    local log="$LAB_DIR/$ns.log"
    ip netns exec "$ns" "$LAB_BIN/printer-sim" \
        --ip "$(lab_printer_address "$net" "$group" 0)" --subnet 255.255.0.0 --gateway "10.$((200 + net)).0.254" \
        --mac "$(lab_printer_mac "$net" "$group" 0)" --port 9100 --count "$count" "$@" >"$log" 2>&1 &
    LAB_PIDS+=($!)
    # shellcheck disable=SC2034 # read by the scripts that source the lab
    LAB_LAST=$ns LAB_LAST_LOG=$log

    local tries
    for ((tries = 0; tries < 200; tries++)); do
        grep -qs '^listening ' "$log" && return 0
        kill -0 "${LAB_PIDS[-1]}" 2>/dev/null || break
        sleep 0.02
    done
    cat "$log" >&2
    lab_fail "printer-sim in $ns did not start"
}

lab_pc_run() {
    [ -n "${LAB_PC:-}" ] || lab_fail "no PC namespace yet"
    ip netns exec "$LAB_PC" "$@"
}
