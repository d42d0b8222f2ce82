"""Judging a run folder as a petrologist reads it: how the run ended and
what it said, the books of every written step, the path's increments, the
buffer, the oxides, leaps, problem phases and unconverged steps, and the
time per step. Each fault class counts the runs and the steps it touches,
with examples that name the run, the step and the values.

A run folder holds input.orv, the four result files, dump.txt (orva-batch's
17-digit dump), stdout.txt, stderr.txt, rc.txt ("STATUS SECONDS") and, for
the buffer, buffercheck.csv (orva-buffercheck); case.json says whether the
run is a campaign run, a default-model twin or a member of a step-size
triplet. The run's inputs are read from input.orv itself, so that any run
folder can be judged.
"""
import csv
import json
import math
import os
import re
import statistics
import sys

# Tolerances (see bench/matrix/README.md, "The run campaign").
BOOKS_G = 0.01            # g, the system's mass against its books
PATH_H_J = 5.0            # J, an isenthalpic step against its increment
PATH_S_JK = 0.01          # J/K, an isentropic step
PATH_V_CM3 = 0.01         # cm3, an isochoric step
BUFFER_LOG = 0.25         # log units off the buffer
BUFFER_MIN_LIQ = 0.02     # share of the system the liquid must hold ...
BUFFER_MIN_FE = 0.2       # ... and wt% FeO + Fe2O3, for the buffer test
NOT_DETERMINED_FE = 0.5   # wt% FeO + Fe2O3 above which log f(O2) is known
TRIPLET_LOG = 0.05        # the offset's spread across 1, 5 and 10 °C steps
GROWTH_SHARE = 0.01       # of the system: liquid growth on closed cooling
SURFACE_SLACK = 0.01      # J/K per g per K: dS dT short of dV dP on closed steps
METASTABLE_MARGIN = 100.0  # J: a written step this far above a later one carried back to it
COOLING_BAR_PER_K = 10.0  # a pressure moving less than this per K of cooling cannot make up for it
LISTED_J = 100.0          # J, a listed phase's distance from saturation
SIO2_JUMP = 15.0          # wt% between consecutive steps
FEOX_SIO2, FEOX_FE = 30.0, 45.0
SLOW_MS = 1000.0          # CPU ms per step
# A fractionating run also drops each liquid oxide under 1 mg, as the liquid
# component that carries it: grams of component per gram of oxide.
DROPPED_G = 0.001
# The liquid components' molar masses (g/mol), in the order of the oxides
# each carries.
COMPONENT_MW = [60.0843, 79.8788, 101.9612, 159.6922, 192.2946, 203.7771, 100.9796, 140.6931, 116.1637, 122.0632,
                158.1629, 310.1827, 18.0152, 44.01, 87.904]
COMPONENT_PER_OXIDE = [1.0, 1.0, 1.0, 1.0, 1.265, 1.418, 1.423, 1.745, 2.071, 1.969, 3.358, 2.185, 1.0, 1.0, 2.742]

OXIDES = ["SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO", "MgO", "CaO", "Na2O", "K2O", "P2O5", "H2O",
          "CO2", "S"]

# The classes in the order the summary shows them: key, title, and whether
# a step count means anything for it.
CLASSES = [
    ("ending/engine", "ending: engine fault", False),
    ("ending/magma", "ending: message about the magma", False),
    ("message/not-last-state", "message does not quote the last written state", False),
    ("message/repeated", "same message shown more than once", False),
    ("questions", "questions asked", False),
    ("books", "books: system mass off its books > 0.01 g", True),
    ("path", "path increments (unbuffered)", True),
    ("path/buffered", "path increments, buffered runs (reference)", True),
    ("buffer/off", "buffer: |log fO2 - buffer| > 0.25", True),
    ("buffer/not-determined", "buffer: log fO2 not determined, FeO+Fe2O3 >= 0.5", True),
    ("buffer/step-size", "buffer: offset differs across 1/5/10 C steps > 0.05", True),
    ("oxides/negative", "oxides: negative oxide written", True),
    ("oxides/solids-fraction", "negative end-member fraction in Solids.csv (reference)", True),
    ("leap/liquid-grows", "leap: liquid grows > 1 % on closed cooling (P moving <= 10 bar/K)", True),
    ("leap/listed-off", "leap: listed phase > 100 J from saturation, converged", True),
    ("leap/sio2-jump", "leap: liquid SiO2 jumps > 15 wt%", True),
    ("leap/off-surface", "leap: dS dT < dV dP - 0.01 J/K/g/K (or unbuffered > 100 J above the last carried on), closed isobaric/isochoric", True),
    ("metastable", "a written step > 100 J above the next carried back, dS dT < dV dP (not in the line above)", True),
    ("leap/open-to-oxygen", "buffered step short of dS dT >= dV dP closed, on it with its oxygen's n(O2) dmu (reference)", True),
    ("leap/iron-oxide-liquid", "leap: iron-oxide liquid", True),
    ("problem-phases", "problem-phase steps", True),
    ("unconverged", "unconverged steps", True),
    ("slow-steps", "steps over 1 s CPU", True),
    ("slow-unwritten", "over 1 s CPU after the last step written", True),
]
CLASS_TITLE = {k: t for k, t, _ in CLASSES}

MAGMA_MESSAGES = ("The liquid is nearly used up", "The liquid has left the compositions the liquid model describes",
                  "Mass remaining is less than required eruption mass",
                  # The oxides entered (or the mixture an assimilant makes)
                  # are more than the liquid's components can make: more S
                  # than the FeO can bind, an assimilant poorer in silica than
                  # its bases take up. A true message about the magma.
                  " error in subroutine MolesComponents.")
# The notes a run that ended by its stop tests shows before "Execution
# completed!": below a floor is the path's ordinary end, the others say the
# path turned back or stood still.
FLOOR_NOTES = ("The temperature fell to", "The pressure fell to")
TURN_NOTES = ("The temperature moved to", "The pressure moved to", "The last step moved neither")

NUM = r"-?\d+(?:\.\d+)?"
GIVEN_BACK = re.compile(r"g of liquid again")


def read_text(path, encoding="cp1252"):
    try:
        with open(path, encoding=encoding, errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def number(s):
    try:
        return float(s)
    except (TypeError, ValueError):
        return None


# --- the saved-input file -------------------------------------------------

def read_inputs(path):
    """The run's inputs from its saved-input file (K, bar, J, J/K, cm3)."""
    lines = read_text(path).split("\r\n")
    if len(lines) < 180:
        lines = read_text(path).splitlines()
    f = lambda ln: [x.strip() for x in lines[ln - 1].split(",")]  # noqa: E731
    r = {}
    r["TStart"], r["PStart"], r["TStop"], r["TInc"] = [number(x) for x in f(2)[:4]]
    r["PStop"], r["PInc"], r["dPdT"] = [number(x) for x in f(3)[:3]]
    r["oxides"] = [number(f(5 + k)[1]) for k in range(15)]
    r["fractionate"] = f(60)[1] == "True"
    iso = f(62)
    ent = f(63)
    chor = f(64)
    r["path"] = "isobaric" if f(61)[1] == "True" else "isentropic" if iso[1] == "True" else \
        "isenthalpic" if ent[1] == "True" else "isochoric"
    r["SInc"], r["dPdH"] = number(iso[2]), number(iso[3])
    r["HInc"], r["dPdS"] = number(ent[2]), number(ent[3])
    r["VInc"], r["dTdV"] = number(chor[2]), number(chor[3])
    r["assimilate"] = f(65)[1] == "True"
    r["melt"] = f(66)[1] == "True"
    r["buffer"] = f(67)[1]
    r["assim_steps"] = number(f(72)[1])
    r["ML"], r["MS"], r["ME"] = number(f(73)[1]), number(f(74)[1]), number(f(75)[1])
    r["stop_on_problem"] = f(76)[1] == "True"
    return r


# --- the result files -------------------------------------------------------

def read_table(path):
    """Rows of a result table keyed by the titles without blanks; the
    groups' oxide columns keep their titles ("SiO2(wt%)")."""
    text = read_text(path)
    if not text:
        return []
    rows = list(csv.reader(text.splitlines(), skipinitialspace=True))
    head = [h.replace(" ", "") for h in rows[0]]
    out = []
    for r in rows[1:]:
        if not r or not r[0].strip().isdigit():
            continue
        out.append({h: number(v) for h, v in zip(head, r) if h})
    return out


def read_solids_negative(path):
    """(step, phase, value) of negative end-member fractions in Solids.csv."""
    text = read_text(path)
    if not text:
        return []
    rows = list(csv.reader(text.splitlines(), skipinitialspace=True))
    if len(rows) < 3:
        return []
    names, formulas = rows[0], rows[1]
    out = []
    for r in rows[3:]:
        if not r or not r[0].strip().isdigit():
            continue
        for k in range(10, min(len(r), len(names))):
            if formulas[k].strip() in ("Mass (g)", ""):
                continue
            v = number(r[k])
            if v is not None and v < 0:
                out.append((int(r[0]), names[k].strip(), formulas[k].strip(), v))
    return out


BLOCK_SEP = "==============================  Output From Orva  =============================="
PHASE_LINE = re.compile(r"^\t(.{15})\s*(" + NUM + r")\s+(" + NUM + r")\s+(" + NUM + r")\s{4}", re.M)
PROBLEM_LINE = re.compile(r"^\t(.{15})\s*(" + NUM + r")\s{3}", re.M)


def read_report(path):
    """Each step's block of Output.txt: step, T, P, masses, O2, log f(O2)
    determined or not, assimilation totals, the liquid's composition (3
    decimals), listed phases (name, affinity, mass), problem phases, and
    whether the equilibrium converged."""
    text = read_text(path)
    steps = {}
    for block in text.split(BLOCK_SEP)[1:]:
        m = re.match(r"\s*Step: (\d+)", block)
        if not m:
            continue
        s = {"step": int(m.group(1))}
        s["converged"] = "Equilibrium not converged" not in block
        s["failed"] = "STEP FAILED:" in block
        o = re.search(r"MASS O2 ADDED: (" + NUM + ") g", block)
        s["o2"] = float(o.group(1)) if o else 0.0
        s["logfo2_determined"] = "Log f(O2): Not determined" not in block
        for key, title in (("erupted", "TOTAL MASS ERUPTED"), ("liq_added", "TOTAL LIQUID ADDED"),
                           ("sol_added", "TOTAL SOLID ADDED")):
            x = re.search(title + r": (" + NUM + ")", block)
            s[key] = float(x.group(1)) if x else 0.0
        t = re.search(r"TEMPERATURE: (" + NUM + r").*?PRESSURE: (" + NUM + ")", block)
        if t:
            s["T"], s["P"] = float(t.group(1)), float(t.group(2))
        b = re.search(r"BULK:\s+MASS: (" + NUM + ")", block)
        s["sys_mass"] = float(b.group(1)) if b else None
        lq = re.search(r"LIQUID:\s+MASS: (" + NUM + ")", block)
        s["liq_mass"] = float(lq.group(1)) if lq else None
        comp = re.search(r"LIQUID COMPOSITION \(wt%\):\r?\n[^\n]*\n\t([^\n]*)", block)
        s["liq_comp"] = [number(x) for x in comp.group(1).split("\t")[:15]] if comp else None
        sat = block.split("SATURATED PHASES:")
        listed = []
        if len(sat) > 1:
            part = sat[1].split("PROBLEM PHASES:")[0].split("TRACE ELEMENT")[0]
            for pm in PHASE_LINE.finditer(part):
                listed.append((pm.group(1).strip(), float(pm.group(2)), float(pm.group(3))))
        s["listed"] = listed
        prob = block.split("PROBLEM PHASES:")
        s["problem"] = []
        if len(prob) > 1:
            part = prob[1].split("TRACE ELEMENT")[0]
            s["problem"] = [(pm.group(1).strip(), float(pm.group(2))) for pm in PROBLEM_LINE.finditer(part)]
            s["problem_block"] = True
        else:
            s["problem_block"] = False
        steps[s["step"]] = s
    return steps


DUMP_SYS = re.compile(r"^step (\d+) T (\S+) P (\S+)$|^G H S V Cp mass: (.*)$|^liquid G H S V Cp mass: (.*)$"
                      r"|^unknowns \d+: (.*)$", re.M)


def read_dump(path):
    """Per output of the run (its step label): T (K), P, the system's and
    the liquid's G, H, S, V (J/bar), Cp and mass at 17 digits."""
    text = read_text(path, "ascii")
    out = {}
    cur = None
    for m in DUMP_SYS.finditer(text):
        if m.group(1) is not None:
            cur = {"T": float(m.group(2)) - 273.15, "P": float(m.group(3))}
            out[int(m.group(1))] = cur
        elif m.group(4) is not None and cur is not None:
            cur["sys"] = [float(x) for x in m.group(4).split()]
        elif m.group(5) is not None and cur is not None:
            cur["liq"] = [float(x) for x in m.group(5).split()]
        elif m.group(6) is not None and cur is not None:
            cur["unknowns"] = [float(x) for x in m.group(6).split()]
    # A run stopped at the campaign's time limit can leave its last line
    # cut short: an output without its full rows is not read.
    full = max((len(v["sys"]) for v in out.values() if "sys" in v), default=0)
    for v in out.values():
        for key in ("sys", "liq"):
            if key in v and len(v[key]) < full:
                del v[key]
    return out


STEP_RE = re.compile(r"orva-batch: step (\d+) at (-?[\d.]+) .C: ([\d.]+) ms, CPU ([\d.]+) ms")
AFTER_RE = re.compile(r"orva-batch: after step (\d+): ([\d.]+) ms, CPU ([\d.]+) ms")


def read_stderr(path):
    err = read_text(path, "utf-8")
    messages, questions, cpu = [], [], {}
    after = None
    for line in err.splitlines():
        if line.startswith("orva-batch: message: "):
            messages.append(line[len("orva-batch: message: "):])
        elif line.startswith("orva-batch: question: "):
            q = line[len("orva-batch: question: "):]
            questions.append(q[:-len(" -> Yes")] if q.endswith(" -> Yes") else q)
        else:
            m = STEP_RE.match(line)
            if m:
                cpu[int(m.group(1))] = float(m.group(4))
            m = AFTER_RE.match(line)
            if m:
                after = float(m.group(3))
    return messages, questions, cpu, after


def read_buffercheck(path):
    text = read_text(path, "ascii")
    if not text:
        return {}
    out = {}
    for r in csv.DictReader(text.splitlines()):
        out[int(float(r["step"]))] = {k: number(v) for k, v in r.items()}
    return out


def first_line_key(text):
    """A message's first line with its numbers replaced by #, as the class
    of an engine fault."""
    first = text.split(" / ")[0].strip()
    return re.sub(r"-?\d+(?:\.\d+)?", "#", first)


# --- judging ---------------------------------------------------------------

class Run:
    def __init__(self, d):
        self.dir = d
        self.name = os.path.basename(d.rstrip("/"))
        try:
            with open(os.path.join(d, "case.json")) as f:
                self.case = json.load(f)
        except (FileNotFoundError, ValueError):
            self.case = {}
        self.kind = self.case.get("kind", "main")
        self.faults = {}  # class -> {"steps": set(), "examples": [..], "run": bool}
        self.applicable = {}  # class -> number of steps judged for it

    def flag(self, cls, step=None, text=""):
        f = self.faults.setdefault(cls, {"steps": set(), "examples": []})
        if step is not None:
            f["steps"].add(step)
        if len(f["examples"]) < 3:
            f["examples"].append(("step %s: " % step if step is not None else "") + text)

    def judged(self, cls, n=1):
        self.applicable[cls] = self.applicable.get(cls, 0) + n


def judge_run(d):
    """The judgement of one run folder (a dict, JSON-ready)."""
    run = Run(d)
    try:
        rc, wall = read_text(os.path.join(d, "rc.txt"), "ascii").split()[:2]
    except ValueError:
        return None
    inp = read_inputs(os.path.join(d, "input.orv"))
    messages, questions, cpu, after = read_stderr(os.path.join(d, "stderr.txt"))
    report = read_report(os.path.join(d, "Output.txt"))
    liquid = {int(r["Step"]): r for r in read_table(os.path.join(d, "Liquid.csv"))}
    bulk = {int(r["Step"]): r for r in read_table(os.path.join(d, "Bulk.csv"))}
    dump = read_dump(os.path.join(d, "dump.txt"))
    bc = read_buffercheck(os.path.join(d, "buffercheck.csv"))
    written = sorted(s for s in liquid if s > 0)
    blocks = sorted(report)

    def sys_mass(k):
        if k in dump and "sys" in dump[k]:
            return dump[k]["sys"][5]
        if k in bulk and bulk[k].get("Mass(g)") is not None:
            return bulk[k]["Mass(g)"]
        return report.get(k, {}).get("sys_mass")

    def liq_mass(k):
        if k in dump and "liq" in dump[k]:
            return dump[k]["liq"][5]
        if k in liquid:
            return liquid[k].get("Mass(g)")
        return report.get(k, {}).get("liq_mass")

    def liq_comp(k):
        c = report.get(k, {}).get("liq_comp")
        if c and all(x is not None for x in c):
            return c
        if k in liquid:
            return [liquid[k].get(o + "(wt%)") for o in OXIDES]
        return None

    ending(run, rc, messages, inp)
    message_checks(run, messages, questions, liquid, bulk, report)
    books(run, inp, blocks, report, liquid, sys_mass, liq_mass, dump)
    path_increments(run, inp, blocks, report, liquid, dump)
    buffer_checks(run, inp, blocks, report, bc, liq_comp, liq_mass, sys_mass)
    oxide_checks(run, liquid, bulk, os.path.join(d, "Solids.csv"))
    leaps(run, inp, blocks, report, liq_comp, liq_mass, sys_mass)
    off_surface(run, inp, bulk, report, bc, sys_mass)
    for k in blocks:
        run.judged("problem-phases")
        run.judged("unconverged")
        if report[k]["problem_block"]:
            run.flag("problem-phases", k, ", ".join("%s %.1f J" % p for p in report[k]["problem"]))
        if not report[k]["converged"]:
            run.flag("unconverged", k, "T %.2f C" % report[k].get("T", float("nan")))
    steps_cpu = [cpu[k] for k in sorted(cpu)]
    for k in sorted(cpu):
        run.judged("slow-steps")
        if cpu[k] > SLOW_MS:
            run.flag("slow-steps", k, "%.0f ms CPU" % cpu[k])
    # What the run spent after its last step written: the exit of a run that
    # completes, or the steps tried and not written before it stopped, which
    # the user waits for as for any step. A run stopped at the campaign's
    # time limit printed nothing of it.
    run.judged("slow-unwritten")
    if rc == "timeout":
        run.flag("slow-unwritten", len(cpu) + 1, "stopped at the campaign's time limit")
    elif after is not None and after > SLOW_MS:
        run.flag("slow-unwritten", len(cpu) + 1, "%.0f ms CPU" % after)

    j = {
        "name": run.name, "kind": run.kind, "group": run.case.get("group"), "rc": rc, "wall": float(wall),
        "path": inp["path"], "buffer": inp["buffer"], "fractionate": inp["fractionate"],
        "assimilate": inp["assimilate"], "options": run.case.get("options", []),
        "dT": inp["TInc"], "steps": len(blocks), "written": len(written),
        "ending": run.ending, "ending_key": run.ending_key, "ending_text": run.ending_text,
        "questions": questions, "messages": messages,
        "cpu_med": statistics.median(steps_cpu) if steps_cpu else 0.0,
        "cpu_p90": sorted(steps_cpu)[int(0.9 * (len(steps_cpu) - 1))] if steps_cpu else 0.0,
        "cpu_total": sum(steps_cpu),
        "faults": {k: {"steps": sorted(v["steps"]), "examples": v["examples"]} for k, v in run.faults.items()},
        "applicable": run.applicable,
        "buffer_offsets": {"%.2f" % r["T"]: r["offset"] for k, r in bc.items()
                           if qualifies_for_buffer(k, r, report)},
    }
    return j


def turn_is_the_magmas(note, inp):
    """Whether a stop note that says the path turned back past its start
    reports the magma's own response: on an isochoric path the pressure (or
    the temperature) that the held volume dictates, and on an isenthalpic or
    isentropic path held at its H or S, or moving its pressure, the
    temperature the decompression gives (an isentropic decompression warms a
    little). At constant pressure with an H or S increment the temperature
    of a closed system has to follow the increment (the heat capacity is
    positive): turning back there is the engine's fault, and so is a step
    that moved nothing. A buffered system is open to oxygen, whose exchange
    enters its H and S (the oxidation a warmer buffer asks for gives off
    heat): its temperature need not follow the increment."""
    if not note.startswith(("The temperature moved to", "The pressure moved to")):
        return False
    path = inp.get("path")
    if path == "isochoric":
        return True
    if path in ("isenthalpic", "isentropic"):
        inc = inp.get("HInc") if path == "isenthalpic" else inp.get("SInc")
        dp = inp.get("dPdH") if path == "isenthalpic" else inp.get("dPdS")
        return not inc or bool(inp.get("PInc")) or bool(dp) or inp.get("buffer") != "Absent"
    return False


def ending(run, rc, messages, inp):
    """completed, magma (a message about the magma stopped the run) or
    engine (any other stop), with the stop's first line as its key."""
    completed = "Execution completed!" in messages
    others = [m for m in messages if m != "Execution completed!"]
    # "Nearly used up" that goes on to say the next equilibrium gives the
    # liquid back on cooling is the engine's leap, refused: not the magma's
    # end.
    magma = [m for m in others if m.startswith(MAGMA_MESSAGES) and not GIVEN_BACK.search(m)]
    turn = [m for m in others if m.startswith(TURN_NOTES)]
    run.ending_text = others[-1] if others else ""
    if rc == "timeout":
        run.ending, run.ending_key = "engine", "timeout"
    elif rc not in ("0", "1", "3"):
        run.ending, run.ending_key = "engine", "crash (exit status %s)" % rc
    elif magma and not completed:
        run.ending, run.ending_key = "magma", first_line_key(magma[-1])
        run.ending_text = magma[-1]
    elif completed and not turn and rc in ("0", "3"):
        run.ending, run.ending_key = "completed", ""
    elif completed and turn and turn_is_the_magmas(turn[-1], inp):
        run.ending, run.ending_key = "magma", "stop note: " + first_line_key(turn[-1])
        run.ending_text = turn[-1]
    elif completed and turn:
        run.ending, run.ending_key = "engine", "stop note: " + first_line_key(turn[-1])
        run.ending_text = turn[-1]
    elif others:
        run.ending, run.ending_key = "engine", first_line_key(others[-1])
    else:
        run.ending, run.ending_key = "engine", "stopped without a message (exit status %s)" % rc
    if run.ending == "engine" and GIVEN_BACK.search(run.ending_text):
        run.ending_key = "liquid given back: " + re.sub(NUM, "#", run.ending_text.split(" / ")[0])[-80:]
    if run.ending == "engine":
        run.flag("ending/engine", None, run.ending_text or run.ending_key)
    elif run.ending == "magma":
        run.flag("ending/magma", None, run.ending_text)


NEARLY = re.compile(r"^The liquid is nearly used up: at (" + NUM + r") .C only (" + NUM +
                    r") g of the system's (" + NUM + r") g (was|is) liquid")


def message_checks(run, messages, questions, liquid, bulk, report):
    last = max((k for k in liquid if k > 0), default=None)
    # A step written with problem phases is in the report alone, not in the
    # tables: the message may quote it.
    reported = report.get(max(report)) if report else None
    for m in messages:
        x = NEARLY.match(m)
        if not x:
            continue
        T, liq, system = float(x.group(1)), float(x.group(2)), float(x.group(3))
        if reported and (last is None or reported["step"] > last) \
                and None not in (reported.get("T"), reported.get("liq_mass"), reported.get("sys_mass")) \
                and abs(T - reported["T"]) <= 0.006 and abs(liq - reported["liq_mass"]) <= 0.006 \
                and abs(system - reported["sys_mass"]) <= 0.011:
            continue
        if last is None:
            run.flag("message/not-last-state", None, "quotes %.2f g at %.2f C; no step written" % (liq, T))
            continue
        lt, lm = liquid[last].get("T(°C)"), liquid[last].get("Mass(g)")
        bm = bulk.get(last, {}).get("Mass(g)")
        if lt is None or lm is None or abs(T - lt) > 0.006 or abs(liq - lm) > 0.006 or \
                (bm is not None and abs(system - bm) > 0.011):
            run.flag("message/not-last-state", last,
                     "quotes %.2f g of %.2f g at %.2f C; last written step %d: %.4f g of %s g at %.2f C"
                     % (liq, system, T, last, lm or float("nan"), bm, lt or float("nan")))
    counts = {}
    for m in messages:
        if m != "Execution completed!":
            counts[m] = counts.get(m, 0) + 1
    for m, n in sorted(counts.items(), key=lambda x: -x[1]):
        if n > 1:
            run.flag("message/repeated", None, "%d x %s" % (n, m[:160]))
    for q in questions:
        run.flag("questions", None, q[:160])


def books(run, inp, blocks, report, liquid, sys_mass, liq_mass, dump):
    """The system's mass at every step against start + O2 exchanged (the
    report's MASS O2 ADDED, per step) + assimilants added - erupted -
    fractionated. A fractional run leaves with each written step's solids
    (and fluid) everything but the liquid; a step the problem-phase
    question flagged is not fractionated (it has no table row)."""
    start = sys_mass(0)
    if start is None:
        return
    o2 = 0.0
    fractionated = 0.0
    for k in blocks:
        s = report[k]
        m = sys_mass(k)
        if m is None or s["failed"]:
            continue
        o2 += s["o2"]
        expected = start + o2 + s["liq_added"] + s["sol_added"] - s["erupted"] - fractionated
        run.judged("books")
        if abs(m - expected) > BOOKS_G:
            run.flag("books", k, "system %.4f g, books %.4f g (start %.4f + O2 %.5f + added %.2f - erupted %.2f"
                     " - fractionated %.4f): off by %+.4f g"
                     % (m, expected, start, o2, s["liq_added"] + s["sol_added"], s["erupted"], fractionated,
                        m - expected))
        if inp["fractionate"] and k in liquid:
            lm = liq_mass(k)
            if lm is not None:
                fractionated += m - lm
                moles = (dump.get(k) or {}).get("unknowns") or []
                if len(moles) >= len(COMPONENT_MW):
                    # The liquid's own components at 17 digits: an oxide
                    # the report rounds to 0.001 wt% is dropped or kept as
                    # the engine sees it.
                    oxide_g = [n * mw / f for n, mw, f in zip(moles, COMPONENT_MW, COMPONENT_PER_OXIDE)]
                    # Oxides held by another component too: MgO in MgCr2O4,
                    # CaO in Ca3(PO4)2, Al2O3 in KAlSiO4, FeO in the sulfide
                    # (written as 3 FeO - Fe2O3 + S). A liquid whose CaO
                    # sits in its phosphate keeps its last CaSiO3; one whose
                    # ferrous iron sits in its sulfide keeps its last Fe2SiO4.
                    oxide_g[7] += moles[4] * 40.3044
                    oxide_g[8] += moles[11] * 3.0 * 56.0794
                    oxide_g[2] += moles[10] * 0.5 * 101.9612
                    oxide_g[5] += moles[14] * 3.0 * 71.8464
                    for n, mw, g in zip(moles, COMPONENT_MW, oxide_g):
                        if 0.0 < g < DROPPED_G:
                            fractionated += n * mw
                else:
                    comp = s.get("liq_comp") or []
                    for x, f in zip(comp, COMPONENT_PER_OXIDE):
                        g = (x or 0.0) * lm / 100.0
                        if 0.0 < g < DROPPED_G:
                            fractionated += g * f


def path_increments(run, inp, blocks, report, liquid, dump):
    """Each step of an isenthalpic, isentropic or isochoric run after the
    first moves the system's H, S or V by the path's increment (from the
    last written system, or its liquid in a fractional run); at constant P
    the temperature moves the way the increment says. An assimilation step
    replaces the path's own step and is not judged here."""
    path = inp["path"]
    if path == "isobaric" or inp["assimilate"] or not dump:
        return
    cls = "path" if inp["buffer"] == "Absent" else "path/buffered"
    idx, inc, tol, unit = {"isenthalpic": (1, inp["HInc"], PATH_H_J, "J"),
                           "isentropic": (2, inp["SInc"], PATH_S_JK, "J/K"),
                           "isochoric": (3, (inp["VInc"] or 0.0) / 10.0, PATH_V_CM3 / 10.0, "J/bar")}[path]
    if inc is None:
        return
    prev = None
    for k in blocks:
        if k not in dump or "sys" not in dump[k]:
            continue
        if prev is not None and k >= 2:
            a, b = dump[prev], dump[k]
            base = a["liq"][idx] if inp["fractionate"] and prev in liquid else a["sys"][idx]
            moved = b["sys"][idx] - base
            run.judged(cls)
            if abs(moved - inc) > tol:
                scale = 10.0 if path == "isochoric" else 1.0
                run.flag(cls, k, "%s moved %+.4f %s where the increment is %+.4f (T %.2f -> %.2f C)"
                         % ("HSV"[idx - 1], moved * scale, "cm3" if path == "isochoric" else unit, inc * scale,
                            a["T"], b["T"]))
            elif path != "isochoric" and inc != 0 and b["P"] == a["P"] and (b["T"] - a["T"]) * inc < -0.01:
                run.flag(cls, k, "T moved %+.2f C at constant P where %s moved %+.3f" %
                         (b["T"] - a["T"], "HS"[idx - 1], moved))
        prev = k


def qualifies_for_buffer(k, r, report):
    return (r.get("liqfrac") is not None and r["liqfrac"] >= BUFFER_MIN_LIQ and r.get("fe") is not None
            and r["fe"] >= BUFFER_MIN_FE and r.get("offset") is not None
            and report.get(k, {}).get("logfo2_determined", True))


def buffer_checks(run, inp, blocks, report, bc, liq_comp, liq_mass, sys_mass):
    buffered = inp["buffer"] != "Absent"
    entered_ratio = (inp["oxides"][3] or 0) > 0 and (inp["oxides"][5] or 0) > 0
    for k in blocks:
        s = report[k]
        comp = liq_comp(k)
        lm = liq_mass(k)
        if comp is None or lm is None or lm <= 0 or not (buffered or entered_ratio):
            continue
        fe = (comp[3] or 0) + (comp[5] or 0)
        run.judged("buffer/not-determined")
        if not s["logfo2_determined"] and fe >= NOT_DETERMINED_FE:
            run.flag("buffer/not-determined", k, "T %.2f C, liquid %.2f g with FeO %.3f Fe2O3 %.3f wt%%"
                     % (s.get("T", float("nan")), lm, comp[5] or 0, comp[3] or 0))
    if not buffered:
        return
    for k, r in sorted(bc.items()):
        if not qualifies_for_buffer(k, r, report):
            continue
        run.judged("buffer/off")
        if abs(r["offset"]) > BUFFER_LOG:
            run.flag("buffer/off", k, "T %.2f C: log fO2 %.2f, %s %.2f, off by %+.2f (liquid %.0f %%, FeO+Fe2O3 %.2f)"
                     % (r["T"], r["logfo2"], inp["buffer"], r["buffer"], r["offset"], 100 * r["liqfrac"], r["fe"]))


def oxide_checks(run, liquid, bulk, solids_path):
    for k in sorted(set(liquid) | set(bulk)):
        if k == 0:
            continue
        run.judged("oxides/negative")
        for table, rows in (("Liquid.csv", liquid), ("Bulk.csv", bulk)):
            r = rows.get(k, {})
            neg = [(o, r.get(o + "(wt%)")) for o in OXIDES if (r.get(o + "(wt%)") or 0) < 0]
            if neg:
                run.flag("oxides/negative", k, "%s: %s" % (table, ", ".join("%s %.2f" % x for x in neg)))
    for k, phase, formula, v in read_solids_negative(solids_path):
        run.flag("oxides/solids-fraction", k, "%s %s %.4f" % (phase, formula, v))
    run.judged("oxides/solids-fraction", len(liquid) - 1 if liquid else 0)


def o2_gibbs(t):
    """G of O2 gas at 1 bar (J/mol) at t (K), as the engine's standard states
    give it (H 0 and S 205.15 J/(mol K) at 298.15 K)."""
    r = 298.15
    h = (23.10248 * (t - r) + 1609.7752 * (math.sqrt(t) - math.sqrt(r)) - 1762835.0 * (1 / t - 1 / r)
         - 18172.9196 * math.log(t / r) - 0.001338 * (t * t - r * r))
    s = (205.15 + 23.10248 * math.log(t / r) - 1609.7752 * (1 / math.sqrt(t) - 1 / math.sqrt(r))
         - 881417.5 * (1 / t ** 2 - 1 / r ** 2) + 18172.9196 * (1 / t - 1 / r) - 0.002676 * (t - r))
    return h - t * s


def buffer_potential(bc, k):
    """The buffer's mu(O2) (J/mol) at step k, from buffercheck.csv's log fO2
    of the buffer there; None where it has no row."""
    row = bc.get(k)
    if not row or row.get("buffer") is None or row.get("T") is None:
        return None
    tk = row["T"] + 273.15
    return 8.3143 * tk * math.log(10) * row["buffer"] + o2_gibbs(tk)


def off_surface(run, inp, bulk, report, bc=None, sys_mass=None):
    """A closed system's stable equilibria lie on one surface whose G is
    concave in T and P: any two satisfy dS dT >= dV dP (at constant pressure
    S follows T). A written step short of that by more than a small slack
    per gram and kelvin is on another branch, with a fluid or without. Not
    on the isenthalpic and isentropic paths, whose H and S the path sets
    (the path classes judge them). Bulk.csv's S (J/K), V (cm3 = 0.1 J/bar),
    T and P.

    In a run closed to oxygen, where both steps converged, the two states
    are compared by G too, each
    carried to the other's T and P (G + S dT - V dP, from Bulk.csv's G, S
    and V; the phases held as they are, which only overstates G there). A
    step whose predecessor carried on lies more than METASTABLE_MARGIN below
    it is a leap, whatever its entropy does; of a pair short of the
    concavity, a later step carried back that far below the earlier one
    makes the earlier the metastable one ("metastable"), not a leap. A
    buffer holds the liquid's ferric iron by a relation of its own, and
    between buffered steps H moves from T dS by hundreds of J: those are
    judged by the concavity alone. Open to the buffer's oxygen what is
    concave is G - n(O2) mu(O2), so the oxygen a step exchanged (its change
    of mass, from dump.txt) adds n(O2) (mu - mu_last) to dS dT - dV dP (a
    melt heated on QFM-3 whose fluid's CO2 goes over to graphite gives off
    its oxygen and its entropy falls with it): a buffered step short of the
    concavity closed and on it with that term is listed apart, for
    reference ("leap/open-to-oxygen"); the engine writes such a step only
    where no try of it was sound."""
    if inp["fractionate"] or inp["assimilate"] or inp["path"] in ("isenthalpic", "isentropic"):
        return
    def oxygen_term(k):
        if inp["buffer"] == "Absent" or not bc or sys_mass is None:
            return 0.0
        mu, pmu = buffer_potential(bc, k), buffer_potential(bc, k - 1)
        m, pm = sys_mass(k), sys_mass(k - 1)
        if None in (mu, pmu, m, pm):
            return 0.0
        return (m - pm) / 31.9988 * (mu - pmu)

    cols = ("T(\u00b0C)", "P(bars)", "Entropy(J/K)", "Volume(cm3)", "Mass(g)", "Freeenergy(J)")
    prev = None
    for k in sorted(bulk):
        r = bulk[k]
        try:
            T, P, S, V, M, G = (float(r[c]) for c in cols)
        except (KeyError, TypeError, ValueError):
            prev = None
            continue
        if k > 0 and prev is not None:
            pT, pP, pS, pV, pG = prev
            if T != pT:
                run.judged("leap/off-surface")
                run.judged("metastable")
                run.judged("leap/open-to-oxygen")
                concavity = (S - pS) * (T - pT) - 0.1 * (V - pV) * (P - pP)
                slack = -SURFACE_SLACK * M * abs(T - pT)
                text = "S %.3f -> %.3f J/K, V %.3f -> %.3f cm3 as T %.2f -> %.2f C, P %.0f -> %.0f bar" % (
                    pS, S, pV, V, pT, T, pP, P)
                closed = inp["buffer"] == "Absent" and all(
                    report.get(j, {}).get("converged", False) for j in (k - 1, k))
                carried_back = G + S * (T - pT) - 0.1 * V * (P - pP) - pG
                carried_on = pG - pS * (T - pT) + 0.1 * pV * (P - pP) - G
                if closed and carried_on < -METASTABLE_MARGIN:
                    run.flag("leap/off-surface", k, "%s; the earlier carried on lies %.0f J below" % (
                        text, -carried_on))
                elif concavity < slack:
                    if inp["buffer"] != "Absent" and concavity + oxygen_term(k) >= slack:
                        run.flag("leap/open-to-oxygen", k, "%s; O2 %+.4f g" % (text, (sys_mass(k) or 0) - (sys_mass(k - 1) or 0)))
                    elif closed and carried_back < -METASTABLE_MARGIN:
                        run.flag("metastable", k - 1, "%s; the later carried back lies %.0f J below" % (
                            text, -carried_back))
                    else:
                        run.flag("leap/off-surface", k, text)
        prev = (T, P, S, V, G) if k > 0 else None


def leaps(run, inp, blocks, report, liq_comp, liq_mass, sys_mass):
    closed = not inp["fractionate"] and not inp["assimilate"]
    prev = None
    for k in blocks:
        s = report[k]
        comp = liq_comp(k)
        lm = liq_mass(k)
        run.judged("leap/listed-off")
        if s["converged"]:
            off = [(n, a) for n, a, _ in s["listed"] if abs(a) > LISTED_J]
            if off:
                run.flag("leap/listed-off", k, "T %.2f C: %s" % (s.get("T", float("nan")),
                                                                ", ".join("%s %.1f J" % x for x in off)))
        if comp is not None and lm is not None and lm > 0.001:
            run.judged("leap/iron-oxide-liquid")
            fe = (comp[3] or 0) + (comp[5] or 0)
            if (comp[0] or 0) < FEOX_SIO2 and fe > FEOX_FE:
                run.flag("leap/iron-oxide-liquid", k, "T %.2f C: %.2f g liquid with SiO2 %.2f, FeO+Fe2O3 %.2f wt%%"
                         % (s.get("T", float("nan")), lm, comp[0], fe))
        if prev is not None:
            p = report[prev]
            pcomp, plm = liq_comp(prev), liq_mass(prev)
            if comp is not None and pcomp is not None and lm and plm and lm > 0.001 and plm > 0.001:
                run.judged("leap/sio2-jump")
                if abs((comp[0] or 0) - (pcomp[0] or 0)) > SIO2_JUMP:
                    run.flag("leap/sio2-jump", k, "SiO2 %.2f -> %.2f wt%% (T %.2f -> %.2f C, liquid %.2f -> %.2f g)"
                             % (pcomp[0], comp[0], p.get("T", 0), s.get("T", 0), plm, lm))
            gas = any(n == "Gas" for n, _, _ in s["listed"] + p["listed"])
            # Cooling at constant pressure, or with the pressure moving too
            # little (COOLING_BAR_PER_K) to make up for it without a fluid.
            if closed and "T" in s and "P" in s and "T" in p and "P" in p and s["T"] < p["T"] \
                    and abs(s["P"] - p["P"]) <= COOLING_BAR_PER_K * (p["T"] - s["T"]) \
                    and lm is not None and plm is not None:
                run.judged("leap/liquid-grows")
                m = sys_mass(k)
                if not gas and m and lm - plm > GROWTH_SHARE * m:
                    run.flag("leap/liquid-grows", k, "liquid %.2f -> %.2f g of %.2f g on cooling %.2f -> %.2f C"
                             % (plm, lm, m, p["T"], s["T"]))
        prev = k


def triplet_checks(judged):
    """Per step-size triplet: the offsets at the temperatures its 1, 5 and
    10 °C runs share. The finding goes to the triplet's 1 °C run."""
    groups = {}
    for j in judged:
        if j["kind"] == "triplet":
            groups.setdefault(j["group"], []).append(j)
    for g, members in groups.items():
        if len(members) != 3:
            continue
        common = set.intersection(*(set(m["buffer_offsets"]) for m in members))
        target = min(members, key=lambda m: abs(m["dT"] or 0))
        target["applicable"]["buffer/step-size"] = len(common)
        for T in sorted(common, key=float):
            offs = [m["buffer_offsets"][T] for m in sorted(members, key=lambda m: abs(m["dT"] or 0))]
            if max(offs) - min(offs) > TRIPLET_LOG:
                f = target["faults"].setdefault("buffer/step-size", {"steps": [], "examples": []})
                f["steps"].append(T)
                if len(f["examples"]) < 3:
                    f["examples"].append("T %s C: offsets %s at 1/5/10 C steps" %
                                         (T, " / ".join("%+.2f" % o for o in offs)))


# --- reading a campaign -----------------------------------------------------

def judge_dir(outdir):
    judged = []
    for n in sorted(os.listdir(outdir)):
        d = os.path.join(outdir, n)
        if os.path.isdir(d) and os.path.exists(os.path.join(d, "rc.txt")):
            j = judge_run(d)
            if j:
                judged.append(j)
    triplet_checks(judged)
    return judged


def rates(judged, every=None):
    """Per class: runs flagged, runs it applies to, steps flagged, steps
    judged. The step-size class counts the triplets (their 1 °C runs) of
    every run judged."""
    out = {}
    for k, _, _ in CLASSES:
        pool = judged
        if k == "buffer/step-size":
            pool = [j for j in (every or judged) if "buffer/step-size" in j["applicable"]]
        runs = [j for j in pool if k in j["faults"]]
        if k == "buffer/step-size":
            out[k] = {"runs": len(runs), "of_runs": len(pool), "steps": sum(len(j["faults"][k]["steps"]) for j in runs),
                      "of_steps": sum(j["applicable"][k] for j in pool)}
            continue
        applies = [j for j in judged if j["applicable"].get(k) or k in j["faults"] or not CLASS_STEPS(k)]
        out[k] = {"runs": len(runs), "of_runs": len(applies),
                  "steps": sum(len(j["faults"][k]["steps"]) for j in runs),
                  "of_steps": sum(j["applicable"].get(k, 0) for j in judged)}
    return out


def CLASS_STEPS(k):
    return dict((c, s) for c, _, s in CLASSES)[k]


def pace(judged):
    """Each option run's median and 90th-percentile CPU per step as
    multiples of its default-model twin's."""
    by = {j["name"]: j for j in judged}
    med, p90 = [], []
    for j in judged:
        if j["kind"] != "twin":
            continue
        o = by.get(j["group"])
        if o and j["cpu_med"] > 0 and j["cpu_p90"] > 0 and o["written"] > 0 and j["written"] > 0:
            med.append(o["cpu_med"] / j["cpu_med"])
            p90.append(o["cpu_p90"] / j["cpu_p90"])
    return med, p90


def quantile(xs, q):
    xs = sorted(xs)
    return xs[int(q * (len(xs) - 1))] if xs else float("nan")


def summary(outdir, vs=None, examples=4, include_all=False):
    judged = judge_dir(outdir)
    before = judge_dir(vs) if vs else None
    sel = (lambda js: js) if include_all else (lambda js: [j for j in js if j["kind"] in ("main", "case")])
    now, was = rates(sel(judged), judged), rates(sel(before), before) if before else None
    main = sel(judged)
    print("campaign %s: %d runs judged (%d main, %d twins, %d triplet runs), %d steps written" % (
        outdir, len(judged), sum(j["kind"] == "main" for j in judged), sum(j["kind"] == "twin" for j in judged),
        sum(j["kind"] == "triplet" for j in judged), sum(j["written"] for j in main)))
    if before:
        print("before: %s (%d runs)" % (vs, len(before)))
    print()

    def cell(r):
        s = "%4d/%-4d %5.1f%%" % (r["runs"], r["of_runs"], 100.0 * r["runs"] / r["of_runs"] if r["of_runs"] else 0)
        return s

    def scell(r, k):
        return "%5d/%-6d" % (r["steps"], r["of_steps"]) if CLASS_STEPS(k) else ""

    ends = {"completed": 0, "magma": 0, "engine": 0}
    for j in main:
        ends[j["ending"]] = ends.get(j["ending"], 0) + 1
    def rate(r):
        return "%5.1f%% %4d/%-4d" % (100.0 * r["runs"] / r["of_runs"] if r["of_runs"] else 0.0, r["runs"],
                                       r["of_runs"])

    def steps(r, k):
        return "%5d/%-6d" % (r["steps"], r["of_steps"]) if CLASS_STEPS(k) else ""

    ends = {"completed": 0, "magma": 0, "engine": 0}
    for j in main:
        ends[j["ending"]] = ends.get(j["ending"], 0) + 1
    done = {"runs": ends["completed"], "of_runs": len(main)}
    if before:
        bm = sel(before)
        done_was = {"runs": sum(j["ending"] == "completed" for j in bm), "of_runs": len(bm)}
        print("%-56s %-16s %-12s    %s" % ("class", "runs (before)", "steps", "-> runs (after)      steps"))
        print("%-56s %-16s %-12s -> %s" % ("ending: Execution completed! at its stop", rate(done_was), "",
                                           rate(done)))
        for k, title, _ in CLASSES:
            print("%-56s %-16s %-12s -> %-16s %s" % (title, rate(was[k]), steps(was[k], k), rate(now[k]),
                                                     steps(now[k], k)))
    else:
        print("%-56s %-16s %s" % ("class", "runs", "steps (of judged)"))
        print("%-56s %-16s" % ("ending: Execution completed! at its stop", rate(done)))
        for k, title, _ in CLASSES:
            print("%-56s %-16s %s" % (title, rate(now[k]), steps(now[k], k)))
    if before:
        bmed, bp90 = pace(before)
        if bmed:
            print("%-56s median x%.2f  p90 x%.2f  (before)" % ("CPU per step, option run / default twin (median)",
                                                             statistics.median(bmed), quantile(bmed, 0.9)))
    med, p90 = pace(judged)
    if med:
        print("%-56s median x%.2f  p90 x%.2f  (of %d option runs: median of the runs' ratios; worst x%.1f)" % (
            "CPU per step, option run / default twin (median)", statistics.median(med), quantile(med, 0.9),
            len(med), max(med)))
        print("%-56s median x%.2f  p90 x%.2f" % ("CPU per step, option run / default twin (p90)",
                                                  statistics.median(p90), quantile(p90, 0.9)))
    print()
    print("Endings by first line:")
    keys = {}
    for j in main:
        if j["ending"] != "completed":
            keys.setdefault((j["ending"], j["ending_key"]), []).append(j["name"])
    for (e, k), names in sorted(keys.items(), key=lambda x: (-len(x[1]), x[0])):
        print("  %-7s %3d  %s   e.g. %s" % (e, len(names), k[:110], ", ".join(names[:2])))
    qs = {}
    for j in main:
        for q in j["questions"]:
            qs[q] = qs.get(q, 0) + 1
    if qs:
        print("\nQuestions asked (times, over all runs):")
        for q, n in sorted(qs.items(), key=lambda x: -x[1]):
            print("  %4d  %s" % (n, q[:150]))
    if before:
        print("\nRuns whose classes changed (before -> after):")
        bb = {j["name"]: j for j in before}
        for j in main:
            b = bb.get(j["name"])
            if not b:
                continue
            now_c = set(j["faults"]) | {"ending:" + j["ending"]}
            was_c = set(b["faults"]) | {"ending:" + b["ending"]}
            if now_c != was_c:
                print("  %s: -%s +%s" % (j["name"], ",".join(sorted(was_c - now_c)) or "", ",".join(sorted(now_c - was_c))
                                         or ""))
    print("\nExamples per class (run, step, values):")
    for k, title, _ in CLASSES:
        runs = [j for j in (judged if k == "buffer/step-size" else main) if k in j["faults"]]
        if not runs:
            continue
        print("  %s  [%d runs]" % (title, len(runs)))
        for j in runs[:examples]:
            ex = j["faults"][k]["examples"][0] if j["faults"][k]["examples"] else ""
            n = len(j["faults"][k]["steps"])
            print("    %s%s: %s" % (j["name"], " (%d steps)" % n if n else "", ex[:200]))


def print_run(j):
    print("%s: %s%s, %d steps, rc %s" % (j["name"], j["ending"], (" (" + j["ending_key"] + ")") if j["ending_key"]
                                          else "", j["steps"], j["rc"]))
    for k, title, per_step in CLASSES:
        if k in j["faults"]:
            f = j["faults"][k]
            print("  %-52s %s" % (title, "%d steps" % len(f["steps"]) if per_step else ""))
            for e in f["examples"]:
                print("      " + e[:220])


# What each reproduction case must be flagged for (its name's prefix).
EXPECTED = [
    ("buffer-", "buffer/"), ("path-", "path"), ("negative-fe2o3", "oxides/negative"), ("books-", "books"),
    ("leap-", "leap/"), ("listed-phase-off", "leap/listed-off"), ("quartz-tonalite", "leap/liquid-grows"),
    ("refused-", "ending/engine"), ("message-quotes-rejected-state", "message/not-last-state"),
    ("tstop-out-of-range", "message/repeated"),
]


def expected_class(name):
    for prefix, cls in EXPECTED:
        if name.startswith(prefix):
            return cls
    return None


# Classes that say something about a run without calling it a fault.
REFERENCE = ("path/buffered", "oxides/solids-fraction")


def print_cases(judged):
    """The cases' table; returns the number of cases not flagged in their
    class and of examples flagged in a fault class."""
    triplet_from_cases(judged)
    print("%-34s %-10s %-24s %s" % ("case", "ending", "expected", "classes flagged (steps)"))
    bad = 0
    for j in judged:
        if j is None:
            continue
        exp = expected_class(j["name"])
        flagged = sorted(j["faults"])
        if j["name"].startswith("example-"):
            ok = all(k in REFERENCE for k in flagged) and j["ending"] == "completed"
            exp = "clean"
        else:
            ok = exp is None or any(k.startswith(exp) for k in flagged)
        if not ok:
            bad += 1
        print("%-34s %-10s %-24s %s%s" % (j["name"], j["ending"], (exp or "-") + ("" if ok else " MISSING"),
                                          ", ".join("%s(%d)" % (k, len(j["faults"][k]["steps"])) if
                                                    j["faults"][k]["steps"] else k for k in flagged), ""))
    print("%d case(s) not flagged in their class, or examples not clean" % bad)
    return bad


def triplet_from_cases(judged):
    """The mugearite cases are a step-size triplet by name."""
    for j in judged:
        m = re.match(r"(.*)-step(\d+)$", j["name"])
        if m:
            j["kind"], j["group"] = "triplet", m.group(1)
    triplet_checks(judged)


if __name__ == "__main__":
    for d in sys.argv[1:]:
        print_run(judge_run(d))
