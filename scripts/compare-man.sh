#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares `quillet-print --shown 'man:NAME(1)'` with `MANWIDTH=80 man 1 NAME | col -bx`
# for every section-1 page in /usr/share/man/man1 (or the folder given), and prints the
# pages that differ and a count. Usage: compare-man.sh [QUILLET_PRINT] [FOLDER]
set -uo pipefail
cd "$(dirname "$0")/.."
print="${1:-build/src/cli/quillet-print}"
folder="${2:-/usr/share/man/man1}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
compare() {
    local name="$1" print="$2" out="$3"
    local a b
    a="$("$print" --shown "man:$name(1)" 2>&1)"
    b="$(MANWIDTH=80 man 1 "$name" 2>&1 | col -bx)"
    if [ "$a" = "$b" ]; then echo same >"$out/$name.same"; else echo "$name" >"$out/$name.diff"; fi
}
export -f compare
find "$folder" -maxdepth 1 \( -type f -o -type l \) -name '*.1*' -printf '%f\n' |
    sed -E 's/\.1[a-z]*(\.(gz|xz|bz2|zst))?$//' | sort -u |
    xargs -P "$(nproc)" -I{} bash -c 'compare "$1" "$2" "$3"' _ {} "$print" "$out"
same=$(find "$out" -name '*.same' | wc -l)
diff=$(find "$out" -name '*.diff' | wc -l)
find "$out" -name '*.diff' -exec cat {} + | sort
echo "$same identical, $diff different"
[ "$diff" -eq 0 ]
