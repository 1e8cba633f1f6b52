#!/usr/bin/env python3
"""Fails when a file of src/ reaches up a layer. The layers, lowest first:
model <- services <- state <- design <- screens <- app; a layer may use its own and the ones below.

    tools/layer-check.py [SRC_DIR]      (default: the project's src/)

Looks at every #include of a project header ("state/AppState.h", also with <>) in the C++ of
SRC_DIR/<layer>/, and every `import Fellmark.X` in its QML, and lists each one that names a higher
layer as FILE:LINE: what it includes, and which layers it may use; and each include of the whole
state (state/AppState.h) outside the few files that make and own it. An unknown Fellmark module
fails too, so that a new module is given its layer here first.
"""
import os
import re
import sys

LAYERS = ["model", "services", "state", "design", "screens", "app"]
# The QML module of each layer's folder (src/screens holds two).
MODULES = {"Fellmark.State": "state", "Fellmark.Design": "design", "Fellmark.Field": "screens",
           "Fellmark.Pages": "screens", "Fellmark.App": "app"}
# Uses that break the rule and are known, each with why, until the code they name is mended: they
# are listed as notes, not failures. Keep this empty; a use not listed here fails.
KNOWN = {}
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]((%s)/[^">]+)[">]' % "|".join(LAYERS))
# The whole state is made and wired in one place: beyond its own files, only the program's start and
# the shell that owns the state include it; every other file includes the parts it reads.
WHOLE_STATE = "state/AppState.h"
WHOLE_STATE_USERS = {"src/state/AppState.cpp", "src/state/AppStateSingleton.h", "src/app/main.cpp",
                     "src/app/AppShell.h", "src/app/AppShell.cpp"}
IMPORT = re.compile(r"^\s*import\s+(Fellmark(?:\.\w+)*)\b")


def check(src):
    findings = []
    for layer in LAYERS:
        rank = LAYERS.index(layer)
        below = " <- ".join(LAYERS[:rank + 1])
        for folder, dirs, files in os.walk(os.path.join(src, layer)):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                shown = os.path.relpath(path, os.path.dirname(os.path.abspath(src)))
                cpp = name.endswith((".h", ".cpp", ".hpp", ".cc"))
                if not cpp and not name.endswith(".qml"):
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = (INCLUDE if cpp else IMPORT).match(line)
                        if not match:
                            continue
                        what = match.group(1)
                        if cpp:
                            used = match.group(2)
                        elif what in MODULES:
                            used = MODULES[what]
                        else:
                            findings.append("%s:%d: imports %s, a module of no known layer (give it one in "
                                            "tools/layer-check.py)" % (shown, number, what))
                            continue
                        if cpp and what == WHOLE_STATE and shown not in WHOLE_STATE_USERS:
                            findings.append("%s:%d: includes the whole state (%s); include the parts it reads"
                                            % (shown, number, what))
                        if LAYERS.index(used) > rank and (shown, what) in KNOWN:
                            print("layer-check: known: %s:%d: %s (%s)" % (shown, number, what, KNOWN[(shown, what)]))
                        elif LAYERS.index(used) > rank:
                            findings.append("%s:%d: %s reaches up to %s (%s may use %s)"
                                            % (shown, number, what, used, layer, below))
    return findings


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    if not all(os.path.isdir(os.path.join(src, layer)) for layer in ("model", "app")):
        sys.exit("layer-check: %s holds no layers (model ... app)" % src)
    findings = check(src)
    for finding in findings:
        print("layer-check: " + finding, file=sys.stderr)
    if findings:
        print("layer-check: %d uses break the layer rule" % len(findings), file=sys.stderr)
        return 1
    print("layer-check: no include or import of %s reaches up a layer but the known ones above" % os.path.normpath(src))
    return 0


if __name__ == "__main__":
    sys.exit(main())
