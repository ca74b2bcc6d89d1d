#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks the install files with their own
# ecosystems' tools, each one where it is installed: the AppStream metainfo
# (appstreamcli), the desktop entry (desktop-file-validate, no hint allowed), the manual
# pages (man, no warning), the MIME types (update-mime-database, then the desktop's own
# lookup by name: gio, through xdg-mime), the entry claiming them (update-desktop-database
# and gio) and the bash completion of manual names.
# Usage: install_test.sh BUILD_DIR. Exits 77 (skipped) when no checking tool is there.
set -u
build=${1:?usage: install_test.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/share" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$HOME"
p="$work/prefix"
failures=0
checks=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
has() { command -v "$1" >/dev/null; }

if ! cmake --install "$build" --prefix "$p" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
share="$p/share"
metainfo="$share/metainfo/example.quillet.Quillet.metainfo.xml"
desktop="$share/applications/quillet.desktop"
for f in "$p/bin/quillet" "$p/bin/quillet-print" "$metainfo" "$desktop" \
         "$share/mime/packages/quillet.xml" "$share/bash-completion/completions/quillet" \
         "$share/man/man1/quillet.1.gz" "$share/man/man1/quillet-print.1.gz" \
         "$share/icons/hicolor/scalable/apps/quillet.svg"; do
    [ -f "$f" ] || fail "not installed: ${f#"$p"/}"
done
for size in 16 22 24 32 48 64 128 256 512; do
    png="$share/icons/hicolor/${size}x${size}/apps/quillet.png"
    if [ ! -f "$png" ]; then
        fail "not installed: ${png#"$p"/}"
    elif has file && ! file "$png" | grep -q "PNG image data, $size x $size,"; then
        fail "$png is not a $size x $size PNG: $(file -b "$png")"
    fi
done

# One version: both programs, and the metainfo's release.
version=$("$p/bin/quillet-print" --version | head -1)
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$p/bin/quillet" --version | head -1)" = "Quillet ${version#quillet-print }" ] ||
    fail "the programs' versions differ"
grep -q "<release version=\"${version#quillet-print }\"" "$metainfo" || fail "the metainfo's release is not $version"

if has appstreamcli; then
    checks=$((checks + 1))
    appstreamcli validate --no-net "$metainfo" >"$work/as.log" 2>&1 || { cat "$work/as.log"; fail "appstreamcli validate"; }
fi
if has desktop-file-validate; then
    checks=$((checks + 1))
    out=$(desktop-file-validate "$desktop" 2>&1)
    [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
if has man; then
    checks=$((checks + 1))
    for page in quillet quillet-print; do
        text=$(MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>"$work/man.err")
        [ -s "$work/man.err" ] && fail "man -l $page.1: $(cat "$work/man.err")"
        grep -q "^NAME" <<<"$text" && grep -q -- "--version" <<<"$text" || fail "man -l $page.1 shows no NAME or --version"
    done
fi

# File names as a file manager sees them, typed through the installed MIME package.
if has update-mime-database && has gio && has xdg-mime; then
    checks=$((checks + 1))
    XDG_DATA_DIRS="$share:/usr/share" update-mime-database "$share/mime" 2>"$work/mime.err" || fail "update-mime-database"
    [ -s "$work/mime.err" ] && fail "update-mime-database: $(cat "$work/mime.err")"
    mkdir "$work/files"
    info=$'This is sed.info, produced by makeinfo.\n\n\037\nFile: sed.info,  Node: Top,  Up: (dir)\n\nsed\n'
    for name in sed.info sed.info-1 sed.info-12 dir sed.info.gz sed.info-3.gz sed.info-27.gz notes.txt; do
        case $name in
            *.gz) printf '%s' "$info" | gzip -c >"$work/files/$name" ;;
            notes.txt) echo "A note." >"$work/files/$name" ;;
            *) printf '%s' "$info" >"$work/files/$name" ;;
        esac
    done
    while read -r name want; do
        got=$(cd "$work/files" && XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS="$share:/usr/share" xdg-mime query filetype "$name" 2>/dev/null)
        [ "$got" = "$want" ] || fail "xdg-mime query filetype $name: '$got', not $want"
    done <<'TYPES'
sed.info application/x-info
sed.info-1 application/x-info
sed.info-12 application/x-info
dir application/x-info
sed.info.gz application/x-compressed-info
sed.info-3.gz application/x-compressed-info
sed.info-27.gz application/x-compressed-info
notes.txt text/plain
TYPES
    # The desktop entry is offered for both types (and info: and man: addresses).
    if has update-desktop-database; then
        update-desktop-database "$share/applications"
        for type in application/x-info application/x-compressed-info x-scheme-handler/info x-scheme-handler/man; do
            PATH="$p/bin:$PATH" XDG_DATA_DIRS="$share:/usr/share" gio mime "$type" 2>/dev/null | grep -q "^	quillet.desktop$" ||
                fail "quillet.desktop is not registered for $type"
        done
    fi
fi

# Completion of manual names along INFOPATH (an empty element adds the usual folders).
if has bash; then
    checks=$((checks + 1))
    mkdir -p "$work/info1" "$work/info2"
    touch "$work/info1/sed.info.gz" "$work/info1/sed.info-1.gz" "$work/info1/dir" "$work/info1/notes.txt" \
          "$work/info2/sedlike.info" "$work/info2/coreutils.info" "$work/info2/dir.info"
    complete_words() {  # INFOPATH, the word; prints the completions, sorted, on one line
        INFOPATH=$1 bash -c 'source "$0"; COMP_WORDS=(quillet "$1"); COMP_CWORD=1; _quillet
                             ((${#COMPREPLY[@]})) && printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
            "$share/bash-completion/completions/quillet" "$2"
    }
    while IFS='|' read -r path word want; do
        got=$(complete_words "$path" "$word")
        [ "$got" = "$want" ] || fail "completing '$word' along '$path': '$got', not '$want'"
    done <<EOF_CASES
$work/info1:$work/info2|se|sed sedlike |
$work/info1:$work/info2||coreutils sed sedlike |
$work/info2|sed|sedlike |
$work/info1:$work/nowhere|d||
--|--v|--version |
$work/info1|$work/info1/no|$work/info1/notes.txt |
EOF_CASES
fi

[ "$checks" -gt 0 ] || { echo "skipped: no validator installed"; exit 77; }
[ "$failures" -eq 0 ] || exit 1
echo "install files: $checks kinds of check passed"
