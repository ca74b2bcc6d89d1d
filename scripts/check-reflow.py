#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks paragraph filling over every node of the installed manuals: for each node,
# `quillet-print --shown --width N` against `quillet-print --shown`. The words of the node
# must come in the same order, every line that is not filled again must be one of the
# node's own lines, and a line wider than N must be such a line or a single word.
# Usage: scripts/check-reflow.py [--width N] [--print PATH] [FOLDER]
import argparse
import concurrent.futures
import os
import subprocess
import sys


def run(prog, *args):
    r = subprocess.run([prog, *args], capture_output=True)
    return r.returncode, r.stdout.decode("utf-8", "replace")


def check_manual(prog, path, width):
    status, table = run(prog, "--nodes", path)
    found = {"nodes": 0, "filled": 0, "wide_kept": 0, "wide_word": 0, "faults": []}
    if status != 0:
        return found
    for row in table.splitlines():
        name = row.split("\t")[1]
        s1, plain = run(prog, "--shown", path, name)
        s2, filled = run(prog, "--shown", "--width", str(width), path, name)
        found["nodes"] += 1
        if s1 != s2:
            found["faults"].append(f"{path} {name}: status {s1} and {s2}")
            continue
        if plain.split() != filled.split():
            found["faults"].append(f"{path} {name}: words differ")
        own = set(plain.split("\n"))
        for line in filled.split("\n"):
            if line in own:
                if len(line) > width:
                    found["wide_kept"] += 1
                continue
            found["filled"] += 1
            if len(line) > width:
                if len(line.split()) == 1:
                    found["wide_word"] += 1
                else:
                    found["faults"].append(f"{path} {name}: {len(line)} columns: {line!r}")
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--width", type=int, default=60)
    ap.add_argument("--print", dest="prog",
                    default=os.path.join(os.path.dirname(__file__), "..", "build", "src", "cli",
                                         "quillet-print"))
    ap.add_argument("folder", nargs="?", default="/usr/share/info")
    a = ap.parse_args()
    manuals = sorted(
        os.path.join(a.folder, f) for f in os.listdir(a.folder)
        if ".info" in f and ".info-" not in f)
    total = {"nodes": 0, "filled": 0, "wide_kept": 0, "wide_word": 0, "faults": []}
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        for found in pool.map(lambda m: check_manual(a.prog, m, a.width), manuals):
            for k in ("nodes", "filled", "wide_kept", "wide_word"):
                total[k] += found[k]
            total["faults"] += found["faults"]
    for f in total["faults"][:50]:
        print(f)
    print(f"{len(manuals)} manuals, {total['nodes']} nodes, {total['filled']} lines filled to "
          f"{a.width} columns; wider than that: {total['wide_kept']} lines kept as written, "
          f"{total['wide_word']} single words; {len(total['faults'])} faults")
    return 1 if total["faults"] else 0


if __name__ == "__main__":
    sys.exit(main())
