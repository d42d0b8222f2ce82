#!/usr/bin/env python3
"""Reads the three result tables of a real run with the settings the README
gives for them, through Python's csv module, and checks what comes out.

    read_result_tables.py ORVA_BATCH SAVED_INPUT_FILE...

Each saved-input file is run with orva-batch, once as it stands and once
with the semicolon separator chosen. The settings: code page 1252; the
separator "," (or ";") with the blank that follows it skipped; blank lines
skipped; " -----" a missing value; Liquid.csv and Bulk.csv one header row,
Solids.csv two header rows and then a line "0" before the steps.
"""
import csv
import os
import subprocess
import sys
import tempfile

MISSING = "-----"


def read_table(path, delimiter):
    with open(path, encoding="cp1252", newline="") as f:
        rows = [r for r in csv.reader(f, delimiter=delimiter, skipinitialspace=True) if r]
    return rows


def number(text, where):
    if text == MISSING:
        return None
    try:
        return float(text)
    except ValueError:
        raise AssertionError("%s: %r is not a number" % (where, text))


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def read_run(workdir, delimiter, assimilating):
    tables = {}
    for name in ("Liquid", "Bulk"):
        rows = read_table(os.path.join(workdir, name + ".csv"), delimiter)
        header, data = rows[0], rows[1:]
        check([h.strip() for h in header[:4]] == ["Step", "T (\u00b0C)", "P (bars)", "Mass (g)"],
              "%s: header starts %r" % (name, header[:4]))
        check("SiO2  (wt %)" in header and "F " in header, "%s: padded names are kept" % name)
        if assimilating:
            check(header[-3:] == ["Mass Liq Ass", "Mass Sol Ass", "Mass Erupted"], "%s: ends %r" % (name, header[-3:]))
        else:
            check(header[-1] == "", "%s: the header ends with a separator" % name)
        check(len(data) >= 2, "%s: no steps" % name)
        table = []
        for i, row in enumerate(data):
            where = "%s row %d" % (name, i)
            check(len(row) == len(header), "%s: %d fields under %d headers" % (where, len(row), len(header)))
            values = {}
            for h, v in zip(header, row):
                if h == "":
                    check(v == "", "%s: an empty column holds %r" % (where, v))
                elif h == "O2 Buffer":
                    values[h] = v
                else:
                    values[h.strip()] = number(v, "%s, %s" % (where, h))
            # Only the initial row lacks the computed properties.
            check((values["Volume (cm3)"] is None) == (i == 0), "%s: missing values where there should be none" % where)
            table.append(values)
        tables[name] = table

    rows = read_table(os.path.join(workdir, "Solids.csv"), delimiter)
    phases, members, marker, data = rows[0], rows[1], rows[2], rows[3:]
    check(marker == ["0"], "Solids: third line %r" % marker)
    check(len(phases) == len(members), "Solids: header rows of %d and %d fields" % (len(phases), len(members)))
    # The scalar columns end at the empty field that opens the phases' groups;
    # the second header row is empty under them.
    scalars = phases.index("")
    check(members[:scalars + 1] == [""] * (scalars + 1), "Solids: the second header row under the scalars reads %r"
          % members[:scalars + 1])
    solids = []
    for i, row in enumerate(data):
        where = "Solids row %d" % i
        check(len(row) == len(phases), "%s: %d fields under %d headers" % (where, len(row), len(phases)))
        values = {h.strip(): number(v, where) for h, v in zip(phases[:scalars], row[:scalars])}
        # Each phase: its mass, then mole fractions that sum to 1 (or all 0).
        c = scalars + 1
        while c < len(row):
            check(members[c] == "Mass (g)", "%s: column %d is %r, not a phase's mass" % (where, c, members[c]))
            end = c + 1
            while end < len(row) and members[end] != "Mass (g)":
                check(phases[end] == phases[c], "%s: %r under %r" % (where, phases[end], phases[c]))
                end += 1
            fractions = [number(v, where) for v in row[c + 1:end]]
            total = sum(fractions)
            check(total == 0 or abs(total - 1) < 0.001 * len(fractions), "%s: %s fractions sum to %g" % (where, phases[c].strip(), total))
            c = end
        solids.append(values)

    # The step rows line up: the liquid and the solids make the system.
    liquid, bulk = tables["Liquid"][1:], tables["Bulk"][1:]
    check(len(liquid) == len(bulk) == len(solids), "row counts %d, %d, %d" % (len(liquid), len(bulk), len(solids)))
    for l, s, b in zip(liquid, solids, bulk):
        check(l["Step"] == s["Step"] == b["Step"], "steps %g, %g, %g" % (l["Step"], s["Step"], b["Step"]))
        check(abs(l["Mass (g)"] + s["Mass (g)"] - b["Mass (g)"]) < 0.011, "step %g: %g + %g g is not %g g"
              % (l["Step"], l["Mass (g)"], s["Mass (g)"], b["Mass (g)"]))
        check(l["T (\u00b0C)"] == s["Temp (\u00b0C)"] == b["T (\u00b0C)"], "step %g: temperatures differ" % l["Step"])
    return len(liquid)


def with_semicolons(source, target):
    with open(source, "rb") as f:
        lines = f.read().split(b"\r\n")
    at = lines.index(b"Data delimitor")
    lines[at + 1] = b"False, True"
    with open(target, "wb") as f:
        f.write(b"\r\n".join(lines))


def main():
    batch, files = sys.argv[1], sys.argv[2:]
    for source in files:
        with open(source, "rb") as f:
            assimilating = b"Assimilate     ,            True" in f.read()
        for delimiter in (",", ";"):
            with tempfile.TemporaryDirectory() as workdir:
                saved = os.path.join(workdir, "input.orv")
                if delimiter == ",":
                    with open(source, "rb") as f, open(saved, "wb") as g:
                        g.write(f.read())
                else:
                    with_semicolons(source, saved)
                run = subprocess.run([batch, saved, workdir], capture_output=True)
                check(run.returncode == 0, "%s: orva-batch ended with %d" % (source, run.returncode))
                steps = read_run(workdir, delimiter, assimilating)
                print("%s, separator %r: %d steps read" % (os.path.basename(source), delimiter, steps))


if __name__ == "__main__":
    try:
        main()
    except AssertionError as e:
        print("FAIL:", e)
        sys.exit(1)
