#!/bin/bash
# The settings a printer keeps, read and changed by printer-cli settings against printer-sim: over
# TCP, a COM port and USB, kept in printer-sim's state file across runs, and with printers that refuse,
# say nothing, answer slowly, stop in the middle or are cancelled while they restart.
#   user_settings_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
. "$(dirname "$0")/sim_session.sh"
mkdir "$work/ports"
export BRANDEL_DEVICE_DIR=$work/ports
# One setting as printer-cli settings shows it.
setting() {
    "$bin/printer-cli" settings --port "$1" | sed -n "s/^$2\t//p"
}

# A fresh printer, changed, and the change outlives printer-sim through its state file.
start_sim --tcp 0 --state "$work/state" --restart-ms 200
port=$(tcp_spec)
expect "factory settings" "paper-width	80 density	0 speed	5 code-page	0 auto-cut	off buzzer	off baud	9600 frame	8N1 handshake	dtr-dsr msw2	00000000" \
    "$("$bin/printer-cli" settings --port "$port" | grep -v '^msw[13-8]' | paste -sd' ')"
expect "changed" "paper-width	58	took	80
density	-6	took	0
code-page	16	took	0
auto-cut	on	took	off
buzzer	off	already	off
frame	7E1	took	8N1
handshake	xon-xoff	took	dtr-dsr" \
    "$("$bin/printer-cli" settings --port "$port" --set paper-width=58 --set density=-6 --set code-page=16 \
        --set auto-cut=on --set buzzer=off --set frame=7e1 --set handshake=xon-xoff)"
# Auto-cut is one bit of memory switch 2, the bits around it untouched.
expect "raw switch after auto-cut" "00000100" "$(setting "$port" msw2)"
expect "a whole switch" "msw2	10000001	took	00000100" \
    "$("$bin/printer-cli" settings --port "$port" --set msw2=10000001)"
start_sim --tcp 0 --state "$work/state" --restart-ms 200
port=$(tcp_spec)
expect "kept across runs" '{"port":"'"$port"'","settings":{"paper-width":"58","density":"-6","speed":"5","code-page":"16","auto-cut":"off","buzzer":"off","baud":"9600","frame":"7E1","handshake":"xon-xoff","msw1":"00000000","msw2":"10000001","msw3":"00000000","msw4":"00000000","msw5":"00000000","msw6":"00000000","msw7":"00000000","msw8":"00000000"}}' \
    "$("$bin/printer-cli" settings --port "$port" --json)"
grep -q '^value3=2$' "$work/state" || fail "state file: $(cat "$work/state")"
[ ! -e "$work/state.part" ] || fail "the state file's new copy was left beside it"

# Wrong usage sends nothing: exit 2 before the port is opened.
heard=$(grep -c '^received' "$work/sim.out")
for bad in "--set speed=10" "--set paper-width=76" "--set baud=14400" "--set frame=8N2" "--set colour=red" \
    "--set msw2=0101" "--set msw2=00000000 --set buzzer=on" "--set density=1 --set density=2" "--set density"; do
    status=0
    # shellcheck disable=SC2086
    "$bin/printer-cli" settings --port "$port" $bad > /dev/null 2>&1 || status=$?
    expect "exit status for [$bad]" 2 "$status"
done
expect "bytes after wrong usage" "$heard" "$(grep -c '^received' "$work/sim.out")"

# A printer that keeps no change: nothing is reported as set.
start_sim --tcp 0 --settings-locked --restart-ms 100
port=$(tcp_spec)
status=0
out=$("$bin/printer-cli" settings --port "$port" --set density=3 --set speed=5 2> "$work/err") || status=$?
expect "locked: exit" 1 "$status"
expect "locked: outcomes" "density	0	not-taken	0
speed	5	already	5" "$out"
expect "locked: said" "printer-cli: density: not taken, the printer still holds 0" "$(cat "$work/err")"

# A printer that says nothing, one that answers slowly.
start_sim --tcp 0 --no-answer
port=$(tcp_spec)
status=0
"$bin/printer-cli" settings --port "$port" --set density=3 > /dev/null 2> "$work/err" || status=$?
expect "silent: exit" 1 "$status"
grep -q "does not answer the user set-up command.*nothing was changed" "$work/err" || fail "silent: $(cat "$work/err")"
start_sim --tcp 0 --slow-ms 150 --restart-ms 300
port=$(tcp_spec)
expect "slow printer" "speed	9	took	5" "$("$bin/printer-cli" settings --port "$port" --set speed=9)"

# A printer that stops answering while it is read (SIGSTOP): a sentence, not a hang.
start_sim --tcp 0 --slow-ms 100
port=$(tcp_spec)
"$bin/printer-cli" settings --port "$port" --set density=2 > /dev/null 2> "$work/err" &
cli_pid=$!
sleep 0.6
kill -STOP "$sim_pid"
status=0
wait "$cli_pid" || status=$?
cli_pid=
kill -CONT "$sim_pid"
expect "stopped: exit" 1 "$status"
grep -q "stopped answering when asked for its .*; nothing was changed" "$work/err" || fail "stopped: $(cat "$work/err")"

# Ctrl+C while the printer restarts: what was sent is said, nothing is reported as set.
start_sim --tcp 0 --restart-ms 10000
port=$(tcp_spec)
set -m
"$bin/printer-cli" settings --port "$port" --set paper-width=58 > "$work/out" 2> "$work/err" &
cli_pid=$!
set +m
for _ in $(seq 100); do
    grep -q '^restarting' "$work/sim.out" && break
    sleep 0.05
done
kill -INT "$cli_pid"
status=0
wait "$cli_pid" || status=$?
cli_pid=
expect "cancelled: exit" 1 "$status"
expect "cancelled: nothing on standard output" "" "$(cat "$work/out")"
grep -q "cancelled; sent to the printer: paper-width, but it had not restarted" "$work/err" ||
    fail "cancelled: $(cat "$work/err")"

# The picture follows what the printer keeps: after code page 16 is set up, text prints in it as if
# ESC t 16 had chosen it.
# Sends the bytes of printf FORMAT... to the printer-sim on TCP and waits for the picture after them.
print_text() {
    local before
    before=$(grep -c '^rendered' "$work/sim.out" || true)
    # shellcheck disable=SC2059
    printf "$@" > "/dev/tcp/127.0.0.1/$(tcp_port)"
    for _ in $(seq 100); do
        [ "$(grep -c '^rendered' "$work/sim.out")" -gt "$before" ] && return 0
        sleep 0.05
    done
    fail "no picture after the text: $(cat "$work/sim.out")"
}
start_sim --tcp 0 --restart-ms 200 --state "$work/kept-state" --render "$work/kept.png"
"$bin/printer-cli" settings --port "$(tcp_spec)" --set code-page=16 > /dev/null 2> "$work/err" ||
    fail "code page: $(cat "$work/err")"
print_text 'caf\351 cr\350me\n'
start_sim --tcp 0 --render "$work/chosen.png"
print_text '\033t\020caf\351 cr\350me\n'
cmp -s "$work/kept.png" "$work/chosen.png" || fail "the code page kept is not the one the text printed in"

# A COM port: after the serial line changes, the saved port follows, the rest of Log.ini as it was.
start_sim --pty --link "$work/ports/COM4" --restart-ms 200
printf '; shop\r\n[Port]\r\nSpec=COM4:9600,8N1,none\r\n[Paper]\r\nWidth=80\r\n' > "$work/Log.ini"
expect "baud on COM4" "baud	38400	took	9600
frame	8E1	took	8N1" "$("$bin/printer-cli" settings --ini "$work/Log.ini" --set baud=38400 --set frame=8E1 2> "$work/err")"
cmp -s "$work/Log.ini" <(printf '; shop\r\n[Port]\r\nSpec=COM4:38400,8E1,none\r\n[Paper]\r\nWidth=80\r\n') ||
    fail "Log.ini: $(od -c "$work/Log.ini")"
expect "read at the new line" "38400" "$("$bin/printer-cli" settings --ini "$work/Log.ini" | sed -n 's/^baud\t//p')"
# Without a settings file people are told where the printer listens now.
"$bin/printer-cli" settings --port COM4:38400,8E1 --set baud=9600 > /dev/null 2> "$work/err"
grep -q "now listens at COM4:9600,8E1,none: run port set-up" "$work/err" || fail "notice: $(cat "$work/err")"
# A USB printer: the same settings through the USB link, the change confirmed by reading back.
mkdir "$work/usb"
export NABREL_DEVICE_DIR=$work/usb
start_sim --usb "$work/usb" --model ORVIK-100 --restart-ms 200
out=$("$bin/printer-cli" settings --port usb --set density=3 2> "$work/err") || fail "over USB: $(cat "$work/err")"
expect "density over USB" "density	3	took	0" "$out"
expect "read back over USB" "3" "$(setting usb density)"
echo "user settings e2e: all passed"
