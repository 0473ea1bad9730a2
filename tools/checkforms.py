#!/usr/bin/env python3
"""Checks that the form scripts and forms/ agree.

Usage: tools/checkforms.py [forms folder]   (default: forms/ beside tools/)
Runs every script named in tools/forms.txt into a temporary folder and compares each form it writes with
the forms folder byte for byte. Also fails when a script in tools/ that writes forms is not in the list,
when a script writes other forms than the list names, when a form in the folder is named nowhere, or when
the README does not name every listed script.
"""
import difflib
import os
import re
import subprocess
import sys
import tempfile

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
WRITER = re.compile(r"^from uiwriter import .*\bwrite_forms\b", re.M)


def read_list(path):
    """{source: [forms]} from forms.txt; an indented line goes on with the line before."""
    sources = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            if line[0].isspace() and current:
                sources[current] += line.split()
                continue
            current, _, names = line.partition(":")
            sources[current.strip()] = names.split()
            current = current.strip()
    return sources


def first_difference(expected, actual, name):
    lines = difflib.unified_diff(expected.decode("utf-8", "replace").splitlines(),
                                 actual.decode("utf-8", "replace").splitlines(),
                                 f"forms/{name}.ui", f"written/{name}.ui", lineterm="", n=1)
    return "\n".join(list(lines)[:12])


def read(path, mode="r"):
    with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
        return f.read()


def run_scripts(out):
    """Runs every listed script into its own folder below out; returns the problems of the runs."""
    problems = []
    for script in scripts_of(read_list(os.path.join(TOOLS, "forms.txt"))):
        folder = os.path.join(out, script)
        os.makedirs(folder)
        run = subprocess.run([sys.executable, os.path.join(TOOLS, script), folder], capture_output=True, text=True)
        if run.returncode != 0:
            problems.append(f"tools/{script} failed:\n{run.stderr}")
    return problems


def scripts_of(sources):
    return {s: forms for s, forms in sources.items() if s != "hand-kept"}


def compare(forms_folder, out):
    """The problems between forms_folder, the list and what run_scripts wrote into out."""
    problems = []
    sources = read_list(os.path.join(TOOLS, "forms.txt"))
    named = [form for forms in sources.values() for form in forms]
    for form in sorted({f for f in named if named.count(f) > 1}):
        problems.append(f"{form} is named more than once in tools/forms.txt")

    scripts = scripts_of(sources)
    writers = sorted(f for f in os.listdir(TOOLS) if f.endswith(".py") and WRITER.search(read(os.path.join(TOOLS, f))))
    for script in writers:
        if script not in scripts:
            problems.append(f"tools/{script} writes forms but is not in tools/forms.txt")

    for form in sorted(f[:-3] for f in os.listdir(forms_folder) if f.endswith(".ui")):
        if form not in named:
            problems.append(f"forms/{form}.ui is not in tools/forms.txt")

    for script, forms in scripts.items():
        folder = os.path.join(out, script)
        if not os.path.isdir(folder):
            continue
        written = sorted(f[:-3] for f in os.listdir(folder) if f.endswith(".ui"))
        if written != sorted(forms):
            problems.append(f"tools/{script} writes {' '.join(written)}; tools/forms.txt names {' '.join(sorted(forms))}")
        for form in written:
            committed = os.path.join(forms_folder, form + ".ui")
            if not os.path.exists(committed):
                problems.append(f"forms/{form}.ui is missing; tools/{script} writes it")
                continue
            expected = read(committed, "rb")
            actual = read(os.path.join(folder, form + ".ui"), "rb")
            if actual != expected:
                problems.append(f"forms/{form}.ui differs from what tools/{script} writes:\n"
                                + first_difference(expected, actual, form))

    readme = set(re.findall(r"`tools/(\w+\.py)`", read(os.path.join(ROOT, "README.md"))))
    for script in sorted(set(scripts) - readme):
        problems.append(f"README does not name tools/{script}, which writes forms")
    return problems


def main():
    forms_folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "forms")
    with tempfile.TemporaryDirectory() as out:
        problems = run_scripts(out) + compare(forms_folder, out)
    for problem in problems:
        print(problem)
    if problems:
        print("Run the script again after changing its tables, or mend the table (see tools/forms.txt).")
        return 1
    print("every generated form matches its script")
    return 0


if __name__ == "__main__":
    sys.exit(main())
