#!/bin/sh
# Builds the product and starts it.
set -eu
cd "$(dirname "$0")/.."

./scripts/configure-and-build.sh
BUILD_DIR="${BUILD_DIR:-build}"

echo
echo "Built into $BUILD_DIR/bin:"
if [ -n "$(ls -A "$BUILD_DIR/bin" 2>/dev/null)" ]; then
    ls -l "$BUILD_DIR/bin"
else
    echo "  (no deliverable yet)"
fi
echo "Protocol library: $BUILD_DIR/ethernet/liblomex_protocol.a"
echo "Nothing to start yet; run ./scripts/test.sh to see the protocol tested."
