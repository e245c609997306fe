#!/bin/bash
# The lab's faults against printer-sim, inside the namespace lab only: another PC's
# datagrams reach a printer, lab_loss drops about the share asked and lifts it again, and
# lab_cleanup stops a trickle still sending. Usage: netlab_faults.sh BIN_DIR
set -u
LAB_BIN=${1:?usage: netlab_faults.sh BIN_DIR}
. "$(dirname "$0")/netlab.sh"

# Lines matching the pattern in a printer-sim log.
count() {
    grep -cE "$2" "$1"
}

# Waits until the log holds at least N lines matching the pattern (the sim prints as it goes).
expect_count() {
    local log=$1 pattern=$2 want=$3 tries
    for ((tries = 0; tries < 250; tries++)); do
        [ "$(count "$log" "$pattern")" -ge "$want" ] && return 0
        sleep 0.02
    done
    lab_fail "$(count "$log" "$pattern") of $want lines /$pattern/ in:"$'\n'"$(tail -n 40 "$log")"
}

# The PC sends N search requests 2 ms apart from port 2918 and prints how many answers
# from others it heard; its own broadcast comes back to it and is not counted.
PC_SEARCHES_PY='
import select, socket, sys, time
count, own = int(sys.argv[1]), sys.argv[2]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
s.bind(("", 2918))
heard = 0
def listen(seconds):
    global heard
    until = time.monotonic() + seconds
    while select.select([s], [], [], max(0, until - time.monotonic()))[0]:
        if s.recvfrom(128)[1][0] != own:
            heard += 1
for _ in range(count):
    s.sendto(bytes.fromhex(sys.argv[3]), ("255.255.255.255", 2918))
    listen(0.002)
listen(0.5)
print(heard)
'

# Searches from the PC; sets SENT (requests), REACHED (taken by the printer), HEARD (answers back).
pc_searches() {
    local before
    before=$(count "$log" "^search from=$pc:2918 ")
    SENT=$1
    HEARD=$(lab_pc_run python3 -c "$PC_SEARCHES_PY" "$SENT" "$pc" "$(lab_packet_hex 00)") || lab_fail "the PC's searches"
    REACHED=$(($(count "$log" "^search from=$pc:2918 ") - before))
}

lab_start
lab_pc 0
lab_other_pc 0
lab_printers 0 1
log=$LAB_LAST_LOG
pc=$(lab_pc_address 0)
other=$(lab_other_address 0)
mac=$(lab_printer_mac 0 1 0)

# Another PC's search is answered, to it.
lab_other_send "$(lab_packet_hex 00)"
expect_count "$log" "^reply to=$other:2918 from=$(lab_printer_address 0 1 0) " 1

# Datagrams of 0, 1, 5 and 34 bytes, the last a search request one byte short.
search=$(lab_packet_hex 00)
for hex in "" AA AAAA000055 "${search:0:68}"; do
    lab_other_send "$hex"
done
expect_count "$log" "^ignored from=$other:2918 reason=short " 4

# Another PC's set request and commit for this printer's MAC change it.
settings=(10.200.1.9 255.255.0.0 10.200.0.254 "$mac" 9101)
lab_other_send "$(lab_packet_hex 02 "${settings[@]}")"
lab_other_send "$(lab_packet_hex 04 "${settings[@]}")"
expect_count "$log" "^commit from=$other:2918 applied mac=$mac ip=10.200.1.9 .* port=9101 " 1

# A flood of random garbage is read and ignored (a few may overflow the printer's socket).
lab_other_flood 300
expect_count "$log" "^ignored from=$other:2918 reason=unframed " 150

# 50 % each way: about half the requests reach the printer and about half its answers the PC.
lab_loss 0 50
pc_searches 200
if [ "$REACHED" -lt 50 ] || [ "$REACHED" -gt 150 ]; then
    lab_fail "lab_loss 0 50: $REACHED of 200 requests reached the printer"
fi
if [ $((4 * HEARD)) -lt "$REACHED" ] || [ $((4 * HEARD)) -gt $((3 * REACHED)) ]; then
    lab_fail "lab_loss 0 50: $HEARD of $REACHED answers reached the PC"
fi
echo "lab_loss 0 50: $REACHED of 200 requests reached the printer, $HEARD answers came back"

# 0 lifts it.
lab_loss 0 0
pc_searches 20
if [ "$REACHED" -ne 20 ] || [ "$HEARD" -ne 20 ]; then
    lab_fail "lab_loss 0 0: $REACHED of 20 reached, $HEARD came back"
fi

# A trickle sends until stopped; lab_cleanup stops it.
garbage=$(count "$log" "^ignored from=$other:2918 reason=unframed ")
lab_other_trickle 20 60
trickle=$LAB_LAST_SENDER
expect_count "$log" "^ignored from=$other:2918 reason=unframed " $((garbage + 5))
lab_cleanup || lab_fail "a simulator did not end cleanly"
if kill -0 "$trickle" 2>/dev/null; then
    lab_fail "the trickle outlived lab_cleanup"
fi
echo "PASS"
