"""Fails when a shell script of the project goes on after mktemp failed to
make its scratch folder or file: the empty name it then holds turns
"$work/bin/apt-get" into /bin/apt-get, so that a run whose temporary folder
is missing writes over the machine's own files. A script passes where it
stops on errors (set -e, the name not made by `local`, which hides the
status) or where the line itself stops (`|| exit`, `|| return`, `|| {`).
    scratch-or-stop.py SOURCE_DIR"""
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
from project_scripts import code_lines, report, texts  # noqa: E402

root = os.path.abspath(sys.argv[1])
MADE = re.compile(r"\$\(\s*mktemp\b")
STOPS = re.compile(r"\|\|\s*(exit|return|\{)")
ERREXIT = re.compile(r"^\s*set\s+-[a-zA-Z]*e", re.M)


faults = []
count = 0
for path, text in texts(root):
    stops_on_errors = bool(ERREXIT.search(text))
    for number, line in code_lines(text):
        if not MADE.search(line):
            continue
        count += 1
        local = re.match(r"\s*local\b", line) is not None
        if STOPS.search(line) or (stops_on_errors and not local):
            continue
        faults.append(f"{os.path.relpath(path, root)}:{number}: {line.strip()}")

report(faults, "a scratch that mktemp could not make is not stopped at:",
       f"{count} uses of mktemp, each stopping where it fails")
