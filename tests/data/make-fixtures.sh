#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the generated fixtures from the Texinfo sources in src/ (GNU texinfo's makeinfo).
set -euo pipefail
cd "$(dirname "$0")"
makeinfo --no-validate -o sample.info src/sample.texi && makeinfo --no-validate -o reading.info src/reading.texi && makeinfo --no-validate --split-size=6000 -o split.info src/split.texi
# search.info: matches across nodes, at a node's end and beside the index marker.
makeinfo --no-validate --no-split -o search.info src/search.texi
# flow.info at makeinfo's usual fill column and flow-60.info at 60: the same paragraphs
# filled to two widths, for the paragraph finder.
makeinfo --no-validate --no-split -o flow.info src/flow.texi && makeinfo --no-validate --no-split --fill-column=60 -o flow-60.info src/flow.texi
# links.info: names with colons quoted between DEL characters, as newer makeinfo does.
makeinfo --no-validate -c INFO_SPECIAL_CHARS_QUOTE=1 -o links.info src/links.texi

# display.info: makeinfo writes image markup only for pictures it finds, so every picture
# gets a stand-in while it runs; only figure.png is kept beside the manual, the others are
# the missing pictures the tests need (sketch.txt gives its image a text picture).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp src/display.texi src/sketch.txt "$work"/
touch "$work"/missing.png "$work"/gone.png "$work"/sketch.png
cp figure.png "$work"/
(cd "$work" && makeinfo --no-validate -o display.info display.texi)
cp "$work"/display.info display.info
