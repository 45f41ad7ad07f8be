#!/usr/bin/env bash
# Times ./run from a fresh clone to the program's main window, without the
# compiler cache, for one or more commits of this repository, interleaved.
#
#   scripts/bench-run.sh [--rounds N] [--jobs N] REV...
#   scripts/bench-run.sh --rounds 3 a002db0 HEAD
#
# Each round takes every commit once, in an order turned by one each round
# (so that what else the machine does falls on all alike): the commit's
# files are laid into a fresh scratch folder (as a clone has them: no build
# folder), and ./run is started there with CCACHE_DISABLE=1, offscreen and
# with QMB_REPORT_SHOWN=1, so that the program prints "shown" and ends the
# moment its main window is up. The time is from starting ./run to that
# line, less the splash's 2.5 s (the splash shows for a fixed time whatever
# the build). Besides it the script prints the CPU time the build and start
# took (user + system, of all their processes), and the machine's load
# average before and after, which says how far the figures can be trusted.
# The packages ./run needs must be installed (it installs nothing then).
# Prints one line a run and, at the end, the median of each commit.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=3
jobs=""
revs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    *) revs+=("$1"); shift ;;
  esac
done
[ ${#revs[@]} -gt 0 ] || { echo "usage: scripts/bench-run.sh [--rounds N] [--jobs N] REV..." >&2; exit 2; }
for rev in "${revs[@]}"; do
  git rev-parse --verify -q "$rev^{commit}" >/dev/null || { echo "no such commit: $rev" >&2; exit 2; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/bench-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
declare -A times=()
splash=2.5

run_once() {
  local rev=$1 tree="$scratch/tree" home="$scratch/home" out="$scratch/out" cpu="$scratch/cpu"
  rm -rf "$tree" "$home"
  mkdir -p "$tree" "$home/run"
  chmod 700 "$home/run"
  git archive "$rev" | tar -x -C "$tree"
  local load_before start end shown load_after
  load_before=$(cut -d' ' -f1 /proc/loadavg)
  start=$(date +%s.%N)
  # The program's own folders lie in the scratch folder; the compiler cache is off.
  env CCACHE_DISABLE=1 QT_QPA_PLATFORM=offscreen QMB_REPORT_SHOWN=1 \
      HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/share" \
      XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" QMB_DATA_DIR="$home/data" \
      ${jobs:+JOBS=$jobs} \
      /usr/bin/time -f "%U %S" -o "$cpu" "$tree/run" >"$out" 2>&1 || {
    echo "$rev: ./run failed:" >&2
    tail -n 20 "$out" >&2
    return 1
  }
  end=$(date +%s.%N)
  load_after=$(cut -d' ' -f1 /proc/loadavg)
  shown=$(sed -n '/^shown /{s/^shown //p;q}' "$out")
  [ -n "$shown" ] || { echo "$rev: the program did not report its window" >&2; return 1; }
  local seconds cpu_s steps
  seconds=$(awk -v s="$start" -v w="$shown" -v p="$splash" 'BEGIN { printf "%.1f", w / 1000 - s - p }')
  cpu_s=$(awk '{ printf "%.0f", $1 + $2 }' "$cpu")
  steps=$(grep -c '^\[[0-9]*/[0-9]*\]' "$out" || true)
  times[$rev]+="$seconds "
  printf '%-10s %6.1f s to the main window (less the splash), %5s s CPU, %3s build steps, load %s -> %s\n' \
    "$rev" "$seconds" "$cpu_s" "$steps" "$load_before" "$load_after"
  rm -rf "$tree" "$home"
}

n=${#revs[@]}
for ((round = 0; round < rounds; ++round)); do
  for ((i = 0; i < n; ++i)); do
    run_once "${revs[$(((i + round) % n))]}"
  done
done
for rev in "${revs[@]}"; do
  read -ra list <<<"${times[$rev]}"
  median=$(printf '%s\n' "${list[@]}" | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  echo "$rev: median $median s over ${#list[@]} runs (${list[*]})"
done
