#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Quillet under a real window manager (openbox on a virtual X display): the window keeps
# its size across restarts and scales, a reader gets around coreutils' manual with keys
# alone as a GNU info reader would, and the documents, places and bookmarks come back
# after a quit or a kill.
# Usage: openbox_test.sh QUILLET_BINARY. Exits 77 (skipped) without xvfb-run, openbox or
# xdotool.
set -u
quillet=${1:?usage: openbox_test.sh QUILLET_BINARY}
for tool in xvfb-run openbox xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
if [ -z "${QUILLET_UNDER_X:-}" ]; then
    export QUILLET_UNDER_X=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb INFOPATH=/usr/share/info
# Waits are this many times longer for a slow build (the sanitizers' runs 4).
slow=${QUILLET_WM_SLOW:-1}
work=$(mktemp -d)
# The library's index goes to the test's own folder, never the user's cache.
export XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
# A runtime folder of its own: the window's socket is never another run's.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
trap 'kill $wm 2>/dev/null; rm -rf "$work"' EXIT
# A portable copy keeps its settings file beside itself, apart from the suite's own.
cp "$quillet" "$work/quillet"
touch "$work/quillet.portable"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start() {  # start [ARG]: runs Quillet and sets $win to its window
    # exec: $app is Quillet itself, so that a kill ends it (a window left running would
    # take the next starts' arguments over its socket).
    (cd "$work" && exec ./quillet "$@" >/dev/null 2>&1) &
    app=$!
    win=$(timeout $((15 * slow)) xdotool search --sync --onlyvisible --name '^Quillet' | head -1)
    [ -n "$win" ] || { fail "no window for quillet $*"; return 1; }
    xdotool windowactivate --sync "$win" >/dev/null 2>&1
    sleep 0.5
}
quit() {
    xdotool windowactivate --sync "$win" >/dev/null 2>&1
    xdotool key ctrl+q
    timeout $((10 * slow)) tail --pid=$app -f /dev/null || { fail "quillet did not end"; kill $app; }
}
killed() {  # kill -9, then wait until the X server has let go of the window too: the
    # next start's window may get the same id, and a search could find the dying one
    kill -9 "$app"; wait "$app" 2>/dev/null
    for _ in $(seq $((50 * slow))); do
        xwininfo -id "$win" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
}
title_is() {  # title_is TEXT: waits up to 5 s (times $slow) for the window's caption
    for _ in $(seq $((50 * slow))); do
        # A moment for the window manager to give the window back its focus.
        [ "$(xdotool getwindowname "$win" 2>/dev/null)" = "$1" ] && sleep 0.3 && return 0
        sleep 0.1
    done
    fail "caption is '$(xdotool getwindowname "$win")', not '$1'"
    return 1
}
keys() { xdotool key --delay 60 "$@"; }
typed() { xdotool type --delay 60 "$1"; }
position() { tr -d '\r' <"$work/quillet.ini" | sed -n '/^\[position\]/,/^$/p' | tr '\n' ' '; }
# The document's part of the window as pixels: an xwd dump less its bottom 30 rows, where
# the status bar shows what is typed, so that only the page itself is compared.
page() {  # page FILE
    local size bpl
    xwd -silent -id "$win" >"$1.xwd" || return 1
    size=$(stat -c %s "$1.xwd")
    bpl=$((16#$(od -An -j48 -N4 -tx1 "$1.xwd" | tr -d ' \n')))
    head -c $((size - 30 * bpl)) "$1.xwd" >"$1"
}

# 1. Three runs in a row: the size the window closes with is the size it opens with.
sizes=()
for run in 1 2 3; do
    start || break
    quit
    sizes+=("$(position)")
done
echo "positions: ${sizes[*]}"
[ "${#sizes[@]}" = 3 ] && [ "${sizes[0]}" = "${sizes[1]}" ] && [ "${sizes[1]}" = "${sizes[2]}" ] ||
    fail "the window changed across restarts: ${sizes[*]}"

# 2. A first start (no settings file) leads somewhere: Directory shows the dir file.
rm -f "$work/quillet.ini"
if [ -f /usr/share/info/dir ] && start; then
    keys d
    title_is "Quillet - Top"
    quit
fi

manual=/usr/share/info/coreutils.info.gz
if [ ! -f "$manual" ]; then
    echo "coreutils' manual is not installed: the reading part is left out"
    exit $((failures > 0))
fi

# 3. Reading coreutils with keys alone.
if start "$manual"; then
    title_is "Quillet - Top"
    keys alt+f x  # the File menu opens with Alt+F, and its Exit item ends the program
    timeout $((10 * slow)) tail --pid=$app -f /dev/null || fail "Alt+F did not open the File menu"
fi
if start "$manual"; then
    keys Tab Tab Tab Return
    title_is "Quillet - Output of entire files"
    keys l
    title_is "Quillet - Top"
    # Typed at once: what comes while the question opens goes into its answer.
    typed iapparent; keys Return
    title_is "Quillet - du invocation"
    typed "gsort inv"; keys Return
    title_is "Quillet - sort invocation"
    typed gIntroduction; keys Return
    title_is "Quillet - Introduction"
    for _ in $(seq $((40 * slow))); do
        [ "$(xdotool getwindowname "$win")" = "Quillet - Common options" ] && break
        keys space
    done
    title_is "Quillet - Common options"
    # Ctrl+S, then a word a letter at a time: each letter grows or moves the highlight
    # (the page differs from both pictures before it: the caret blinks), and the caption
    # stays or names the node a match moved to.
    if command -v xwd >/dev/null; then
        keys ctrl+s; sleep 0.5
        page "$work/p.1"; sleep 0.6; page "$work/p.2"
        cp "$work/p.1" "$work/start.1"; cp "$work/p.2" "$work/start.2"
        caption=$(xdotool getwindowname "$win")
        word=backup
        for n in $(seq ${#word}); do
            letter=${word:n-1:1}
            xdotool type --delay 60 "$letter"
            changed=
            for _ in $(seq $((25 * slow))); do
                page "$work/now"
                cmp -s "$work/now" "$work/p.1" || cmp -s "$work/now" "$work/p.2" || { changed=1; break; }
                sleep 0.2
            done
            [ -n "$changed" ] || fail "C-s: the page did not change after '${word:0:n}'"
            now=$(xdotool getwindowname "$win")
            [ "$now" = "$caption" ] || [[ "$now" == "Quillet - "* ]] ||
                fail "C-s: the caption became '$now' after '${word:0:n}'"
            caption=$now
            sleep 0.6; page "$work/p.1"; sleep 0.3; page "$work/p.2"
        done
        keys Escape
        title_is "Quillet - Common options"
        # The same pixels as before Ctrl+S (in one of the caret's two phases): the node, the
        # caret and the scroll offset all come back.
        back=
        for _ in $(seq $((25 * slow))); do
            page "$work/now"
            cmp -s "$work/now" "$work/start.1" || cmp -s "$work/now" "$work/start.2" && { back=1; break; }
            sleep 0.2
        done
        [ -n "$back" ] || fail "C-s: Escape did not bring back the page as it was"
    fi
    quit
fi

# 4. The command line: a manual by name, and (manual)node.
if start coreutils; then title_is "Quillet - Top"; quit; fi
if start "(coreutils)du invocation"; then title_is "Quillet - du invocation"; quit; fi

# 5. The habits of GNU info readers, with keys alone.
if start "$manual"; then
    title_is "Quillet - Top"
    typed "gFile sp"; keys Tab Return  # Tab completes in the question
    title_is "Quillet - File space usage"
    keys t 3  # the third item of Top's menu
    title_is "Quillet - Output of entire files"
    keys alt+g; sleep $((1 * slow))  # the menu opens before Escape closes it
    keys Escape n  # Escape gives the keys back to the document
    title_is "Quillet - Formatting file contents"
    keys t ctrl+3; sleep $((1 * slow))
    keys Down Return  # Enter on the first chapter of the Contents opens it
    title_is "Quillet - Introduction"
    keys ctrl+4; sleep $((1 * slow))
    keys alt+t; sleep $((1 * slow))  # the Index page's index entries
    typed apparent; keys Return
    title_is "Quillet - du invocation"
    keys ctrl+k; sleep $((1 * slow))
    typed sort; keys Escape n  # from the Library back to the document
    title_is "Quillet - stat invocation"
    keys alt+x; typed "top n"; keys Return  # a command by its name
    title_is "Quillet - Top"
    typed "/hard link"; keys Return  # a search, then its next match
    sleep $((1 * slow)); keys braceright
    title_is "Quillet - What information is listed"
    quit
fi
if start ls; then title_is "Quillet - ls invocation"; quit; fi
if start coreutils 'ls invocation'; then title_is "Quillet - ls invocation"; quit; fi

# 6. A run at twice the scale opens wholly on the screen and leaves the normal size alone.
on_screen() {  # the window within the 1280x1024 screen (xdotool counts the frame twice)
    local info x y w h
    info=$(xwininfo -id "$win")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] ||
        fail "the window is off the screen at scale ${QT_SCALE_FACTOR:-1}: ${w}x${h} at $x,$y"
}
if start; then on_screen; quit; fi
normal=$(position)
export QT_SCALE_FACTOR=2
if start; then on_screen; quit; fi
unset QT_SCALE_FACTOR
if start; then on_screen; quit; fi
[ "$(position)" = "$normal" ] || fail "after a run at scale 2 the window is $(position), not $normal"

# 7. Documents kept with keys alone: two tabs, each its own history; quit (and kill -9)
# and start again to the same picture; a bookmark; a link handed to the running window.
# The client area as pixels (xwd's dump, header and all): the same node, place, tabs and
# size give the same bytes. The caret blinks, so two pictures are taken each time and
# any match counts.
shots() {  # shots NAME: two pictures of the window, NAME.1 and NAME.2
    xwd -silent -id "$win" >"$work/$1.1"; sleep 0.6; xwd -silent -id "$win" >"$work/$1.2"
}
same_picture() {  # same_picture A B: some picture of A is byte for byte one of B
    local a b
    for a in "$work/$1".?; do for b in "$work/$2".?; do cmp -s "$a" "$b" && return 0; done; done
    fail "the window after $2 is not the picture it was before"
    return 1
}
copied_place() {  # the address Edit > Copy Link to This Place copies
    keys ctrl+shift+c; sleep 0.3; xclip -o 2>/dev/null
}
if command -v xwd >/dev/null && command -v xclip >/dev/null; then
    rm -rf "$XDG_STATE_HOME/Quillet" "$XDG_DATA_HOME/Quillet"
    if start "$manual"; then
        keys Tab Tab Tab ctrl+Return  # the link opens in a tab behind
        title_is "Quillet - Top"
        keys ctrl+Tab; title_is "Quillet - Output of entire files"
        keys n; title_is "Quillet - Formatting file contents"
        keys l; title_is "Quillet - Output of entire files"
        keys ctrl+Tab; title_is "Quillet - Top"  # Back there left this one alone
        keys l; title_is "Quillet - Top"         # which has no history to go back to
        keys space
        sleep 0.5
        shots before-quit
        quit
    fi
    if start; then
        title_is "Quillet - Top"
        shots after-quit
        same_picture before-quit after-quit
        keys ctrl+Tab; title_is "Quillet - Output of entire files"
        keys ctrl+Tab; title_is "Quillet - Top"
        keys space
        sleep $((3 * slow))  # the session is kept two seconds after a move
        shots before-kill
        killed
    fi
    if start; then
        title_is "Quillet - Top"
        shots after-kill
        same_picture before-kill after-kill
        # A bookmark (Ctrl+D, its title taken as offered), opened from the menu after a
        # restart: the same node and line.
        keys space
        marked=$(copied_place)
        keys ctrl+d; sleep 0.5; keys Return
        quit
    fi
    if start; then
        keys ctrl+Tab; title_is "Quillet - Output of entire files"
        keys alt+b 1
        title_is "Quillet - Top"
        [ "$(copied_place)" = "$marked" ] || fail "the bookmark opened at $(copied_place), not $marked"
        # That place's link handed to the running window, minimised, from another quillet.
        keys n; title_is "Quillet - Introduction"
        xdotool windowminimize --sync "$win" >/dev/null 2>&1
        began=$(date +%s%N)
        (cd "$work" && ./quillet "$marked" >/dev/null 2>&1); status=$?
        took=$((($(date +%s%N) - began) / 1000000))
        echo "handed over in $took ms: $marked"
        [ "$status" = 0 ] || fail "the second quillet ended with $status"
        [ "$took" -lt $((1000 * slow)) ] || fail "the second quillet took $took ms"
        title_is "Quillet - Top"
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ] || fail "the window did not come forward"
        [ "$(copied_place)" = "$marked" ] || fail "the link opened at $(copied_place), not $marked"
        quit
    fi
    [ -n "${QUILLET_WM_KEEP:-}" ] && cp "$work"/before-* "$work"/after-* "$QUILLET_WM_KEEP"/ 2>/dev/null
fi

# 8. The window's frame is kept in the session: moved and resized, it comes back the
# same after a quit, and after kill -9, when only the session (written two seconds after
# the move) knows the new frame.
frame() {  # the window's place and size as the X server has them
    xwininfo -id "$win" | sed -n 's/.*Absolute upper-left [XY]: *//p; s/^ *Width: *//p; s/^ *Height: *//p' | tr '\n' ' '
}
if start; then
    xdotool windowmove --sync "$win" 90 70; xdotool windowsize --sync "$win" 720 560
    sleep 0.5
    moved=$(frame)
    quit
    if start; then
        [ "$(frame)" = "$moved" ] || fail "after a quit the window is $(frame), not $moved"
        xdotool windowmove --sync "$win" 150 110; xdotool windowsize --sync "$win" 800 600
        sleep $((3 * slow))
        moved=$(frame)
        killed
    fi
    if start; then
        [ "$(frame)" = "$moved" ] || fail "after kill -9 the window is $(frame), not $moved"
        quit
    fi
fi

# 9. Another application holds the focus (a click and keys in it): a second `quillet ARG`
# brings the running window forward with ARG in a new tab and ends at once.
if command -v xmessage >/dev/null && command -v xprop >/dev/null && start "$manual"; then
    xmessage -name quillet-other "another application" >/dev/null 2>&1 &
    other=$!
    owin=$(timeout $((10 * slow)) xdotool search --sync --onlyvisible --classname quillet-other | head -1)
    xdotool windowactivate --sync "$owin" >/dev/null 2>&1
    xdotool mousemove --window "$owin" 10 10 click 1 key --window "$owin" a b
    sleep 0.5
    active() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'; }
    [ "$(active)" = "$(printf '0x%x' "$owin")" ] || fail "the other application does not hold the focus"
    began=$(date +%s%N)
    (cd "$work" && ./quillet "(coreutils)ls invocation" >/dev/null 2>&1); status=$?
    took=$((($(date +%s%N) - began) / 1000000))
    echo "handed over past another application in $took ms"
    [ "$status" = 0 ] || fail "the second quillet ended with $status"
    [ "$took" -lt $((1000 * slow)) ] || fail "the second quillet took $took ms"
    title_is "Quillet - ls invocation"
    for _ in $(seq $((20 * slow))); do
        [ "$(active)" = "$(printf '0x%x' "$win")" ] && break
        sleep 0.1
    done
    [ "$(active)" = "$(printf '0x%x' "$win")" ] || fail "the window did not come forward past another application"
    kill "$other" 2>/dev/null
    quit
fi

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
