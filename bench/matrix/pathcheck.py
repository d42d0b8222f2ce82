"""Judges the steps of isenthalpic, isentropic and isochoric runs from their
17-digit dumps (orva-batch's third argument): does each step move the
path's quantity by its increment, and, at constant pressure, does T move
the way the increment says (H or S down: T down)?

    python3 bench/matrix/pathcheck.py OUTDIR [--vs OTHER_OUTDIR] [-v]

OUTDIR holds one folder per run with input.orv, dump.txt, stderr.txt and
rc.txt, as orvamatrix.py run leaves them (a folder with only input.orv and
an orva-batch output beside it reads too). Steps made by assimilation or
after a melting pre-pass are not judged; in a fractional run a step starts
from the liquid the last step left. Nothing here is part of the program.
"""
import argparse
import os
import re
import statistics

# Within these a step has moved its quantity by its increment (J, J/K, J/bar).
TOLERANCE = {"isenthalpic": 5.0, "isentropic": 0.01, "isochoric": 1e-4}
FLAG_LINES = {"isobaric": 60, "isentropic": 61, "isenthalpic": 62, "isochoric": 63}
STEP_RE = re.compile(r"orva-batch: step (\d+) at (-?[\d.]+) .C: ([\d.]+) ms, CPU ([\d.]+) ms")


def read_input(path):
    with open(path, "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    path_kind, inc = None, None
    for kind, ln in FLAG_LINES.items():
        fields = [x.strip() for x in lines[ln].split(",")]
        if fields[1] == "True":
            path_kind = kind
            if len(fields) > 2:
                inc = float(fields[2])
                if kind == "isochoric":
                    inc /= 10.0  # saved as cm3, held as J/bar
    def flag(ln):
        return lines[ln].split(",")[1].strip() == "True"
    return dict(path=path_kind, inc=inc, fractionate=flag(59), assimilate=flag(64), melt=flag(65),
                buffer=lines[66].split(",", 1)[1].strip())


def read_dump(path):
    steps = []
    cur = None
    with open(path) as f:
        for line in f:
            if line.startswith("step "):
                w = line.split()
                cur = dict(step=int(w[1]), T=float(w[3]), P=float(w[5]))
                steps.append(cur)
            elif line.startswith("G H S V Cp mass:"):
                v = [float(x) for x in line.split(":")[1].split()]
                cur.update(G=v[0], H=v[1], S=v[2], V=v[3], mass=v[5])
            elif line.startswith("liquid G H S V Cp mass:"):
                v = [float(x) for x in line.split(":")[1].split()]
                cur.update(lH=v[1], lS=v[2], lV=v[3])
    return steps


def judge(d):
    inp = os.path.join(d, "input.orv")
    dump = os.path.join(d, "dump.txt")
    if not (os.path.exists(inp) and os.path.exists(dump)):
        return None
    c = read_input(inp)
    r = dict(name=os.path.basename(d), path=c["path"], buffered=c["buffer"] != "Absent", steps=0, judged=0,
             off=0, against=0, worst=0.0, offlist=[], againstlist=[])
    err = open(os.path.join(d, "stderr.txt"), encoding="utf-8", errors="replace").read() \
        if os.path.exists(os.path.join(d, "stderr.txt")) else ""
    r["questions"] = sum(1 for l in err.splitlines() if l.startswith("orva-batch: question:"))
    r["messages"] = [l[len("orva-batch: message: "):] for l in err.splitlines()
                     if l.startswith("orva-batch: message:") and "Execution completed!" not in l]
    cpu = [float(m.group(4)) for m in STEP_RE.finditer(err)]
    r["cpu"] = cpu
    rcf = os.path.join(d, "rc.txt")
    r["rc"] = open(rcf).read().split()[0] if os.path.exists(rcf) else "?"
    steps = [s for s in read_dump(dump) if s["step"] > 0]
    r["steps"] = len(steps)
    r["endT"] = steps[-1]["T"] - 273.15 if steps else None
    if c["path"] not in TOLERANCE or c["assimilate"] or c["inc"] is None:
        return r
    q = {"isenthalpic": "H", "isentropic": "S", "isochoric": "V"}[c["path"]]
    lq = "l" + q
    tol = TOLERANCE[c["path"]]
    for a, b in zip(steps, steps[1:]):
        start = a[lq] if c["fractionate"] else a[q]
        moved = b[q] - start
        miss = moved - c["inc"]
        r["judged"] += 1
        if abs(miss) > tol:
            r["off"] += 1
            r["offlist"].append((b["step"], b["T"] - 273.15, moved))
        r["worst"] = max(r["worst"], abs(miss))
        if c["path"] != "isochoric" and a["P"] == b["P"] and not c["fractionate"]:
            dT = b["T"] - a["T"]
            if (c["inc"] < 0 and dT > 0) or (c["inc"] > 0 and dT < 0):
                r["against"] += 1
                r["againstlist"].append((b["step"], a["T"] - 273.15, b["T"] - 273.15))
    return r


def load(outdir):
    out = {}
    for n in sorted(os.listdir(outdir)):
        d = os.path.join(outdir, n)
        if os.path.isdir(d):
            j = judge(d)
            if j:
                out[n] = j
    return out


def totals(res, names):
    t = dict(runs=0, steps=0, judged=0, off=0, against=0, runs_off=0, questions=0, stopped=0)
    cpu = []
    for n in names:
        r = res[n]
        t["runs"] += 1
        t["steps"] += r["steps"]
        t["judged"] += r["judged"]
        t["off"] += r["off"]
        t["against"] += r["against"]
        t["runs_off"] += 1 if r["off"] or r["against"] else 0
        t["questions"] += r["questions"]
        t["stopped"] += 1 if r["rc"] != "0" else 0
        cpu += r["cpu"]
    t["cpu_med"] = statistics.median(cpu) if cpu else 0.0
    t["cpu_mean"] = statistics.mean(cpu) if cpu else 0.0
    return t


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("outdir")
    ap.add_argument("--vs", default=None)
    ap.add_argument("-v", action="store_true")
    a = ap.parse_args()
    res = load(a.outdir)
    other = load(a.vs) if a.vs else {}
    print("run\trc\tsteps\tendT\toff\tagainst\tworst\tq\tcpu med\tmessages")
    for n, r in res.items():
        def row(r):
            return [r["rc"], r["steps"], "%.1f" % r["endT"] if r["endT"] is not None else "-", r["off"],
                    r["against"], "%.3g" % r["worst"], r["questions"],
                    "%.1f" % (statistics.median(r["cpu"]) if r["cpu"] else 0)]
        x = row(r)
        if n in other:
            y = row(other[n])
            x = ["%s|%s" % (v, u) if str(u) != str(v) else str(u) for u, v in zip(x, y)]
        print("\t".join([n] + [str(v) for v in x] + [" / ".join(m[:90] for m in r["messages"])]))
        if a.v:
            for s in r["offlist"]:
                print("\toff: step %d at %.2f C moved %.6g" % s)
            for s in r["againstlist"]:
                print("\tagainst: step %d %.2f -> %.2f C" % s)
    for label, pick in (("unbuffered", lambda r: not r["buffered"]), ("buffered", lambda r: r["buffered"])):
        names = [n for n, r in res.items() if pick(r) and r["path"] in TOLERANCE]
        t = totals(res, names)
        line = "%s: %d runs, %d steps (%d judged): %d off the increment, %d T against it, %d runs with either; " \
               "%d questions, %d stopped (rc!=0); CPU per step median %.1f ms, mean %.1f ms" % (
                   label, t["runs"], t["steps"], t["judged"], t["off"], t["against"], t["runs_off"], t["questions"],
                   t["stopped"], t["cpu_med"], t["cpu_mean"])
        print(line)
        if other:
            names_o = [n for n in names if n in other]
            to = totals(other, names_o)
            print("  vs: %d runs, %d steps (%d judged): %d off, %d against, %d runs with either; %d questions, "
                  "%d stopped; CPU median %.1f ms, mean %.1f ms" % (
                      to["runs"], to["steps"], to["judged"], to["off"], to["against"], to["runs_off"],
                      to["questions"], to["stopped"], to["cpu_med"], to["cpu_mean"]))


if __name__ == "__main__":
    main()
