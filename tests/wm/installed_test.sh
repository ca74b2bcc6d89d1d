#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Quillet installed into a prefix and run there (as root when the suite runs as root):
# it writes nothing under the prefix, keeps its settings in the user's configuration
# folder and takes over, once, the settings an earlier build left beside the program.
# Usage: installed_test.sh BUILD_DIR. Exits 77 (skipped) without xvfb-run, openbox or
# xdotool.
set -u
build=${1:?usage: installed_test.sh BUILD_DIR}
for tool in xvfb-run openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
if [ -z "${QUILLET_UNDER_X:-}" ]; then
    export QUILLET_UNDER_X=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM XDG_CONFIG_HOME
export QT_QPA_PLATFORM=xcb INFOPATH=/nonexistent
slow=${QUILLET_WM_SLOW:-1}
work=$(mktemp -d)
trap 'kill $wm 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache"
# A runtime folder of its own: the window's socket is never another run's.
export XDG_RUNTIME_DIR="$work/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
# What an earlier build wrote beside the program.
printf '[files]\r\nstart_dir=/from/beside/\r\n\r\n\r\n' >"$prefix/bin/quillet.ini"
listing() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(listing)
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run() {
    (cd "$work" && "$prefix/bin/quillet" >/dev/null 2>&1) &
    app=$!
    win=$(timeout $((15 * slow)) xdotool search --sync --onlyvisible --name '^Quillet' | head -1)
    [ -n "$win" ] || { fail "no window"; kill $app; return 1; }
    xdotool windowactivate --sync "$win" >/dev/null 2>&1
    sleep 0.5
    xdotool key ctrl+q
    timeout $((10 * slow)) tail --pid=$app -f /dev/null || { fail "quillet did not end"; kill $app; }
}

settings="$HOME/.config/Quillet/quillet.ini"
for pass in 1 2; do
    run || break
    [ "$(listing)" = "$before" ] || fail "run $pass as $(id -un) changed the prefix: $(diff <(echo "$before") <(listing))"
    [ -f "$settings" ] || fail "run $pass wrote no $settings"
    grep -q 'start_dir=/from/beside/' "$settings" || fail "run $pass did not take over the settings beside the program"
    grep -q '^\[position\]' "$settings" || fail "run $pass did not save the window's position"
done
[ -e "$HOME/.config/Quillet/Quillet" ] && fail "the settings went to Qt's own folder too"
echo "prefix unchanged after two runs as $(id -un); settings in $settings"
exit $((failures > 0))
