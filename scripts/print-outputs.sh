#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes what quillet-print prints for every manual of a folder into one directory, so
# that two builds can be compared byte for byte (diff -r):
#   bash scripts/print-outputs.sh build/src/cli/quillet-print /tmp/before [/usr/share/info]
# For each manual: the node table, the text and the links of every node, and the word
# search for a few texts.
set -uo pipefail
bin=$1 out=$2 dir=${3:-/usr/share/info}
mkdir -p "$out"
words=(e the file zzzq)
for f in "$dir"/*; do
    base=$(basename "$f")
    case "$base" in
        *.info-[0-9]*|*.png|*.jpg|*.old) continue ;;
    esac
    [ -f "$f" ] || continue
    m="$out/$base"
    mkdir -p "$m"
    "$bin" --nodes "$f" >"$m/nodes" 2>"$m/nodes.err"; echo "$?" >>"$m/nodes.err"
    for w in "${words[@]}"; do
        "$bin" --find "$w" "$f" >"$m/find-$w" 2>&1; echo "$?" >>"$m/find-$w"
    done
    i=0
    cut -f2 "$m/nodes" | while IFS= read -r node; do
        "$bin" "$f" "$node" >"$m/text-$i" 2>&1; echo "$?" >>"$m/text-$i"
        "$bin" --links "$f" "$node" >"$m/links-$i" 2>&1; echo "$?" >>"$m/links-$i"
        i=$((i + 1))
    done
done
