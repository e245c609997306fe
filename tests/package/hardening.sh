#!/bin/bash
# Checks every ELF file of unpacked packages for Debian's hardening (hardening-check from
# devscripts: stack protector, _FORTIFY_SOURCE, full RELRO, BIND_NOW, PIE for programs) and that
# its debug information is in the unpacked debug package under the file's build ID, not in it.
# Usage: hardening.sh <unpacked root> <unpacked debug package root>
set -euo pipefail

root=$1
debug_root=$2
failed=0
elf_files=0

# Files that call no function _FORTIFY_SOURCE could check: the package's lintian overrides name
# them, with the reason, and only them.
no_fortifiable_calls=$(sed -n 's/^[^#].*: hardening-no-fortify-functions \[\(.*\)\]$/\1/p' \
    "$root"/usr/share/lintian/overrides/* 2> /dev/null || true)

while IFS= read -r -d '' file; do
    [[ "$(file -b "$file")" == ELF* ]] || continue
    elf_files=$((elf_files + 1))
    name=$(basename "$file")

    # The debug information: not in the file, in the debug package under the file's build ID.
    # Sections are read whole: grep -q would close the pipe on readelf at its first match.
    if readelf -S "$file" 2> /dev/null | grep -c '\.debug_info' > /dev/null; then
        echo "FAIL: $name still holds its debug information" >&2
        failed=1
    fi
    id=$(readelf -n "$file" 2> /dev/null | sed -n 's/^ *Build ID: *//p')
    debug=$debug_root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    if [ -z "$id" ]; then
        echo "FAIL: $name has no build ID to find its debug information by" >&2
        failed=1
        debug=
    elif [ ! -f "$debug" ] || ! readelf -S "$debug" 2> /dev/null | grep -c '\.debug_info' > /dev/null; then
        echo "FAIL: no debug information for $name at ${debug#"$debug_root"}" >&2
        failed=1
        debug=
    fi

    # Control flow protection is not among Debian's flags for this release.
    options=(--nocfprotection --nostackprotector)
    if grep -qxF "${file#"$root"/}" <<< "$no_fortifiable_calls"; then
        options+=(--nofortify)
    fi
    if ! report=$(hardening-check "${options[@]}" --verbose "$file" 2>&1); then
        echo "FAIL: $name is not hardened:" >&2
        echo "$report" >&2
        failed=1
    fi

    # The stack protector puts its check only into functions with a buffer on the stack, and
    # hardening-check looks for that check; a file without one (lomex-dialog's main) passes when
    # each of its compile units was built with the protector, as its debug information records.
    if ! nm -D "$file" 2> /dev/null | grep -c ' U __stack_chk_fail' > /dev/null; then
        producers=
        [ -z "$debug" ] || producers=$(readelf --debug-dump=info "$debug" 2> /dev/null | grep 'DW_AT_producer' || true)
        if [ -z "$producers" ] || grep -v -- '-fstack-protector' <<< "$producers" > /dev/null; then
            echo "FAIL: $name was not built with the stack protector: ${producers:-no compile units recorded}" >&2
            failed=1
        fi
    fi
done < <(find "$root" -type f -print0)

[ "$elf_files" -gt 0 ] || {
    echo "FAIL: no ELF file under $root" >&2
    exit 1
}
exit "$failed"
