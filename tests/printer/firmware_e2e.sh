#!/bin/bash
# printer-cli firmware against printer-sim's printer the three ways: raw TCP on loopback, a COM
# port through the serial library on a pseudo-terminal, and a USB printer through the USB link.
# Then the Ethernet module's USB link check before and after: low firmware, then a search.
#   firmware_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
. "$(dirname "$0")/sim_session.sh"
SIM_ARGS=(--model ORVIK-100 --firmware "1.04 ESC/POS" --restart-ms 700)
mkdir "$work/ports" "$work/usb" "$work/no-usb"
export BRANDEL_DEVICE_DIR=$work/ports NABREL_DEVICE_DIR=$work/no-usb
tcp() {
    start_sim --tcp 0 "$@"
    port=$(tcp_spec)
}
version_of() { "$bin/printer-cli" id --port "$1" | cut -f2; }
# Runs printer-cli firmware; its exit status in `status`, its standard error in $work/err.
firmware() {
    status=0
    "$bin/printer-cli" firmware "$@" > "$work/out" 2> "$work/err" || status=$?
}
expect_failure() {
    local what=$1 code=$2 said=$3
    [ "$status" = "$code" ] || fail "$what: exit $status, not $code: $(cat "$work/err")"
    grep -qF -- "$said" "$work/err" || fail "$what: [$said] not said: $(cat "$work/err")"
}
kept="The printer kept firmware 1.04: nothing was changed. Run the download again"

"$bin/printer-sim" make-firmware --model ORVIK-100 --version 1.11 --size 150000 "$work/new.fw" > /dev/null
"$bin/printer-sim" make-firmware --model ORVIK-100 --version 1.02 --size 3000 "$work/old.fw" > /dev/null
"$bin/printer-sim" make-firmware --model ZENTA30H --version 1.11 --size 3000 "$work/other.fw" > /dev/null
# One byte of the payload changed: the header's size still fits, its checksum does not.
cp "$work/new.fw" "$work/corrupt.fw"
printf '\x5a' | dd of="$work/corrupt.fw" bs=1 seek=5000 conv=notrunc status=none

# Wrong usage, before any port is opened.
while IFS='|' read -r arguments said; do
    # shellcheck disable=SC2086
    firmware $arguments
    expect_failure "firmware $arguments" 2 "$said"
done <<CASES
--port tcp:127.0.0.1:9|firmware needs a firmware file
$work/new.fw --yes|firmware needs --port WHERE or --ini FILE
$work/new.fw --port tcp:127.0.0.1:9 --force|unknown argument "--force"
CASES
status=0
"$bin/printer-sim" make-firmware --model ORVIK-100 --version 1 "$work/x.fw" 2> "$work/err" || status=$?
expect_failure "make-firmware with a version that is not one" 2 "digits.digits"

# Refused before anything reaches the printer.
tcp
firmware "$work/new.fw" --port "$port" < /dev/null
expect_failure "no terminal, no --yes" 2 "give --yes"
firmware "$work/other.fw" --port "$port" --yes
expect_failure "another model's file" 1 "the file is firmware for ZENTA30H, the printer is ORVIK-100"
firmware "$work/corrupt.fw" --port "$port" --yes
expect_failure "a corrupt file" 1 "checksum (CRC-32) does not match; nothing was sent"
[ "$(version_of "$port")" = "1.04 ESC/POS" ] || fail "the printer changed"

# Asked on a terminal: a downgrade is said before the question, and "n" changes nothing.
if command -v script > /dev/null; then
    status=0
    printf 'n\n' | script -qec "'$bin/printer-cli' firmware '$work/old.fw' --port '$port'" /dev/null \
        > "$work/err" 2>&1 || status=$?
    expect_failure "a downgrade declined" 1 "1.02 is older than the printer's 1.04: this is a downgrade"
    grep -qF "not downloaded: the printer keeps firmware 1.04" "$work/err" || fail "declined: $(cat "$work/err")"
fi

# A printer that stops answering in the middle keeps its firmware and says so when asked.
tcp --stall-download-after 20000
firmware "$work/new.fw" --port "$port" --yes
expect_failure "a printer that stopped" 1 "the printer stopped answering after"
grep -qF "$kept" "$work/err" || fail "stopped: $(cat "$work/err")"
[ "$(version_of "$port")" = "1.04 ESC/POS" ] || fail "a stopped download changed the firmware"

# Ctrl+C in the middle (job control on, so that it takes SIGINT as from a terminal).
tcp --baud 200000
set -m
"$bin/printer-cli" firmware "$work/new.fw" --port "$port" --yes 2> "$work/err" &
cli_pid=$!
set +m
until [ "$(grep -c '^received' "$work/sim.out")" -gt 5 ]; do
    kill -0 "$cli_pid" 2>/dev/null || fail "Ctrl+C: printer-cli ended first: $(cat "$work/err")"
    sleep 0.02
done
kill -INT "$cli_pid"
status=0
wait "$cli_pid" || status=$?
cli_pid=
expect_failure "Ctrl+C" 1 "cancelled: "
grep -qF "$kept" "$work/err" || fail "Ctrl+C: $(cat "$work/err")"
[ "$(version_of "$port")" = "1.04 ESC/POS" ] || fail "a cancelled download changed the firmware"

# Whole, over TCP: the printer restarts and reports the new version.
tcp
firmware "$work/new.fw" --port "$port" --yes
[ "$status" = 0 ] || fail "over TCP: exit $status: $(cat "$work/err")"
[ "$(cat "$work/out")" = "$port	firmware	ORVIK-100	1.04	1.11" ] || fail "over TCP: $(cat "$work/out")"
grep -q '^restarted firmware=1.11 ESC/POS' "$work/sim.out" || fail "no restart: $(cat "$work/sim.out")"
[ "$(version_of "$port")" = "1.11 ESC/POS" ] || fail "over TCP: not 1.11 after"

# A COM port: printer-sim ended in the middle is a port that stopped.
start_sim --pty --link "$work/ports/COM5" --baud 115200
"$bin/printer-cli" firmware "$work/new.fw" --port COM5:115200 --yes > /dev/null 2> "$work/err" &
cli_pid=$!
until [ "$(grep -c '^received' "$work/sim.out")" -gt 5 ]; do sleep 0.02; done
kill "$sim_pid"
wait "$sim_pid" || true
sim_pid=
status=0
wait "$cli_pid" || status=$?
cli_pid=
expect_failure "printer-sim ended" 1 "$kept"
start_sim --pty --link "$work/ports/COM5"
firmware "$work/new.fw" --port COM5 --ini "$work/Log.ini" --yes
[ "$status" = 0 ] || fail "on COM5: exit $status: $(cat "$work/err")"
[ "$(version_of COM5)" = "1.11 ESC/POS" ] || fail "on COM5: not 1.11 after"
grep -q '^Spec=COM5' "$work/Log.ini" || fail "the port was not saved: $(cat "$work/Log.ini")"

# USB: the Ethernet module's link check tells of low firmware at 1.04; after the download it
# searches over USB.
export NABREL_DEVICE_DIR=$work/usb
start_sim --usb "$work/usb"
status=0
timeout 60 "$bin/lomex-cli" search > "$work/out" 2> "$work/err" || status=$?
expect_failure "the link check at 1.04" 1 "F/W version is low. Please update printer latest F/W."
firmware "$work/new.fw" --port usb --yes
[ "$status" = 0 ] || fail "over USB: exit $status: $(cat "$work/err")"
before=$(grep -c '^received' "$work/sim.out")
status=0
timeout 60 "$bin/lomex-cli" search > "$work/out" 2> "$work/err" || status=$?
[ "$status" = 0 ] || fail "the link check at 1.11: exit $status: $(cat "$work/err")"
grep -qF "F/W version is low" "$work/err" && fail "still low firmware at 1.11"
[ "$(grep -c '^received' "$work/sim.out")" -gt "$before" ] || fail "the search did not go over USB"
echo "firmware e2e: all passed"
