#!/bin/bash
# Builds the Debian packages, unpacks them into a scratch root with dpkg-deb -x (nothing is
# installed on the machine) and checks what a user and a third-party developer get from them.
# Usage: package_test.sh <build folder> <example task library source>
set -euo pipefail

build=$1
example=$2
scratch=$(mktemp -d)
launcher_pid=
cleanup() {
    if [ -n "$launcher_pid" ]; then
        kill "$launcher_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/debs" > "$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack could not build the packages"
fi
runtime=$(echo "$scratch"/debs/printer-setup-tools_*.deb)
dev=$(echo "$scratch"/debs/printer-setup-tools-dev_*.deb)
dbgsym=$(echo "$scratch"/debs/printer-setup-tools-dbgsym_*.ddeb)
[[ -f "$runtime" && -f "$dev" && -f "$dbgsym" ]] ||
    fail "expected a runtime, a -dev and a -dbgsym package, got: $(ls "$scratch/debs")"

# Qt, the C++ runtime and libc come from the binaries' links, the fonts were named by hand; -dev
# needs the very same runtime.
depends=$(dpkg-deb -f "$runtime" Depends)
depended=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for wanted in libc6 libstdc++6 libqt6widgets6 libqt6gui6 fonts-dejavu-core fonts-nanum; do
    grep -qxF "$wanted" <<< "$depended" || fail "runtime Depends lacks $wanted: $depends"
done
version=$(dpkg-deb -f "$runtime" Version)
[[ "$(dpkg-deb -f "$dev" Depends)" == *"printer-setup-tools (= $version)"* ]] ||
    fail "-dev does not depend on printer-setup-tools (= $version): $(dpkg-deb -f "$dev" Depends)"

# Packages built against a library depend on the version they were built with or any later one
# (the SONAME changes when an interface breaks), so an update of these tools does not have to
# rebuild them; every public library is in the shlibs file.
shlibs=$(dpkg-deb --ctrl-tarfile "$runtime" | tar -xO ./shlibs) || fail "the runtime package has no shlibs file"
for library in libBrandel libMsgWindow libLomex libNabrel; do
    line=$(grep "^$library " <<< "$shlibs") || fail "shlibs lacks $library: $shlibs"
    [[ "$line" == "$library 1 printer-setup-tools (>= $version)" ]] ||
        fail "shlibs does not let a later version serve $library: $line"
done

# Debian's checks: warnings and notes are reported, errors fail, and so does any note that a
# binary lacks Debian's hardening.
lintian --fail-on error --display-info "$runtime" "$dev" > "$scratch/lintian.txt" ||
    fail "lintian found errors in the packages: $(cat "$scratch/lintian.txt")"
cat "$scratch/lintian.txt"
! grep -q ' hardening-no-' "$scratch/lintian.txt" || fail "lintian finds binaries without hardening"

root=$scratch/root
dpkg-deb -x "$runtime" "$root"
dpkg-deb -x "$dev" "$root"
usr=$root/usr
export PATH="$usr/bin:$PATH"

# Every program and library is hardened, and its debug information is in the -dbgsym package.
dpkg-deb -x "$dbgsym" "$scratch/dbgsym"
[[ "$(dpkg-deb -f "$dbgsym" Depends)" == *"printer-setup-tools (= $version)"* ]] ||
    fail "-dbgsym does not depend on printer-setup-tools (= $version): $(dpkg-deb -f "$dbgsym" Depends)"
bash "$(dirname "$0")/hardening.sh" "$root" "$scratch/dbgsym" ||
    fail "a shipped binary lacks hardening or its debug information"

# Each shipped library exports the entries its header declares and nothing else; libMsgWindow also
# the names the serial library calls it by.
source=$(cd "$(dirname "$0")/../.." && pwd)
bash "$(dirname "$0")/exported_symbols.sh" "$root" "libMsgWindow=$source/platform/MsgWindowInternal.h" ||
    fail "a shipped library exports more or less than its entries"

# Every command on PATH reaches its program, and each starts (lomex-dialog loads libLomex through
# its RPATH before main).
for command in Trevane lomex-cli lomex-dialog printer-cli printer-sim; do
    [ -x "$usr/bin/$command" ] || fail "$command is not on PATH in the package"
done
for command in lomex-cli lomex-dialog printer-cli printer-sim; do
    "$command" --help > "$scratch/help.txt" 2>&1 || fail "$command --help: $(cat "$scratch/help.txt")"
    grep -q "usage: *$command\|^  *$command" "$scratch/help.txt" || fail "$command --help: $(cat "$scratch/help.txt")"
done
private=$(dirname "$(readlink -f "$usr/bin/Trevane")")
for link in "$private"/libLomex.so "$private"/libNabrel.so.*; do
    [ -e "$link" ] || fail "$link beside the launcher leads nowhere"
done

# Waits until the launcher started from <program> has bound the task libraries of <folder> and
# made its application (the platform plugin is loaded), then ends it; it must still be running then.
launcher_binds() {
    local program=$1 folder=$2
    mkdir -p "$scratch/work"
    (cd "$scratch/work" && QT_QPA_PLATFORM=offscreen exec "$program") > "$scratch/launcher.log" 2>&1 &
    launcher_pid=$!
    local waited=0 missing
    while :; do
        kill -0 "$launcher_pid" 2>/dev/null || break
        missing=
        for library in "${task_libraries[@]/#/$folder/}" /libqoffscreen.so; do
            grep -qF "$library" "/proc/$launcher_pid/maps" 2>/dev/null || missing="$missing $library"
        done
        [ -z "$missing" ] && break
        # A guard against a hang, not a measure: a healthy start takes well under a second.
        [ "$waited" -lt 600 ] || fail "launcher $program did not bind:$missing"
        sleep 0.1
        waited=$((waited + 1))
    done
    if ! kill -TERM "$launcher_pid" 2>/dev/null; then
        wait "$launcher_pid" && status=0 || status=$?
        launcher_pid=
        fail "launcher $program ended by itself with status $status: $(cat "$scratch/launcher.log")"
    fi
    wait "$launcher_pid" || true
    launcher_pid=
}
task_libraries=(libHarnel.so libCorvain.so libGrivel.so libDeltor.so libTasmer.so libWicken.so)
launcher_binds Trevane "$private"

# The desktop files and the manual pages.
desktop=$(echo "$usr"/share/applications/*.desktop)
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 22 24 32 48 64 128 256; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [[ "$(file -b "$png")" == "PNG image data, $size x $size,"* ]] || fail "$png: $(file -b "$png")"
done
for command in Trevane lomex-cli lomex-dialog printer-cli printer-sim; do
    page=$usr/share/man/man1/$command.1.gz
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" > "$scratch/page.txt" 2> "$scratch/page.err" ||
        fail "man -l $page"
    [ ! -s "$scratch/page.err" ] || fail "man -l $page: $(cat "$scratch/page.err")"
    grep -q "^NAME" "$scratch/page.txt" || fail "$page has no NAME section"
done

# A third party's build against the unpacked -dev files, through the relocatable .pc files.
kit=$(find "$usr" -name printer-setup-task-kit.pc)
[ -n "$kit" ] || fail "no printer-setup-task-kit.pc in the -dev package"
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$kit")
pkg-config --exists printer-setup-task-kit brandel lomex nabrel || fail "pkg-config modules missing in $PKG_CONFIG_PATH"

# The example task library, built as a third party would, stands in for port set-up in a copy of
# the launcher's folder beside the original (so the relative links still resolve) and is bound there.
[ -f "$example" ] || fail "no example task library at $example"
copy=$private-example
cp -a "$private" "$copy"
# shellcheck disable=SC2046
c++ -Wall -Wextra -Werror -shared -fPIC $(pkg-config --cflags printer-setup-task-kit) "$example" \
    -o "$copy/libHarnel.so" || fail "the example task library does not build against the package"
launcher_binds "$copy/Trevane" "$copy"

# A caller of the serial library, linked through brandel.pc: without an open port, reading
# answers -1.
cat > "$scratch/caller.c" << 'EOF'
#include "Brandel.h"
#include "MsgWindow.h"

int main(void)
{
    char buffer[4];
    return DLLfunc_Serial_ReadData(buffer, sizeof buffer) == -1 ? 0 : 1;
}
EOF
# shellcheck disable=SC2046
cc -Wall -Wextra -Werror $(pkg-config --cflags brandel) "$scratch/caller.c" -o "$scratch/caller" \
    $(pkg-config --libs brandel) -Wl,-rpath,"$(pkg-config --variable=libdir brandel)" ||
    fail "a caller of libBrandel does not build against the package"
"$scratch/caller" || fail "the caller of libBrandel did not run against the unpacked library"
echo "packages built, unpacked and checked: $(basename "$runtime") $(basename "$dev")"
