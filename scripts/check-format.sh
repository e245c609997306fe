#!/bin/sh
# Fails when a tracked C or C++ file differs from what clang-format makes of it;
# `scripts/check-format.sh --fix` rewrites them instead.
set -eu
cd "$(dirname "$0")/.."

files=$(git ls-files '*.c' '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    # shellcheck disable=SC2086
    clang-format -i $files
    exit 0
fi
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
echo "check-format: $(echo "$files" | wc -l) files as clang-format writes them"
