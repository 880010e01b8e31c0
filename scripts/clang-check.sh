#!/usr/bin/env bash
# Checks that every source file of the build also compiles with clang: a
# syntax-only pass over the compile database of an existing build (default
# build/, made by scripts/test.sh), so it costs a fraction of a second build.
# The precompiled headers are left out (clang cannot read GCC's), so every file
# is compiled on its own includes.
# Usage: bash scripts/clang-check.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
db=$build/compile_commands.json
[ -f "$db" ] || { echo "clang-check: $db fehlt, zuerst bauen (scripts/test.sh)" >&2; exit 2; }
command -v clang++ >/dev/null || { echo "clang-check: clang++ nicht installiert (scripts/install-deps.sh)" >&2; exit 2; }
exec python3 - "$db" <<'EOF'
import json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

# The precompiled headers' own entries make no object.
entries = [e for e in json.load(open(sys.argv[1])) if not e["file"].endswith("cmake_pch.hxx.cxx")]

def check(e):
    args = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
    out = ["clang++"]
    skip = False
    for i, a in enumerate(args[1:], 1):
        if skip:
            skip = False
            continue
        if a == "-o" or (a == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx")):
            skip = True
            continue
        if a in ("-c", "-g", "-Winvalid-pch") or a.startswith("-O"):
            continue
        out.append(a)
    out += ["-fsyntax-only", "-O0"]
    r = subprocess.run(out, cwd=e["directory"], capture_output=True, text=True)
    return e["file"], r.returncode, r.stderr

failed = 0
with ThreadPoolExecutor(os.cpu_count() or 4) as pool:
    for path, rc, err in pool.map(check, entries):
        if err:
            sys.stderr.write(err)
        if rc != 0:
            failed += 1
            print(f"clang-check: {path} kompiliert nicht mit clang", file=sys.stderr)
print(f"clang-check: {len(entries) - failed} von {len(entries)} Dateien in Ordnung")
sys.exit(1 if failed else 0)
EOF
