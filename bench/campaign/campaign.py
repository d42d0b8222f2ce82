"""The run campaign: legitimate runs drawn at random by seed over the whole
space a user can enter in the main window, the options dialog and the
assimilation window, run with orva-batch and judged step by step as a
petrologist would, with a rate per fault class and a before/after view.

    python3 bench/campaign/campaign.py gen --seed S -n N OUTDIR
    python3 bench/campaign/campaign.py run --seed S -n N BINARY OUTDIR [-j J]
        [--buffercheck BIN] [--assimilant BIN] [--timeout SEC]
    python3 bench/campaign/campaign.py summary OUTDIR [--vs OTHER] [--examples K]
    python3 bench/campaign/campaign.py same BEFORE AFTER
    python3 bench/campaign/campaign.py rerun OUTDIR NAME BINARY [DEST]
    python3 bench/campaign/campaign.py cases BINARY OUTDIR [--buffercheck BIN]

Tooling for measurements, not part of the program. Writing the inputs and
running them reuses bench/matrix/orvamatrix.py; judging is in judge.py.
"""
import argparse
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(HERE, "..", "matrix"))
sys.path.insert(0, HERE)

import orvamatrix as om  # noqa: E402
import judge  # noqa: E402

# ---------------------------------------------------------------------------
# The magmas: typical analyses (wt%, in the order of om.OXIDES), each with
# the H2O it usually carries. The matrices' magmas plus the alkaline,
# shoshonitic, plutonic and lunar ones a campaign needs.
MAGMAS = dict(om.MAGMAS)
MAGMAS.update({
    "alkalibasalt": [46.50, 2.40, 14.50, 2.50, 0.05, 9.50, 0.18, 9.50, 10.30, 3.00, 1.00, 0.40, 0.50, 0, 0],
    "hawaiite":     [48.00, 3.20, 15.80, 3.50, 0.01, 8.00, 0.19, 5.20, 8.40, 4.00, 1.50, 0.80, 0.80, 0, 0],
    "mugearite":    [52.50, 2.20, 16.50, 3.50, 0.00, 6.50, 0.22, 3.40, 6.20, 5.20, 2.20, 1.00, 1.00, 0, 0],
    "shoshonite":   [52.00, 1.00, 16.50, 3.00, 0.02, 5.00, 0.15, 5.50, 8.00, 3.20, 3.50, 0.50, 1.50, 0, 0],
    "latite":       [57.50, 1.10, 17.00, 2.80, 0.00, 3.80, 0.12, 3.00, 5.80, 3.90, 3.60, 0.45, 1.50, 0, 0],
    "phonolite":    [56.50, 0.60, 20.50, 2.30, 0.00, 1.80, 0.18, 0.60, 1.90, 8.80, 5.40, 0.15, 1.50, 0, 0],
    "trachydacite": [64.50, 0.60, 16.50, 2.00, 0.00, 2.00, 0.10, 1.00, 2.80, 5.00, 4.20, 0.20, 2.00, 0, 0],
    "tonalite":     [66.00, 0.40, 16.50, 1.00, 0.00, 2.50, 0.06, 1.50, 4.50, 4.00, 1.50, 0.10, 4.00, 0, 0],
    "lunarbasalt":  [45.00, 2.50, 9.50, 0.10, 0.50, 20.00, 0.27, 10.50, 10.50, 0.30, 0.05, 0.05, 0.00, 0, 0],
    "boninite":     [56.50, 0.20, 11.50, 1.50, 0.12, 7.00, 0.15, 12.00, 7.50, 1.60, 0.70, 0.05, 1.50, 0, 0],
    "highalbasalt": [50.50, 1.00, 18.50, 2.00, 0.03, 7.00, 0.15, 6.50, 10.80, 2.80, 0.50, 0.15, 0.50, 0, 0],
})
ALKALINE = {"basanite", "alkalibasalt", "hawaiite", "mugearite", "trachyte", "phonolite", "trachydacite",
            "shoshonite", "latite"}
# Magmas that never carry water (the Moon's).
DRY = {"lunarbasalt"}

# A rough liquidus (°C) for the start temperatures: each magma's dry 1-bar
# silicate liquidus, its rise per kbar and its fall per wt% of dissolved H2O,
# read from the engine itself (isobaric cooling in 10 °C steps on Q-Fa-Mt at
# 1 bar, 3 and 10 kbar, dry and with 3 wt% H2O: the first silicate phase;
# the ideal spinel of the default models appears 50-250 °C higher and is
# not taken for the liquidus). Only a start near, above or below the
# liquidus is asked of it.
LIQUIDUS = {
    # magma: (°C dry at 1 bar, °C per kbar, °C per wt% H2O dissolved)
    "alkalibasalt": (1170, 12, 23), "andesite": (1170, 6, 45), "basaltandesite": (1200, 5, 40),
    "basanite": (1180, 12, 23), "boninite": (1320, 15, 20), "dacite": (1120, 6, 50),
    "ferrobasalt": (1170, 7, 35), "hawaiite": (1180, 5, 45), "highalbasalt": (1230, 4, 40),
    "hydrousbasalt": (1210, 7, 30), "komatiite": (1570, 8, 20), "latite": (1150, 4, 45),
    "lunarbasalt": (1200, 15, 20), "morb": (1190, 9, 25), "mugearite": (1160, 5, 50),
    "phonolite": (1080, 7, 50), "picrite": (1410, 7, 17), "rhyolite": (970, 15, 50),
    "shoshonite": (1150, 11, 23), "tholeiite": (1180, 9, 23), "tonalite": (1140, 7, 50),
    "trachydacite": (1100, 7, 50), "trachyte": (1090, 7, 50),
}


def water_solubility(P):
    """wt% H2O a silicate melt dissolves at P bar (about 0.11 sqrt(P))."""
    return 0.11 * math.sqrt(max(P, 1.0))


def liquidus_estimate(magma, comp, P):
    t1, per_kbar, per_water = LIQUIDUS[magma]
    base = MAGMAS[magma]
    # The MgO the magma has beyond its typical content moves a mafic
    # liquidus (olivine's) by some 20 °C per wt%.
    t = t1 + per_kbar * P / 1000.0 + 20.0 * (comp[7] - base[7]) * (1.0 if base[7] > 4 else 0.3)
    return t - per_water * min(comp[12], water_solubility(P))


# The buffers the main window's list offers (app/inputs/RunInputs.h).
BUFFERS = ["Absent", "Fe-FeO", "Hm-Mt", "Ni-NiO", "Q-Fa-Mt", "QFM+3", "QFM+2", "QFM+1", "QFM-1", "QFM-2", "QFM-3"]

# The options dialog's choices (om.OPTIONS): each box sets the model of the
# phases it governs; the pyroxene models are one radio choice, and the
# second liquid comes from the excluded-phases window.
DIALOG_OPTIONS = ["plag", "rhomb", "spinel", "garnet", "hemilm", "mtusp", "gas"]
PYX_OPTIONS = ["pyx2", "pyx3"]

# Liquid assimilants: crustal melts (wt%).
LIQUID_ASSIMILANTS = {
    "granitic melt": [73.5, 0.20, 14.0, 0.60, 0.0, 1.00, 0.04, 0.30, 1.20, 3.40, 4.80, 0.08, 4.0, 0, 0],
    "tonalitic melt": [67.0, 0.45, 16.0, 1.20, 0.0, 2.20, 0.07, 1.40, 3.80, 4.20, 1.90, 0.15, 4.5, 0, 0],
    "basaltic melt": [50.0, 1.50, 15.5, 2.00, 0.03, 8.50, 0.17, 7.50, 11.0, 2.70, 0.40, 0.20, 0.5, 0, 0],
}
# Solid assimilants as the assimilation window takes them: phase number ->
# (grams, end-member mole fractions in the phase's own order). Feldspars
# depend on the feldspar model in force (see solid_assimilant).
SOLID_ASSIMILANTS = {
    "granite": {16: (30, [1.0]), 3: (35, None), 2: (25, [0.25, 0.75]), 18: (10, [0.4, 0.6])},
    "pelite": {16: (35, [1.0]), 28: (20, [1.0]), 18: (20, [0.5, 0.5]), 11: (10, [0.05, 0.2, 0.75]),
               2: (15, [0.3, 0.7])},
    "gabbro": {2: (55, [0.7, 0.3]), 1: (15, [0.75, 0.25]), 17: (5, [1.0]), 25: (1, [1.0]),
               11: (24, [0.2, 0.5, 0.3])},
    "limestone": {35: (90, [1.0]), 16: (10, [1.0])},
    "quartzite": {16: (95, [1.0]), 28: (5, [1.0])},
}


def r2(x):
    return round(x, 2)


def draw_composition(rng, magma):
    """The magma's analysis with each oxide moved by up to ±10 % of itself,
    the volatiles drawn (dry or wet, CO2 and S sometimes) and the total left
    where it falls within 97-102 % (an analysis is not normalised)."""
    base = MAGMAS[magma]
    for _ in range(200):
        comp = [x * rng.uniform(0.9, 1.1) for x in base[:12]]
        if magma in DRY:
            h2o = 0.0
        else:
            mode = rng.choices(["dry", "typical", "wet"], [0.25, 0.4, 0.35])[0]
            h2o = {"dry": rng.uniform(0.0, 0.3), "typical": base[12] * rng.uniform(0.9, 1.1),
                   "wet": rng.uniform(1.0, 6.0)}[mode]
        co2 = rng.uniform(0.05, 1.0) if rng.random() < (0.4 if magma in ALKALINE else 0.2) else 0.0
        s = rng.uniform(0.03, 0.25) if rng.random() < 0.2 else 0.0
        comp += [h2o, co2, s]
        comp = [max(r2(x), 0.01) if b > 0 or (k >= 12 and x > 0.005) else 0.0
                for k, (x, b) in enumerate(zip(comp, base + [0] * 3))]
        if 97.0 <= sum(comp) <= 102.0:
            return comp
    raise RuntimeError("no composition of %s sums to 97-102 %%" % magma)


def user_T(rng, t):
    """A temperature as a user types it: whole degrees, mostly a multiple of 5."""
    return float(round(t / 5.0) * 5 if rng.random() < 0.7 else round(t))


def user_P(rng, p):
    return float(max(1, round(p / 50.0) * 50 if rng.random() < 0.8 else round(p)))


def draw_pressure(rng, magma):
    if magma == "lunarbasalt" or rng.random() < 0.2:
        return 1.0
    kind = rng.choices(["upper", "middle", "deep"], [0.55, 0.3, 0.15])[0]
    lo, hi = {"upper": (100, 3000), "middle": (3000, 10000), "deep": (10000, 20000)}[kind]
    return user_P(rng, rng.uniform(lo, hi))


def solid_assimilant(rng, options):
    """A crustal rock as phases; the alkali feldspar is pure sanidine under
    the simple feldspar model and (an, ab, or) under the ternary one."""
    rock = rng.choice(sorted(SOLID_ASSIMILANTS))
    phases = {}
    for p, (g, xs) in SOLID_ASSIMILANTS[rock].items():
        if p == 3:
            xs = [0.0, 0.15, 0.85] if "plag" in options else [1.0]
        elif p == 2 and "plag" in options:
            xs = xs + [0.0]
        phases[p] = (g, xs)
    return rock, phases


def draw_assimilation(rng, options, T0):
    a = {"steps": rng.randint(15, 50)}
    kinds = rng.choices(["liquid", "solid", "both"], [0.3, 0.45, 0.25])[0]
    if kinds in ("liquid", "both"):
        name = rng.choice(sorted(LIQUID_ASSIMILANTS))
        a["liquid"] = [r2(x * rng.uniform(0.95, 1.05)) for x in LIQUID_ASSIMILANTS[name]]
        a["liquid_name"] = name
        a["TL"] = user_T(rng, rng.uniform(700, min(1200, T0))) + 273.15
        a["ML"] = r2(rng.choice([0.5, 1, 1, 2, 2, 3, rng.uniform(0.2, 3)]))
    if kinds in ("solid", "both"):
        rock, phases = solid_assimilant(rng, options)
        a["phases"] = phases
        a["solid_name"] = rock
        a["TS"] = user_T(rng, rng.uniform(100, 900)) + 273.15
        a["MS"] = r2(rng.choice([0.5, 1, 1, 2, 2, 3, rng.uniform(0.2, 3)]))
    if rng.random() < 0.5:
        a["ME"] = r2(rng.choice([0.5, 1, 1, 2, 3, rng.uniform(0.2, 3)]))
    return a


def draw_options(rng):
    if rng.random() >= 0.4:
        return []
    k = rng.choices([1, 2, "all"], [0.6, 0.25, 0.15])[0]
    pool = DIALOG_OPTIONS + PYX_OPTIONS
    if k == "all":
        return DIALOG_OPTIONS + [rng.choice(PYX_OPTIONS)] + (["liq2"] if rng.random() < 0.3 else [])
    chosen = []
    while len(chosen) < k:
        o = rng.choice(pool + ["liq2"])
        if o in chosen or (o in PYX_OPTIONS and any(x in PYX_OPTIONS for x in chosen)):
            continue
        chosen.append(o)
    return sorted(chosen)


def draw_run(seed, i):
    """Run i of the campaign of this seed, as a case dict (orvamatrix's
    fields, plus what the campaign records: magma, kind, group)."""
    rng = random.Random("%s:%d" % (seed, i))
    magma = rng.choice(sorted(MAGMAS))
    comp = draw_composition(rng, magma)
    P0 = draw_pressure(rng, magma)
    path = rng.choices(["isobaric", "isenthalpic", "isentropic", "isochoric"], [0.55, 0.15, 0.15, 0.15])[0]
    fractionate = rng.random() < 0.35
    if magma == "lunarbasalt" and rng.random() < 0.6:
        buffer = rng.choice(["QFM-3", "QFM-2", "Fe-FeO", "Absent"])
    else:
        buffer = "Absent" if rng.random() < 0.3 else rng.choice(BUFFERS[1:])
    options = draw_options(rng)
    TL = liquidus_estimate(magma, comp, P0)
    heating = rng.random() < 0.2
    if heating:
        T0 = TL - rng.uniform(40, 250)
    elif rng.random() < 0.8:
        T0 = TL + rng.uniform(-10, 70)
    else:
        T0 = TL - rng.uniform(30, 150)
    # The isenthalpic and isentropic paths are solved between 500 and
    # 1726.85 °C; the window takes 400-2500 °C.
    T0 = user_T(rng, min(max(T0, 560.0), 1690.0 if path in ("isenthalpic", "isentropic") else 1800.0))
    n = rng.randint(20, 80)
    sign = 1 if heating else -1
    c = dict(magma=magma, comp=comp, P0=P0, P1=P0, dP=0, dPdT=0, path=path, fractionate=fractionate,
             buffer=buffer, options=options, inc=None, assim=None, melt=False, stop_on_problem=False,
             liquidus_estimate=round(TL, 1))
    tfloor = 450.0 if path in ("isobaric", "isochoric") else 520.0
    tceil = 1720.0 if path in ("isenthalpic", "isentropic") else 2400.0

    def t_range(per_step):
        span = per_step * n
        return max(tfloor, T0 - span) if sign < 0 else min(tceil, T0 + span)

    if path in ("isobaric", "isochoric"):
        dT = rng.choice([1, 2, 2, 3, 5, 5, 5, 5, 10, 10])
        c["dT"] = sign * dT
        c["T1"] = t_range(dT)
        if path == "isobaric" and not heating and P0 >= 500 and rng.random() < 0.3:
            if rng.random() < 0.5:
                c["dP"] = -user_P(rng, rng.uniform(P0 / (3 * n), P0 / n)) if P0 / n >= 25 else -10.0
            else:
                c["dPdT"] = round(rng.uniform(P0 / (4 * n * dT), P0 / (n * dT)), 2)
            step_dP = c["dP"] if c["dP"] else c["dPdT"] * c["dT"]
            c["P1"] = max(1.0, user_P(rng, P0 + step_dP * n))
        if path == "isochoric":
            # P falls as the magma cools at constant volume, rises as it heats.
            c["P1"] = 1.0 if not heating else min(30000.0, user_P(rng, P0 * rng.uniform(1.5, 3) + 500))
            if rng.random() < 0.3:
                c["inc"] = r2(rng.uniform(-0.5, 0.5))
                if c["inc"] != 0 and rng.random() < 0.4:
                    # dT/dV in K per cm3 replaces the T increment.
                    c["dTdV"] = round(c["dT"] / c["inc"], 2) if abs(c["dT"] / c["inc"]) < 1e5 else None
                    if c["dTdV"] is not None:
                        c["dT"] = 0.0
            else:
                c["inc"] = 0.0
            if P0 < 500:
                c["P0"] = c["P1"] = P0 = user_P(rng, rng.uniform(500, 5000))
                if heating:
                    c["P1"] = min(30000.0, user_P(rng, P0 * 2 + 500))
                else:
                    c["P1"] = 1.0
    else:
        # Increments that move T a few degrees per step: some 400-600 J
        # (or 0.4 J/K per K near 1200 °C) per degree while the magma
        # crystallises, 150 J above its liquidus.
        # The T increment box is grey on these paths; it keeps what was
        # typed for an isobaric run.
        c["dT"] = float(sign * rng.choice([5, 10]))
        decompress = not heating and P0 >= 1000 and rng.random() < 0.25
        if path == "isenthalpic":
            inc = rng.choice([500, 1000, 1500, 2000, 2000, 3000, 4000])
            c["inc"] = float(sign * inc)
            c["T1"] = t_range(inc / 400.0)
        else:
            inc = rng.choice([0.25, 0.5, 1, 1, 1.5, 2, 3])
            c["inc"] = float(sign * inc)
            c["T1"] = t_range(inc * 3.0)
        if decompress:
            dP = user_P(rng, rng.uniform(P0 / (2 * n), P0 / n))
            if rng.random() < 0.35:
                # Isenthalpic or isentropic ascent: only P moves.
                c["inc"] = 0.0
                c["dP"] = -dP
                c["T1"] = max(tfloor, T0 - 400)
            elif rng.random() < 0.5:
                c["dP"] = -dP
            else:
                # dP/dH (bar/J) or dP/dS (bar per J/K): the window shows dP/dH
                # in four decimals.
                c["dPdX"] = round(dP / abs(c["inc"]), 4 if path == "isenthalpic" else 2)
            c["P1"] = max(1.0, user_P(rng, P0 - dP * n))
    if rng.random() < 0.12:
        c["assim"] = draw_assimilation(rng, options, T0)
        c["assim"]["steps"] = min(c["assim"]["steps"], n)
    if T0 < TL and rng.random() < 0.3:
        c["melt"] = True
    c["stop_on_problem"] = rng.random() < 0.05
    c["T0"] = T0
    c["name"] = "r%03d-%s-%s%s-%s" % (i, magma, path[:6], "-frac" if fractionate else "", buffer)
    c["kind"] = "main"
    return c


def twin_of(c):
    t = json.loads(json.dumps(c))
    t["options"] = []
    if t.get("assim") and t["assim"].get("phases"):
        t["assim"]["phases"] = dict(solid_assimilant_phases_default(t["assim"]["phases"]))
    t["name"] = c["name"] + "--twin"
    t["kind"] = "twin"
    t["group"] = c["name"]
    return t


def solid_assimilant_phases_default(phases):
    """The solid assimilant's phases under the default (simple) feldspars."""
    for p, (g, xs) in phases.items():
        p = int(p)
        if p == 3:
            xs = [1.0]
        elif p == 2:
            xs = xs[:2]
        yield p, (g, xs)


def triplet_of(c, rng):
    out = []
    span = rng.choice([60.0, 80.0, 100.0, 120.0])
    sign = 1 if c["dT"] > 0 else -1
    for step in (1, 5, 10):
        t = json.loads(json.dumps(c))
        t["dT"] = float(sign * step)
        t["T1"] = c["T0"] + sign * span
        t["name"] = "%s--t%d" % (c["name"], step)
        t["kind"] = "triplet"
        t["group"] = c["name"]
        out.append(t)
    return out


def generate(seed, n):
    """The campaign's cases: n runs, each option run's default-model twin,
    and for some buffered isobaric runs the 1, 5 and 10 °C triplet."""
    cases = []
    for i in range(n):
        c = draw_run(seed, i)
        cases.append(c)
        if c["options"]:
            cases.append(twin_of(c))
        rng = random.Random("%s:%d:triplet" % (seed, i))
        if c["path"] == "isobaric" and c["buffer"] != "Absent" and not c["assim"] and c["dP"] == 0 \
                and c["dPdT"] == 0 and rng.random() < 0.15:
            cases.extend(triplet_of(c, rng))
    return cases


def write_case(c, outdir, assimilant_bin):
    """The run's folder with its input.orv and case.json; the assimilants
    computed as the assimilation window computes them."""
    d = os.path.join(outdir, c["name"])
    if os.path.isdir(d):
        shutil.rmtree(d)
    os.makedirs(d)
    orv = os.path.join(d, "input.orv")
    om.write_orv(c, orv)
    if c.get("assim"):
        if not assimilant_bin:
            raise SystemExit("assimilation runs need orva-assimilant (--assimilant)")
        p = subprocess.run([assimilant_bin, orv], capture_output=True, text=True)
        if p.returncode != 0:
            # Kept, and run as written: the run's own checks then say what
            # is missing.
            c["assimilant_setup"] = p.stderr.strip()
            print("%s: orva-assimilant: %s" % (c["name"], c["assimilant_setup"]), file=sys.stderr)
    with open(os.path.join(d, "case.json"), "w") as f:
        json.dump(c, f, indent=1)
    return d


def default_tool(name):
    for build in ("rel", "release", "bench"):
        p = os.path.join(ROOT, "build", build, "bench", name)
        if os.path.exists(p):
            return p
    return None


def run_dirs(binary, dirs, j, timeout, buffercheck):
    binary = os.path.abspath(binary)

    def one(d):
        rc = om.run_input(binary, d, timeout)
        if buffercheck:
            with open(os.path.join(d, "buffercheck.csv"), "w") as f:
                subprocess.run([buffercheck, d], stdout=f)
        return os.path.basename(d), rc

    # The longest runs first, so that the pool does not wait on them at the end.
    with ThreadPoolExecutor(j) as ex:
        for k, (name, rc) in enumerate(ex.map(one, dirs), 1):
            print("%4d/%d %s %s" % (k, len(dirs), name, rc), flush=True)


def cmd_gen(a):
    os.makedirs(a.outdir, exist_ok=True)
    cases = generate(a.seed, a.n)
    assimilant = a.assimilant or default_tool("orva-assimilant")
    for c in cases:
        write_case(c, a.outdir, assimilant)
    with open(os.path.join(a.outdir, "campaign.json"), "w") as f:
        json.dump({"seed": a.seed, "n": a.n, "runs": [c["name"] for c in cases]}, f, indent=1)
    print("%d runs (%d main) written to %s" % (len(cases), a.n, a.outdir))
    return cases


def cmd_run(a):
    cases = cmd_gen(a)
    buffercheck = a.buffercheck or default_tool("orva-buffercheck")
    with open(os.path.join(a.outdir, "campaign.json")) as f:
        meta = json.load(f)
    meta["binary"] = os.path.abspath(a.binary)
    with open(os.path.join(a.outdir, "campaign.json"), "w") as f:
        json.dump(meta, f, indent=1)
    run_dirs(a.binary, [os.path.join(a.outdir, c["name"]) for c in cases], a.j, a.timeout, buffercheck)


def cmd_rerun(a):
    src = os.path.join(a.outdir, a.name)
    dest = a.dest or os.path.join("/tmp", "campaign-rerun", a.name)
    if os.path.abspath(dest) != os.path.abspath(src):
        if os.path.isdir(dest):
            shutil.rmtree(dest)
        os.makedirs(dest)
        for f in ("input.orv", "case.json"):
            if os.path.exists(os.path.join(src, f)):
                shutil.copy(os.path.join(src, f), dest)
    run_dirs(a.binary, [dest], 1, a.timeout, a.buffercheck or default_tool("orva-buffercheck"))
    j = judge.judge_run(dest)
    judge.print_run(j)


def cmd_cases(a):
    """The reproduction cases (shared/cases/*/input.orv) and the examples,
    run and judged as campaign runs are; each case must be flagged in the
    class its name stands for."""
    os.makedirs(a.outdir, exist_ok=True)
    dirs = []
    sources = sorted(os.path.join(a.cases, n, "input.orv") for n in os.listdir(a.cases)
                     if os.path.exists(os.path.join(a.cases, n, "input.orv")))
    sources += sorted(os.path.join(ROOT, "examples", n) for n in os.listdir(os.path.join(ROOT, "examples"))
                      if n.endswith(".orv"))
    for src in sources:
        name = os.path.basename(os.path.dirname(src)) if src.endswith("input.orv") else \
            "example-" + os.path.basename(src)[:-4]
        d = os.path.join(a.outdir, name)
        if not a.judge_only:
            if os.path.isdir(d):
                shutil.rmtree(d)
            os.makedirs(d)
            shutil.copy(src, os.path.join(d, "input.orv"))
            with open(os.path.join(d, "case.json"), "w") as f:
                json.dump({"name": name, "kind": "case"}, f)
        dirs.append(d)
    if not a.judge_only:
        run_dirs(a.binary, dirs, a.j, a.timeout, a.buffercheck or default_tool("orva-buffercheck"))
    return judge.print_cases([judge.judge_run(d) for d in dirs])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = ap.add_subparsers(dest="cmd", required=True)

    def runopts(p):
        p.add_argument("-j", type=int, default=4)
        p.add_argument("--timeout", type=float, default=300)
        p.add_argument("--buffercheck", default=None, help="orva-buffercheck (default: this tree's build)")

    g = sub.add_parser("gen", help="write the campaign's inputs")
    g.add_argument("--seed", required=True)
    g.add_argument("-n", type=int, default=200)
    g.add_argument("outdir")
    g.add_argument("--assimilant", default=None, help="orva-assimilant (default: this tree's build)")
    r = sub.add_parser("run", help="write the campaign's inputs and run them")
    r.add_argument("--seed", required=True)
    r.add_argument("-n", type=int, default=200)
    r.add_argument("binary")
    r.add_argument("outdir")
    r.add_argument("--assimilant", default=None)
    runopts(r)
    s = sub.add_parser("summary", help="rates per fault class")
    s.add_argument("outdir")
    s.add_argument("--vs", default=None, help="the same seed run with another build (before)")
    s.add_argument("--examples", type=int, default=4)
    s.add_argument("--all", action="store_true", help="rates over twins and triplets too")
    sa = sub.add_parser("same", help="which runs of two outdirs differ, file by file")
    sa.add_argument("before")
    sa.add_argument("after")
    rr = sub.add_parser("rerun", help="run one campaign case again and judge it")
    rr.add_argument("outdir")
    rr.add_argument("name")
    rr.add_argument("binary")
    rr.add_argument("dest", nargs="?", default=None)
    runopts(rr)
    cs = sub.add_parser("cases", help="run and judge the reproduction cases and the examples")
    cs.add_argument("binary")
    cs.add_argument("outdir")
    cs.add_argument("--cases", default=os.path.join(ROOT, "..", "..", "shared", "cases"))
    cs.add_argument("--judge-only", action="store_true", help="judge OUTDIR's runs without running them")
    runopts(cs)
    a = ap.parse_args()
    if a.cmd == "gen":
        cmd_gen(a)
    elif a.cmd == "run":
        cmd_run(a)
    elif a.cmd == "summary":
        judge.summary(a.outdir, a.vs, a.examples, a.all)
    elif a.cmd == "same":
        om.same(a.before, a.after)
    elif a.cmd == "rerun":
        cmd_rerun(a)
    elif a.cmd == "cases":
        if not os.path.isdir(a.cases):
            a.cases = "/work/shared/cases"
        sys.exit(1 if cmd_cases(a) else 0)


if __name__ == "__main__":
    main()
