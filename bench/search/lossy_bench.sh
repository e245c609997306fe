#!/bin/bash
# lomex-cli behind a lossy link in the namespace lab: COUNT printers, LOSS % of the UDP
# datagrams on port 2918 dropped at random each way on the PC's link (lab_loss). It runs
# RUNS searches, then RUNS changes with lomex-cli's defaults, and measures
#   - the printers found per search (mean and worst; goal: a mean of 9.9 of 10 or more),
#   - the changes reported complete that the printer did not apply (goal: 0),
#   - the time from the last reply the PC received to the search's end (lomex-cli has
#     exited; median, goal: 1.1 s or less; the floor is the 1 s of silence that ends a search).
# A reply counts as received when it passes the PC's input hook, after the loss; nftables'
# trace tells when.
#
#   lossy_bench.sh BIN_DIR [RUNS [COUNT [LOSS]]]     defaults: 20 runs, 10 printers, 20 %
set -u
LAB_BIN=${1:?usage: lossy_bench.sh BIN_DIR [RUNS [COUNT [LOSS]]]}
RUNS=${2:-20}
COUNT=${3:-10}
LOSS=${4:-20}
. "$(dirname "$0")/../../tests/e2e/netlab.sh"
[ -x "$LAB_BIN/lomex-cli" ] || lab_fail "$LAB_BIN/lomex-cli is not built"
export LC_ALL=C

lab_cli() {
    NABREL_DEVICE_DIR="$LAB_DIR/no-usb" lab_pc_run "$LAB_BIN/lomex-cli" "$@"
}

TRACE_PID=
READER_PID=
stop_trace() {
    [ -n "$TRACE_PID" ] || return 0
    kill "$TRACE_PID" 2>/dev/null
    wait "$TRACE_PID" "$READER_PID" 2>/dev/null
    TRACE_PID=
}

# Writes the arrival time of every printer's datagram that reaches the PC's sockets (after
# the loss, which acts at the device) to $LAB_DIR/arrivals, one a line.
start_trace() {
    printf 'table inet seen {\n  chain input { type filter hook input priority 0; policy accept;
        ip saddr 10.200.1.0/24 udp dport 2918 meta nftrace set 1; }\n}\n' | lab_pc_run nft -f - ||
        lab_fail "cannot trace the arrivals"
    mkfifo "$LAB_DIR/trace"
    # Straight from here, so that $! is nft itself (ip netns exec execs it).
    ip netns exec "$LAB_PC" nft monitor trace >"$LAB_DIR/trace" &
    TRACE_PID=$!
    while IFS= read -r line; do
        [[ $line == *" packet: "* ]] && echo "$EPOCHREALTIME"
    done <"$LAB_DIR/trace" >"$LAB_DIR/arrivals" &
    READER_PID=$!
    sleep 0.5 # the monitor subscribes
}

lab_start
trap 'stop_trace; lab_cleanup || exit 1' EXIT
mkdir -p "$LAB_DIR/no-usb"
lab_pc 0
lab_printers 0 "$COUNT"
lab_loss 0 "$LOSS"
start_trace

: >"$LAB_DIR/found"
: >"$LAB_DIR/gaps"
for ((run = 0; run < RUNS; run++)); do
    before=$(wc -l <"$LAB_DIR/arrivals")
    lab_cli search >"$LAB_DIR/rows" 2>/dev/null || lab_fail "search failed"
    end=$EPOCHREALTIME
    cut -f5 "$LAB_DIR/rows" | sort -u | wc -l >>"$LAB_DIR/found"
    last=$(tail -n +"$((before + 1))" "$LAB_DIR/arrivals" | tail -n 1)
    [ -n "$last" ] && echo "$end $last" | awk '{printf "%.1f\n", ($1 - $2) * 1000}' >>"$LAB_DIR/gaps"
done
stop_trace

mac=$(lab_printer_mac 0 1 0)
ip=$(lab_printer_address 0 1 0)
confirmed=0 unconfirmed=0 false_complete=0 other=0
for ((run = 0; run < RUNS; run++)); do
    # A new port each time, so that only this run's commit can confirm it.
    port=$((6000 + run))
    lab_cli set --mac "$mac" --ip "$ip" --subnet 255.255.0.0 --gateway 10.200.0.254 --port "$port" --yes \
        >/dev/null 2>&1
    case $? in
    0)
        confirmed=$((confirmed + 1))
        grep -q "^commit .* applied .* port=$port dhcp=0 " "$LAB_LAST_LOG" || false_complete=$((false_complete + 1))
        ;;
    1) unconfirmed=$((unconfirmed + 1)) ;;
    *) other=$((other + 1)) ;;
    esac
done

echo "$COUNT printers, $LOSS % loss each way, $RUNS runs"
awk -v c="$COUNT" '{ s += $1; if (NR == 1 || $1 < m) m = $1 } END {
    printf "printers found per search: mean %.2f of %d, worst %d   (goal: mean >= %.1f)\n", s / NR, c, m, c - 0.1 }' \
    "$LAB_DIR/found"
sort -n "$LAB_DIR/gaps" | awk '{ v[NR] = $1 } END {
    printf "last reply received to search end: median %.1f ms, min %.1f, max %.1f, %d searches   (goal: median <= 1100)\n",
        v[int((NR + 1) / 2)], v[1], v[NR], NR }'
echo "changes: $confirmed reported complete, $false_complete of them not applied (goal: 0), $unconfirmed not confirmed, $other other"
