"""Checks how the test programs' GoogleTest cases are grouped into runs
(cmake/QmbGroupTests.cmake), on a sample program whose cases pass, are
skipped or fail (grouping/GroupingSample.cpp), with known times made up for
it: every case runs in exactly one test; a case of the bound's time or more
runs alone under its own name; a group holds consecutive cases of one suite,
or whole suites that follow one another (named SUITE+SUITE), no more of
them, nor of their known time, than its bounds; a failing case
fails its group, whose output shows the failure; a group whose cases were
all skipped is skipped, one with a case failing beside a skipped one fails;
a skip among cases that pass leaves the group passed and is listed by
scripts/test-times.sh; a case alone that is skipped is skipped; every test
whose cases have known times is given their sum under its own name, for
./test to hand to ctest (a group of whole suites too, whose name no list
of earlier runs knows).
    grouping-check.py CTEST CMAKE SCRIPT PROGRAM TEST_TIMES"""
import json
import os
import re
import subprocess
import sys
import tempfile

ctest, cmake, script, program, test_times = sys.argv[1:6]
ALONE, MOST_CASES, MOST_SECONDS = 2.0, 3, 4.0
KNOWN = {"Bounded.C2": 2.5, "Bounded.C3": 1.5, "Bounded.C4": 1.5, "Bounded.C5": 1.5, "TogetherA.One": 0.4,
         "TogetherB.Two": 0.7}
EXPECTED = {
    "Passing": "Passed", "Mixed": "Passed", "Skipped": "Skipped", "SkippedAndFailing": "Failed",
    "Failing": "Failed", "Bounded.C1": "Passed", "Bounded.C2": "Passed", "Bounded.1": "Passed",
    "Bounded.2": "Passed", "Bounded.C8": "Passed", "TogetherA+TogetherB": "Passed", "Lone.IsSkipped": "Skipped",
    "Each/Kinds": "Passed",
}
problems = []

with tempfile.TemporaryDirectory() as scratch:
    times = os.path.join(scratch, "times.txt")
    with open(times, "w") as out:
        out.write("# made up for the check\n")
        out.writelines(f"{name} {seconds}\n" for name, seconds in KNOWN.items())
    subprocess.run([cmake, f"-DTEST_EXECUTABLE={program}", f"-DTEST_WORKING_DIR={scratch}",
                    f"-DTEST_PROPERTIES=TIMEOUT;60;ENVIRONMENT;QT_QPA_PLATFORM=offscreen", f"-DTIMES={times}",
                    f"-DALONE_SECONDS={ALONE:g}", f"-DMOST_CASES={MOST_CASES}", f"-DMOST_SECONDS={MOST_SECONDS:g}",
                    f"-DCTEST_FILE={scratch}/groups.cmake", f"-DTIMES_FILE={scratch}/groups.times", "-P", script],
                   check=True)
    with open(os.path.join(scratch, "groups.times")) as given:
        group_times = {name: float(seconds) for name, seconds in (line.split() for line in given if line.strip())}
    with open(os.path.join(scratch, "CTestTestfile.cmake"), "w") as out:
        out.write(f'include("{scratch}/groups.cmake")\n')
    listed = json.loads(subprocess.run([ctest, "--show-only=json-v1"], cwd=scratch, capture_output=True,
                                       text=True, check=True).stdout)["tests"]
    names = [t["name"] for t in listed]
    if sorted(names) != sorted(EXPECTED):
        problems.append(f"the tests are {names}, not {sorted(EXPECTED)}")
    run = subprocess.run([ctest, "--output-on-failure", "-j4"], cwd=scratch, capture_output=True, text=True)
    results = dict(re.findall(r"Test +#\d+: (\S+) \.*[ *]*(Passed|Failed|Skipped|Not Run|Timeout)", run.stdout))
    for name, wanted in EXPECTED.items():
        if results.get(name) != wanted:
            problems.append(f"{name}: {results.get(name, 'not run')}, not {wanted}")
    if "the failure the group's output shows" not in run.stdout:
        problems.append("the failing group's output does not show its case's failure")

    # Which cases each test ran, from its output in ctest's log.
    log = open(os.path.join(scratch, "Testing", "Temporary", "LastTest.log")).read()
    ran = {}
    for entry in re.split(r"\n(?=\d+/\d+ Testing: )", log):
        name = re.match(r"(?:.*\n)?\d+/\d+ Testing: (\S+)", entry)
        if name:
            ran[name.group(1)] = re.findall(r"^\[ RUN      \] (\S+)$", entry, re.M)
    listing = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True, check=True).stdout
    cases, suite = [], None
    for line in listing.splitlines():
        if re.match(r"^\S+\.(\s+#.*)?$", line):
            suite = re.sub(r"\.(\s+#.*)?$", "", line)
        elif line.startswith("  ") and suite:
            cases.append(f"{suite}.{re.sub(r' +#.*', '', line.strip())}")
    counted = {case: 0 for case in cases}
    for name, members in ran.items():
        for case in members:
            counted[case] = counted.get(case, 0) + 1
        if len(members) > MOST_CASES:
            problems.append(f"{name} ran {len(members)} cases, more than {MOST_CASES}")
        if len(members) > 1:
            suites = list(dict.fromkeys(m.rsplit(".", 1)[0] for m in members))
            if len(suites) > 1:
                whole = [c for c in cases if c.rsplit(".", 1)[0] in suites]
                if sorted(whole) != sorted(members):
                    problems.append(f"{name} ran parts of more than one suite: {members}")
                if name != "+".join(suites):
                    problems.append(f"{name} ran the whole suites {suites} but is not named after them")
            where = [cases.index(m) for m in members if m in cases]
            if where != list(range(where[0], where[0] + len(where))):
                problems.append(f"{name} ran cases that are not consecutive: {members}")
            known = sum(KNOWN.get(m, 0) for m in members)
            if known > MOST_SECONDS:
                problems.append(f"{name} ran {known:g} s of known time, more than {MOST_SECONDS:g} s")
            if any(KNOWN.get(m, 0) >= ALONE for m in members):
                problems.append(f"{name} ran a case of {ALONE:g} s or more among others: {members}")
        elif len(members) == 1 and name != members[0] and KNOWN.get(members[0], 0) >= ALONE:
            problems.append(f"{members[0]}, run alone, is named {name}")
    for name, members in ran.items():
        known = round(sum(KNOWN.get(m, 0) for m in members), 1)
        if group_times.get(name, 0) != known:
            problems.append(f"{name} is given {group_times.get(name, 'no time')}, not its cases' {known:g} s")
    for case, count in counted.items():
        if count != 1:
            problems.append(f"{case} ran {count} times")

    summary = subprocess.run(["bash", test_times, os.path.join(scratch, "Testing", "Temporary", "LastTest.log"), "3"],
                             capture_output=True, text=True, check=True).stdout
    skipped = summary.split("Skipped in a group of GoogleTest cases that passed", 1)
    listed_skips = skipped[1].split() if len(skipped) > 1 else []
    if "Mixed.IsSkipped" not in listed_skips:
        problems.append("the case skipped in a group that passed is not listed by test-times.sh:\n" + summary)
    for other in ("Skipped.One", "Lone.IsSkipped", "SkippedAndFailing.IsSkipped"):
        if other in listed_skips:
            problems.append(f"{other} is listed as skipped in a group that passed")

print(f"{len(names)} tests for {len(cases)} cases")
for problem in problems:
    print(problem)
if problems:
    print(run.stdout)
sys.exit(1 if problems else 0)
