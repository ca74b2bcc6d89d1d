#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check passes on the tree and catches a core file that includes the app.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
bash "$here/scripts/check-layers.sh" "$here"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cp -r "$here/src" "$copy/"
sed -i '1i #include "app/layout.h"' "$copy/src/core/node_jump.cpp"
if out="$(bash "$here/scripts/check-layers.sh" "$copy")"; then
    echo "a core file including the app was not caught"; exit 1
fi
grep -q 'core/node_jump.cpp:1: core may not include "app/layout.h"' <<<"$out"
