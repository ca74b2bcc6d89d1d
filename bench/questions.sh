#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How well the library answers the everyday questions of bench/questions.tsv: for each
# question `quillet-print --search` is run over the Info path and the rank of the first
# right node is taken. Prints top-1, top-3, top-10 and the mean reciprocal rank; with
# VERBOSE=1 also each question's rank (0: not in the 50 results).
#   bash bench/questions.sh [QUILLET_PRINT] [QUESTIONS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
print=${1:-$here/../build/src/cli/quillet-print}
questions=${2:-$here/questions.tsv}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CACHE_HOME=$work/cache
db=$work/library.sqlite
"$print" --search "warm up the index" --db "$db" >/dev/null 2>&1 || true
n=0 top1=0 top3=0 top10=0
mrr=0
while IFS=$'\t' read -r query answers; do
    [[ -z $query || $query == \#* ]] && continue
    n=$((n + 1))
    rank=$("$print" --search "$query" --db "$db" 2>/dev/null |
        awk -F'\t' -v answers="$answers" '
            BEGIN { k = split(answers, a, "\t"); for (i = 1; i <= k; ++i) right[a[i]] = 1 }
            { key = "(" $1 ")" $2; if (!(key in seen)) { seen[key] = 1; ++r; if (key in right) { print r; exit } } }
            END { }' || true)
    rank=${rank:-0}
    [[ ${VERBOSE:-0} == 1 ]] && printf '%3d  %s\n' "$rank" "$query"
    if ((rank > 0)); then
        ((rank <= 1)) && top1=$((top1 + 1))
        ((rank <= 3)) && top3=$((top3 + 1))
        ((rank <= 10)) && top10=$((top10 + 1))
        mrr=$(awk -v m="$mrr" -v r="$rank" 'BEGIN { printf "%.6f", m + 1 / r }')
    fi
done <"$questions"
awk -v n="$n" -v t1="$top1" -v t3="$top3" -v t10="$top10" -v m="$mrr" 'BEGIN {
    printf "questions %d  top-1 %.1f%%  top-3 %.1f%%  top-10 %.1f%%  MRR %.3f\n",
        n, 100 * t1 / n, 100 * t3 / n, 100 * t10 / n, m / n }'
