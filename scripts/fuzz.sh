#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a fixed
# time (FUZZ_SECONDS, default 30) from its seeds; a crash or a failed check ends
# it with an error and leaves the input that caused it beside the target.
set -eu
cd "$(dirname "$0")/.."
source_dir=$(pwd)

./scripts/install-deps.sh
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
# shellcheck disable=SC2086
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DBUILD_FUZZERS=ON ${CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" --target fuzz_targets

cd "$BUILD_DIR/tests/fuzz"
# Leaks of system libraries at exit, as the tests see them (see tests/lsan.supp).
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for target in fuzz_*; do
    [ -x "$target" ] || continue
    mkdir -p "corpus-$target"
    echo "fuzz: $target for ${FUZZ_SECONDS:-30} s"
    if ! "./$target" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=1 \
        "corpus-$target" "$source_dir/tests/fuzz/seeds/$target" >"$target.log" 2>&1; then
        cat "$target.log"
        echo "fuzz: $target failed (log: $(pwd)/$target.log)" >&2
        exit 1
    fi
    grep -E "stat::number_of_executed_units|Done" "$target.log" || true
done
