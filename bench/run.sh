#!/usr/bin/env bash
# Runs the benchmarks and prints one table: the engine's figures from Google Benchmark,
# then the whole-process time of quillet-print beside GNU info on the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${RUNS:-20}"
bash scripts/setup.sh >/dev/null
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
    for entry in "$@"; do
        local name=${entry%%	*} label=${entry#*	}
        local t; t=$(awk -v n="$name" '$1 == n {print $2 " " $3}' <<<"$out")
        row "$label" "${t:-n/a}"
    done
}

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
bench_rows view_bench \
    $'BM_GenIndex3000Nodes\tGenIndex, 3000 nodes (real list)' \
    $'BM_GenTree3000Nodes\tGenTree, 3000 nodes (real tree)' \
    $'BM_ShowNodeWith5000Links\tshow a node with 5000 links (real view)' \
    $'BM_ShowLargestInstalledIndex\tshow coreutils Concept index (2723 entries)' \
    $'BM_ShowLongLine/10485760/iterations:1\tshow a 10 MB node of one line (real view)' \
    $'BM_ShowLongLineOfFF/1048576/iterations:1\tshow a 1 MB line of bytes 0xFF (real view)' \
    $'BM_ShowLargeNode/5242880/0/iterations:1\tshow a 5 MB node of 80-column lines (real view)' \
    $'BM_ShowLargeNode/20971520/0/iterations:1\tshow a 20 MB node (first part, real view)' \
    $'BM_ShowLargeNode/104857600/0/iterations:1\tshow a 100 MB node (first part, real view)'

# Whole processes: quillet-print FILE NODE against info -f FILE -n NODE -o -.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$B/make_document" "$work" big.info 20 3000 1 >/dev/null
mkdir -p "$work/gz" && cp "$work"/big.info* "$work/gz/" && gzip -q "$work"/gz/big.info*
mean_ms() {  # runs a command RUNS times; prints the mean wall time in ms
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < RUNS; i++)); do "$@" >/dev/null 2>&1 || true; done
    end=$(date +%s%N)
    awk -v t=$((end - start)) -v n="$RUNS" 'BEGIN { printf "%.2f", t / n / 1e6 }'
}
echo
echo "| process: quillet-print vs info -o -            | quillet ms |  info ms |  ratio |"
echo "|------------------------------------------------|------------|----------|--------|"
compare() {
    local label=$1 file=$2 node=$3 q i
    q=$(mean_ms build/src/cli/quillet-print "$file" "$node")
    i=$(mean_ms info -f "$file" -n "$node" -o -)
    printf '| %-46s | %10s | %8s | %6s |\n' "$label" "$q" "$i" "$(awk -v a="$q" -v b="$i" 'BEGIN { printf "%.2f", a / b }')"
}
compare "texinfo.info.gz, Top" /usr/share/info/texinfo.info.gz "Top"
compare "texinfo.info.gz, last node" /usr/share/info/texinfo.info.gz "General Index"
compare "coreutils.info.gz, Concept index" /usr/share/info/coreutils.info.gz "Concept index"
compare "20 MB split, first node" "$work/big.info" "Node 0"
compare "20 MB split, last node" "$work/big.info" "Node 2999"
compare "20 MB split gzipped, first node" "$work/gz/big.info.gz" "Node 0"
compare "20 MB split gzipped, last node" "$work/gz/big.info.gz" "Node 2999"
