#!/bin/bash
# The dialog's search with the real defaults (255.255.255.255, port 2918) against printer-sim,
# inside the namespace lab only: a program without Qt loads libLomex.so, the driver clicks
# "1.Search Printer", answers the search-complete box and prints the list.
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

NABREL_DEVICE_DIR="$LAB_DIR/no-usb" lab_pc_run "$CLIENT" "$LAB_BIN/libLomex.so" "$DRIVER" search \
    >"$LAB_DIR/out" 2>"$LAB_DIR/err" || lab_fail "the client failed: $(cat "$LAB_DIR/err")"

expected="box	The printer has finished searching.
row	$(lab_printer_address 0 1 0)	$(lab_printer_mac 0 1 0)
row	$(lab_printer_address 0 1 1)	$(lab_printer_mac 0 1 1)
row	$(lab_printer_address 0 2 0) (DHCP)	$(lab_printer_mac 0 2 0)"
actual=$(grep -E '^(box|row)' "$LAB_DIR/out" | sort)
[ "$actual" = "$(sort <<<"$expected")" ] || lab_fail "got:"$'\n'"$(cat "$LAB_DIR/out")"$'\n'"expected:"$'\n'"$expected"
# The late DHCP printer's row comes last: rows keep the order of arrival.
[ "$(grep '^row' "$LAB_DIR/out" | tail -n 1)" = "$(tail -n 1 <<<"$expected")" ] ||
    lab_fail "the rows are not in the order of arrival:"$'\n'"$(cat "$LAB_DIR/out")"
echo "ok"
