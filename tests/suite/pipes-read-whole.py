"""Fails when a shell script of the project that runs with pipefail pipes
into a command that may stop reading before the writer is done (grep -q or
-m, head): the writer then meets a closed pipe, and under load, when it has
more to write than one go, the line fails though the search found what it
sought. Such a search reads a string or a file instead (grep -q x <<<"$s").
    pipes-read-whole.py SOURCE_DIR"""
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
from project_scripts import code_lines, report, texts  # noqa: E402

root = os.path.abspath(sys.argv[1])
PIPEFAIL = re.compile(r"^\s*set\b.*\bpipefail\b", re.M)
CUT_SHORT = re.compile(r"(?<!\|)\|(?!\|)\s*(grep\s+(-[a-zA-Z]*[qm][a-zA-Z]*\b|--quiet|--silent|--max-count)|head\b)")


faults = []
count = 0
for path, text in texts(root):
    if not PIPEFAIL.search(text):
        continue
    count += 1
    for number, line in code_lines(text):
        if CUT_SHORT.search(line):
            faults.append(f"{os.path.relpath(path, root)}:{number}: {line.strip()}")

report(faults, "a script with pipefail pipes into a reader that may stop early at:",
       f"{count} scripts with pipefail, none piping into a reader that stops early")
