#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the benchmarks and prints their tables: the whole-process time of quillet-print
# beside GNU info, grep and a bare Qt window on the same files, then the engine's own
# figures from Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${RUNS:-20}"
# quillet-print linked statically: a shared build spends its lead over info on small
# manuals mapping libraries (tests/data/sample.info: 5.2 ms shared, 1.8 ms static, info 3.9).
bash scripts/setup.sh -DQUILLET_STATIC_DEPS=ON >/dev/null
if ! command -v info >/dev/null; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends info >/dev/null
fi
B=build/bench
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

row() { printf '| %-52s | %14s |\n' "$1" "$2"; }
bench_rows() {  # benchmark binary, then lines "BM_name<TAB>label"
    local bin=$1; shift
    local out; out=$("$B/$bin" --benchmark_min_time=0.2 2>/dev/null)
    BENCH_OUT=$out
    for entry in "$@"; do
        local name=${entry%%	*} label=${entry#*	}
        local t; t=$(awk -v n="$name" '$1 == n {print $2 " " $3}' <<<"$out")
        row "$label" "${t:-n/a}"
    done
}

# Whole processes: quillet-print FILE NODE against info -f FILE -n NODE -o -.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$B/make_document" "$work" big.info 20 3000 1 >/dev/null
mkdir -p "$work/gz" && cp "$work"/big.info* "$work/gz/" && gzip -q "$work"/gz/big.info*
links_node() {  # file, awk line for entry i: one node of 4 MB of such lines
    printf 'x\n\037\nFile: links,  Node: Top,  Up: (dir)\n\n* Menu:\n\n' >"$1"
    awk -v limit=$((4 << 20)) "BEGIN { for (i = 0; n < limit; i++) { l = $2; n += length(l) + 1; print l } }" >>"$1"
}
links_node "$work/menu.info" '"* Entry " i ": Target " i ".  About it."'
links_node "$work/colonless.info" '"* entry " i " without a colon"'
links_node "$work/notes.info" '"See *note entry " i " and more"'
# The generated files go to the disk before anything is timed.
sync
mean_ms() {  # runs a command RUNS times; prints the mean wall time in ms
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < RUNS; i++)); do "$@" >/dev/null 2>&1 || true; done
    end=$(date +%s%N)
    awk -v t=$((end - start)) -v n="$RUNS" 'BEGIN { printf "%.2f", t / n / 1e6 }'
}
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
ratios="$work/load-ratios"
: >"$ratios"
compare() {  # label, file, node[, group for the summary]
    local label=$1 file=$2 node=$3 q i r
    read -r q i < <(paired_ms "${QUILLET_PRINT:-build/src/cli/quillet-print}" "$file" "$node" -- info -f "$file" -n "$node" -o -)
    r=$(awk -v a="$q" -v b="$i" 'BEGIN { printf "%.2f", a / b }')
    [ -n "${4:-}" ] && echo "$4 $r $label" >>"$ratios"
    printf '| %-46s | %10s | %8s | %6s |\n' "$label" "$q" "$i" "$r"
}
mean_ms1() {  # one run of a command: its wall time in ms
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    awk -v t=$((end - start)) 'BEGIN { printf "%.2f", t / 1e6 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
instructions() {  # millions of instructions a command executes, by callgrind
    local out; out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" 2>&1 >/dev/null | awk '/refs:/ { gsub(",", "", $NF); printf "%.1f", $NF / 1e6 }'
    rm -f "$out"
}
echo
echo "| process: quillet-print vs info -o -            | quillet ms |  info ms |  ratio |"
echo "|------------------------------------------------|------------|----------|--------|"
compare "20 MB split, first node" "$work/big.info" "Node 0"
compare "20 MB split, last node" "$work/big.info" "Node 2999"
compare "20 MB split gzipped, first node" "$work/gz/big.info.gz" "Node 0"
compare "20 MB split gzipped, last node" "$work/gz/big.info.gz" "Node 2999"
# Every installed manual, and a plain (uncompressed) copy of it, at Top and at its last node.
mkdir -p "$work/manuals"
for f in /usr/share/info/*.info*; do
    case "$f" in *.gz) gzip -dc "$f" >"$work/manuals/$(basename "${f%.gz}")" ;; *) cp "$f" "$work/manuals/" ;; esac
done
for f in /usr/share/info/*.info /usr/share/info/*.info.gz "$work"/manuals/*.info; do
    [ -f "$f" ] || continue
    base=$(basename "$f")
    group=installed
    case "$f" in "$work"/*) group=plain; base="$base (plain)" ;; esac
    last=$(build/src/cli/quillet-print --nodes "$f" 2>/dev/null | tail -1 | cut -f2)
    compare "$base, Top" "$f" Top "$group"
    [ -n "$last" ] && [ "$last" != Top ] && compare "$base, last node" "$f" "$last" "$group"
done
for group in installed plain; do
    grep "^$group " "$ratios" | sort -k2,2n >"$ratios.sorted" || continue
    n=$(wc -l <"$ratios.sorted")
    median=$(cut -d' ' -f2 "$ratios.sorted" | awk -v n="$n" '{v[NR] = $1} END { printf "%.2f", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }')
    read -r _ worst label < <(tail -1 "$ratios.sorted")
    printf '| %-46s | %10s | %8s | %6s |\n' "$group, median of $n" "" "" "$median"
    printf '| %-46s | %10s | %8s | %6s |\n' "$group, worst: ${label:0:28}" "" "" "$worst"
done

# Whole processes: quillet-print --find WORD against grep -c -i WORD on the same
# decompressed bytes (every file of the document), for a word that is rare in all of
# them. grep runs in the C locale, whose case folding (ASCII letters) is the search's own.
# Paired runs, alternating the two, medians.
RARE="${RARE:-obsolescent}"
QP="${QUILLET_PRINT:-build/src/cli/quillet-print}"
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
compare_grep() {  # label, document to open, then the files grep reads
    local label=$1 doc=$2 q g; shift 2
    read -r q g < <(median_pair_ms "$QP" --find "$RARE" "$doc" -- grep -c -i "$RARE" "$@")
    printf '| %-46s | %10s | %8s | %6s |\n' "$label" "$q" "$g" "$(awk -v a="$q" -v b="$g" 'BEGIN { printf "%.2f", a / b }')"
}
mkdir -p "$work/one" && "$B/make_document" "$work/one" big.info 20 3000 >/dev/null && sync
# The largest installed manuals by inflated size, each inflated into plain files.
mkdir -p "$work/plain"
largest=$(for f in /usr/share/info/*.info.gz /usr/share/info/*.info; do
              [ -f "$f" ] || continue
              base=$(basename "$f" .gz)
              echo "$(zcat -f "/usr/share/info/$base"* | wc -c) $base"
          done | sort -rn | head -3 | cut -d' ' -f2)
echo
printf '| %-46s | quillet ms |  grep ms |  ratio |\n' "process: --find vs grep -c -i, \"$RARE\""
echo "|------------------------------------------------|------------|----------|--------|"
compare_grep "20 MB split (22 files)" "$work/big.info" "$work"/big.info "$work"/big.info-*
compare_grep "20 MB in one file" "$work/one/big.info" "$work/one/big.info"
for base in $largest; do
    parts=()
    for p in /usr/share/info/"$base" /usr/share/info/"$base".gz /usr/share/info/"$base"-[0-9]*; do
        [ -f "$p" ] || continue
        out="$work/plain/$(basename "$p" .gz)"
        zcat -f "$p" >"$out"
        parts+=("$out")
    done
    sync
    compare_grep "$base (inflated, ${#parts[@]} files)" "$work/plain/$base" "${parts[@]}"
done

# The window: a whole start to the first painted node against a bare QTextEdit window
# showing the same text.
if [ -x "$B/gui_start" ] && [ -f /usr/share/info/coreutils.info.gz ]; then
    build/src/cli/quillet-print /usr/share/info/coreutils.info.gz Top >"$work/top.txt"
    # The bare window takes the size of Quillet's first window on this screen.
    "$B/gui_start" /usr/share/info/coreutils.info.gz Top "$work/window-size" >/dev/null 2>&1 || true
    read -r ww wh <"$work/window-size" 2>/dev/null || { ww=640; wh=480; }
    echo
    echo "(both windows ${ww}x${wh})"
    echo "| window start to the first painted node         | quillet ms |  bare ms |  ratio |"
    echo "|------------------------------------------------|------------|----------|--------|"
    # Paired runs, one of each in turn, so that a change of the machine's load falls on
    # both; the medians are compared.
    gq=(); gb=()
    warm_up "$B/gui_start" /usr/share/info/coreutils.info.gz Top -- "$B/bare_start" "$work/top.txt" "$ww" "$wh"
    for ((i = 0; i < RUNS; i++)); do
        gq+=("$(mean_ms1 "$B/gui_start" /usr/share/info/coreutils.info.gz Top)")
        gb+=("$(mean_ms1 "$B/bare_start" "$work/top.txt" "$ww" "$wh")")
    done
    q=$(median "${gq[@]}"); b=$(median "${gb[@]}")
    printf '| %-46s | %10s | %8s | %6s |\n' "coreutils.info.gz, Top (median of pairs)" "$q" "$b" "$(awk -v a="$q" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
    # The start with no argument bringing back a kept session of five documents: only
    # the front one is read before the first paint.
    sq=(); sb=()
    for ((i = 0; i < RUNS; i++)); do
        sq+=("$(mean_ms1 "$B/gui_start" --session 5 /usr/share/info/coreutils.info.gz Top)")
        sb+=("$(mean_ms1 "$B/bare_start" "$work/top.txt" "$ww" "$wh")")
    done
    q=$(median "${sq[@]}"); b=$(median "${sb[@]}")
    printf '| %-46s | %10s | %8s | %6s |\n' "the same, a session of 5 tabs restored" "$q" "$b" "$(awk -v a="$q" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
    # Instructions, which the load does not change (callgrind counts every thread).
    if command -v valgrind >/dev/null; then
        iq=$(instructions "$B/gui_start" /usr/share/info/coreutils.info.gz Top)
        ib=$(instructions "$B/bare_start" "$work/top.txt" "$ww" "$wh")
        printf '| %-46s | %10s | %8s | %6s |\n' "the same, million instructions (callgrind)" "$iq" "$ib" "$(awk -v a="$iq" -v b="$ib" 'BEGIN { printf "%.2f", a / b }')"
    fi
fi
# Link marking as a whole process: quillet-print --links against info showing the node.
compare_links() {
    local label=$1 file=$2 q i
    q=$(mean_ms build/src/cli/quillet-print --links "$file" Top)
    i=$(mean_ms info -f "$file" -n Top -o -)
    printf '| %-46s | %10s | %8s | %6s |\n' "$label" "$q" "$i" "$(awk -v a="$q" -v b="$i" 'BEGIN { printf "%.2f", a / b }')"
}
compare_links "--links, 4 MB node of menu entries" "$work/menu.info"
compare_links "--links, 4 MB node of menu lines, no colon" "$work/colonless.info"
compare_links "--links, 4 MB node of \"*note\", no colon" "$work/notes.info"

# The engine's own benchmarks come after the comparisons of whole processes: they take
# and free hundreds of megabytes (the library's index a gigabyte of generated manuals),
# and on a virtual machine that gives freed memory back to its host, the programs run
# right after that pay for fresh memory again (the 20 MB document's first node: 1.87 in
# the first eleven pairs after the library's benchmarks, 0.98 a few seconds later).
echo
echo "| measure                                              |           time |"
echo "|------------------------------------------------------|----------------|"
bench_rows loader_bench \
    $'BM_Load20MbPlain\tload a generated 20 MB document' \
    $'BM_Load20MbSplit\tload a generated 20 MB split document' \
    $'BM_OpenTop_Texinfo\topen texinfo.info.gz (largest split) at Top' \
    $'BM_OpenLastNode_Texinfo\topen texinfo.info.gz at its last node' \
    $'BM_OpenTop_20MbSplit\topen the 20 MB split document at its first node' \
    $'BM_OpenLastNode_20MbSplit\topen the 20 MB split document at its last node'
bench_rows search_bench \
    $'BM_Search20MbSplit_OneLetter\tword search "e", 20 MB split' \
    $'BM_Search20MbSplit_FiveLetters\tword search "files", 20 MB split' \
    $'BM_SearchTexinfoManual_OneLetter\tword search "e", texinfo manual' \
    $'BM_SearchCoreutilsManual_OneLetter\tword search "e", coreutils manual' \
    $'BM_UpdateFound20MbSplit_OneLetter\tnode list for all words of "e", 20 MB split'
bench_rows link_bench \
    $'BM_MarkLinks_MenuEntries/4\tmark links, 4 MB of menu entries' \
    $'BM_MarkLinks_MenuLinesWithoutColon/4\tmark links, 4 MB of menu lines without colon' \
    $'BM_MarkLinks_NotesWithoutColon/4\tmark links, 4 MB of "*note" without colon' \
    $'BM_MarkLinks_TargetsToTheEnd/4\tmark links, 4 MB of entries whose targets run on' \
    $'BM_Reference_CountStars/4\treference: count the stars of 4 MB'
bench_rows view_bench \
    $'BM_GenIndex3000Nodes\tGenIndex, 3000 nodes (real list)' \
    $'BM_GenTree3000Nodes\tGenTree, 3000 nodes (real tree)' \
    $'BM_ShowNodeWith5000Links\tshow a node with 5000 links (real view)' \
    $'BM_ShowLargestInstalledIndex\tshow coreutils Concept index (2723 entries)' \
    $'BM_BareShowLargestInstalledIndex\tthe same text and marks in a bare QTextEdit' \
    $'BM_ShowLongLine/10485760/iterations:1\tshow a 10 MB node of one line (real view)' \
    $'BM_ShowLongLineOfFF/1048576/iterations:1\tshow a 1 MB line of bytes 0xFF (real view)' \
    $'BM_ShowLargeNode/5242880/0/iterations:1\tshow a 5 MB node of 80-column lines (real view)' \
    $'BM_ShowLargeNode/20971520/0/iterations:1\tshow a 20 MB node (first part, real view)' \
    $'BM_ShowLargeNode/104857600/0/iterations:1\tshow a 100 MB node (first part, real view)'
# Both show the node and let the view paint what is in sight (the rest is laid out later).
ratio_of() {  # two benchmark names of the last run: the first's time over the second's
    awk -v a="$1" -v b="$2" '$1 == a {x = $2} $1 == b {y = $2} END { if (x && y) printf "%.2f", x / y; else print "n/a" }' <<<"$BENCH_OUT"
}
row "ratio: Concept index, Quillet's view / bare QTextEdit" "$(ratio_of BM_ShowLargestInstalledIndex BM_BareShowLargestInstalledIndex)"

bench_rows library_bench \
    $'BM_LibraryBuild_Installed\tlibrary: first index of /usr/share/info' \
    $'BM_LibraryUpdateUnchanged_Installed\tlibrary: update, /usr/share/info unchanged' \
    $'BM_LibraryUpdateOneChanged_Installed\tlibrary: update, one installed manual changed' \
    $'BM_LibraryQueryWord_Installed\tlibrary: query "size", installed manuals' \
    $'BM_LibraryQueryTwoWords_Installed\tlibrary: query "apparent size", installed' \
    $'BM_LibraryQueryPhrase_Installed\tlibrary: query "\"regular expression\"", installed' \
    $'BM_LibraryQueryPrefix_Installed\tlibrary: query "regex*", installed' \
    $'BM_LibraryBuild_Generated\tlibrary: first index, 50 manuals of 20 MB' \
    $'BM_LibraryUpdateUnchanged_Generated\tlibrary: update, 50 manuals unchanged' \
    $'BM_LibraryUpdateOneChanged_Generated\tlibrary: update, one of 50 manuals changed' \
    $'BM_LibraryQueryWord_Generated\tlibrary: query one word, 20 MB' \
    $'BM_LibraryQueryTwoWords_Generated\tlibrary: query two words, 20 MB' \
    $'BM_LibraryQueryPhrase_Generated\tlibrary: query a phrase, 20 MB' \
    $'BM_LibraryQueryPrefix_Generated\tlibrary: query a prefix, 20 MB'

# The library search as whole processes: quillet-print --search (index up to date, and a
# first build) against GNU info's --apropos (index entries only, every manual read each
# time) and grep over the manuals' text (uncompressed, grep's best case).
mkdir -p "$work/plain" "$work/lib"
for f in /usr/share/info/*.info*; do
    case "$f" in *.gz) gzip -dc "$f" >"$work/plain/$(basename "${f%.gz}")" ;; *) cp "$f" "$work/plain/" ;; esac
done
"$B/make_library" "$work/lib" 50 20 >/dev/null
db="$work/library.sqlite"
first_build_ms() {  # INFOPATH folder: a first index, RUNS times over
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < RUNS; i++)); do
        rm -f "$db" "$db-wal" "$db-shm"
        INFOPATH="$1" build/src/cli/quillet-print --search x --db "$db" >/dev/null 2>&1
    done
    end=$(date +%s%N)
    awk -v t=$((end - start)) -v n="$RUNS" 'BEGIN { printf "%.2f", t / n / 1e6 }'
}
echo
echo "| library search, whole processes                | quillet ms |  ref. ms |  ratio | reference"
echo "|------------------------------------------------|------------|----------|--------|----------"
library_row() {  # label, quillet ms, reference ms, reference name
    printf '| %-46s | %10s | %8s | %6s | %s\n' "$1" "$2" "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }')" "$4"
}
q=$(first_build_ms /usr/share/info)
library_row "first index of /usr/share/info" "$q" "$(mean_ms info --apropos=size)" "info --apropos=size"
q=$(first_build_ms "$work/lib")
library_row "first index, 50 manuals of 20 MB" "$q" "$(mean_ms grep -r -i -c option "$work/lib")" "grep -r -i -c option"
INFOPATH=/usr/share/info build/src/cli/quillet-print --search x --db "$db" >/dev/null 2>&1
for query in size "apparent size" regex; do
    q=$(INFOPATH=/usr/share/info mean_ms build/src/cli/quillet-print --search "$query" --db "$db")
    library_row "search \"$query\", installed manuals" "$q" "$(mean_ms info --apropos="$query")" "info --apropos"
    library_row "search \"$query\", installed manuals" "$q" "$(mean_ms grep -r -i -c "$query" "$work/plain")" "grep -r -i -c"
done
rm -f "$db" "$db-wal" "$db-shm"
INFOPATH="$work/lib" build/src/cli/quillet-print --search x --db "$db" >/dev/null 2>&1
for query in option "regex option" config; do
    q=$(INFOPATH="$work/lib" mean_ms build/src/cli/quillet-print --search "$query" --db "$db")
    library_row "search \"$query\", 50 manuals of 20 MB" "$q" "$(mean_ms grep -r -i -c "$query" "$work/lib")" "grep -r -i -c"
done
