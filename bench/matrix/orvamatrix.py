"""Whole-run matrices for orva-batch: write saved-input files from a few
named magmas and options, run them in parallel, and read the results back
as a user would (end temperature, questions, messages, problem phases,
time per step, the liquid's log f(O2) against its buffer).

    python3 bench/matrix/orvamatrix.py run MATRIX.py BINARY OUTDIR [-j N]
    python3 bench/matrix/orvamatrix.py summary OUTDIR [--vs OTHER_OUTDIR]

MATRIX.py defines CASES, a list of dicts made with case(...) below.
Nothing here is part of the program: it is tooling for measurements.
"""
import argparse
import csv
import json
import os
import re
import statistics
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATE = os.path.join(HERE, "..", "..", "examples", "morb-1kbar.orv")

OXIDES = ["SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO", "MgO", "CaO",
          "Na2O", "K2O", "P2O5", "H2O", "CO2", "S"]

# Bulk compositions (wt%), in the order of OXIDES.
MAGMAS = {
    "morb":        [50.47, 1.68, 14.70, 1.62, 0.04, 8.97, 0.18, 7.58, 11.39, 2.79, 0.16, 0.18, 0.20, 0, 0],
    "tholeiite":   [50.00, 2.50, 13.50, 1.50, 0.05, 9.80, 0.17, 7.20, 11.00, 2.30, 0.45, 0.25, 0.30, 0, 0],
    "ferrobasalt": [48.50, 3.00, 12.80, 2.00, 0.02, 13.00, 0.23, 5.50, 9.80, 2.80, 0.40, 0.35, 0.50, 0, 0],
    "basanite":    [44.50, 2.90, 13.00, 3.00, 0.05, 8.50, 0.18, 10.00, 11.00, 3.50, 1.30, 0.70, 1.00, 0, 0],
    "picrite":     [46.50, 1.80, 10.50, 1.50, 0.15, 9.50, 0.17, 18.00, 9.00, 1.70, 0.35, 0.20, 0.30, 0, 0],
    "komatiite":   [45.50, 0.35, 6.50, 1.00, 0.35, 9.50, 0.18, 28.00, 6.50, 0.50, 0.05, 0.03, 0.10, 0, 0],
    "hydrousbasalt": [49.50, 0.90, 16.50, 2.50, 0.03, 6.80, 0.17, 7.50, 10.50, 2.60, 0.60, 0.15, 3.00, 0, 0],
    "basaltandesite": [54.00, 0.95, 17.40, 2.10, 0.01, 5.80, 0.15, 5.30, 8.60, 3.30, 1.00, 0.20, 3.00, 0, 0],
    "andesite":    [59.00, 0.80, 17.00, 2.20, 0.01, 3.80, 0.12, 3.30, 6.50, 3.50, 1.60, 0.20, 2.50, 0, 0],
    "dacite":      [65.50, 0.55, 15.80, 1.60, 0.00, 2.40, 0.08, 1.80, 4.20, 4.00, 2.40, 0.15, 3.00, 0, 0],
    "trachyte":    [61.50, 0.60, 17.50, 2.50, 0.00, 2.80, 0.15, 0.80, 2.20, 6.00, 5.20, 0.20, 1.50, 0, 0],
    "rhyolite":    [74.80, 0.10, 12.50, 0.50, 0.00, 0.80, 0.05, 0.10, 0.60, 3.80, 4.70, 0.02, 3.50, 0, 0],
}

# Phase numbers of the saved-input file's exclusion and model lines.
PHASE = {"olivine": 1, "plagioclase": 2, "alkalifeldspar": 3, "lowcapyroxene": 4, "hicapyroxene": 5,
         "rhomboxide": 6, "spinel": 7, "liquid2": 38}

# The model options as the activity-model dialog sets them.
OPTIONS = {
    "spinel": lambda s: s["ideal"].__setitem__(7, False),
    "rhomb": lambda s: s["ideal"].__setitem__(6, False),
    "plag": lambda s: (s["ideal"].__setitem__(2, False), s["ideal"].__setitem__(3, False)),
    "pyx2": lambda s: (s.__setitem__("pyx", 2), s["ideal"].__setitem__(4, False), s["ideal"].__setitem__(5, False)),
    "pyx3": lambda s: (s.__setitem__("pyx", 3), s["ideal"].__setitem__(4, False), s["ideal"].__setitem__(5, False)),
    "liq2": lambda s: s["exclude"].__setitem__(38, False),
    "garnet": lambda s: s["ideal"].__setitem__(11, False),
    "hemilm": lambda s: s["ideal"].__setitem__(12, False),
    "mtusp": lambda s: s["ideal"].__setitem__(13, False),
    "gas": lambda s: s["ideal"].__setitem__(29, False),
    # As a saved-input file can set them and the dialog never does: the
    # pyroxene model 2 or 3 with the high-Ca pyroxene left on its ideal model.
    "pyx2file": lambda s: (s.__setitem__("pyx", 2), s["ideal"].__setitem__(4, False), s["ideal"].__setitem__(5, True)),
    "pyx3file": lambda s: (s.__setitem__("pyx", 3), s["ideal"].__setitem__(4, False), s["ideal"].__setitem__(5, True)),
}


def case(name, magma, T0, T1, dT=-5, P0=1000, P1=None, dP=0, dPdT=0, buffer="Absent", path="isobaric",
         fractionate=False, options=(), comp=None, inc=None, assim=None, stop_on_problem=False, melt=False,
         dPdX=None, dTdV=None):
    """One run. T in degrees C, P in bar. path: isobaric, isentropic,
    isenthalpic, isochoric; inc is the path's own increment (S in J/K, H in
    J, V in cm3), dPdX the isenthalpic or isentropic path's dP/dH or dP/dS
    and dTdV the isochoric path's dT/dV (K per cm3). options: names in
    OPTIONS. assim: dict of liquid/solid assimilant compositions and masses
    (see write_orv)."""
    c = dict(name=name, magma=magma, T0=T0, T1=T1, dT=dT, P0=P0, P1=P0 if P1 is None else P1, dP=dP,
             dPdT=dPdT, buffer=buffer, path=path, fractionate=fractionate, options=list(options),
             comp=comp, inc=inc, assim=assim, stop_on_problem=stop_on_problem, melt=melt)
    if dPdX is not None:
        c["dPdX"] = dPdX
    if dTdV is not None:
        c["dTdV"] = dTdV
    return c


# The magmas and conditions the option matrices (options.py, pace-*.py)
# share: name, magma, T start, T stop (degrees C), P (bar), buffer,
# fractionate.
OPTION_BASES = {
    b[0]: b for b in [
        ("thol-1b-eq", "tholeiite", 1250, 900, 1, "Q-Fa-Mt", False),
        ("ferro-1b-eq", "ferrobasalt", 1200, 900, 1, "Q-Fa-Mt", False),
        ("ferro-1k-frac", "ferrobasalt", 1200, 900, 1000, "Q-Fa-Mt", True),
        ("morb-1k-frac", "morb", 1250, 950, 1000, "Q-Fa-Mt", True),
        ("hyd-5k-eq", "hydrousbasalt", 1250, 850, 5000, "Ni-NiO", False),
        ("hyd-10k-frac", "hydrousbasalt", 1300, 900, 10000, "QFM+1", True),
        ("and-2k-eq", "andesite", 1180, 800, 2000, "Ni-NiO", False),
        ("dac-2k-eq", "dacite", 1080, 700, 2000, "Ni-NiO", False),
        ("rhy-2k-eq", "rhyolite", 850, 650, 2000, "Q-Fa-Mt", False),
    ]
}


def option_twins(options):
    """For each base named in `options` (in its order): the default-model run
    "<base>--default" and one run "<base>--<a>+<b>" per option set, so that
    `pace` sets each option run against its twin."""
    cases = []
    for name, sets in options.items():
        _, magma, t0, t1, p, buf, fr = OPTION_BASES[name]
        cases.append(case(name + "--default", magma, t0, t1, P0=p, buffer=buf, fractionate=fr))
        for o in sets:
            cases.append(case(name + "--" + "+".join(o), magma, t0, t1, P0=p, buffer=buf, fractionate=fr, options=o))
    return cases


def fmt(x):
    if x == int(x) and abs(x) < 1e15:
        return "%d" % x
    s = ("%.15g" % x)
    if s.startswith("0."):
        s = s[1:]
    elif s.startswith("-0."):
        s = "-" + s[2:]
    return s


def write_orv(c, path):
    with open(TEMPLATE, "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    comp = c["comp"] or MAGMAS[c["magma"]]
    lines[1] = " %s,  %s,  %s,  %s" % (fmt(c["T0"] + 273.15), fmt(c["P0"]), fmt(c["T1"] + 273.15), fmt(c["dT"]))
    lines[2] = " %s,  %s,  %s" % (fmt(c["P1"]), fmt(c["dP"]), fmt(c["dPdT"]))
    assim = c.get("assim") or {}
    liq = assim.get("liquid", [0] * 15)
    sol = assim.get("solid", [0] * 15)
    for k in range(15):
        lines[4 + k] = "%-6s,  %s,  %s,  %s" % (OXIDES[k], fmt(comp[k]), fmt(liq[k]), fmt(sol[k]))
    # The activity models start from the program's defaults (every phase on
    # its ideal model but olivine and the low-Ca pyroxene; the template file
    # has the non-ideal spinel), and the options change them.
    state = {"ideal": {p: p not in (1, 4) for p in range(1, 39)}, "exclude": {}, "pyx": 1}
    for o in c["options"]:
        OPTIONS[o](state)
    for p, v in state["exclude"].items():
        lines[20 + p - 1] = re.sub(r"(True|False)\s*$", "True" if v else "False", lines[20 + p - 1])
    flags = {"isobaric": 60, "isentropic": 61, "isenthalpic": 62, "isochoric": 63}
    lines[59] = "Fractinate    ,   %s" % ("True" if c["fractionate"] else "False")
    for pth, ln in flags.items():
        fields = lines[ln].split(",")
        fields[1] = "  True" if pth == c["path"] else "  False"
        if pth == c["path"] and c["inc"] is not None and len(fields) > 2:
            fields[2] = "  " + fmt(c["inc"])
        lines[ln] = ",".join(fields)
    # The file keeps dP/dH on the isentropic line and dP/dS on the
    # isenthalpic one, each line's third field.
    gradient = {"isenthalpic": 61, "isentropic": 62, "isochoric": 63}
    value = c.get("dTdV") if c["path"] == "isochoric" else c.get("dPdX")
    if value is not None and c["path"] in gradient:
        fields = lines[gradient[c["path"]]].split(",")
        fields[3] = "  " + fmt(value)
        lines[gradient[c["path"]]] = ",".join(fields)
    lines[64] = "Assimilate     ,   %s" % ("True" if assim else "False")
    lines[65] = "Melt           ,   %s" % ("True" if c.get("melt") else "False")
    lines[66] = "FO2:           ,   %s" % c["buffer"]
    if assim:
        lines[69] = "T liquid assimilant   ,  %s" % fmt(assim.get("TL", 1073.15))
        lines[70] = "T solid assimilant   ,  %s" % fmt(assim.get("TS", 0))
        lines[71] = "AssimSteps     ,  %s" % fmt(assim.get("steps", 1))
        lines[72] = "Assim Liq Mass/step ,  %s" % fmt(assim.get("ML", 0))
        lines[73] = "Assim Sol Mass/step ,  %s" % fmt(assim.get("MS", 0))
        lines[74] = "Mass Erupted/step ,  %s" % fmt(assim.get("ME", 0))
        # The solid assimilant as the window takes it: phases with a mass
        # and end-member fractions ({phase number: (g, [x1, x2, ...])});
        # orva-assimilant then computes its oxides and properties.
        for p, (mass, xs) in sorted((assim.get("phases") or {}).items()):
            name = lines[124 + int(p) - 1].split(",")[0]
            lines[124 + int(p) - 1] = "%s,   True,    %s,    %d ,   %s" % (
                name, fmt(mass), len(xs), ",    ".join(fmt(x) for x in xs))
    lines[75] = "Stop if problem,   %s" % ("True" if c["stop_on_problem"] else "False")
    ideal = lines[177].split(",")
    for p, v in state["ideal"].items():
        ideal[p - 1] = " True" if v else " False"
    lines[177] = ",".join(ideal).lstrip()
    lines[178] = "Pyx model,  %d " % state["pyx"]
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp1252"))


STEP_RE = re.compile(r"orva-batch: step (\d+) at (-?[\d.]+) .C: ([\d.]+) ms, CPU ([\d.]+) ms")


def run_one(binary, c, outdir, timeout):
    d = os.path.join(outdir, c["name"])
    os.makedirs(d, exist_ok=True)
    for fn in os.listdir(d):
        os.remove(os.path.join(d, fn))
    orv = os.path.join(d, "input.orv")
    write_orv(c, orv)
    with open(os.path.join(d, "case.json"), "w") as f:
        json.dump(c, f)
    return c["name"], run_input(binary, d, timeout)


def run_input(binary, d, timeout):
    """Runs d/input.orv in the folder d: the result files, the dump, standard
    output and error and the exit status with the wall time (rc.txt) are
    written there; returns the exit status ("timeout" for a run stopped at
    the timeout)."""
    orv = os.path.join(d, "input.orv")
    t = time.time()
    try:
        p = subprocess.run([binary, orv, d, os.path.join(d, "dump.txt")], capture_output=True, timeout=timeout)
        rc, out, err = p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired as e:
        rc, out, err = "timeout", (e.stdout or b"").decode("utf-8", "replace"), (e.stderr or b"").decode("utf-8", "replace")
    with open(os.path.join(d, "stdout.txt"), "w") as f:
        f.write(out)
    with open(os.path.join(d, "stderr.txt"), "w") as f:
        f.write(err)
    with open(os.path.join(d, "rc.txt"), "w") as f:
        f.write("%s %.1f\n" % (rc, time.time() - t))
    return rc


def read_table(path):
    """Rows of a result table as dicts keyed by the stripped titles."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="cp1252") as f:
        rows = list(csv.reader(f, skipinitialspace=True))
    if not rows:
        return []
    head = [h.strip() for h in rows[0]]
    out = []
    for r in rows[1:]:
        if not r or not r[0].strip().isdigit():
            continue
        d = {}
        for h, v in zip(head, r):
            if not h:
                continue
            try:
                d[h] = float(v)
            except ValueError:
                d[h] = None
        out.append(d)
    return out


def buffer_offsets(d):
    """Per written step: (T, P, liquid fraction, reported log fO2, buffer
    log fO2, SiO2, FeO+Fe2O3) from buffercheck.csv, which orva-buffercheck
    writes."""
    p = os.path.join(d, "buffercheck.csv")
    if not os.path.exists(p):
        return []
    with open(p) as f:
        return [dict((k, float(v) if v not in ("", "nan") else None) for k, v in r.items()) for r in csv.DictReader(f)]


def summarise(d):
    s = {"name": os.path.basename(d)}
    try:
        rc, wall = open(os.path.join(d, "rc.txt")).read().split()
    except FileNotFoundError:
        return None
    s["rc"] = rc
    s["wall"] = float(wall)
    err = open(os.path.join(d, "stderr.txt"), encoding="utf-8", errors="replace").read()
    steps = [(int(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(4))) for m in STEP_RE.finditer(err)]
    cpu = [x[3] for x in steps]
    s["steps"] = len(steps)
    s["endT"] = steps[-1][1] if steps else None
    s["cpu_med"] = statistics.median(cpu) if cpu else 0.0
    s["cpu_p90"] = sorted(cpu)[int(0.9 * (len(cpu) - 1))] if cpu else 0.0
    s["cpu_max"] = max(cpu) if cpu else 0.0
    s["cpu_all"] = cpu
    s["questions"] = [l for l in err.splitlines() if l.startswith("orva-batch: question:")]
    msgs = [l for l in err.splitlines() if l.startswith("orva-batch: message:")]
    s["messages"] = [m for m in msgs if "Execution completed!" not in m]
    s["completed"] = any("Execution completed!" in m for m in msgs)
    rep = os.path.join(d, "Output.txt")
    text = open(rep, encoding="cp1252", errors="replace").read() if os.path.exists(rep) else ""
    s["problem_steps"] = text.count("PROBLEM PHASES:")
    s["not_determined"] = len(re.findall(r"Step: \d+.*\r?\nLog f\(O2\): Not determined", text))
    liq = read_table(os.path.join(d, "Liquid.csv"))
    bulk = read_table(os.path.join(d, "Bulk.csv"))
    s["fe_oxide_liquid"] = 0
    s["si_jumps"] = 0
    prev = None
    for r in liq[1:]:
        si, fe = r.get("SiO2  (wt %)") or r.get("SiO2 (wt %)"), None
        keys = {k.replace(" ", ""): v for k, v in r.items()}
        si = keys.get("SiO2(wt%)")
        fe = (keys.get("FeO(wt%)") or 0) + (keys.get("Fe2O3(wt%)") or 0)
        if si is not None and si < 30 and fe > 45:
            s["fe_oxide_liquid"] += 1
        if prev is not None and si is not None and abs(si - prev) > 15:
            s["si_jumps"] += 1
        prev = si
    # An equilibrium run cooled at constant pressure without a fluid: its
    # liquid does not grow from one step to the next (by more than 1 % of
    # the system).
    s["liquid_grows"] = 0
    try:
        c = json.load(open(os.path.join(d, "case.json")))
    except (FileNotFoundError, ValueError):
        c = {}
    if c.get("path") == "isobaric" and not c.get("fractionate") and not c.get("assim") and c.get("dT", 0) < 0 \
            and c.get("dP", 0) == 0:
        solids = os.path.join(d, "Solids.csv")
        gas_steps = set()
        if os.path.exists(solids):
            with open(solids, encoding="cp1252") as f:
                rows = list(csv.reader(f, skipinitialspace=True))
            if rows:
                gas_cols = [k for k, h in enumerate(rows[0]) if h.strip() == "Gas"]
                for r in rows[2:]:
                    if not (r and r[0].strip().isdigit()) or not gas_cols or gas_cols[0] >= len(r):
                        continue
                    try:
                        if float(r[gas_cols[0]]) > 0.0:
                            gas_steps.add(int(r[0]))
                    except ValueError:
                        pass
        bulk_mass = {int(r["Step"]): r.get("Mass (g)") for r in bulk if r.get("Step") is not None}
        prev = None
        for r in liq[1:]:
            n = int(r["Step"])
            m = r.get("Mass (g)")
            if prev is not None and m is not None and prev[1] is not None and n not in gas_steps and prev[0] not in gas_steps:
                if m - prev[1] > 0.01 * (bulk_mass.get(n) or 100.0):
                    s["liquid_grows"] += 1
            prev = (n, m)
    bc = buffer_offsets(d)
    off = [abs(r["offset"]) for r in bc if r.get("offset") is not None and r["liqfrac"] >= 0.02 and r["fe"] > 0]
    s["buf_steps"] = len(off)
    s["buf_off_025"] = sum(1 for o in off if o > 0.25)
    s["buf_off_1"] = sum(1 for o in off if o > 1.0)
    s["buf_worst"] = max(off) if off else 0.0
    return s


def load(outdir):
    out = {}
    for n in sorted(os.listdir(outdir)):
        d = os.path.join(outdir, n)
        if os.path.isdir(d):
            s = summarise(d)
            if s:
                out[n] = s
    return out


def same(before, after):
    """Byte comparison of each run's result files, dump, exit status and
    standard error's messages in two outdirs of the same matrix."""
    files = ["input.orv", "Output.txt", "Liquid.csv", "Solids.csv", "Bulk.csv", "dump.txt"]
    differ = 0
    for n in sorted(os.listdir(after)):
        a, b = os.path.join(before, n), os.path.join(after, n)
        if not os.path.isdir(b):
            continue
        if not os.path.isdir(a):
            print(n, "not in", before)
            differ += 1
            continue
        unrun = [d for d in (a, b) if not os.path.exists(os.path.join(d, "rc.txt"))]
        if unrun:
            print(n, "not run in", ", ".join(os.path.dirname(d) for d in unrun))
            differ += 1
            continue
        diffs = []
        for f in files:
            pa, pb = os.path.join(a, f), os.path.join(b, f)
            da = open(pa, "rb").read() if os.path.exists(pa) else None
            db = open(pb, "rb").read() if os.path.exists(pb) else None
            if da != db:
                diffs.append(f)
        msgs = []
        for d in (a, b):
            err = open(os.path.join(d, "stderr.txt"), encoding="utf-8", errors="replace").read()
            msgs.append([l for l in err.splitlines() if "message:" in l or "question:" in l])
        if msgs[0] != msgs[1]:
            diffs.append("messages")
        if open(os.path.join(a, "rc.txt")).read().split()[0] != open(os.path.join(b, "rc.txt")).read().split()[0]:
            diffs.append("exit status")
        if diffs:
            differ += 1
        print(n, "same" if not diffs else "differs: " + ", ".join(diffs))
    print("%d run(s) differ" % differ)


def pace(res, before=None):
    """Per option run: median, 90th percentile and worst CPU ms per step,
    the median and 90th percentile as multiples of the default twin's, and
    the end temperature; with an earlier matrix, its figures before them."""
    print("run\tmedian ms\tp90 ms\tworst ms\tx median\tx p90\tend T\tquestions\tproblem steps")

    def fig(r, n):
        s = r.get(n)
        if s is None:
            return None
        base = r.get(n.split("--")[0] + "--default")
        xm = s["cpu_med"] / base["cpu_med"] if base and base["cpu_med"] else float("nan")
        xp = s["cpu_p90"] / base["cpu_p90"] if base and base["cpu_p90"] else float("nan")
        return ["%.1f" % s["cpu_med"], "%.1f" % s["cpu_p90"], "%.0f" % s["cpu_max"], "%.1f" % xm, "%.1f" % xp,
                "%.0f" % s["endT"] if s["endT"] is not None else "-", str(len(s["questions"])),
                str(s["problem_steps"])]

    for n in res:
        now = fig(res, n)
        if before is not None and n in before:
            was = fig(before, n)
            now = [x if x == y else "%s -> %s" % (y, x) for x, y in zip(now, was)]
        print("\t".join([n] + now))


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="cmd")
    r = sub.add_parser("run")
    r.add_argument("matrix")
    r.add_argument("binary")
    r.add_argument("outdir")
    r.add_argument("-j", type=int, default=4)
    r.add_argument("--only", default=None, help="regex of case names")
    r.add_argument("--timeout", type=float, default=3600)
    r.add_argument("--buffercheck", default=None, help="orva-buffercheck binary")
    sa = sub.add_parser("same", help="which runs of two outdirs differ, file by file")
    sa.add_argument("before")
    sa.add_argument("after")
    pc = sub.add_parser("pace", help="option runs against their default twins")
    pc.add_argument("outdir")
    pc.add_argument("--vs", default=None, help="an earlier outdir of the same matrix")
    sm = sub.add_parser("summary")
    sm.add_argument("outdir")
    sm.add_argument("--vs", default=None)
    sm.add_argument("--json", action="store_true")
    a = ap.parse_args()
    if a.cmd == "run":
        ns = {"case": case, "option_twins": option_twins}
        exec(open(a.matrix).read(), ns)
        cases = ns["CASES"]
        if a.only:
            cases = [c for c in cases if re.search(a.only, c["name"])]
        os.makedirs(a.outdir, exist_ok=True)
        binary = os.path.abspath(a.binary)
        with ThreadPoolExecutor(a.j) as ex:
            for name, rc in ex.map(lambda c: run_one(binary, c, a.outdir, a.timeout), cases):
                if a.buffercheck:
                    d = os.path.join(a.outdir, name)
                    subprocess.run([a.buffercheck, d], stdout=open(os.path.join(d, "buffercheck.csv"), "w"))
                print(name, rc, flush=True)
    elif a.cmd == "same":
        same(a.before, a.after)
    elif a.cmd == "pace":
        pace(load(a.outdir), load(a.vs) if a.vs else None)
    elif a.cmd == "summary":
        res = load(a.outdir)
        other = load(a.vs) if a.vs else {}
        if a.json:
            json.dump(res, sys.stdout)
            return
        cols = "name rc endT steps cpu_med cpu_p90 cpu_max q msg prob feox sijump grows bufoff>.25 bufoff>1 worst notdet"
        print(cols.replace(" ", "\t"))
        for n, s in res.items():
            def row(s):
                return [s["rc"], "%.0f" % s["endT"] if s["endT"] is not None else "-", s["steps"],
                        "%.1f" % s["cpu_med"], "%.1f" % s["cpu_p90"], "%.0f" % s["cpu_max"], len(s["questions"]),
                        len(s["messages"]), s["problem_steps"], s["fe_oxide_liquid"], s["si_jumps"], s["liquid_grows"],
                        s["buf_off_025"], s["buf_off_1"], "%.2f" % s["buf_worst"], s["not_determined"]]
            a_row = row(s)
            if n in other:
                b_row = row(other[n])
                a_row = ["%s|%s" % (y, x) if str(x) != str(y) else str(x) for x, y in zip(a_row, b_row)]
            print("\t".join([n] + [str(x) for x in a_row]))


if __name__ == "__main__":
    main()
