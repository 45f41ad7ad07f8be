#!/usr/bin/env bash
# The configure checks that the SQLite it finds has the pre-update hook the
# program watches an Open's rules with, and says so clearly where it has
# not: configured against a SQLite library without it (an empty stand-in
# made here), the configure names the library and the hook, and goes on
# (the program then reads the tables through Qt). The build's own configure,
# against the machine's SQLite, found the hook. The check is configured in
# a project of its own (sqlite-hook-probe), which includes the very file of
# the project's configure that holds it (cmake/SqliteHook.cmake), without
# the rest of that configure. Only configures, into a scratch folder that
# starts from what the build's configure found about the compiler
# (configure-as-the-build.sh), not from its finding of the hook; nothing is
# built.
#   sqlite-hook-check.sh SOURCE_DIR CXX_COMPILER BUILD_DIR
set -euo pipefail
source_dir=$1
compiler=$2
build=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v ninja >/dev/null 2>&1 || { echo "ninja not found: skipped"; exit 77; }
hookless=$scratch/hookless/libsqlite3.so
mkdir -p "$(dirname "$hookless")"
echo 'extern "C" const char* sqlite3_libversion() { return "0"; }' >"$scratch/hookless.cpp"
# A library of that one function alone: it needs nothing of the C++ or C
# libraries, so none is linked in.
"$compiler" -shared -fPIC -nostdlib -o "$hookless" "$scratch/hookless.cpp" || fail "the stand-in library could not be made"
source "$(dirname "$0")/configure-as-the-build.sh"
configure() {
  local seed
  seed=$(seed_from_build "$build" "$scratch/$1" "$compiler")
  cmake "$seed" -S "$(dirname "$0")/sqlite-hook-probe" -B "$scratch/$1" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
        -DQMB_SOURCE_DIR="$source_dir" "${@:2}" >"$scratch/$1.log" 2>&1 \
    || { cat "$scratch/$1.log"; fail "the configure ($1) failed"; }
}
configure hookless "-DSQLite3_LIBRARY=$hookless"
said=$(tr -s ' \n' ' ' <"$scratch/hookless.log")
grep -q "The SQLite found ($hookless, [^)]*) has no pre-update hook (sqlite3_preupdate_hook" <<<"$said" \
  || { cat "$scratch/hookless.log"; fail "a SQLite without the pre-update hook was not named"; }
grep -qx 'QMB_SQLITE_HAS_PREUPDATE_HOOK:INTERNAL=1' "$build/CMakeCache.txt" \
  || fail "the build's configure found no pre-update hook in the machine's SQLite"
echo "a SQLite without the pre-update hook is named at configure time; the machine's has it"
