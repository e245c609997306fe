#!/bin/bash
# Runs a caller of libLomex.so with its standard output on a pipe, as a script of the user's
# would, and checks that the process ended with status 0 and that its output arrived whole (its
# last line is LOMEX_LAST_LINE, "client done" unless set). With LOMEX_VALGRIND naming valgrind,
# the caller runs under it, so that a fault at exit (a read or write of freed memory, a widget
# touched from the wrong thread) fails the check even when the process survives it.
# LOMEX_PRELOAD names a library preloaded into the caller alone (the test driver).
# Usage: lomex_exit_check.sh PROGRAM [ARG...]
set -u
last_line=${LOMEX_LAST_LINE:-client done}
out=$(mktemp)
log=$(mktemp)
trap 'rm -f "$out" "$log"' EXIT
runner=()
if [ -n "${LOMEX_VALGRIND:-}" ]; then
    if ! command -v "$LOMEX_VALGRIND" >/dev/null; then
        echo "FAIL: no valgrind ($LOMEX_VALGRIND): install it with scripts/install-deps.sh" >&2
        exit 1
    fi
    runner=("$LOMEX_VALGRIND" --error-exitcode=99 --log-file="$log"
        --suppressions="$(dirname "$0")/valgrind.supp")
fi
preload=()
if [ -n "${LOMEX_PRELOAD:-}" ]; then
    # In a sanitizer build the preloaded driver comes before the runtime, which it shares.
    preload=(env "LD_PRELOAD=$LOMEX_PRELOAD" "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
fi
"${preload[@]}" "${runner[@]}" "$@" | cat >"$out"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
    echo "FAIL: the caller ended with status $status; its output:" >&2
    cat "$out" >&2
    [ -s "$log" ] && cat "$log" >&2
    exit 1
fi
if [ "$(tail -n 1 "$out")" != "$last_line" ]; then
    echo "FAIL: the output is not whole:" >&2
    cat "$out" >&2
    exit 1
fi
echo ok
