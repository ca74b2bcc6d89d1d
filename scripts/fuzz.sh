#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded time
# (FUZZ_SECONDS, 60 by default), starting from the committed seeds. A crash, hang or
# sanitizer finding fails the run and leaves the input in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${FUZZ_SECONDS:-60}"

missing=()
for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" || true
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long){return 0;}' |
        clang++ -x c++ -fsanitize=fuzzer - -o /tmp/quillet-fuzz-probe 2>/dev/null; then
    echo "fuzz: clang with libFuzzer is not available here; skipped"
    exit 0
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUILLET_FUZZ=ON -DQUILLET_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

mkdir -p build-fuzz/findings
status=0
for target in loader reader search ini display; do
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    seeds="tests/data/fuzz/loader"
    [ "$target" = ini ] && seeds="tests/data/fuzz/ini"
    log="build-fuzz/$target.log"
    if ./build-fuzz/fuzz/fuzz_$target -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
            -max_len=65536 -artifact_prefix="build-fuzz/findings/$target-" \
            "$corpus" "$seeds" tests/data/fuzz/findings >"$log" 2>&1; then
        runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1)
        echo "fuzz_$target: ${runs:-done} in ${SECONDS_EACH}s, no findings"
    else
        echo "fuzz_$target: FINDING (see $log and build-fuzz/findings/)"
        tail -30 "$log"
        status=1
    fi
done
exit $status
