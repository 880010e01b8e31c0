#!/usr/bin/env python3
"""Checks that the libraries under src/ include only headers of their own
subsystem or of the ones below it, and that a logic folder includes no
windows (a widgets/ folder). Every library has all of src/ as its include
root, so the compiler cannot tell; this check does.
Usage: python3 scripts/check-layers.py [src-dir]"""
import os
import re
import sys

# Lowest first; a library may include what stands at or before it.
ORDER = ["platform", "core", "framework", "contacts", "articles", "forms",
         "documents", "bookkeeping", "sync", "app"]
RANK = {s: i for i, s in enumerate(ORDER)}
INCLUDE = re.compile(r'\s*#\s*include\s+"([a-z]+)/([^"]+)"')


def is_widgets(parts):
    return "widgets" in parts


def check(src):
    faults = []
    for sub in ORDER:
        for root, _, files in os.walk(os.path.join(src, sub)):
            own = os.path.relpath(root, src).split(os.sep)
            # The program's entry point wires the windows: it is neither logic nor a lower layer.
            logic = not is_widgets(own) and sub != "app"
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for no, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or m.group(1) not in RANK:
                            continue
                        target, rest = m.group(1), m.group(2)
                        if RANK[target] > RANK[sub]:
                            faults.append(f"{path}:{no}: {sub} bindet {target}/{rest} ein, "
                                          f"das über ihm steht")
                        elif logic and is_widgets(rest.split("/")):
                            faults.append(f"{path}:{no}: Logik bindet das Fenster {target}/{rest} ein")
    return faults


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    faults = check(src)
    for f in faults:
        print(f, file=sys.stderr)
    print(f"check-layers: {len(faults)} Verstöße")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
