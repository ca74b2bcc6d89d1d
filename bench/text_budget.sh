#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's resident memory with five tabs of one generated split document, each
# opened in front in turn (`quillet DOC` handed to the running window), with the texts'
# bound larger than the documents, at 256 MB, at 0 (the documents behind keep none) and
# at the machine's default: once the five are read, and the peak, from /proc. Alone,
# from the checkout:
#   bash bench/text_budget.sh [WORK]
# QUILLET (default build/src/app/quillet), B (build/bench), MB (100) and TABS (5) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
Q="${QUILLET:-build/src/app/quillet}"
B="${B:-build/bench}"
MB="${MB:-100}"
TABS="${TABS:-5}"
work="${1:-}"
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
source bench/generated_split.sh
generated_split "$work/gen$MB" "$MB"
doc="$work/gen$MB/split.info"
# The generated document has no Top: its first node, as an address.
at="file://$doc#Node%200"

kb() { awk -v k="$2" '$1 == k":" { print $2 }' "/proc/$1/status"; }
# Waits until the window's resident memory has stayed put for a second (30 s at most).
settle() {
    local last=0 now i
    for i in $(seq 60); do
        sleep 0.5
        now=$(kb "$1" VmRSS)
        [ "$now" = "$last" ] && [ "$i" -gt 2 ] && return
        last=$now
    done
}
run() {  # label, bound (empty: the default)
    local home="$work/home" pid
    rm -rf "$home" && mkdir -p "$home/run"
    chmod 700 "$home/run"
    (
        export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_STATE_HOME="$home/state" \
            XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" QT_QPA_PLATFORM=offscreen
        if [ -n "$2" ]; then export QUILLET_TEXT_BOUND="$2"; else unset QUILLET_TEXT_BOUND; fi
        "$Q" "$at" >/dev/null 2>&1 &
        echo $! >"$work/pid"
        pid=$!
        for _ in $(seq 100); do [ -S "$home/run/quillet.socket" ] && break; sleep 0.1; done
        settle "$pid"
        for _ in $(seq 2 "$TABS"); do
            "$Q" "$at" >/dev/null 2>&1 || echo "a hand-over failed" >&2
            settle "$pid"
        done
    )
    pid=$(cat "$work/pid")
    printf '| %-22s | %9s | %9s |\n' "$1" "$(( $(kb "$pid" VmRSS) / 1024 ))" "$(( $(kb "$pid" VmHWM) / 1024 ))"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

echo
echo "| $TABS tabs of a $MB MB split document | resident MB | peak MB |"
echo "|------------------------|-----------|-----------|"
run "bound off (100G)" 100G
run "bound 256M" 256M
run "bound 0" 0
run "default bound" ""
