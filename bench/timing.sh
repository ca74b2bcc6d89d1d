# SPDX-License-Identifier: GPL-3.0-or-later
# Paired timing of two commands, shared by the benchmark scripts (sourced; RUNS runs).

# Untimed runs of both sides first (WARMUP each, 5 unless set), as a benchmark tool
# warms up: the first read of a file just written measures the disk, and on a virtual
# machine that gives freed memory back to its host, the first runs after another program
# took and freed much memory pay for fresh memory again (the 20 MB document's first node
# right after it was made: 1.94 over the first eleven pairs, 1.01 over the next).
warm_up() {  # command A, "--", command B
    local a=() b=()
    while [ "$1" != "--" ]; do a+=("$1"); shift; done
    shift; b=("$@")
    for ((w = 0; w < ${WARMUP:-5}; w++)); do
        "${a[@]}" >/dev/null 2>&1 || true
        "${b[@]}" >/dev/null 2>&1 || true
    done
}
# Paired runs, the two commands alternating, medians (the clock is read without a
# process of its own, so both sides are timed alike).
paired_ms() {  # command A, "--", command B: prints "A B" medians in ms
    local a=() b=() ta=() tb=() s
    while [ "$1" != "--" ]; do a+=("$1"); shift; done
    shift; b=("$@")
    warm_up "${a[@]}" -- "${b[@]}"
    for ((i = 0; i < RUNS; i++)); do
        if ((i % 2)); then
            s=${EPOCHREALTIME//[.,]/}; "${b[@]}" >/dev/null 2>&1 || true; tb+=($((${EPOCHREALTIME//[.,]/} - s)))
        fi
        s=${EPOCHREALTIME//[.,]/}; "${a[@]}" >/dev/null 2>&1 || true; ta+=($((${EPOCHREALTIME//[.,]/} - s)))
        if ((i % 2 == 0)); then
            s=${EPOCHREALTIME//[.,]/}; "${b[@]}" >/dev/null 2>&1 || true; tb+=($((${EPOCHREALTIME//[.,]/} - s)))
        fi
    done
    local m=()
    for v in "${ta[*]}" "${tb[*]}"; do
        m+=("$(tr ' ' '\n' <<<"$v" | sort -n | awk '{v[NR] = $1} END { printf "%.2f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1e3 }')")
    done
    echo "${m[0]} ${m[1]}"
}
# The same with the clock read by date, and the second command in the C locale (grep).
median_pair_ms() {  # command A, "--", command B: prints "A B" medians in ms
    local a=() b=() ta=() tb=() s e
    while [ "$1" != "--" ]; do a+=("$1"); shift; done
    shift; b=("$@")
    warm_up "${a[@]}" -- "${b[@]}"
    for ((i = 0; i < RUNS; i++)); do
        s=$(date +%s%N); "${a[@]}" >/dev/null 2>&1 || true; e=$(date +%s%N); ta+=($((e - s)))
        s=$(date +%s%N); LC_ALL=C "${b[@]}" >/dev/null 2>&1 || true; e=$(date +%s%N); tb+=($((e - s)))
    done
    local ma mb
    ma=$(printf '%s\n' "${ta[@]}" | sort -n | awk '{v[NR] = $1} END { printf "%.2f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1e6 }')
    mb=$(printf '%s\n' "${tb[@]}" | sort -n | awk '{v[NR] = $1} END { printf "%.2f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1e6 }')
    echo "$ma $mb"
}
