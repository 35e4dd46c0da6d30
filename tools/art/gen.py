#!/usr/bin/python3
"""Generates the game's asset tree from code.

    gen.py [--out DIR] [--only GROUP,...] [--compare DIR]

--out      where to write (default: the repository's assets/ folder)
--compare  generate into a temporary folder and compare it byte for byte with DIR;
           exits 1 and lists the differences when they differ
"""

import argparse
import filecmp
import importlib
import os

# one thread per worker process: the pool already keeps every core busy
for _v in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ.setdefault(_v, "1")
import shutil
import sys
import tempfile
import time
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

# Generator modules in tools/art/groups, in build order. Each has build(out) -> list of
# (function, args) jobs that can run in any order and in parallel.
GROUPS = ["music", "sfx", "customers", "furniture", "decor", "stations", "heroine", "scenery", "ui", "screens", "comics", "cursors"]
REPO = os.path.dirname(os.path.dirname(HERE))


def _run(job):
    fn, args = job
    fn(*args)
    return None


def generate(out, only=None):
    jobs = []
    for g in GROUPS:
        if only and g not in only:
            continue
        mod = importlib.import_module("groups." + g)
        jobs.extend(mod.build(out))
    with ProcessPoolExecutor(max_workers=min(len(jobs), os.cpu_count() or 4) or 1) as ex:
        list(ex.map(_run, jobs))


def tree_files(root):
    out = set()
    for d, _, fs in os.walk(root):
        for f in fs:
            out.add(os.path.relpath(os.path.join(d, f), root))
    return out


def compare(a, b):
    fa, fb = tree_files(a), tree_files(b)
    problems = []
    for f in sorted(fa - fb):
        problems.append("missing from %s: %s" % (b, f))
    for f in sorted(fb - fa):
        problems.append("not generated: %s" % f)
    for f in sorted(fa & fb):
        if not filecmp.cmp(os.path.join(a, f), os.path.join(b, f), shallow=False):
            problems.append("differs: %s" % f)
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(REPO, "assets"))
    ap.add_argument("--only", default="")
    ap.add_argument("--compare", default="")
    a = ap.parse_args()
    only = [g for g in a.only.split(",") if g]
    t0 = time.time()
    if a.compare:
        tmp = tempfile.mkdtemp(prefix="artgen")
        try:
            generate(tmp, only)
            problems = compare(tmp, a.compare)
            # Hand-written data of other kinds (configuration, layouts, scripts, fonts) may live in
            # the tree too; only pictures, palettes, animations and sounds are ours to judge.
            ours = (".png", ".jpg", ".pal", ".anm.xml", ".anm", ".ogg")
            problems = [p for p in problems if not p.startswith("not generated") or p.endswith(ours)]
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
        for p in problems:
            print(p)
        print("compared in %.1f s: %s" % (time.time() - t0, "differences (regenerate with tools/art/gen.py)" if problems else "identical"))
        return 1 if problems else 0
    generate(a.out, only)
    print("generated in %.1f s" % (time.time() - t0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
