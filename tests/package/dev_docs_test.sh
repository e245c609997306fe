#!/bin/bash
# What the -dev package documents, as a third-party developer finds it: installs the build's
# Development and library components into a scratch root (nothing on the machine), reads every
# section-3 page with man's warnings on, builds the README's serial caller and the example task
# library with the installed pkg-config flags and the compilers a developer has, and loads the
# Ethernet library by the name the documents give, without the -dev files.
# Usage: dev_docs_test.sh <build folder> <source folder>
set -euo pipefail

build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

libraries=(LibBrandel LibMsgWindow LibLomex LibNabrel)
for component in Development "${libraries[@]}"; do
    cmake --install "$build" --component "$component" --prefix "$scratch/usr" > /dev/null ||
        fail "cmake --install $component"
    [ "$component" = Development ] ||
        cmake --install "$build" --component "$component" --prefix "$scratch/runtime" > /dev/null ||
        fail "cmake --install $component alone"
done
usr=$scratch/usr
doc=$usr/share/doc/printer-setup-tools-dev
[ -s "$doc/README.md" ] || fail "no README.md in $doc"
cmp -s "$doc/examples/task-library/ExampleTask.cpp" "$source/examples/task-library/ExampleTask.cpp" ||
    fail "the example task library is not installed in $doc/examples"

# Every entry the libraries' headers declare has its page, readable without a warning.
entries=$(sed -nE 's/^(BRANDEL_API|LOMEX_API|NABREL_EXPORT) [^(]*[ *]([A-Za-z_0-9]+)\(.*/\2/p' \
    "$source/include/Brandel.h" "$source/include/Lomex.h" "$source/include/Nabrel.h")
for known in DLLfunc_COM_OPEN DLLfunc_Serial_SetHandshake DLLfunc_Eth2_Setting NabrelClose; do
    grep -qx "$known" <<< "$entries" || fail "$known not found in the headers: $entries"
done
for entry in $entries; do
    page=$usr/share/man/man3/$entry.3.gz
    [ -f "$page" ] || fail "no manual page for $entry ($page)"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" > "$scratch/page.txt" 2> "$scratch/page.err" ||
        fail "man -l $page"
    [ ! -s "$scratch/page.err" ] || fail "man -l $page: $(cat "$scratch/page.err")"
    sed -n '/^NAME/,/^[A-Z]/p' "$scratch/page.txt" | grep -qw "$entry" ||
        fail "$page does not name $entry: $(head -5 "$scratch/page.txt")"
done

pkgconfig=$(dirname "$(find "$usr" -name printer-setup-task-kit.pc)")
export PKG_CONFIG_PATH=$pkgconfig
libdir=$(dirname "$pkgconfig")

# The README's serial caller, as it stands, against the installed files.
# shellcheck disable=SC2016 # backquotes to match, not to run
sed -n '/^```c$/,/^```$/p' "$doc/README.md" | sed '1d;$d' > "$scratch/status.c"
[ -s "$scratch/status.c" ] || fail "no C example in $doc/README.md"
# shellcheck disable=SC2046 # pkg-config prints one flag per word
cc -Wall -Wextra -Werror "$scratch/status.c" $(pkg-config --cflags --libs brandel) -o "$scratch/status" ||
    fail "the README's serial caller does not build against the installed files"

# The task kit's flags are enough for Debian's compilers, whose default C++ predates string_view.
cflags=$(pkg-config --cflags printer-setup-task-kit)
for compiler in c++ clang++; do
    # shellcheck disable=SC2086 # the flags are words
    "$compiler" -shared -fPIC $cflags "$doc/examples/task-library/ExampleTask.cpp" -o "$scratch/libHarnel.so" ||
        fail "$compiler $cflags does not build the example task library"
    nm -D --defined-only "$scratch/libHarnel.so" | grep -qw TaskModuleEntry ||
        fail "$compiler: the example exports no TaskModuleEntry"
done

# Loading libLomex by the name the documents give works with the library packages alone.
cat > "$scratch/load.c" << 'CODE'
#include <dlfcn.h>
#include <stdio.h>
int main(int argc, char **argv)
{
    void *lomex = dlopen(argv[argc - 1], RTLD_NOW);
    if (lomex == NULL || dlsym(lomex, "DLLfunc_Eth2_Setting") == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    return 0;
}
CODE
cc "$scratch/load.c" -o "$scratch/load" -ldl
runtime_libdir=$scratch/runtime/${libdir#"$usr"/}
LD_LIBRARY_PATH=$runtime_libdir "$scratch/load" libLomex.so.1 ||
    fail "libLomex.so.1 does not load from the library packages' files alone"
if LD_LIBRARY_PATH=$runtime_libdir "$scratch/load" libLomex.so 2> /dev/null; then
    fail "libLomex.so loads without the -dev files: the check above proves nothing"
fi
for file in "$doc/README.md" "$source/README.md" "$source"/include/*.h "$source"/examples/task-library/*; do
    if grep -n 'dlopen("libLomex\.so"' "$file"; then
        fail "$file loads libLomex.so, which only the -dev package installs"
    fi
done
echo "dev documents: ok"
