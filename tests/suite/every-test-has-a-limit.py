"""Fails when a test of the build has no time limit of its own (CTest's
default is 10,000,000 s, so a hang would hold the run for ever), or one
longer than the slowest test could need (15 minutes in a plain build),
which holds a hung run nearly as long; or when a limit is not the plain
build's limit times the build's slowdown FACTOR. FACTOR is 1 in a plain
build; a build with the sanitizers (SANITIZED ON) runs every program some
six times slower, so its factor must be at least that, or its limits would
end a slow but sound run. A test's plain limit is GTEST_LIMIT for a
run of GoogleTest cases (a case or a group of them, cmake/QmbGroupTests.cmake)
and, for the others, the one its environment names
(QMB_PLAIN_TIME_LIMIT, set where its limit is scaled).
    every-test-has-a-limit.py CTEST BUILD_DIR [FACTOR [SANITIZED [GTEST_LIMIT]]]

CTest lists the tests from a copy of the build's test files in a scratch
folder: run in the build folder itself, it would start a new log there and
so wipe the log of the test run this check is part of."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

SANITIZER_SLOWDOWN = 6
LONGEST_PLAIN = 15 * 60

ctest, build = sys.argv[1], os.path.abspath(sys.argv[2])
factor = int(sys.argv[3]) if len(sys.argv) > 3 else 1
sanitized = len(sys.argv) > 4 and sys.argv[4].upper() in ("ON", "1", "TRUE", "YES")
gtest_limit = float(sys.argv[5]) if len(sys.argv) > 5 else None
with tempfile.TemporaryDirectory() as scratch:
    for folder, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if d != "Testing"]
        if "CTestTestfile.cmake" in files:
            target = os.path.join(scratch, os.path.relpath(folder, build))
            os.makedirs(target, exist_ok=True)
            shutil.copy(os.path.join(folder, "CTestTestfile.cmake"), target)
    listed = subprocess.run([ctest, "--show-only=json-v1"], cwd=scratch, capture_output=True, text=True,
                            check=True)
LONGEST = LONGEST_PLAIN * factor
tests = json.loads(listed.stdout)["tests"]
problems = []
wanted = SANITIZER_SLOWDOWN if sanitized else 1
if (factor < wanted) if sanitized else (factor != wanted):
    problems.append(f"the build's time factor is {factor}; a {'sanitized' if sanitized else 'plain'} build's is "
                    f"{'at least ' if sanitized else ''}{wanted}")
without, too_long, unscaled = [], [], []
for test in tests:
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    limit = float(properties.get("TIMEOUT", 0))
    environment = dict(e.split("=", 1) for e in properties.get("ENVIRONMENT", []) if "=" in e)
    if limit <= 0:
        without.append(test["name"])
        continue
    if limit > LONGEST:
        too_long.append(f"{test['name']} ({limit:g} s)")
    plain = environment.get("QMB_PLAIN_TIME_LIMIT")
    if plain is None and "QMB_TIME_FACTOR" not in environment:
        plain = gtest_limit  # a run of GoogleTest cases
    if plain is not None and limit != float(plain) * factor:
        unscaled.append(f"{test['name']} ({limit:g} s, plain {float(plain):g} s, factor {factor})")
    elif environment.get("QMB_TIME_FACTOR", str(factor)) != str(factor):
        unscaled.append(f"{test['name']} (told the factor {environment['QMB_TIME_FACTOR']}, not {factor})")
print(f"{len(tests)} tests, {len(without)} without a time limit, {len(too_long)} with one over {LONGEST:g} s, "
      f"{len(unscaled)} not the plain build's times {factor}")
for problem in problems:
    print(problem)
for name in without[:50]:
    print("no time limit:", name)
for name in too_long[:50]:
    print(f"time limit over {LONGEST // 60:g} minutes:", name)
for name in unscaled[:50]:
    print("time limit not the plain build's times the factor:", name)
sys.exit(1 if problems or without or too_long or unscaled or not tests else 0)
