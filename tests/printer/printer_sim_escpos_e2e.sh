#!/bin/bash
# printer-sim's ESC/POS printer, asked by printer-cli the three ways a technician would: raw TCP
# on loopback, a COM port through the serial library on the pseudo-terminal it makes, and a USB
# printer through the USB link, the pseudo-terminal standing in for the printer-class device.
#   printer_sim_escpos_e2e.sh BIN_DIR
set -euo pipefail
bin=$1
. "$(dirname "$0")/sim_session.sh"

# States, over TCP.
while IFS='|' read -r options line; do
    # shellcheck disable=SC2086
    start_sim --tcp 0 $options
    port=$(tcp_spec)
    expect "status with [$options]" "$port	$line" "$("$bin/printer-cli" status --port "$port")"
done <<'CASES'
|online	no	no	no	no
--cover-open|offline	yes	no	no	no
--paper-end|offline	no	yes	yes	no
--paper-near-end|online	no	no	yes	no
--error|offline	no	no	no	yes
CASES

# Log.ini is shared with the family's other programs: saving the port, the paper and the logo's
# key changes or adds those lines only, and every other byte stays (comments, CRLF, order, keys
# with spaces, ';', quotes, backslashes, bytes that are not UTF-8).
start_sim --tcp 0
port=$(tcp_spec)
shared() {
    printf '; kept by the shop\r\n[Shop]\r\nShop Name=Caf\xc3\xa9 "Le Coin"; open 8-18\r\n'
    printf 'Path=C:\\shop\\logo.bmp\r\nRaw=\xff\xfe\r\n\r\n[Port]\r\nSpec=%s\r\n; after the port\r\n[Zeta]\r\nA=1\r\n' "$1"
}
shared COM1 > "$work/Shared.ini"
"$bin/printer-cli" status --port "$port" --ini "$work/Shared.ini" > /dev/null
cmp -s "$work/Shared.ini" <(shared "$port") || fail "status rewrote Log.ini: $(od -c "$work/Shared.ini" | head -20)"
"$bin/printer-cli" logo "$(dirname "$0")/../../resources/trevane/png/152.png" --port "$port" --paper 58 \
    --ini "$work/Shared.ini" > /dev/null
cmp -s "$work/Shared.ini" <(shared "$port"; printf '[Paper]\r\nWidth=58\r\n[Logo]\r\nKey=L1\r\n') ||
    fail "logo rewrote Log.ini: $(od -c "$work/Shared.ini" | head -20)"

# Identity and the log of every byte received.
start_sim --tcp 0 --firmware 3.1 --maker "Sim Works" --model R-58 --log "$work/received"
port=$(tcp_spec)
expect "id" "$port	3.1	Sim Works	R-58" "$("$bin/printer-cli" id --port "$port")"
expect "log" "1d49411d49421d4943" "$(od -An -tx1 "$work/received" | tr -d ' \n')"

# A printer that keeps quiet, answers garbage, or answers slowly.
start_sim --tcp 0 --no-answer
port=$(tcp_spec)
if "$bin/printer-cli" status --port "$port" 2> "$work/err"; then fail "a quiet printer answered"; fi
grep -q "does not answer the status request" "$work/err" || fail "quiet: $(cat "$work/err")"
start_sim --tcp 0 --garbage
port=$(tcp_spec)
if "$bin/printer-cli" id --port "$port" 2> "$work/err"; then fail "garbage was taken"; fi
grep -q "answer is not a text" "$work/err" || fail "garbage: $(cat "$work/err")"
start_sim --tcp 0 --slow-ms 200
port=$(tcp_spec)
expect "slow" "$port	online	no	no	no	no" "$("$bin/printer-cli" status --port "$port")"

# The receipt picture: written at the start (blank), then after each burst of data; the QR code in
# it reads back, and 58 mm paper makes it 384 dots wide.
start_sim --tcp 0 --render "$work/receipt.png" --paper 58
[ -s "$work/receipt.png" ] || fail "no blank picture at the start"
# GS ( k (QR code): module size 6, store "SIM-42", print; then cut.
{
    printf '\033@\033a\001Receipt\n'
    printf '\035(k\003\000\061\103\006'
    printf '\035(k\011\000\061\120\060SIM-42'
    printf '\035(k\003\000\061\121\060'
    printf '\035V\102\000'
} > "/dev/tcp/127.0.0.1/$(tcp_port)"
for _ in $(seq 100); do
    grep -q '^rendered' "$work/sim.out" && break
    sleep 0.05
done
grep -q "^rendered $work/receipt.png\$" "$work/sim.out" || fail "no picture after the data: $(cat "$work/sim.out")"
file "$work/receipt.png" | grep -q 'PNG image data, 384 x' || fail "picture: $(file "$work/receipt.png")"
if command -v zbarimg > /dev/null; then
    expect "QR code in the picture" "QR-Code:SIM-42" "$(zbarimg -q "$work/receipt.png")"
fi

# A COM port: the serial library opens the pseudo-terminal through the link, twice in a row,
# and the settings file keeps the port that answered.
mkdir "$work/ports"
export BRANDEL_DEVICE_DIR=$work/ports
start_sim --pty --link "$work/ports/COM5" --paper-near-end --model R-80
expect "ports" "COM5" "$("$bin/printer-cli" ports | cut -f1)"
expect "ports, its source" "link	present" "$("$bin/printer-cli" ports | cut -f5,6)"
expect "status on COM5" "COM5:19200,8N1,none	online	no	no	yes	no" \
    "$("$bin/printer-cli" status --port COM5:19200 --ini "$work/Log.ini")"
expect "id from the settings file" "COM5:19200,8N1,none	1.00 ESC/POS	printer-sim	R-80" \
    "$("$bin/printer-cli" id --ini "$work/Log.ini")"
kill "$sim_pid"
wait "$sim_pid" || true
sim_pid=
[ ! -e "$work/ports/COM5" ] || fail "the link outlived printer-sim"

# USB: the link finds the family's model by the device ID beside the stand-in, or by name.
mkdir "$work/usb"
export NABREL_DEVICE_DIR=$work/usb
start_sim --usb "$work/usb" --model ZENTA30H --cover-open
expect "ports with USB" "usb	$work/usb/lp0" "$("$bin/printer-cli" ports)"
expect "status by USB" "usb	offline	yes	no	no	no" "$("$bin/printer-cli" status --port usb)"
expect "id by model" "usb:ZENTA30H	1.00 ESC/POS	printer-sim	ZENTA30H" "$("$bin/printer-cli" id --port usb:ZENTA30H)"
if "$bin/printer-cli" status --port usb:R-80 2> "$work/err"; then fail "another model was found"; fi
kill "$sim_pid"
wait "$sim_pid" || true
sim_pid=
[ -z "$(ls -A "$work/usb")" ] || fail "the stand-in outlived printer-sim: $(ls "$work/usb")"

# A logo and the sample receipt through a COM port, as the tasks send them, rendered on 58 mm
# paper: the symbols read back (a barcode wider than the paper would not be printed at all).
start_sim --pty --link "$work/ports/COM6" --render "$work/sample.png" --paper 58
expect "port saved" "COM6:9600,8N1,none	online	no	no	no	no" \
    "$("$bin/printer-cli" status --port COM6 --ini "$work/Sample.ini")"
expect "logo stored" "COM6:9600,8N1,none	stored	L1	384x151" \
    "$("$bin/printer-cli" logo "$(dirname "$0")/../../resources/trevane/png/152.png" --ini "$work/Sample.ini" --dither threshold --paper 58 --fit)"
expect "sample" "COM6:9600,8N1,none	online	no	no	no	no" "$("$bin/printer-cli" sample --paper 58 --ini "$work/Sample.ini")"
symbols=$(zbarimg -q "$work/sample.png" 2>/dev/null | sort)
expect "symbols on the receipt" "$(printf 'CODE-128:SAMPLE-0001\nQR-Code:Printer set-up tools: sample receipt')" "$symbols"
kill "$sim_pid"
wait "$sim_pid" || true
sim_pid=

# The logo memory: listed, a logo that does not fit refused before any of it is sent, and the
# older bit image, which the sample then prints (its height rounded up to 152 dots, one more row).
picture_height() { file "$1" | sed -n 's/.*PNG image data, [0-9]* x \([0-9]*\).*/\1/p'; }
start_sim --tcp 0 --nv-memory 10000 --render "$work/older.png" --paper 58
port=$(tcp_spec)
logo=$(dirname "$0")/../../resources/trevane/png/152.png
expect "no logos yet" "$port		10000" "$("$bin/printer-cli" logos --port "$port")"
expect "a logo that fits" "$port	stored	L1	384x151" \
    "$("$bin/printer-cli" logo "$logo" --port "$port" --ini "$work/Older.ini" --dither threshold --paper 58 --fit)"
expect "listed" "$port	L1	2752" "$("$bin/printer-cli" logos --port "$port")"
if "$bin/printer-cli" logo "$logo" --port "$port" --key L2 --paper 58 --fit 2> "$work/err"; then fail "a logo too big was stored"; fi
grep -q "the printer has 2752 bytes free for logos and this one needs 7248" "$work/err" || fail "full: $(cat "$work/err")"
expect "as JSON" "{\"port\":\"$port\",\"logos\":[\"L1\"],\"free\":2752}" \
    "$("$bin/printer-cli" logos --port "$port" --json)"
expect "the older form" "$port	stored	FS q	384x151" \
    "$("$bin/printer-cli" logo "$logo" --port "$port" --ini "$work/Older.ini" --fs-q --dither threshold --paper 58 --fit)"
grep -q '^BitImage=1' "$work/Older.ini" || fail "settings: $(cat "$work/Older.ini")"
expect "sample with the bit image" "$port	online	no	no	no	no" \
    "$("$bin/printer-cli" sample --port "$port" --paper 58 --ini "$work/Older.ini")"
expect "the bit image on the receipt" "$(($(picture_height "$work/sample.png") + 1))" "$(picture_height "$work/older.png")"

# A printer busy writing its memory for 3 s after each logo stored or deleted: the logo is reported
# stored (and kept in the settings file beside the port and the paper), then deleted, each once the
# printer confirmed it; nothing is sent to it while it writes but the question it answers in turn.
start_sim --tcp 0 --nv-write-ms 3000 --log "$work/busy.log"
port=$(tcp_spec)
expect "stored on a busy printer" "$port	stored	B1	28x11" \
    "$("$bin/printer-cli" logo "$logo" --port "$port" --ini "$work/Busy.ini" --key B1 --paper 58)"
grep -q '^writing its memory for 3000 ms$' "$work/sim.out" || fail "the printer was not busy: $(cat "$work/sim.out")"
grep -qx 'Key=B1' "$work/Busy.ini" || fail "busy settings: $(cat "$work/Busy.ini")"
grep -qx "Spec=$port" "$work/Busy.ini" || fail "the port given is not saved: $(cat "$work/Busy.ini")"
grep -qx 'Width=58' "$work/Busy.ini" || fail "the paper given is not saved: $(cat "$work/Busy.ini")"
expect "listed on the busy printer" "$port	B1	$((262144 - 4 * 11))" "$("$bin/printer-cli" logos --port "$port")"
expect "deleted on the busy printer" "$port	deleted	B1" "$("$bin/printer-cli" logo --delete B1 --ini "$work/Busy.ini")"
grep -q '^Key=' "$work/Busy.ini" && fail "a deleted logo is still named: $(cat "$work/Busy.ini")"
expect "gone" "$port		262144" "$("$bin/printer-cli" logos --port "$port")"
# The older bit image: done when the printer answers after it.
expect "bit image on a busy printer" "$port	stored	FS q	28x11" \
    "$("$bin/printer-cli" logo "$logo" --port "$port" --ini "$work/Busy.ini" --fs-q)"

# A printer that stops taking data in the middle of a logo (SIGSTOP) on a COM port, and Ctrl+C in the
# middle of one. The picture is as large as a printer keeps (576 x 2304 dots, 166 KB), so most of
# it is still to go when the printer stops, more than the pseudo-terminal holds.
python3 - "$work/tall.png" <<'PNG'
import struct, sys, zlib
width, height = 576, 2304
rows = b''.join(b'\0' + bytes((x * 7 + y * 3) & 0xFF for x in range(width)) for y in range(height))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
header = struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0)  # 8-bit grey
with open(sys.argv[1], 'wb') as png:
    png.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
PNG
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# printer-cli logo in the background (job control on, so that it takes SIGINT as from a terminal),
# and printer-sim stopped once the logo has begun to arrive (the questions before it are short). At
# the speed of a real line the logo would take 15 s, so it is stopped in the middle, not the end.
upload_then_stop() {
    start_sim --pty --link "$work/ports/COM7" --log "$work/$1.log" --baud 115200
    set -m
    "$bin/printer-cli" logo "$work/tall.png" --port COM7 --key T1 2> "$work/err" &
    cli_pid=$!
    set +m
    while [ "$(stat -c %s "$work/$1.log")" -lt 1000 ]; do
        kill -0 "$cli_pid" 2>/dev/null || fail "$1: printer-cli ended before the logo went out: $(cat "$work/err")"
        sleep 0.01
    done
    kill -STOP "$sim_pid"
}
# Waits for printer-cli: its exit status in `status`, the milliseconds since $1 in `ms`.
cli_ended() {
    status=0
    wait "$cli_pid" || status=$?
    cli_pid=
    ms=$(($(now_ms) - $1))
}
# The line on standard error matches `pattern`, whose two groups are the bytes sent and of how many:
# some, but not all.
expect_sent_part() {
    local what=$1 pattern=$2 sent total
    grep -Eqx "$pattern" "$work/err" || fail "$what: $(cat "$work/err")"
    sent=$(sed -En "s/^$pattern\$/\1/p" "$work/err")
    total=$(sed -En "s/^$pattern\$/\2/p" "$work/err")
    [ "$sent" -gt 0 ] && [ "$sent" -lt "$total" ] || fail "$what: $sent of $total bytes sent"
}
part_left="; the printer got part of it and may take what it is sent next as the rest: switch it off and on before "
part_left+="using it again"
stop_part="printer-cli: COM7:9600,8N1,none: the printer stopped taking data \(([0-9]+) of ([0-9]+) bytes sent\): "
stop_part+="the logo is not stored$part_left"
cancel_part="printer-cli: COM7:9600,8N1,none: cancelled: ([0-9]+) of ([0-9]+) bytes of the logo sent; "
cancel_part+="the logo is not stored$part_left"

upload_then_stop stalled
cli_ended "$(now_ms)"
[ "$status" = 1 ] || fail "stalled: exit $status: $(cat "$work/err")"
[ "$ms" -lt 10000 ] || fail "stalled: printer-cli took $ms ms to give up"
expect_sent_part "stalled" "$stop_part"
kill -CONT "$sim_pid"

# Ctrl+C while printer-cli waits on the stopped printer, well within the stall limit.
upload_then_stop interrupted
sleep 1
kill -INT "$cli_pid"
cli_ended "$(now_ms)"
[ "$status" = 1 ] || fail "interrupted: exit $status: $(cat "$work/err")"
# A second is what Ctrl+C promises; the rest is a busy machine's.
[ "$ms" -lt 2000 ] || fail "interrupted: printer-cli took $ms ms to end"
expect_sent_part "interrupted" "$cancel_part"
kill -CONT "$sim_pid"

echo "printer-sim escpos: all cases passed"
