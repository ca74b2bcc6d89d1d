#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source file under src/ includes only the layers its own layer
# may use: the engine (platform, lib, core, nav, views, library) sees only itself and
# the layers below it and never Qt; the Qt platform code sees the engine; the
# command line sees the engine only; the app sees everything but the command line.
# Usage: check-layers.sh [SOURCE_ROOT]   (exit 1 and a list of offending lines)
set -uo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root/src" || exit 2

rank() {
    case "$1" in
        platform) echo 0 ;; lib) echo 10 ;; core) echo 20 ;; man) echo 25 ;; nav) echo 30 ;;
        views) echo 40 ;; library) echo 50 ;; *) echo -1 ;;
    esac
}

layer_of() {  # the layer a path under src/ belongs to
    case "$1" in
        platform/qt/*) echo platform/qt ;;
        *) echo "${1%%/*}" ;;
    esac
}

bad=0
while IFS= read -r file; do
    from="$(layer_of "$file")"
    while IFS=: read -r line include; do
        target="$(layer_of "$include")"
        ok=1
        case "$from" in
            platform/qt) case "$target" in app|cli) ok=0 ;; esac ;;
            cli) case "$target" in app|platform/qt) ok=0 ;; esac ;;
            app) case "$target" in cli) ok=0 ;; esac ;;
            *)
                from_rank="$(rank "$from")"
                to_rank="$(rank "$target")"
                if [ "$to_rank" -lt 0 ] || [ "$target" = platform/qt ] || [ "$to_rank" -gt "$from_rank" ]; then
                    ok=0
                fi
                ;;
        esac
        if [ "$ok" -eq 0 ]; then
            echo "$file:$line: $from may not include \"$include\""
            bad=1
        fi
    done < <(grep -n '^#include "' "$file" | sed -E 's/^([0-9]+):#include "([^"]*)".*/\1:\2/' |
             grep -E ':(platform|lib|man|core|nav|views|library|app|cli)/')
    # Engine files may not reach Qt even without including another layer.
    case "$from" in
        platform/qt|app|cli) ;;
        *) if grep -qn '#include <Q' "$file"; then
               echo "$file: the engine may not include Qt"; bad=1
           fi ;;
    esac
done < <(find platform lib man core nav views library app cli \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null |
         grep -v '/tests/' | sort)
exit $bad
