#!/usr/bin/env bash
# Makes the generated fixtures from the Texinfo sources in src/ (GNU texinfo's makeinfo).
set -euo pipefail
cd "$(dirname "$0")"
makeinfo --no-validate -o sample.info src/sample.texi && makeinfo --no-validate -o reading.info src/reading.texi && makeinfo --no-validate --split-size=6000 -o split.info src/split.texi
