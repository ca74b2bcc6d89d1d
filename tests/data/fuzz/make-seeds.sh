#!/usr/bin/env bash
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
