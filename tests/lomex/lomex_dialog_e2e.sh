#!/bin/bash
# The dialog's search with the real defaults (255.255.255.255, port 2918) against printer-sim,
# inside the namespace lab only: a program without Qt loads libLomex.so and lomex-dialog links
# it; in each, the driver clicks "1.Search Printer", answers the search-complete box and prints
# the list. With LOMEX_VALGRIND naming valgrind, each runs under it, so that a fault at its exit
# (the USB link closed after its library is gone) fails the test.
# Usage: lomex_dialog_e2e.sh BIN_DIR CLIENT DRIVER
set -u
LAB_BIN=${1:?usage: lomex_dialog_e2e.sh BIN_DIR CLIENT DRIVER}
CLIENT=${2:?usage: lomex_dialog_e2e.sh BIN_DIR CLIENT DRIVER}
DRIVER=${3:?usage: lomex_dialog_e2e.sh BIN_DIR CLIENT DRIVER}
. "$(dirname "$0")/../e2e/netlab.sh"

export LC_ALL=C QT_QPA_PLATFORM=offscreen # English texts, a window nobody sees
lab_start
mkdir -p "$LAB_DIR/no-usb" # no USB printer: the search takes the network
lab_pc 0
lab_printers 0 2
lab_printers 0 1 --dhcp --delay-ms 200

runner=()
if [ -n "${LOMEX_VALGRIND:-}" ]; then
    command -v "$LOMEX_VALGRIND" >/dev/null || lab_fail "no valgrind: install it with scripts/install-deps.sh"
    runner=("$LOMEX_VALGRIND" --error-exitcode=99 --log-file="$LAB_DIR/valgrind"
        --suppressions="$(dirname "$0")/valgrind.supp")
fi

expected="box	The printer has finished searching.
row	$(lab_printer_address 0 1 0)	$(lab_printer_mac 0 1 0)
row	$(lab_printer_address 0 1 1)	$(lab_printer_mac 0 1 1)
row	$(lab_printer_address 0 2 0) (DHCP)	$(lab_printer_mac 0 2 0)"

# NAME LAST_LINE CMD...: runs one caller in the PC's namespace and checks its list and its end.
check_caller() {
    local name=$1 last=$2
    shift 2
    rm -f "$LAB_DIR/valgrind"
    NABREL_DEVICE_DIR="$LAB_DIR/no-usb" lab_pc_run "$@" >"$LAB_DIR/out" 2>"$LAB_DIR/err" ||
        lab_fail "$name failed: $(cat "$LAB_DIR/err" "$LAB_DIR/valgrind" 2>/dev/null)"
    local actual
    actual=$(grep -E '^(box|row)' "$LAB_DIR/out" | sort)
    [ "$actual" = "$(sort <<<"$expected")" ] ||
        lab_fail "$name got:"$'\n'"$(cat "$LAB_DIR/out")"$'\n'"expected:"$'\n'"$expected"
    # The late DHCP printer's row comes last: rows keep the order of arrival.
    [ "$(grep '^row' "$LAB_DIR/out" | tail -n 1)" = "$(tail -n 1 <<<"$expected")" ] ||
        lab_fail "$name: the rows are not in the order of arrival:"$'\n'"$(cat "$LAB_DIR/out")"
    [ "$(tail -n 1 "$LAB_DIR/out")" = "$last" ] || lab_fail "$name: the output is not whole:"$'\n'"$(cat "$LAB_DIR/out")"
}

check_caller "the dlopen client" "client done" "${runner[@]}" "$CLIENT" "$LAB_BIN/libLomex.so" "$DRIVER" search
# In a sanitizer build the preloaded driver comes before the runtime, which it shares.
check_caller lomex-dialog "settings changed: 0" env LD_PRELOAD="$DRIVER" LOMEX_TEST_DRIVE=3 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "${runner[@]}" "$LAB_BIN/lomex-dialog"
echo "ok"
