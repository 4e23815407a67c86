"""How the source checks (scripts/check-includes.py, tests/labels.py check) end: each problem on a line
of its own on standard error and a count, or one line saying what holds; the exit status to give."""
import sys


def finish(name, problems, failed, held):
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"{name}: {len(problems)} {failed}", file=sys.stderr)
        return 1
    print(f"{name}: {held}")
    return 0
