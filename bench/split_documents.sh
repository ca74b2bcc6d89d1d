#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Split documents as whole processes beside GNU info and grep, paired runs, medians:
# generated split documents of 20, 100 and 400 MB and the large split manuals of
# Debian's doc packages (gzipped as shipped, and as plain copies) at their first and last
# node, with the peak resident memory of each side; then a rare word's find against
# grep -c -i over the same bytes. Run by bench/run.sh, or alone from the checkout:
#   bash bench/split_documents.sh [WORK]
# QUILLET_PRINT (default build/src/cli/quillet-print), B (build/bench), RUNS (20), RARE
# (obsolescent) and DOC_PACKAGES (guile-3.0-doc octave-doc r-doc-info) may be set. The
# packages are fetched with apt-get download and unpacked with dpkg-deb -x, never
# installed; without the network they are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${RUNS:-20}"
B="${B:-build/bench}"
QP="${QUILLET_PRINT:-build/src/cli/quillet-print}"
RARE="${RARE:-obsolescent}"
DOC_PACKAGES="${DOC_PACKAGES:-guile-3.0-doc octave-doc r-doc-info}"
work="${1:-}"
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
source bench/timing.sh
source bench/generated_split.sh

peak_kb() {  # the largest resident memory of three runs of a command, in kB
    local best=0 kb
    for _ in 1 2 3; do
        /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1 || true
        kb=$(tail -1 "$work/peak")
        [ "${kb:-0}" -gt "$best" ] && best=$kb
    done
    echo "$best"
}
row() {  # label, quillet ms, info ms, quillet kB, info kB
    printf '| %-44s | %10s | %8s | %6s | %8s | %8s |\n' "$1" "$2" "$3" \
        "$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v k="$4" 'BEGIN { printf "%.1f", k / 1024 }')" "$(awk -v k="$5" 'BEGIN { printf "%.1f", k / 1024 }')"
}
node_row() {  # label, file, node
    local q i
    read -r q i < <(paired_ms "$QP" "$2" "$3" -- info -f "$2" -n "$3" -o -)
    row "$1" "$q" "$i" "$(peak_kb "$QP" "$2" "$3")" "$(peak_kb info -f "$2" -n "$3" -o -)"
}
last_node() { "$QP" --nodes "$1" 2>/dev/null | tail -1 | cut -f2; }

echo
echo "| split document: quillet-print vs info -o -   | quillet ms |  info ms |  ratio | quillet MB |  info MB |"
echo "|----------------------------------------------|------------|----------|--------|----------|----------|"
for size in 20 100 400; do
    dir="$work/gen$size"
    generated_split "$dir" "$size"
    sync
    node_row "$size MB split, first node" "$dir/split.info" "Node 0"
    node_row "$size MB split, last node" "$dir/split.info" "$(last_node "$dir/split.info")"
done

# The doc packages' split manuals: a main file beside sub-files NAME-1 ...
debs="$work/debs"
mkdir -p "$debs" "$work/pkg" "$work/pkgplain"
for p in $DOC_PACKAGES; do
    [ -d "$work/pkg/$p" ] && continue
    (cd "$debs" && { ls "${p}"_*.deb >/dev/null 2>&1 || apt-get download -q "$p" >/dev/null 2>&1; }) || {
        echo "($p could not be fetched)"
        continue
    }
    dpkg-deb -x "$debs/${p}"_*.deb "$work/pkg/$p.tmp" && mv "$work/pkg/$p.tmp" "$work/pkg/$p"
done
manuals=()
while read -r f; do
    main=${f%-1.gz}; main=${main%-1}
    for m in "$main.gz" "$main"; do
        [ -f "$m" ] && manuals+=("$m") && break
    done
done < <(find "$work"/pkg/*/usr/share/info \( -name '*-1' -o -name '*-1.gz' \) 2>/dev/null | sort)
for m in "${manuals[@]}"; do
    base=$(basename "${m%.gz}")
    plain="$work/pkgplain/$base"
    if [ ! -f "$plain" ]; then
        for part in "${m%.gz}" "${m%.gz}"-[0-9]*; do
            for p in "$part" "$part.gz"; do
                [ -f "$p" ] && zcat -f "$p" >"$work/pkgplain/$(basename "${p%.gz}")" && break
            done
        done
    fi
    sync
    last=$(last_node "$m")
    node_row "$(basename "$m"), Top" "$m" Top
    node_row "$(basename "$m"), last node" "$m" "$last"
    node_row "$base (plain), Top" "$plain" Top
    node_row "$base (plain), last node" "$plain" "$last"
done

echo
printf '| %-44s | quillet ms |  grep ms |  ratio |\n' "--find vs grep -c -i, \"$RARE\""
echo "|----------------------------------------------|------------|----------|--------|"
find_row() {  # label, document, then the files grep reads
    local label=$1 doc=$2 q g; shift 2
    read -r q g < <(median_pair_ms "$QP" --find "$RARE" "$doc" -- grep -c -i "$RARE" "$@")
    printf '| %-44s | %10s | %8s | %6s |\n' "$label" "$q" "$g" "$(awk -v a="$q" -v b="$g" 'BEGIN { printf "%.2f", a / b }')"
}
for size in 20 100 400; do
    find_row "$size MB split" "$work/gen$size/split.info" "$work/gen$size"/split.info*
done
for m in "${manuals[@]}"; do
    base=$(basename "${m%.gz}")
    find_row "$base (plain)" "$work/pkgplain/$base" "$work/pkgplain/$base" "$work/pkgplain/$base"-[0-9]*
done
