#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The translation template lupdate wrote at build: every context is one Qt looks texts up
# under at run time (a class named with its namespace, or the engine's "Message"), and it
# holds the window's captions and the engine's messages.
# Usage: template_test.sh TEMPLATE.ts
set -uo pipefail
ts="$1"
[ -s "$ts" ] || { echo "no template at $ts"; exit 1; }
fail=0
while IFS= read -r name; do
    case "$name" in
        Message | quillet::*) ;;
        *) echo "context \"$name\" names no class Qt knows (a header lupdate did not find?)"; fail=1 ;;
    esac
done < <(sed -n 's|.*<name>\(.*\)</name>.*|\1|p' "$ts")

# The context that holds SOURCE, by the last <name> before it.
context_of() {
    awk -v want="<source>$1</source>" '
        /<name>/ { sub(/.*<name>/, ""); sub(/<\/name>.*/, ""); ctx = $0 }
        index($0, want) { print ctx; exit }' "$ts"
}
check() {
    local got
    got="$(context_of "$2")"
    if [ "$got" != "$1" ]; then
        echo "\"$2\" is under \"$got\", not \"$1\""
        fail=1
    fi
}
check quillet::MainWindow '&amp;File'
check quillet::MainWindow 'Move up one level of nodes'
check quillet::PrefsDialog 'Default Info directory:'
check Message 'Node &quot;%1&quot; not found.'
check Message 'No man page &quot;%1&quot; was found.'
exit $fail
