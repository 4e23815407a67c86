#!/usr/bin/env python3
"""The ctest labels a test carries besides its folder's, read from where the test is declared.

A comment line `// labels: thread hostile` in the comments right above a TEST, TEST_F or TEST_P gives
that test those labels; `// labels of every test here: sound` anywhere in a file gives them to every
test the file declares. The labels:
    thread   other threads run while the test does: it starts a std::thread, an asynchronous
             std::async or the image workers (the texture cache's addImage, prefetch and
             prefetchOpening), itself or through a helper of its file or of a header in tests/
    hostile  bad input: corrupt or hostile files, broken assets, hostile script lines
    golden   compared with a committed golden image or trace
    sound    how the built sounds will be heard

    tests/labels.py rules FILE...   one "LABEL REGEX" line a labelled test (tests/CMakeLists.txt)
    tests/labels.py check [REPO]    fails on a test that starts a thread outside the thread label,
                                    and on a label line that labels nothing or names no label
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import check_report  # noqa: E402

LABELS = {"thread", "hostile", "golden", "sound"}
TEST = re.compile(r"^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)
FOR_ONE = re.compile(r"^\s*// labels: (.*)$")
FOR_ALL = re.compile(r"^\s*// labels of every test here: (.*)$")
# What starts another thread: a std::thread or std::jthread made (not one of their static members),
# std::async told to run asynchronously, or the texture cache handing a file to its image workers.
THREAD_STARTS = re.compile(r"\bstd::j?thread\b(?!\s*::)|\bstd::launch::async\b|"
                           r"(?:\.|->)\s*(?:addImage|prefetch|prefetchOpening)\s*\(")
BLOCK_NAME = re.compile(r"\b(?:class|struct)\s+(\w+)|(\w+)\s*(?:<[^<>]*>)?\s*\(|(\w+)\s*=")


class Test:
    def __init__(self, suite, name, line, start, end):
        self.suite, self.name, self.line = suite, name, line
        self.body = (start, end)  # offsets of the body in the file's code
        self.labels = set()

    def regex(self):
        # "Suite.Case", and as gtest names parameterised ones: "Prefix/Suite.Case/Param",
        # "Suite/0.Case" for typed ones.
        return f"^([^/.]+/)?{self.suite}(/[0-9]+)?[.]{self.name}(/.+)?$"


def code_only(text):
    """The text with comments, strings and characters blanked out (offsets and lines kept)."""
    out = list(text)
    i, n = 0, len(text)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                i += 1
                continue
            j = text.find(")" + m.group(1) + '"', i)
            j = n if j < 0 else j + len(m.group(1)) + 2
            blank(i + 1, j)
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            blank(i + 1, min(j, n))
            i = j + 1
        else:
            i += 1
    return "".join(out)


def closing_brace(code, open_at):
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "{":
            depth += 1
        elif code[k] == "}":
            depth -= 1
            if depth == 0:
                return k
    return len(code)


def top_level_blocks(code):
    """(name, start, end) of every block at file level (namespaces looked into): functions, classes,
    lambdas held by a variable; TEST bodies come out too, named after the macro."""
    blocks = []
    k, last_end = 0, 0
    while True:
        k = code.find("{", k)
        if k < 0:
            return blocks
        head = code[last_end:k]
        head = head[max(head.rfind(";"), head.rfind("}")) + 1:]
        if re.search(r"\bnamespace\b[\w\s:]*$|\bextern\s*$", head):
            k += 1
            last_end = k
            continue
        end = closing_brace(code, k)
        m = BLOCK_NAME.search(head)
        name = (m.group(1) or m.group(2) or m.group(3)) if m else ""
        blocks.append((name, k - len(head), end))
        k = last_end = end + 1


def parse(path):
    """The tests a file declares, with the labels its label lines give them."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    code = code_only(text)
    lines = text.split("\n")
    tests, problems, for_all = [], [], set()
    by_line = {}
    for m in TEST.finditer(code):
        line = code.count("\n", 0, m.start())
        open_at = code.find("{", m.end())
        tests.append(Test(m.group(2), m.group(3), line + 1, open_at, closing_brace(code, open_at)))
        by_line[line] = tests[-1]
    for number, line in enumerate(lines):
        one, every = FOR_ONE.match(line), FOR_ALL.match(line)
        if not one and not every:
            continue
        names = set((one or every).group(1).split())
        for unknown in sorted(names - LABELS):
            problems.append(f"{path}:{number + 1}: no label '{unknown}' (the labels: {' '.join(sorted(LABELS))})")
        if every:
            for_all |= names
            continue
        below = number + 1
        while below < len(lines) and lines[below].lstrip().startswith("//"):
            below += 1
        if below in by_line:
            by_line[below].labels |= names
        else:
            problems.append(f"{path}:{number + 1}: a label line labels the TEST right below its comments; "
                            "there is none")
    for t in tests:
        t.labels |= for_all
    return code, tests, problems


def thread_starters(code, inherited=frozenset()):
    """The names of the file-level functions and classes that start a thread, themselves or through
    one another (or through `inherited`, those of the headers)."""
    blocks = [b for b in top_level_blocks(code) if b[0] and not TEST.match(code[b[1]:b[2]].lstrip())]
    found = set(inherited)
    grew = True
    while grew:
        grew = False
        for name, start, end in blocks:
            if name not in found and starts_thread(code[start:end + 1], found):
                found.add(name)
                grew = True
    return found


def starts_thread(code, starters):
    if THREAD_STARTS.search(code):
        return True
    return any(re.search(rf"\b{re.escape(s)}\b", code) for s in starters)


def check(repo):
    files = subprocess.run(["git", "-C", repo, "ls-files", "--", "tests/*.cpp", "tests/*.h"], check=True,
                           capture_output=True, text=True).stdout.split()
    problems = []
    headers = set()
    for path in files:
        if path.endswith(".h"):
            headers |= thread_starters(code_only(open(os.path.join(repo, path), encoding="utf-8").read()))
    count = 0
    for path in files:
        if not path.endswith("_test.cpp"):
            continue
        code, tests, found = parse(os.path.join(repo, path))
        problems += [p.replace(os.path.join(repo, ""), "", 1) for p in found]
        starters = thread_starters(code, headers)
        for t in tests:
            body = code[t.body[0]:t.body[1] + 1]
            if (starts_thread(body, starters) or t.suite in starters) and "thread" not in t.labels:
                problems.append(f"{path}:{t.line}: {t.suite}.{t.name} starts a thread but has no "
                                "'// labels: thread' line above it (ThreadSanitizer would never run it)")
            count += "thread" in t.labels
    return count, problems


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "rules":
        for path in sys.argv[2:]:
            _, tests, problems = parse(path)
            for p in problems:
                print(p, file=sys.stderr)
            for t in tests:
                for label in sorted(t.labels):
                    print(label, t.regex())
        return 0
    if len(sys.argv) in (2, 3) and sys.argv[1] == "check":
        repo = sys.argv[2] if len(sys.argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        count, problems = check(repo)
        return check_report.finish("labels", problems, "problem(s) with the tests' labels",
                                   f"every test that starts a thread is among the {count} labelled thread")
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
