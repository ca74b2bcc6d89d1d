#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints how many compile jobs a build runs: BUILD_JOBS when set, else one job per 2 GB of
# available memory, at least one and at most one per core. One compiler of the GUI's
# tests takes about 0.8 GB at its peak (RelWithDebInfo), so a job per core on a machine
# with many cores and little memory, or shared with other builds, runs out of memory.
set -euo pipefail

if [ -n "${BUILD_JOBS:-}" ]; then
    if [[ "$BUILD_JOBS" =~ ^[1-9][0-9]{0,3}$ ]]; then
        echo "$BUILD_JOBS"
        exit 0
    fi
    echo "BUILD_JOBS must be a number of jobs from 1 to 9999, not \"$BUILD_JOBS\"." >&2
    exit 1
fi

jobs="$(nproc 2>/dev/null || echo 2)"
# MemAvailable counts what the page cache can give back; without it (not Linux, or an
# old kernel) the cores alone decide.
# QUILLET_MEMINFO names another file in its format (the tests).
meminfo="${QUILLET_MEMINFO:-/proc/meminfo}"
available_kb="$(awk '$1 == "MemAvailable:" { print $2; exit }' "$meminfo" 2>/dev/null || true)"
if [[ "$available_kb" =~ ^[0-9]+$ ]]; then
    by_memory=$((available_kb / (2 * 1024 * 1024)))
    ((by_memory >= 1)) || by_memory=1
    ((by_memory >= jobs)) || jobs=$by_memory
fi
echo "$jobs"
