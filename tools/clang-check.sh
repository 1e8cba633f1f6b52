#!/usr/bin/env bash
# Compiles the C++ of src/ a second time with clang 14, syntax only, every warning an error: the
# build itself uses g++, and what one compiler accepts the other may not.
#   tools/clang-check.sh [BUILD_DIR]     (default build/, after a build: it reads the build's
#                                         compile_commands.json and the headers moc generated)
# Each file gets its command from the compile database with clang++-14 in place of the compiler,
# without the output file and the precompiled header (g++'s, which clang cannot read; each file
# includes what it uses). Qt's private headers come in through -I like the project's own, so every
# include folder outside the project is given as a system folder: their warnings are not ours.
# Jobs: FELLMARK_JOBS, else one per core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
database=$build/compile_commands.json
clang=${CLANG:-clang++-14}
if [ ! -f "$database" ]; then
  echo "clang-check: no $database (configure and build first)" >&2
  exit 2
fi
command -v "$clang" >/dev/null || { echo "clang-check: $clang not found (tools/debian-packages.txt lists it)" >&2; exit 2; }

commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
python3 - "$database" "$root" "$clang" "$commands" <<'EOF'
import json, os, shlex, sys
database, root, clang, out = sys.argv[1:]
src = os.path.join(root, "src") + os.sep
seen = set()
for n, entry in enumerate(json.load(open(database))):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if not path.startswith(src) or not path.endswith(".cpp") or path in seen:
        continue
    seen.add(path)  # a file built into two targets is checked once
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept = [clang, "-fsyntax-only", "-Werror"]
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
            kept += ["-isystem", folder]
            continue
        kept.append(a)
        i += 1
    kept.append(path)
    with open(os.path.join(out, "%04d.sh" % n), "w") as f:
        f.write("cd %s && %s\n" % (shlex.quote(entry["directory"]), shlex.join(kept)))
EOF
count=$(find "$commands" -name '*.sh' | wc -l)
if [ "$count" -eq 0 ]; then
  echo "clang-check: the compile database holds no file of src/" >&2
  exit 1
fi
jobs=${FELLMARK_JOBS:-$(nproc)}
# Each file's diagnostics go to a file of its own, so that parallel runs do not interleave.
find "$commands" -name '*.sh' -print0 |
  xargs -0 -P "$jobs" -I{} bash -c 'bash "$1" >"$1.log" 2>&1 || echo failed >"$1.failed"' _ {}
failed=$(find "$commands" -name '*.failed' | wc -l)
for marker in "$commands"/*.failed; do
  [ -e "$marker" ] || continue
  cat "${marker%.failed}.log" >&2
done
if [ "$failed" -gt 0 ]; then
  echo "clang-check: $failed of $count files of src/ do not compile cleanly with $clang" >&2
  exit 1
fi
echo "clang-check: $count files of src/ compile cleanly with $clang (syntax only, warnings as errors)"
