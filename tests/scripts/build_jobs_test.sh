#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The build's job count: one per 2 GB available, between one and the cores, or BUILD_JOBS.
set -uo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/build_jobs.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failed=0

# cores, MemAvailable in kB ("" leaves the line out, "-" the file), BUILD_JOBS, expected
while read -r cores available jobs expected; do
    [ "$available" = '""' ] && available=""
    [ "$jobs" = '""' ] && jobs=""
    meminfo="$tmp/meminfo"
    rm -f "$meminfo"
    if [ "$available" != "-" ]; then
        printf 'MemTotal:       99999999 kB\nMemFree:        99999999 kB\n' >"$meminfo"
        [ -n "$available" ] && printf 'MemAvailable:   %s kB\n' "$available" >>"$meminfo"
    fi
    got="$(OMP_NUM_THREADS=$cores QUILLET_MEMINFO="$meminfo" BUILD_JOBS="$jobs" \
        bash "$script" 2>"$tmp/err")"
    status=$?
    if [ "$expected" = "error" ]; then
        if [ $status -eq 0 ] || ! grep -q "BUILD_JOBS must be" "$tmp/err"; then
            echo "cores $cores, BUILD_JOBS '$jobs': wanted an error, got '$got' ($status)"
            failed=1
        fi
    elif [ $status -ne 0 ] || [ "$got" != "$expected" ]; then
        echo "cores $cores, $available kB, BUILD_JOBS '$jobs': wanted $expected, got '$got' ($status)"
        cat "$tmp/err"
        failed=1
    fi
done <<'CASES'
15 16585136 "" 7
15 67108864 "" 15
15 4194303  "" 1
15 1048576  "" 1
1  16585136 "" 1
15 ""       "" 15
15 -        "" 15
15 1048576  3  3
15 1048576  0  error
15 1048576  -j error
15 1048576  99999 error
CASES
exit $failed
