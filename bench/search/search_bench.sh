#!/bin/bash
# The network search of lomex-cli in the namespace lab with 1, 50 and 250 printers
# answering at once. Per search it measures the time from the last reply leaving a
# printer to the end of the search (lomex-cli has exited; the floor is the 1000 ms
# silence window that ends every search) and the replies lost (sent but not listed).
#
#   search_bench.sh BIN_DIR [RUNS] [COUNTS...]     defaults: 10 runs of 1, 50 and 250
set -u
LAB_BIN=${1:?usage: search_bench.sh BIN_DIR [RUNS] [COUNTS...]}
RUNS=${2:-10}
shift $(($# > 1 ? 2 : 1))
COUNTS=("$@")
[ ${#COUNTS[@]} -gt 0 ] || COUNTS=(1 50 250)
. "$(dirname "$0")/../../tests/e2e/netlab.sh"
[ -x "$LAB_BIN/lomex-cli" ] || lab_fail "$LAB_BIN/lomex-cli is not built"
export LC_ALL=C

now() { date +%s.%N; }

# One lab per printer count; prints "count runs median_ms max_ms min_ms lost".
bench_count() (
    local count=$1
    lab_start
    mkdir -p "$LAB_DIR/no-usb"
    lab_pc 0
    lab_printers 0 "$count"
    local run before end last
    : >"$LAB_DIR/gaps"
    local lost=0
    for ((run = 0; run < RUNS; run++)); do
        before=$(wc -l <"$LAB_LAST_LOG")
        NABREL_DEVICE_DIR="$LAB_DIR/no-usb" lab_pc_run "$LAB_BIN/lomex-cli" search >"$LAB_DIR/rows" 2>/dev/null ||
            lab_fail "search failed"
        end=$(now)
        tail -n +"$((before + 1))" "$LAB_LAST_LOG" | grep '^reply ' >"$LAB_DIR/replies"
        # A reply is lost when its printer's MAC is not among the rows.
        sed -n 's/.* mac=\([0-9A-F:]*\) .*/\1/p' "$LAB_DIR/replies" | sort >"$LAB_DIR/sent"
        cut -f5 "$LAB_DIR/rows" | sort >"$LAB_DIR/listed"
        last=$(sed -n 's/.* t=\([0-9.]*\)$/\1/p' "$LAB_DIR/replies" | sort -n | tail -1)
        [ -n "$last" ] || lab_fail "no reply was sent"
        lost=$((lost + $(comm -23 "$LAB_DIR/sent" "$LAB_DIR/listed" | wc -l)))
        echo "$end $last" | awk '{printf "%.1f\n", ($1 - $2) * 1000}' >>"$LAB_DIR/gaps"
    done
    sort -n "$LAB_DIR/gaps" | awk -v c="$count" -v r="$RUNS" -v lost="$lost" '
        { v[NR] = $1 }
        END { printf "%8d %6d %12.1f %10.1f %10.1f %8d\n", c, r, v[int((NR + 1) / 2)], v[NR], v[1], lost }'
)

printf "%8s %6s %12s %10s %10s %8s\n" printers runs "median ms" "max ms" "min ms" lost
for count in "${COUNTS[@]}"; do
    bench_count "$count" || exit 1
done
echo "(ms: from the last reply leaving a printer to lomex-cli's exit; floor 1000 ms)"
