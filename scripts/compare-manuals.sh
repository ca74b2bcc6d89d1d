#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares every node of the Info manuals of Debian's packages as quillet-print shows it
# (--shown) with what GNU info prints for it (info -f FILE -n NODE -o -).
#   bash scripts/compare-manuals.sh [WORK] [QUILLET_PRINT]
# The packages that hold files under usr/share/info/ (apt-file search) are fetched with
# apt-get download into WORK/debs and unpacked with dpkg-deb -x into WORK/root, never
# installed; packages over MAX_MB (default 60) are left out. Needs apt-file (with its
# index made by apt-file update) and GNU info. Writes WORK/packages.txt, WORK/summary.txt
# and WORK/differences.txt (manual, node, and the first line that differs).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/quillet-manuals}
qp=${2:-$here/build/src/cli/quillet-print}
max_mb=${MAX_MB:-60}
jobs=${JOBS:-$(nproc)}
mkdir -p "$work/debs" "$work/root" "$work/home"
qp=$(realpath "$qp")

if [ ! -s "$work/packages.txt" ]; then
    apt-file search usr/share/info/ | cut -d: -f1 | sort -u >"$work/candidates.txt"
    xargs apt-cache show --no-all-versions <"$work/candidates.txt" 2>/dev/null |
        awk -v max=$((max_mb * 1000000)) '/^Package:/{p=$2} /^Size:/{if ($2 <= max) print p}' |
        sort -u >"$work/packages.txt"
fi
echo "$(wc -l <"$work/packages.txt") packages" >&2

(
    cd "$work/debs"
    while read -r p; do
        ls "${p}"_*.deb >/dev/null 2>&1 || apt-get download -q "$p" >/dev/null 2>&1 ||
            echo "could not fetch $p" >&2
    done <"$work/packages.txt"
)
for deb in "$work"/debs/*.deb; do
    p=$(basename "$deb" | cut -d_ -f1)
    [ -d "$work/root/$p" ] && continue
    mkdir -p "$work/root/$p.tmp"
    dpkg-deb -x "$deb" "$work/root/$p.tmp" && mv "$work/root/$p.tmp" "$work/root/$p"
done

HOME="$work/home" INFOPATH= python3 - "$work" "$qp" "$jobs" <<'EOF'
import codecs, gzip, os, re, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

work, qp, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3])
root = os.path.join(work, "root")
packages = sorted(os.listdir(root))

# The manuals: every file of a package's usr/share/info but dir files, pictures and the
# sub-files of split manuals (NAME-N beside NAME).
def manuals_of(p):
    d = os.path.join(root, p, "usr/share/info")
    if not os.path.isdir(d):
        return []
    out = []
    for dirpath, _, files in os.walk(d):
        names = set(files)
        for f in sorted(files):
            path = os.path.join(dirpath, f)
            if not os.path.isfile(path) or os.path.islink(path) and not os.path.exists(path):
                continue
            if f.startswith("dir") or re.search(r"\.(png|jpe?g|gif|svg|txt|eps|pdf)$", f):
                continue
            m = re.match(r"^(.*)-[0-9]+((?:\.gz|\.bz2|\.xz)?)$", f)
            if m and (m.group(1) + m.group(2) in names or m.group(1) in names):
                continue
            out.append(path)
    return out

def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return r.returncode, r.stdout

def node_names(manual):
    code, out = run([qp, "--nodes", manual])
    names = []
    for line in out.split(b"\n"):
        f = line.split(b"\t")
        if len(f) >= 2:
            names.append(f[1])
    return code, names

# quillet-print shows a node from the line break after its separator and without the
# line break before the next one; info prints from the header and ends with a line break.
def same(quillet, info):
    if quillet.startswith(b"\r\n"):
        quillet = quillet[2:]
    elif quillet.startswith(b"\n"):
        quillet = quillet[1:]
    return quillet + b"\n" == info or quillet == info

# A manual in another coding than UTF-8 that declares none is written by info as its raw
# bytes, where quillet-print --shown writes UTF-8: info's bytes are then read in the
# coding quillet reads the manual in (the one its trailer names, else ISO-8859-1) and
# compared as characters. Such nodes are counted apart.
codings = {}
def coding_of(manual):
    if manual not in codings:
        opener = gzip.open if manual.endswith(".gz") else open
        try:
            with opener(manual, "rb") as f:
                tail = f.read()[-4096:]
            m = re.search(rb"coding: *([-A-Za-z0-9_]+)", tail)
            name = m.group(1).decode() if m else "iso-8859-1"
            codecs.lookup(name)
        except (OSError, LookupError, EOFError):
            name = "iso-8859-1"
        codings[manual] = name
    return codings[manual]

def converted(manual, info):
    try:
        info.decode("utf-8")
        return None
    except UnicodeDecodeError:
        pass
    try:
        return info.decode(coding_of(manual)).encode("utf-8")
    except UnicodeDecodeError:
        return None

def compare(job):
    manual, node = job
    icode, iout = run(["info", "-f", manual, "-n", node.decode("utf-8", "surrogateescape"), "-o", "-"])
    if icode != 0 or not iout:
        return manual, node, None, b"", iout
    qcode, qout = run([qp, "--shown", manual, node])
    if same(qout, iout):
        return manual, node, True, qout, iout
    conv = converted(manual, iout)
    if conv is not None and same(qout, conv):
        return manual, node, "converted", qout, iout
    return manual, node, False, qout, iout

manuals = [(p, m) for p in packages for m in manuals_of(p)]
unopened = []
jobs_list = []
for p, m in manuals:
    code, names = node_names(m)
    if not names:
        icode, iout = run(["info", "-f", m, "-o", "-"])
        if icode == 0 and iout:
            unopened.append(m)
        continue
    seen = set()
    for n in names:
        if n not in seen:
            seen.add(n)
            jobs_list.append((m, n))

compared = identical = recoded = 0
with open(os.path.join(work, "differences.txt"), "wb") as diffs, ThreadPoolExecutor(jobs) as pool:
    for manual, node, ok, qout, iout in pool.map(compare, jobs_list):
        if ok is None:
            continue
        compared += 1
        if ok:
            identical += 1
            recoded += ok == "converted"
            continue
        q = qout.lstrip(b"\r\n").split(b"\n")
        i = iout.split(b"\n")
        k = next((k for k in range(min(len(q), len(i))) if q[k] != i[k]), min(len(q), len(i)))
        diffs.write(b"%s\t%s\tline %d\n  quillet: %r\n  info:    %r\n" % (
            manual.encode(), node, k + 1, q[k] if k < len(q) else b"(end)",
            i[k] if k < len(i) else b"(end)"))

with_manuals = sorted({p for p, _ in manuals})
summary = (f"packages with manuals: {len(with_manuals)}\nmanuals: {len(manuals)}\n"
           f"manuals quillet-print does not open: {len(unopened)} {' '.join(unopened)}\n"
           f"nodes GNU info prints: {compared}\nidentical: {identical}\n"
           f"of them identical once info's raw bytes are read in the manual's coding: {recoded}\n"
           f"figure: {100.0 * identical / max(compared, 1):.3f}%\n")
open(os.path.join(work, "summary.txt"), "w").write(summary + "packages: " + " ".join(with_manuals) + "\n")
print(summary, end="")
EOF
