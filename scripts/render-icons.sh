#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders data/quillet.svg into the hicolor PNG sizes committed under data/icons/
# (rsvg-convert, Debian package librsvg2-bin). Run again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
for n in 16 22 24 32 48 64 128 256 512; do
    mkdir -p "data/icons/${n}x${n}"
    rsvg-convert -w "$n" -h "$n" data/quillet.svg -o "data/icons/${n}x${n}/quillet.png"
done
