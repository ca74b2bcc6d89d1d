#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up and builds Quillet with its fuzz programs (they run over their seeds as tests),
# then runs every test. Arguments go to CMake (.ci/run adds -DQUILLET_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh -DQUILLET_BUILD_FUZZ=ON "$@"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
