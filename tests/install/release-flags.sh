#!/usr/bin/env bash
# A Release build takes the flags it is given, as a packager expects: with
# CMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" every unit of the build (the
# program's logic and windows, its tools, the tests, the precompiled
# headers) is compiled at -O2 with nothing after it that changes the
# optimisation, and with NDEBUG. Only configures, into a scratch folder;
# nothing is built.
#   release-flags.sh SOURCE_DIR CXX_COMPILER PYTHON
set -euo pipefail
source_dir=$1
compiler=$2
python=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v ninja >/dev/null 2>&1 || { echo "ninja not found: skipped"; exit 77; }
cmake -S "$source_dir" -B "$scratch/build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
      -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >"$scratch/configure.log" 2>&1 \
  || { cat "$scratch/configure.log"; fail "the Release configure failed"; }
"$python" - "$scratch/build/compile_commands.json" <<'PY'
import json, shlex, sys
units = json.load(open(sys.argv[1]))
if len(units) < 50:
    sys.exit(f"FAIL: only {len(units)} units in compile_commands.json")
bad = []
for u in units:
    args = u.get("arguments") or shlex.split(u["command"])
    levels = [a for a in args if a.startswith("-O")]
    if not levels or levels[-1] != "-O2" or "-DNDEBUG" not in args:
        bad.append(f"{u['file']}: {' '.join(levels) or 'no -O'}{'' if '-DNDEBUG' in args else ', no -DNDEBUG'}")
if bad:
    print(f"FAIL: {len(bad)} of {len(units)} units are not compiled at -O2 with NDEBUG alone:", file=sys.stderr)
    print("\n".join(bad[:20]), file=sys.stderr)
    sys.exit(1)
print(f"{len(units)} units compiled at -O2 with NDEBUG, nothing after it")
PY
