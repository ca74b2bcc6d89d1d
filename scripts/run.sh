#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up and builds the two programs (no tests, benchmarks or fuzz programs), then
# starts Quillet with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TARGETS="quillet quillet-print" bash scripts/setup.sh
exec ./build/src/app/quillet "$@"
