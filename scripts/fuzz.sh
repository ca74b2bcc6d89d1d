#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded time
# (FUZZ_SECONDS, 60 by default), starting from the committed seeds. A crash, hang or
# sanitizer finding (undefined behaviour halts at its first report) fails the run and
# leaves the input in build-fuzz/findings/.
# For a long run: FUZZ_RUNS=N runs N inputs per worker instead of a time, and
# FUZZ_JOBS=J runs J workers side by side (their logs in build-fuzz/jobs/<target>/).
# FUZZ_TARGETS picks the targets ("loader reader" ...), all by default; FUZZ_FLAGS adds
# libFuzzer options (-entropic=0 spends less time choosing inputs on long runs).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${FUZZ_SECONDS:-60}"
JOBS="${FUZZ_JOBS:-1}"
TARGETS="${FUZZ_TARGETS:-loader reader search ini display navigate library placement arguments widgets}"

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
build_jobs="$(bash scripts/build_jobs.sh)"  # as setup.sh: by memory, or BUILD_JOBS
cmake --build build-fuzz -j "$build_jobs" >/dev/null

# Undefined behaviour stops the run at its first report, so that it fails here.
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"

root="$PWD"
mkdir -p build-fuzz/findings
status=0
for target in $TARGETS; do
    corpus="$root/build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    case "$target" in
        ini) seeds="$root/tests/data/fuzz/ini" ;;
        display | navigate | library | arguments | widgets) seeds="$root/tests/data/fuzz/$target" ;;
        placement) seeds="$root/tests/data/fuzz/library" ;;  # the same inputs, without the index
        *) seeds="$root/tests/data/fuzz/loader" ;;
    esac
    log="$root/build-fuzz/$target.log"
    if [ ! -x "$root/build-fuzz/fuzz/fuzz_$target" ]; then
        echo "fuzz_$target: not built here (Qt is missing); skipped"
        continue
    fi
    # The widgets are Qt's, drawn off screen.
    if [ "$target" = widgets ]; then
        export QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp"
    fi
    limit=(-max_total_time="$SECONDS_EACH")
    [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
    read -r -a extra <<<"${FUZZ_FLAGS:-}"
    parallel=()
    if [ "$JOBS" -gt 1 ]; then
        parallel=(-jobs="$JOBS" -workers="$JOBS")
        mkdir -p "build-fuzz/jobs/$target"
    fi
    if (cd "build-fuzz/jobs/$target" 2>/dev/null || cd build-fuzz
        "$root/build-fuzz/fuzz/fuzz_$target" "${limit[@]}" "${parallel[@]}" "${extra[@]}" -timeout=10 -rss_limit_mb=4096 \
            -max_len=65536 -artifact_prefix="$root/build-fuzz/findings/$target-" \
            "$corpus" "$seeds" "$root/tests/data/fuzz/findings") >"$log" 2>&1; then
        if [ "$JOBS" -gt 1 ]; then
            runs=$(cat "build-fuzz/jobs/$target"/fuzz-*.log | grep -o 'Done [0-9]* runs' |
                   awk '{n += $2} END {print n + 0}')
            echo "fuzz_$target: $runs runs in $JOBS workers, no findings"
        else
            runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1)
            echo "fuzz_$target: ${runs:-done} in ${SECONDS_EACH}s, no findings"
        fi
    else
        echo "fuzz_$target: FINDING (see $log and build-fuzz/findings/)"
        tail -30 "$log"
        [ "$JOBS" -gt 1 ] && tail -30 "build-fuzz/jobs/$target"/fuzz-*.log
        status=1
    fi
done
exit $status
