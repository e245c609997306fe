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
#   lab_loss NET PERCENT            (after lab_pc) drop PERCENT % (0..100) of the UDP datagrams to
#                                   port 2918 at random, each way, on the PC's link to NET;
#                                   again with another share replaces it, 0 lifts it (nftables;
#                                   skips when nft is missing or does not work)
#   lab_other_pc NET                another PC on NET, at 10.(200+NET).0.2, with a default route
#   lab_other_address NET           its address
#   lab_other_run CMD...            run CMD inside the other PC's namespace
#   lab_other_send HEX [COUNT [INTERVAL_MS]]
#                                   the other PC broadcasts the bytes HEX (spaces allowed; "" is an
#                                   empty datagram) COUNT times (1) from port 2918 to
#                                   255.255.255.255:2918, INTERVAL_MS (0) apart; returns when sent
#   lab_other_flood COUNT [LENGTH]  the same with COUNT random datagrams of LENGTH (35) bytes, at once
#   lab_other_trickle INTERVAL_MS SECONDS [HEX]
#                                   in the background: one datagram (HEX, else 35 random bytes)
#                                   every INTERVAL_MS for SECONDS; sets LAB_LAST_SENDER (its PID)
#   lab_packet_hex CMD [IP SUBNET GATEWAY MAC PORT [DHCP]]
#                                   a 35-byte message as HEX: CMD 00 search, 02 set request, 04
#                                   commit; fields left out are 0
#   lab_cleanup                     stop the senders and simulators, delete every namespace (also
#                                   on exit); fails when a simulator did not end cleanly
#
# Addressing: network k is 10.(200+k).0.0/16; the PC is 10.(200+k).0.1, the other PC
# 10.(200+k).0.2, and printer group g (counted per network, from 1) answers from
# 10.(200+k).g.1 upwards.
#
# Many printers share one namespace: printer-sim answers for each from its own
# address (IP_PKTINFO), so 250 printers cost one namespace, one veth pair and one
# process. That keeps the lab fast (well under a second to build) while the PC still
# sees 250 senders answering at once.
#
# Needs: LAB_BIN, the folder holding printer-sim (and lomex-cli); python3 for the other PC.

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
    LAB_SENDER_PIDS=()
    LAB_GROUPS=()
    LAB_PC=
    LAB_OTHER=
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
    # A sender is stopped halfway on purpose; how it ends says nothing.
    for pid in "${LAB_SENDER_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    LAB_SENDER_PIDS=()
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

# Random loss with nftables in the PC's namespace (this kernel has no netem), at the device:
# an output hook's drop would fail the sender's sendto (EPERM), while a link loses quietly.
# The PC still hears its own broadcast, as on a real wire. One pair of chains per network,
# emptied first, so that a later call replaces the share.
lab_loss() {
    local net=$1 percent=$2 drop
    [ -n "${LAB_PC:-}" ] || lab_fail "no PC namespace yet"
    if ! [[ $percent =~ ^[0-9]+$ ]] || [ "$percent" -gt 100 ]; then
        lab_fail "lab_loss: PERCENT is 0 to 100, not '$percent'"
    fi
    ip -n "$LAB_PC" link show "eth$net" >/dev/null 2>&1 || lab_fail "lab_loss: the PC is not on network $net"
    command -v nft >/dev/null || lab_skip "nft (nftables) is missing"
    drop="udp dport 2918 numgen random mod 100 < $percent drop"
    [ "$percent" -lt 100 ] || drop="udp dport 2918 drop" # 100 is past numgen's range
    {
        echo "table netdev lab {"
        echo "    chain in$net { type filter hook ingress device \"eth$net\" priority 0; policy accept; }"
        echo "    chain out$net { type filter hook egress device \"eth$net\" priority 0; policy accept; }"
        echo "}"
        echo "flush chain netdev lab in$net"
        echo "flush chain netdev lab out$net"
        if [ "$percent" -gt 0 ]; then
            echo "add rule netdev lab in$net $drop"
            echo "add rule netdev lab out$net $drop"
        fi
    } | lab_pc_run nft -f - 2>"$LAB_DIR/err" || lab_skip "nftables does not work here: $(cat "$LAB_DIR/err")"
}

lab_other_address() {
    echo "10.$((200 + $1)).0.2"
}

lab_other_pc() {
    local net=$1
    [ -z "${LAB_OTHER:-}" ] || lab_fail "the lab has one other PC"
    command -v python3 >/dev/null || lab_skip "python3 is missing"
    LAB_OTHER="$LAB-o$net"
    lab_new_namespace "$LAB_OTHER"
    lab_wire "$LAB_OTHER" "$net" "o$net" "eth$net"
    ip -n "$LAB_OTHER" addr add "$(lab_other_address "$net")/16" dev "eth$net"
    ip -n "$LAB_OTHER" route add default dev "eth$net"
}

lab_other_run() {
    [ -n "${LAB_OTHER:-}" ] || lab_fail "no other PC yet"
    ip netns exec "$LAB_OTHER" "$@"
}

# Arguments: payload (hex, or "random" for LENGTH random bytes each), count, interval in ms, length.
# It leaves from port 2918 as the tool's own requests do; SO_REUSEADDR lets a trickle and a
# one-off sender share that port.
LAB_SENDER_PY='
import os, socket, sys, time
payload, count, interval, length = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) / 1000, int(sys.argv[4])
fixed = None if payload == "random" else bytes.fromhex(payload)
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
s.bind(("", 2918))
due = time.monotonic()
for i in range(count):
    if i and interval:
        due += interval
        time.sleep(max(0, due - time.monotonic()))
    s.sendto(fixed if fixed is not None else os.urandom(length), ("255.255.255.255", 2918))
'

lab_other_send() {
    local hex=$1 count=${2:-1} interval=${3:-0}
    lab_other_run python3 -c "$LAB_SENDER_PY" "$hex" "$count" "$interval" 0 || lab_fail "lab_other_send failed"
}

lab_other_flood() {
    local count=$1 length=${2:-35}
    lab_other_run python3 -c "$LAB_SENDER_PY" random "$count" 0 "$length" || lab_fail "lab_other_flood failed"
}

lab_other_trickle() {
    local interval=$1 seconds=$2 hex=${3:-random}
    [ "$interval" -gt 0 ] || lab_fail "lab_other_trickle: INTERVAL_MS must be above 0"
    [ -n "${LAB_OTHER:-}" ] || lab_fail "no other PC yet"
    # Started straight from here, so that $! is the sender itself (ip netns exec execs it).
    ip netns exec "$LAB_OTHER" python3 -c "$LAB_SENDER_PY" "$hex" "$((seconds * 1000 / interval))" "$interval" 35 &
    LAB_SENDER_PIDS+=($!)
    # shellcheck disable=SC2034 # read by the scripts that source the lab
    LAB_LAST_SENDER=$!
}

lab_packet_hex() {
    local command=$1 ip=${2:-0.0.0.0} subnet=${3:-0.0.0.0} gateway=${4:-0.0.0.0}
    local mac=${5:-00:00:00:00:00:00} port=${6:-0} dhcp=${7:-0} address hex
    hex=$(printf 'AAAA%02X' "0x$command")
    for address in "$ip" "$subnet" "$gateway"; do
        # shellcheck disable=SC2086 # the four numbers as four arguments
        hex+=$(printf '%02X' ${address//./ })
    done
    # MAC, DHCP, port; then the model code and the reserved bytes (0) and the trailer.
    hex+=${mac//:/}$(printf '%02X%04X' "$dhcp" "$port")000000000000000000"5555"
    echo "$hex"
}
