#!/usr/bin/env python3
"""The layer checker on small trees: a clean one passes, and each kind of
fault it exists for (an upward include, a core file reaching into a gui/
folder or a Qt header, a cycle between folders of one rank or of one top
folder, a cycle between files, a folder outside the order, an include of no
file) fails with a line that names the file.

usage: check_layers_test.py CHECK-LAYERS"""
import os
import subprocess
import sys
import tempfile

CHECKER = sys.argv[1]

# Each case: the files of src/ (path -> its quoted or angled includes), the
# exit status and a text the report must hold.
CLEAN = {
    "common/A.h": [],
    "numerics/N.h": ['"common/A.h"'],
    "engine/E.h": ['"numerics/N.h"', '"common/A.h"'],
    "trace/T.h": ['"engine/E.h"'],
    "output/O.h": ['"trace/T.h"'],
    "tools/gui/W.cpp": ['"tools/gui/W.h"', '"output/O.h"', '"common/gui/S.h"', "<QDialog>"],
    "tools/gui/W.h": [],
    "common/gui/S.h": ["<QWidget>"],
    "app/inputs/I.h": ['"common/A.h"'],
    "app/files/F.h": ['"app/inputs/I.h"'],
    "app/R.cpp": ['"app/R.h"', '"app/S.h"', '"app/files/F.h"', '"output/O.h"'],
    "app/gui/M.cpp": ['"app/R.h"', '"tools/gui/W.h"', "<QMainWindow>"],
    "app/R.h": [],
    # A file of the same folder included one way only.
    "app/S.h": [],
    "app/S.cpp": ['"app/S.h"', '"common/A.h"'],
}

CASES = [
    ("a clean tree", {}, 0, "none upward, no cycle"),
    ("numerics including engine", {"numerics/N.h": ['"engine/E.h"']}, 1,
     'src/numerics/N.h:1: upward include of "engine/E.h"'),
    ("tools including app", {"tools/gui/W.h": ['"app/R.h"']}, 1, "upward include"),
    ("a core file including a window header", {"app/R.cpp": ['"tools/gui/W.h"']}, 1,
     "src/app/R.cpp:1: \"tools/gui/W.h\" is a window header"),
    ("a Qt header outside gui/", {"output/O.h": ['"trace/T.h"', "<QString>"]}, 1,
     "src/output/O.h:2: Qt header <QString> outside a gui/ folder"),
    ("a cycle between folders of one rank", {"trace/T.h": ['"output/O.h"']}, 1,
     "folder cycle among output, trace"),
    ("a sub-folder including its parent", {"app/files/F.h": ['"app/R.h"']}, 1,
     "folder cycle among app, app/files"),
    # A header and its source file are one file: S.cpp reaching back into R
    # closes the loop R.cpp -> S.h, whichever halves the includes are in.
    ("a cycle between two files", {"app/S.cpp": ['"app/S.h"', '"app/R.h"']}, 1,
     "file cycle among app/R, app/S: app/R -> app/S (src/app/R.cpp:2); app/S -> app/R (src/app/S.cpp:2)"),
    ("a cycle through three headers", {"app/S.h": ['"app/T.h"'], "app/T.h": ['"app/R.h"'], "app/R.h": ['"app/S.h"']},
     1, "file cycle among app/R, app/S, app/T"),
    ("a folder outside the order", {"extra/X.h": []}, 1, "has no place in the layer order"),
    ("an include of no file", {"engine/E.h": ['"engine/Missing.h"']}, 1, "is not a file under src/"),
]


def write_tree(root, files):
    for path, includes in files.items():
        full = os.path.join(root, "src", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            for inc in includes:
                f.write(f"#include {inc}\n")
            f.write("// nothing else\n")


failures = 0
for what, change, status, text in CASES:
    with tempfile.TemporaryDirectory(prefix="orva-check-layers-") as root:
        write_tree(root, {**CLEAN, **change})
        run = subprocess.run([sys.executable, CHECKER, os.path.join(root, "src")],
                             capture_output=True, text=True)
        report = run.stdout + run.stderr
        if run.returncode != status or text not in report:
            failures += 1
            print(f"FAIL {what}: status {run.returncode} (want {status}), report:\n{report}")
        else:
            print(f"ok   {what}")
sys.exit(1 if failures else 0)
