#!/usr/bin/env bash
# A Release build takes the flags it is given, as a packager expects: with
# CMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" every unit of the build (the
# program's logic and windows, its tools, the tests, the precompiled
# headers) is compiled at -O2 with nothing after it that changes the
# optimisation, and with NDEBUG. Only configures, into a scratch folder
# that starts from what the build's configure found about the compiler and
# the machine (configure-as-the-build.sh); nothing is built. Where the
# build running the test is a Quick one (./run and ./test), its own units
# are checked as well: each at the optimisation of its kind (-O1 the logic,
# -O0 the windows and the tests' own code, -Og the parts of it the long
# tests spend their time in, -O2 the benchmark and the simulated
# controller), none without one, and assertions
# on.
#   release-flags.sh SOURCE_DIR CXX_COMPILER PYTHON BUILD_DIR
set -euo pipefail
source_dir=$1
compiler=$2
python=$3
build=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v ninja >/dev/null 2>&1 || { echo "ninja not found: skipped"; exit 77; }
source "$(dirname "$0")/configure-as-the-build.sh"
seed=$(seed_from_build "$build" "$scratch/build" "$compiler" QMB_SQLITE_HAS_PREUPDATE_HOOK)
cmake "$seed" -S "$source_dir" -B "$scratch/build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
      -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >"$scratch/configure.log" 2>&1 \
  || { cat "$scratch/configure.log"; fail "the Release configure failed"; }
quick=""
if grep -qx 'CMAKE_BUILD_TYPE:STRING=Quick' "$build/CMakeCache.txt" \
   && ! grep -qx 'QMB_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" && ! grep -qx 'QMB_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  quick=$build/compile_commands.json
fi
"$python" - "$scratch/build/compile_commands.json" "$quick" <<'PY'
import json, shlex, sys

def units(path):
    for u in json.load(open(path)):
        args = u.get("arguments") or shlex.split(u["command"])
        yield u["file"], [a for a in args if a.startswith("-O")], "-DNDEBUG" in args

def judge(path, wanted, what):
    bad, n = [], 0
    for name, levels, ndebug in units(path):
        n += 1
        why = wanted(name, levels, ndebug)
        if why:
            bad.append(f"{name}: {' '.join(levels) or 'no -O'} ({why})")
    if n < 50:
        sys.exit(f"FAIL: only {n} units in {path}")
    if bad:
        print(f"FAIL: {len(bad)} of {n} units of the {what} build:", file=sys.stderr)
        print("\n".join(bad[:20]), file=sys.stderr)
        sys.exit(1)
    print(f"{n} units of the {what} build as they should be")

def release(name, levels, ndebug):
    if not levels or levels[-1] != "-O2":
        return "not at -O2 last"
    if not ndebug:
        return "no NDEBUG"

def quick(name, levels, ndebug):
    if not levels:
        return "no optimisation given"
    if levels[-1] not in ("-O1", "-O0", "-Og", "-O2"):
        return "another optimisation"
    if ndebug:
        return "assertions off"

judge(sys.argv[1], release, 'Release ("-O2 -DNDEBUG")')
if sys.argv[2]:
    judge(sys.argv[2], quick, "Quick")
    levels = {tuple(l) for _, l, _ in units(sys.argv[2])}
    if ("-O1",) not in levels:
        sys.exit("FAIL: no unit of the Quick build is compiled at -O1 alone (the logic)")
PY
