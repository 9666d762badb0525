#!/usr/bin/env python3
"""The include directions of the tree, checked from its sources (tests and
benches aside, which may reach anything they test):

- an engine folder includes only the engine folders below it, in the order
  of ENGINE_ORDER, so that no two include each other;
- a program (every folder outside engine/) includes of the engine only the
  component's public headers, except for the places REACHING_PAST still
  names; a place that no longer reaches past must leave that list, so it
  only shrinks.

Usage: check-includes.py SOURCE_ROOT. Prints each breach and exits 1.
"""
import os
import re
import sys

# Lowest first.
ENGINE_ORDER = ["base", "stream", "project", "layout", "fs", "reader", "imaging", "cd", "audio", "cue",
                "playback", "devices", "image", "component", "tools"]

COMPONENT_HEADERS = {
    "engine/component/tfoxburnersdk.h",
    "engine/component/sdkenums.h",
    "engine/component/sdkoptions.h",
    "engine/component/sdkrecords.h",
    "engine/component/sdkfiles.h",
    "engine/component/sdksheets.h",
    "engine/component/treadbackview.h",
}

# Programs' files that still include an engine header of their own: the
# component has no door for it yet.
REACHING_PAST = set()

SKIPPED = {"tests", "bench", "fuzz", "build", ".git", ".cache"}
INCLUDE = re.compile(r'\s*#\s*include\s+"(engine/[^"]+)"')


def sources(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [s for s in subfolders if s not in SKIPPED and not s.startswith("build")]
        for name in files:
            if name.endswith((".cpp", ".h")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def main(root):
    breaches = []
    reaching = set()
    for relative, path in sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            included = [m.group(1) for m in map(INCLUDE.match, f) if m]
        top = relative.split("/")[0]
        for header in included:
            if top == "engine":
                mine, theirs = relative.split("/")[1], header.split("/")[1]
                if mine == theirs:
                    continue
                if mine not in ENGINE_ORDER or theirs not in ENGINE_ORDER:
                    breaches.append(f"{relative}: engine folder not in the order: {mine} or {theirs}")
                elif ENGINE_ORDER.index(theirs) > ENGINE_ORDER.index(mine):
                    breaches.append(f"{relative}: engine/{mine} includes {header}, which is above it")
            elif header not in COMPONENT_HEADERS:
                if (relative, header) in REACHING_PAST:
                    reaching.add((relative, header))
                else:
                    breaches.append(f"{relative}: includes {header}, past the component's public headers")
    for gone in sorted(REACHING_PAST - reaching):
        breaches.append(f"{gone[0]} no longer includes {gone[1]}: take it off REACHING_PAST")
    for b in breaches:
        print(b)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
