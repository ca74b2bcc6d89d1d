#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the fuzzers' seed inputs from the fixtures beside this folder. A document
# and its sub-files are joined with the two bytes 00 01: piece 0 is the file "doc",
# piece K the sub-file "doc-K".
set -euo pipefail
cd "$(dirname "$0")"
join() { local first=1; for f in "$@"; do [ $first = 1 ] || printf '\0\1'; first=0; cat "$f"; done; }
cp ../sample.info loader/sample
join ../split.info ../split.info-{1..7} | sed 's/split\.info/doc/g' > loader/split
printf 'Intro\n\037\nFile: dir,\tNode: Top\tThis is the top of the INFO tree\n\n* Menu:\n\n* Sample: (sample).  A manual.\n* Other: (other)Node.\n' > loader/dir
printf 'pre\r\n\037\r\nFile: c,  Node: Top,  Next: Two,  Up: (dir)\r\n\r\n* Two::\r\n*note Two: Two.\r\n\037\r\nFile: c,  Node: Two,  Prev: Top\r\n\r\ntext\r\n\037\r\nTag Table:\r\nNode: Top\1773\r\nRef: Spot\17720\r\n\037\r\nEnd Tag Table\r\n\037\r\nLocal Variables:\r\ncoding: utf-8\r\nEnd:\r\n' > loader/crlf
printf '[position]\r\ntop=1710\r\nleft=1965\r\nwidth=8040\r\nheight=6510\r\n\r\n[files]\r\nstart_dir=/usr/share/info/\r\n\r\n[font]\r\nname=Courier New\r\nsize=10\r\n\r\n\r\n' > ini/settings
printf 'a=b=c\n[]\n=\nx\n[s]\nk = v\n[s]\nk=2' > ini/odd

# Gzip inputs for the decompressor: a trailer that lies about the size, the start of a
# bomb (an Info header, then zeros), members one after another, bytes after the end, and
# a split document whose sub-files are gzipped (one with a lying trailer).
gz() { gzip -n -9 -c "$@"; }
lie() { head -c -4; printf '\377\377\377\177'; }
gz ../sample.info | lie > loader/gz-lying-trailer
{ head -c 300 ../sample.info; head -c 8M /dev/zero; } | gz > loader/gz-small-bomb
{ head -c 300 ../sample.info; head -c 1G /dev/zero; } | gz | head -c 6000 > loader/gz-bomb-prefix || true  # gzip stops once head has its bytes
{ head -c 1200 ../sample.info | gz; tail -c +1201 ../sample.info | gz; } > loader/gz-concatenated
{ gz ../sample.info; printf 'garbage'; } > loader/gz-trailing-garbage
{
    sed 's/split\.info/doc/g' ../split.info
    for k in 1 2 3; do
        printf '\0\1'
        if [ $k = 2 ]; then sed 's/split\.info/doc/g' ../split.info-$k | gz | lie; else sed 's/split\.info/doc/g' ../split.info-$k | gz; fi
    done
} > loader/gz-split

# The display step: a coding choice byte, then a node's bytes.
mkdir -p present navigate
{ printf '\0'; tail -c +2 ../sample.info | head -c 1500; } > present/sample
{ printf '\3'; head -c 5000 /dev/zero | tr '\0' '\351'; printf '\n* Menu:\n* \351t\351::\n'; } > present/latin1-long-line
{ printf '\0'; head -c 6000 /dev/zero | tr '\0' '\377'; printf '\r\n'; } > present/ff-long-line
{ printf '\16'; printf 'Caf\303\251 *note x::\n\037\nLocal Variables:\ncoding: koi8-r\nEnd:\n'; } > present/cookie
# The generated split document: any bytes shape one; these give a few sizes.
printf '\3\20\1\2\3\4\5\6\7\10\11\12\13\14\15\16\17\0\1\2\3\4\5\6\7\10\11\12\13' > navigate/small
head -c 600 ../split.info-1 > navigate/text

# The library: a query, then after a NUL a text its words are placed in.
mkdir -p library arguments widgets
printf 'how do I sort by the second column' > library/question
printf 'a* b* c* d* e* f* g* h*' > library/prefixes
printf '"regular expression" -e manual:alpha kind:index\0The -e option: a regular expression here.\nsort files\n' > library/phrase
{ printf 'zz\0'; for i in $(seq 3000); do printf 'zz '; done; } > library/long-line
printf 's* s* s* s* s* back-ref* caf\303\251 ${var} $@\0caf\303\251 back-references $@\n' > library/symbols
# Arguments (cut at NUL) and addresses.
printf 'info:coreutils?line=12#ls%%20invocation' > arguments/info-address
printf 'info:..%%2F..%%2Fevil\0item' > arguments/info-escape
printf '(../evil)Top' > arguments/node-escape
printf 'file:///usr/share/info/grep.info.gz?line=3#Usage' > arguments/file-address
printf 'mailto:x@y?attach=/etc/passwd&subject=a%%0Ab&body=c' > arguments/mailto
printf 'coreutils\0ls invocation\0--help' > arguments/items
# Texts for widgets: markup that Qt would take for rich text.
printf '<img src="/tmp/fifo"> <b>bold</b>' > widgets/img
printf 'Go: <img src=&#47;dev&#47;zero> [*] &amp; <a href="x">x</a>\n<table><tr><td>t' > widgets/entities
