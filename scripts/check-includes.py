#!/usr/bin/env python3
"""Walks every #include of the repository's C++ files and fails on one that breaks the README's table
of what each folder may include, naming the file and the line.

The layer targets make the compiler refuse most such includes; this also covers what no layer target
compiles (tests, bench, fuzz, tools) and the engine's window and browser backends, which sit inside the
engine's folder. An include is found as the compiler would find it: beside the including file first,
then under the folders the targets export. Includes of files outside the repository (the standard
library, the system's libraries) are not ours to judge.

    scripts/check-includes.py [REPO]
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import check_report

# Each part of the repository, by the folder it lives in (the longest match wins).
PARTS = {
    "engine": "engine",
    "engine/sdl": "engine/sdl",
    "engine/web": "engine/web",
    "src/layout": "layout",
    "src/state": "state",
    "src/services": "services",
    "src/minigames": "minigames",
    "src/shell": "shell",
    "src/host": "host",
    "tests": "tests",
    "bench": "bench",
    "fuzz": "fuzz",
    "tools/assetgen": "assetgen",
}
GAME = {"engine", "engine/sdl", "engine/web", "layout", "state", "services", "minigames", "shell", "host"}
EVERYTHING = set(PARTS.values())
# What each part may include besides its own files (the README's table).
ALLOWED = {
    "engine": {"engine"},
    "engine/sdl": {"engine"},
    "engine/web": {"engine"},
    "layout": set(),
    "state": {"engine"},
    "services": {"engine", "state"},
    "minigames": {"engine", "state", "services", "layout"},
    "shell": {"engine", "state", "services", "minigames", "layout"},
    "host": GAME,
    "tests": EVERYTHING,
    "bench": EVERYTHING,
    "fuzz": EVERYTHING,
    "assetgen": {"layout"},
}
# Where an include that is not beside its file is looked for: the layers' "LAYER/file.h" (the engine
# at the top, the game's layers under src/), the layout tables and the generator's headers by file
# name, the tests' support folder.
ROOTS = [".", "src", "src/layout", "tests", "tools/assetgen"]
SOURCES = ("*.cpp", "*.cc", "*.c", "*.h", "*.hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def part_of(path):
    best = None
    for folder, part in PARTS.items():
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best[0])):
            best = (folder, part)
    return best


def resolve(repo, including, name, quoted):
    dirs = ([os.path.dirname(including)] if quoted else []) + ROOTS
    for d in dirs:
        candidate = os.path.normpath(os.path.join(d, name))
        if not candidate.startswith("..") and os.path.isfile(os.path.join(repo, candidate)):
            return candidate
    return None


def check(repo):
    files = subprocess.run(["git", "-C", repo, "ls-files", "--", *SOURCES], check=True, capture_output=True,
                           text=True).stdout.split()
    problems = []
    seen = 0
    for path in files:
        own = part_of(path)
        if own is None:
            continue
        with open(os.path.join(repo, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quoted, name = m.group(1) == '"', m.group(2)
                target = resolve(repo, path, name, quoted)
                if target is None:
                    continue  # not a file of ours
                seen += 1
                theirs = part_of(target)
                closing = '"' if quoted else ">"
                where = f"{path}:{number}: #include {m.group(1)}{name}{closing}"
                if "../" in name and (theirs is None or theirs[0] != own[0]):
                    problems.append(f"{where} climbs out of {own[0]}/")
                elif theirs is None:
                    problems.append(f"{where} reaches {target}, outside every folder the table names")
                elif theirs[1] != own[1] and theirs[1] not in ALLOWED[own[1]]:
                    problems.append(f"{where}: {own[0]}/ may not include {theirs[0]}/ (README, what each "
                                    "folder may include)")
    return seen, problems


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    seen, problems = check(repo)
    return check_report.finish("check-includes", problems, "include(s) break the layering",
                               f"{seen} includes of our own files, all keep to the table")

if __name__ == "__main__":
    sys.exit(main())
