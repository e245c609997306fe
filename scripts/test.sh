#!/bin/sh
# Builds everything and runs every test through CTest; ends with CTest's summary.
set -eu
cd "$(dirname "$0")/.."

./scripts/configure-and-build.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" ${CTEST_ARGS:-}
