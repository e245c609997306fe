#!/bin/bash
# Checks that every shared library in an unpacked package tree defines, in its dynamic symbol
# table, exactly the entries its header in the tree declares: a public library those of its own
# header (libBrandel.so.1: Brandel.h), a task library beside the launcher those of TaskModule.h.
# Anything more is code a caller could bind to by accident and that could never change again;
# anything less is an entry a caller cannot find.
# A library may also export what a header outside the package declares, given as
# <library>=<header>: the names by which this project's own libraries call it. A header not there
# adds nothing.
# Usage: exported_symbols.sh <unpacked root> [<library>=<header>...]
set -euo pipefail

root=$1
shift
declare -A more_headers=()
for pair in "$@"; do
    more_headers[${pair%%=*}]=${pair#*=}
done
headers=$(find "$root" -path '*/include/*' -name TaskModule.h -printf '%h')
[ -n "$headers" ] || {
    echo "FAIL: no TaskModule.h under $root" >&2
    exit 1
}

# The names a header declares with its export macro (BRANDEL_API, NABREL_EXPORT, ...).
declared() {
    sed -nE 's/^(extern "C" )?[A-Z_]+_(API|EXPORT) [^(]*[ *]([A-Za-z_][A-Za-z0-9_]*)\(.*/\3/p' "$1" | sort -u
}

failed=0
checked=0
while IFS= read -r -d '' library; do
    [[ "$(file -b "$library")" == ELF*"shared object"* ]] || continue
    name=$(basename "$library")
    case $name in
        lib*.so.[0-9]*)
            header=$headers/${name#lib}
            header=${header%%.so*}.h
            ;;
        lib*.so) header=$headers/TaskModule.h ;;
        *) header= ;;
    esac
    if [ ! -f "$header" ]; then
        echo "FAIL: $name has no header to take its entries from (looked for ${header:-nothing})" >&2
        failed=1
        continue
    fi
    allowed=$(declared "$header")
    more=${more_headers[${name%%.so*}]:-}
    if [[ -n "$more" && -f "$more" ]]; then
        allowed=$( (echo "$allowed" && declared "$more") | sort -u)
    fi
    [ -n "$allowed" ] || {
        echo "FAIL: $header declares no entry" >&2
        failed=1
        continue
    }
    defined=$(nm -D --defined-only "$library" | awk '{ sub(/@.*/, "", $3); print $3 }' | sort -u)
    extra=$(comm -13 <(echo "$allowed") <(echo "$defined"))
    missing=$(comm -23 <(echo "$allowed") <(echo "$defined"))
    if [ -n "$extra" ]; then
        echo "FAIL: $name exports what $(basename "$header") does not declare:" >&2
        c++filt <<< "$extra" | sed 's/^/    /' >&2
        failed=1
    fi
    if [ -n "$missing" ]; then
        echo "FAIL: $name lacks entries of $(basename "$header"): $(echo "$missing" | tr '\n' ' ')" >&2
        failed=1
    fi
    checked=$((checked + 1))
done < <(find "$root" -type f -name 'lib*.so*' -print0)

[ "$checked" -gt 0 ] || {
    echo "FAIL: no shared library under $root" >&2
    exit 1
}
exit "$failed"
