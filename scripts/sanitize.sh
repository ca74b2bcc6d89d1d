#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Quillet with AddressSanitizer and UndefinedBehaviorSanitizer in ./build-asan and
# runs the whole test suite there, the fuzz programs' seeds included. Arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null   # the packages, and the normal build
cmake -S . -B build-asan -DQUILLET_SANITIZE=ON -DQUILLET_BUILD_BENCH=OFF -DQUILLET_BUILD_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
build_jobs="$(bash scripts/build_jobs.sh)"  # as setup.sh: by memory, or BUILD_JOBS
cmake --build build-asan -j "$build_jobs" >/dev/null
export QT_QPA_PLATFORM=offscreen
# Leaks inside the system's Qt, fontconfig and GLib are theirs; the engine's own tests
# run with leak checking.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1"
ctest --test-dir build-asan --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
