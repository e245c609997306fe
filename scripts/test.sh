#!/bin/sh
# Builds everything and runs every test through CTest; ends with CTest's summary.
set -eu
cd "$(dirname "$0")/.."

./scripts/configure-and-build.sh
# In sanitizer builds: what system libraries leave behind at exit is not reported as ours.
LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" ${CTEST_ARGS:-}
