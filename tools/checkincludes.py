#!/usr/bin/env python3
"""Checks that no include runs back up the layers.

Usage: tools/checkincludes.py [source root]   (default: the folder above tools/)
The layers, bottom up: protocol/ (record layout and receiver kinds, header-only), platform/ (with the
device library), core/ (no widgets), common/ (shared dialogs and widgets), the pages buttons/, macro/,
sensor/ and settings/, and app/ on top. A file may include from its own folder and from the folders its
folder is allowed below; a page never includes another page's folder. A form's custom widget headers
count as included by the file that includes the form's ui_<form>.h. Prints each include that breaks this
and exits with 1.
"""
import os
import re
import sys

PAGES = ("buttons", "macro", "sensor", "settings")
BELOW_PAGES = ("protocol", "platform", "core", "common")
# The folders each folder may include from besides its own.
ALLOWED = {
    "protocol": (),
    "platform": ("protocol",),
    "core": ("protocol", "platform"),
    "common": ("protocol", "platform", "core"),
    **{page: BELOW_PAGES for page in PAGES},
    "app": BELOW_PAGES + PAGES,
}
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([A-Za-z_]+)/', re.M)
FORM = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"ui_(\w+)\.h"', re.M)
FORM_HEADER = re.compile(r"<header>([A-Za-z_]+)/")
SOURCES = (".h", ".cpp")


def form_headers(root, form):
    """The folders of the custom widget headers forms/<form>.ui names."""
    path = os.path.join(root, "forms", form + ".ui")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return sorted(set(FORM_HEADER.findall(f.read())))


def broken_includes(root):
    """(file, line, included folder) of every include that runs back up or sideways between pages."""
    found = []
    for folder, allowed in ALLOWED.items():
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                included = [(m.start(), m.group(1)) for m in INCLUDE.finditer(text)]
                for form in FORM.finditer(text):
                    included += [(form.start(), target) for target in form_headers(root, form.group(1))]
                for start, target in sorted(included):
                    # Only our own folders count; "hidusb/..." style paths inside platform/ stay its own.
                    if target == folder or target not in ALLOWED or target in allowed:
                        continue
                    line = text.count("\n", 0, start) + 1
                    found.append((os.path.relpath(path, root), line, target))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = broken_includes(root)
    for path, line, target in found:
        print(f"{path}:{line}: includes from {target}/")
    if found:
        print("Hand the lower layer what it needs (a callback, a value) or move the shared part down.")
        return 1
    print("no include runs back up")
    return 0


if __name__ == "__main__":
    sys.exit(main())
