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
# The programs, each public library under Debian's name for its SONAME, the development files, and
# the debug information of each package with binaries.
debs=$scratch/debs
libraries=(libBrandel libMsgWindow libLomex libNabrel)
library_packages=(libbrandel1 libmsgwindow1 liblomex1 libnabrel1)
binary_packages=(printer-setup-tools "${library_packages[@]}")
deb() { echo "$debs/$1"_*.deb; }
for package in "${binary_packages[@]}" printer-setup-tools-dev; do
    [ -f "$(deb "$package")" ] || fail "no package $package among: $(ls "$debs")"
done
for package in "${binary_packages[@]}"; do
    [ -f "$(echo "$debs/$package"-dbgsym_*.ddeb)" ] || fail "no package $package-dbgsym among: $(ls "$debs")"
done
runtime=$(deb printer-setup-tools)
dev=$(deb printer-setup-tools-dev)
version=$(dpkg-deb -f "$runtime" Version)

# The names a field of a package lists, one per line, without versions.
names() { dpkg-deb -f "$1" "$2" | sed 's/[,|]/\n/g' | sed 's/^ *//; s/ .*//; /^$/d'; }
# Qt, the C++ runtime and libc come from the binaries' links; the libraries, at this very version,
# and the fonts were named by hand. Hangul glyphs are recommended, not required; -dev needs the
# very same libraries.
depends=$(dpkg-deb -f "$runtime" Depends)
for wanted in libc6 libstdc++6 libqt6widgets6 libqt6gui6 fonts-dejavu-core; do
    names "$runtime" Depends | grep -qxF "$wanted" || fail "printer-setup-tools Depends lacks $wanted: $depends"
done
names "$runtime" Recommends | grep -qxF fonts-nanum ||
    fail "printer-setup-tools does not recommend fonts-nanum: $(dpkg-deb -f "$runtime" Recommends)"
! names "$runtime" Depends | grep -qxF fonts-nanum || fail "printer-setup-tools requires fonts-nanum: $depends"
for package in "${library_packages[@]}"; do
    for user in "$runtime" "$dev"; do
        [[ ", $(dpkg-deb -f "$user" Depends)," == *", $package (= $version),"* ]] ||
            fail "$(basename "$user") does not depend on $package (= $version): $(dpkg-deb -f "$user" Depends)"
    done
done

# Packages built against a library depend on the version they were built with or any later one
# (the SONAME changes when an interface breaks), so an update of these tools does not have to
# rebuild them; each library package's shlibs file names it.
for index in "${!libraries[@]}"; do
    library=${libraries[$index]}
    package=${library_packages[$index]}
    shlibs=$(dpkg-deb --ctrl-tarfile "$(deb "$package")" | tar -xO ./shlibs) ||
        fail "$package has no shlibs file"
    [[ "$shlibs" == "$library 1 $package (>= $version)" ]] ||
        fail "$package's shlibs does not let a later version serve $library: $shlibs"
done

# A program that wants only the serial port or the USB link gets the library and the C and C++
# runtimes, not Qt or fonts: what installing the library package would pull, our packages followed
# through their control files and the rest through apt's records.
pulled_by() {
    local queue=("$1") seen=() package
    while [ ${#queue[@]} -gt 0 ]; do
        package=${queue[0]}
        queue=("${queue[@]:1}")
        [[ " ${seen[*]} " == *" $package "* ]] && continue
        seen+=("$package")
        if [ -f "$(deb "$package")" ]; then
            mapfile -t -O ${#queue[@]} queue < <(names "$(deb "$package")" Depends; names "$(deb "$package")" Pre-Depends)
        else
            mapfile -t -O ${#queue[@]} queue < <(apt-cache depends --recurse --no-recommends --no-suggests \
                --no-conflicts --no-breaks --no-replaces --no-enhances "$package" 2> /dev/null | grep -v '^ ' |
                tr -d '<>')
        fi
    done
    printf '%s\n' "${seen[@]}"
}
for package in libbrandel1 libmsgwindow1 libnabrel1; do
    pulled=$(pulled_by "$package")
    ! grep -E '^(libqt|qt6-|fonts-|libx11|libgl)' <<< "$pulled" ||
        fail "installing $package would pull a desktop: $(tr '\n' ' ' <<< "$pulled")"
    echo "$package pulls $(wc -l <<< "$pulled") packages: $(tr '\n' ' ' <<< "$pulled")"
done

# Debian's checks: warnings and notes are reported, errors fail, and so does any note that a
# binary lacks Debian's hardening or that a package's name does not match its library.
lintian --fail-on error --display-info "$debs"/*.deb > "$scratch/lintian.txt" ||
    fail "lintian found errors in the packages: $(cat "$scratch/lintian.txt")"
cat "$scratch/lintian.txt"
! grep -q ' hardening-no-' "$scratch/lintian.txt" || fail "lintian finds binaries without hardening"
! grep -q ' package-name-doesnt-match-sonames' "$scratch/lintian.txt" ||
    fail "a package is not named after the library it holds"

root=$scratch/root
for package in "${binary_packages[@]}" printer-setup-tools-dev; do
    dpkg-deb -x "$(deb "$package")" "$root"
done
usr=$root/usr
export PATH="$usr/bin:$PATH"

# Every program and library is hardened, and its debug information is in the -dbgsym package of
# the package that holds it.
for package in "${binary_packages[@]}"; do
    dbgsym=$(echo "$debs/$package"-dbgsym_*.ddeb)
    dpkg-deb -x "$dbgsym" "$scratch/dbgsym"
    [[ "$(dpkg-deb -f "$dbgsym" Depends)" == *"$package (= $version)"* ]] ||
        fail "$package-dbgsym does not depend on $package (= $version): $(dpkg-deb -f "$dbgsym" Depends)"
done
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

# The user manual the About box opens: every file of it, the same as in the source, and whole.
manual=$usr/share/doc/printer-setup-tools/manual
for file in "$source"/docs/manual/*; do
    cmp -s "$file" "$manual/$(basename "$file")" || fail "$manual/$(basename "$file") is missing or differs"
done
python3 "$(dirname "$0")/manual_html_test.py" "$manual" || fail "the installed manual is not whole"

# The dialogs' Korean texts, beside Qt's own qtbase_ko.qm where the dialog layer looks first.
qm=$usr/share/qt6/translations/printer-setup-tools_ko.qm
python3 - "$qm" <<'CHECK' || fail "$qm is missing or holds no Korean dialog texts"
import sys
data = open(sys.argv[1], "rb").read()
magic = bytes.fromhex("3cb86418caef9c95cd211cbf60a1bddd")
sys.exit(0 if data.startswith(magic) and "사용자 설정".encode("utf-16-be") in data else 1)
CHECK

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

# A third party's program, built against the -dev files and run with the library packages alone
# (no printer-setup-tools): it calls the serial library and the USB link, which answer that no
# port is open and no printer is there, and finds the Ethernet dialog's entry in libLomex.so.1.
libroot=$scratch/libroot
for package in "${library_packages[@]}" printer-setup-tools-dev; do
    dpkg-deb -x "$(deb "$package")" "$libroot"
done
PKG_CONFIG_PATH=$(dirname "$(find "$libroot" -name brandel.pc)")
cat > "$scratch/caller.c" << 'EOF'
#include "Brandel.h"
#include "Lomex.h"
#include "MsgWindow.h"
#include "Nabrel.h"

#include <dlfcn.h>
#include <stdio.h>

int main(void)
{
    char buffer[4];
    if (DLLfunc_Serial_ReadData(buffer, sizeof buffer) != -1) {
        fputs("the serial library read without an open port\n", stderr);
        return 1;
    }
    if (NabrelRead(buffer, sizeof buffer) != 0) {
        fputs("the USB link read without a printer\n", stderr);
        return 1;
    }
    void *lomex = dlopen("libLomex.so.1", RTLD_NOW | RTLD_LOCAL);
    if (lomex == NULL || dlsym(lomex, "DLLfunc_Eth2_Setting") == NULL) {
        fprintf(stderr, "libLomex.so.1: %s\n", lomex == NULL ? dlerror() : "no entry");
        return 1;
    }
    return 0;
}
EOF
libdir=$(pkg-config --variable=libdir brandel)
# shellcheck disable=SC2046
cc -Wall -Wextra -Werror $(pkg-config --cflags brandel lomex nabrel) "$scratch/caller.c" -o "$scratch/caller" \
    $(pkg-config --libs brandel nabrel) -ldl ||
    fail "a caller of the libraries does not build against the -dev package"
# The loader finds the unpacked libraries as it would find installed ones, by their SONAMEs.
LD_LIBRARY_PATH=$libdir "$scratch/caller" || fail "the caller did not run against the library packages alone"
[ ! -e "$libroot/usr/bin" ] || fail "the library packages hold programs: $(ls "$libroot/usr/bin")"
echo "packages built, unpacked and checked: $(cd "$debs" && echo *)"
