"""Fails when a test of the build has no time limit of its own (CTest's
default is 10,000,000 s, so a hang would hold the run for ever), or one
longer than the slowest test could need (15 minutes, times the build's
slowdown FACTOR: 1 unless the build is a slower one, such as the
sanitizers'), which holds a hung run nearly as long.
    every-test-has-a-limit.py CTEST BUILD_DIR [FACTOR]

CTest lists the tests from a copy of the build's test files in a scratch
folder: run in the build folder itself, it would start a new log there and
so wipe the log of the test run this check is part of."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ctest, build = sys.argv[1], os.path.abspath(sys.argv[2])
factor = int(sys.argv[3]) if len(sys.argv) > 3 else 1
with tempfile.TemporaryDirectory() as scratch:
    for folder, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if d != "Testing"]
        if "CTestTestfile.cmake" in files:
            target = os.path.join(scratch, os.path.relpath(folder, build))
            os.makedirs(target, exist_ok=True)
            shutil.copy(os.path.join(folder, "CTestTestfile.cmake"), target)
    listed = subprocess.run([ctest, "--show-only=json-v1"], cwd=scratch, capture_output=True, text=True,
                            check=True)
LONGEST = 15 * 60 * factor
tests = json.loads(listed.stdout)["tests"]
without, too_long = [], []
for test in tests:
    limits = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
    if not limits or float(limits[0]) <= 0:
        without.append(test["name"])
    elif float(limits[0]) > LONGEST:
        too_long.append(f"{test['name']} ({limits[0]} s)")
print(f"{len(tests)} tests, {len(without)} without a time limit, {len(too_long)} with one over {LONGEST} s")
for name in without[:50]:
    print("no time limit:", name)
for name in too_long[:50]:
    print(f"time limit over {LONGEST // 60} minutes:", name)
sys.exit(1 if without or too_long or not tests else 0)
