#!/usr/bin/env python3
"""tools/layer-check.py over two small trees: one where each kind of upward use (and an include of the whole state by a page
model) appears once (it
must fail and list exactly those), one that uses only its own layer and those below (it must pass)."""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
tool = os.path.join(here, "..", "..", "..", "tools", "layer-check.py")


def run(tree):
    """The exit code and each finding as "FILE:LINE: WHAT" (the summary line left out)."""
    done = subprocess.run([sys.executable, tool, os.path.join(here, tree, "src")], capture_output=True, text=True)
    findings = [line.split(" ")[1] + " " + line.split(" ")[2] for line in done.stderr.splitlines()
                if line.startswith("layer-check: src/")]
    return done.returncode, sorted(findings)


failures = []
code, findings = run("upward")
expected = sorted([
    "src/app/Main.qml:2: imports",            # a module of no known layer
    "src/design/Card.qml:2: Fellmark.Field",  # a QML import of a higher module
    "src/model/Record.h:3: services/Geo.h",   # one layer up
    "src/screens/field/TrailModel.cpp:2: includes",  # the whole state, outside the files that make it
    "src/state/Store.cpp:4: app/Shell.h",     # several layers up, in angle brackets; the commented one is not an include
])
if code != 1 or findings != expected:
    failures.append("upward tree: exit %d, findings\n  %s\nexpected exit 1 and\n  %s"
                    % (code, "\n  ".join(findings), "\n  ".join(expected)))
code, findings = run("clean")
if code != 0 or findings:
    failures.append("clean tree: exit %d with %s, expected 0 and no finding" % (code, findings))

for failure in failures:
    print("FAIL: " + failure)
sys.exit(1 if failures else 0)
