"""The model options' pace against the default models, case by case: runs
saved-input files with one or two builds of orva-batch, alternating the
builds run by run so that both meet the same load, and prints each case's
median and 90th-percentile CPU ms per step (the steps' CPU times as
orva-batch writes them to standard error, taken per step as the least of
the repetitions), as multiples of its default-model twin's too, and
whether the two builds' 17-digit dumps agree.

    python3 bench/pace/pace.py [--cases DIR...] [--reps N] [--callgrind] \
        AFTER_BINARY [BEFORE_BINARY]

A case is a folder holding input.orv; its twin is the folder of the same
name with "--default" for the part after the last "--" (pace-tdac-1k-eq--pyx3
against pace-tdac-1k-eq--default). Default cases: the pace-* folders of
shared/cases and the cases under bench/pace/cases. --callgrind counts each
case's instructions once per build (valgrind; about a minute a case).
Measuring tooling, not part of the program.
"""
import argparse
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
STEP = re.compile(r"step (\d+) at .*CPU ([0-9.]+) ms")


def default_cases():
    shared = os.path.join(HERE, "..", "..", "..", "shared", "cases")
    for root in (shared, "/work/shared/cases"):
        if os.path.isdir(root):
            found = sorted(glob.glob(os.path.join(root, "pace-*")))
            break
    else:
        found = []
    found += sorted(glob.glob(os.path.join(HERE, "cases", "*")))
    return [c for c in found if os.path.isfile(os.path.join(c, "input.orv"))]


def run(binary, case, work):
    out = os.path.join(work, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    dump = os.path.join(out, "dump.txt")
    p = subprocess.run([binary, os.path.join(case, "input.orv"), out, dump], capture_output=True, text=True,
                       timeout=1800)
    steps = {int(m.group(1)): float(m.group(2)) for m in STEP.finditer(p.stderr)}
    with open(dump, "rb") as f:
        return steps, f.read()


def instructions(binary, case, work):
    out = os.path.join(work, "cg")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    cg = os.path.join(work, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + cg, binary,
                    os.path.join(case, "input.orv"), out], capture_output=True, text=True)
    with open(cg) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    return 0


def stats(steps):
    v = sorted(steps.values())
    if not v:
        return float("nan"), float("nan")
    return statistics.median(v), v[int(0.9 * (len(v) - 1))]


def twin_of(name):
    base, sep, _ = name.rpartition("--")
    return base + "--default" if sep else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("after")
    ap.add_argument("before", nargs="?")
    ap.add_argument("--cases", nargs="*")
    ap.add_argument("--reps", type=int, default=3)
    ap.add_argument("--callgrind", action="store_true")
    a = ap.parse_args()
    cases = a.cases or default_cases()
    builds = [("after", a.after)] + ([("before", a.before)] if a.before else [])
    work = tempfile.mkdtemp(prefix="orva-pace-")
    best = {b: {} for b, _ in builds}
    dumps = {b: {} for b, _ in builds}
    for rep in range(a.reps):
        for case in cases:
            name = os.path.basename(case.rstrip("/"))
            order = builds if rep % 2 == 0 else list(reversed(builds))
            for b, binary in order:
                steps, dump = run(binary, case, work)
                cur = best[b].setdefault(name, steps)
                for k, v in steps.items():
                    cur[k] = min(cur.get(k, v), v)
                dumps[b][name] = dump
        print("repetition %d of %d done" % (rep + 1, a.reps), file=sys.stderr)
    counts = {}
    if a.callgrind:
        for b, binary in builds:
            for case in cases:
                counts[(b, os.path.basename(case.rstrip("/")))] = instructions(binary, case, work)
    shutil.rmtree(work, ignore_errors=True)

    names = [os.path.basename(c.rstrip("/")) for c in cases]
    head = "%-34s %6s" % ("case", "steps")
    for b, _ in builds:
        head += "  %-9s %9s %9s %7s %7s" % (b, "med ms", "p90 ms", "x med", "x p90")
        if a.callgrind:
            head += " %10s" % "Minstr"
    if a.before:
        head += "  dumps"
    print(head)
    for name in names:
        line = "%-34s %6d" % (name, len(best[builds[0][0]][name]))
        for b, _ in builds:
            med, p90 = stats(best[b][name])
            t = twin_of(name)
            if t in best[b] and t != name:
                tm, tp = stats(best[b][t])
                line += "  %-9s %9.2f %9.2f %7.1f %7.1f" % ("", med, p90, med / tm, p90 / tp)
            else:
                line += "  %-9s %9.2f %9.2f %7s %7s" % ("", med, p90, "", "")
            if a.callgrind:
                line += " %10.0f" % (counts[(b, name)] / 1e6)
        if a.before:
            line += "  " + ("same" if dumps["after"][name] == dumps["before"][name] else "DIFFER")
        print(line)


if __name__ == "__main__":
    main()
