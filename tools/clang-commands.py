#!/usr/bin/env python3
"""Writes one shell script per C++ file of src/ in a build's compile database, running a clang tool
on that file with the build's own flags: tools/clang-check.sh and tools/tidy-check.sh share it.

    clang-commands.py DATABASE ROOT OUT_DIR syntax CLANG      CLANG -fsyntax-only -Werror FLAGS FILE
    clang-commands.py DATABASE ROOT OUT_DIR tidy TIDY         TIDY --quiet FILE -- FLAGS

The flags are the g++ command's without the output file and the precompiled header (g++'s, which
clang cannot read; each file includes what it uses). Qt's private headers come in through -I like
the project's own, so every include folder outside the project is given as a system folder: their
warnings are not ours. Each script is OUT_DIR/NNNN.sh; a file built into two targets is written once.
"""
import json
import os
import shlex
import sys

database, root, out, mode = sys.argv[1:5]
tools = sys.argv[5:]
src = os.path.join(root, "src") + os.sep
seen = set()
for n, entry in enumerate(json.load(open(database))):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if not path.startswith(src) or not path.endswith(".cpp") or path in seen:
        continue
    seen.add(path)
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    flags = []
    i = 1
    while i < len(args):
        a = args[i]
        if a in ("-o", "-MF", "-MT", "-MQ") or (a == "-include" and "cmake_pch" in args[i + 1]):
            i += 2
            continue
        if a in ("-c", "-Winvalid-pch", "-MD", "-MMD") or a == entry["file"] or a == path:
            i += 1
            continue
        if a.startswith("-I") and not os.path.abspath(a[2:] or args[i + 1]).startswith(root + os.sep):
            folder = a[2:] or args[i + 1]
            i += 1 if a[2:] else 2
            flags += ["-isystem", folder]
            continue
        flags.append(a)
        i += 1
    if mode == "syntax":
        command = [tools[0], "-fsyntax-only", "-Werror"] + flags + [path]
    elif mode == "tidy":
        command = [tools[0], "--quiet", path, "--"] + flags
    else:
        sys.exit("clang-commands.py: unknown mode " + mode)
    with open(os.path.join(out, "%04d.sh" % n), "w") as f:
        f.write("cd %s && %s\n" % (shlex.quote(entry["directory"]), shlex.join(command)))
