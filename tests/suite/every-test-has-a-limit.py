"""Fails when a test of the build has no time limit of its own (CTest's
default is 10,000,000 s, so a hang would hold the run for ever).
    every-test-has-a-limit.py CTEST BUILD_DIR"""
import json
import subprocess
import sys

ctest, build = sys.argv[1], sys.argv[2]
listed = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, capture_output=True, text=True, check=True)
tests = json.loads(listed.stdout)["tests"]
without = []
for test in tests:
    limits = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
    if not limits or float(limits[0]) <= 0:
        without.append(test["name"])
print(f"{len(tests)} tests, {len(without)} without a time limit")
for name in without[:50]:
    print("no time limit:", name)
sys.exit(1 if without or not tests else 0)
