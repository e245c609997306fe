#!/bin/bash
# Runs a caller of libLomex.so with its standard output on a pipe, as a script of the user's
# would, and checks that the process ended with status 0 and that its output arrived whole
# (the last line is "client done"). Usage: lomex_exit_check.sh PROGRAM [ARG...]
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" | cat >"$out"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
    echo "FAIL: the caller ended with status $status; its output:" >&2
    cat "$out" >&2
    exit 1
fi
if [ "$(tail -n 1 "$out")" != "client done" ]; then
    echo "FAIL: the output is not whole:" >&2
    cat "$out" >&2
    exit 1
fi
echo ok
