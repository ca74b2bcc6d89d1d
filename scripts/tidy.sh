#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the checked-in .clang-tidy over every C++ file the build compiles
# (its compile_commands.json: BUILD_DIR, ./build by default), in parallel; any finding
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
if ! command -v run-clang-tidy >/dev/null; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang-tidy >/dev/null
fi
[ -f "$BUILD_DIR/compile_commands.json" ] || bash scripts/setup.sh -DQUILLET_BUILD_FUZZ=ON >/dev/null
# The sources of the tree only, not the build's generated files (moc).
run-clang-tidy -p "$BUILD_DIR" -j "$(nproc 2>/dev/null || echo 2)" -quiet \
    "$PWD/(src|fuzz|bench|tests)/" >"$BUILD_DIR/clang-tidy.log" 2>&1 || true
if grep -E ': (warning|error):' "$BUILD_DIR/clang-tidy.log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u | grep .; then
    echo "clang-tidy: findings above (the whole log in $BUILD_DIR/clang-tidy.log)"
    exit 1
fi
echo "clang-tidy: clean"
