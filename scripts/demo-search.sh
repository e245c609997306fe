#!/bin/bash
# Builds the product, then shows it working without a printer: lomex-cli searches
# for simulated printers and changes one, all inside network namespaces that this
# script creates and removes again (never on the host's own network).
set -eu
cd "$(dirname "$0")/.."

./scripts/configure-and-build.sh
BUILD_DIR="${BUILD_DIR:-build}"
echo
echo "Built into $BUILD_DIR/bin:"
ls "$BUILD_DIR/bin"

set +e
LAB_BIN="$PWD/$BUILD_DIR/bin"
. tests/e2e/netlab.sh
LAB_SKIP=1 # here a missing right is a failure, not a skipped test
export LC_ALL=C

step() {
    echo
    echo "== $* =="
}

cli() {
    echo "\$ lomex-cli $*"
    NABREL_DEVICE_DIR="$LAB_DIR/no-usb" lab_pc_run "$LAB_BIN/lomex-cli" "$@"
}

if [ "$(id -u)" -ne 0 ]; then
    echo "The demonstration creates network namespaces: run this script as root." >&2
    exit 1
fi
lab_start
mkdir -p "$LAB_DIR/no-usb" # no USB printer here: every command takes the network
lab_pc 0
lab_printers 0 3
lab_printers 0 1 --dhcp --delay-ms 200
late=$LAB_LAST_LOG
step "A PC and four simulated printers on a bridged network inside namespaces ($LAB-*)"
echo "PC 10.200.0.1; printers 10.200.1.1 to 10.200.1.3, and 10.200.2.1 (DHCP) answering 200 ms later"

step "Search: one line per printer, in the order the answers arrived"
cli search || exit 1

mac=$(lab_printer_mac 0 2 0)
step "Change the DHCP printer ($mac) to a fixed address"
cli set --mac "$mac" --ip 10.200.7.7 --subnet 255.255.0.0 --gateway 10.200.0.254 --port 9100 --yes || exit 1
echo "What that printer saw:"
sed -n 's/^\(set\|set-reply\|commit\) \(.*\) t=.*/  \1 \2/p' "$late"

step "Search again, as JSON"
cli search --json || exit 1

step "Cleaning up the namespaces"
lab_cleanup || exit 1
echo "done"
