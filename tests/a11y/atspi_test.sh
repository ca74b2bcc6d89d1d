#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Quillet as a screen reader sees it over AT-SPI, on a virtual X display with a D-Bus
# session of its own: coreutils' Top read as `quillet-print --shown` prints it, its links
# as many as `quillet-print --links` lists, no page behind the front one showing, and a
# name for every widget that takes focus (atspi_check.py).
# Usage: atspi_test.sh QUILLET QUILLET_PRINT. Exits 77 (skipped) without xvfb-run,
# dbus-run-session, at-spi2-core, python3-pyatspi or coreutils' manual.
set -u
quillet=${1:?usage: atspi_test.sh QUILLET QUILLET_PRINT}
print=${2:?usage: atspi_test.sh QUILLET QUILLET_PRINT}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
for tool in xvfb-run dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skipped: no at-spi2-core"; exit 77; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "skipped: no python3-pyatspi"; exit 77; }
manual=/usr/share/info/coreutils.info.gz
[ -r "$manual" ] || { echo "skipped: no $manual"; exit 77; }

if [ -z "${QUILLET_UNDER_ATSPI:-}" ]; then
    export QUILLET_UNDER_ATSPI=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
# A home of its own: the settings, the library's index and the session go there.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb INFOPATH=/usr/share/info
# Qt's bridge speaks to AT-SPI whether or not a screen reader has asked for it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
trap 'kill $app $bus 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

"$print" --shown "$manual" Top >"$work/shown.txt"
"$print" --links "$manual" Top >"$work/links.txt"
"$quillet" coreutils >"$work/quillet.log" 2>&1 &
app=$!
"$python" "$here/atspi_check.py" "$work/shown.txt" "$work/links.txt"
status=$?
[ $status -eq 0 ] || { echo "quillet's output:"; cat "$work/quillet.log"; }
exit $status
