#!/usr/bin/env bash
# Runs test programs with the home folder, every per-user folder (XDG_*) and
# the temporary folder pointing into empty folders, and fails when anything
# is left there: a test program keeps what it writes (settings, the file
# dialogs' history, caches, scratch files) in folders of its own and removes
# them when it ends. The system's run-time, lock and shared-memory folders
# (/run, /run/lock, /dev/shm) are no test's at all: a program may leave
# nothing there, nor change or remove what is there.
#   leaves-nothing.sh [gtest PROGRAM FILTER | fuzz PROGRAM LIBFUZZER]...
# A fuzz program runs over its seeds as CTest runs it (run-seeds.cmake, with
# LIBFUZZER ON or OFF as it was built); CMAKE names the cmake to use.
# OWN_SYSTEM_FOLDERS names the tool that gives each program those folders
# as its own (OwnSystemFolders.cpp): whatever is in its layers when it ends
# is its doing, whoever else is busy on the machine. Where the machine lets
# no program have a namespace of its own, the program's own calls are
# traced instead (strace, LEAVES_NOTHING_STRACE to name another), and what
# they made, changed or removed there is its doing (traced-changes.py, run
# by PYTHON). Where no process may be traced either, the folders are listed
# once before the programs and once (and again, while a change lasts) after
# them all: a lasting change there may be another program's, so the check
# cannot judge it, says so, and exits 77 (skipped) unless something else
# failed; the home and temporary folders are still judged program by
# program. The programs run side by side (LEAVES_NOTHING_JOBS at once, 4),
# each with home and temporary folders (and layers or a trace) of its own,
# so that each is judged alone.
# LEAVES_NOTHING_FOLDERS (space-separated), LEAVES_NOTHING_SECONDS (how long
# a change must last, 30), LEAVES_NOTHING_LISTINGS (in how many listings at
# least, 25) and LEAVES_NOTHING_SINCE (the time, in seconds
# since 1970, since which an entry must have been there for its removal to
# count in a listing: two minutes before the start) are for the check of
# this script itself, which watches a scratch folder instead.
set -u
system_dirs=${LEAVES_NOTHING_FOLDERS:-/run /run/lock /dev/shm}
seconds=${LEAVES_NOTHING_SECONDS:-30}
listings=${LEAVES_NOTHING_LISTINGS:-25}
jobs=${LEAVES_NOTHING_JOBS:-4}
own_folders=${OWN_SYSTEM_FOLDERS:-}
strace=${LEAVES_NOTHING_STRACE:-strace}
python=${PYTHON:-python3}
tracing= # yes or no, once tried
here=${0%/*}; [ "$here" != "$0" ] || here=.
case $here in /*) ;; *) here=$PWD/$here ;; esac
work=$(mktemp -d) || exit 1; trap 'rm -rf "$work"' EXIT
# A pause is a read that times out on a pipe nothing writes to: no process a
# pause (the waits below run all the while the programs do).
exec {pause}<> <(:)
pause() { read -r -t "$1" -u "$pause" || true; }
usage="usage: leaves-nothing.sh [gtest PROGRAM FILTER | fuzz PROGRAM LIBFUZZER]..."

# One program's run, in a folder of its own AT: its home and temporary
# folders, its layers, log, trace and verdict.
user_folders() {
  folders=(HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_CACHE_HOME="$1/home/.cache"
    XDG_DATA_HOME="$1/home/.local/share" XDG_STATE_HOME="$1/home/.local/state"
    XDG_RUNTIME_DIR="$1/home/runtime" TMPDIR="$1/temp")
}
# The folders are exported by the subshell that becomes the program (no
# process for env).
watched() {
  local at=$1 folders
  shift
  user_folders "$at"
  (export "${folders[@]}"; exec "$@" >"$at/log" 2>&1)
}
# The same, in the background, with $! the program's own process.
watched_in_background() {
  local at=$1 folders
  shift
  user_folders "$at"
  (export "${folders[@]}"; exec "$@" >"$at/log" 2>&1) &
}

# Where no namespace can be made, the machine's folders are listed before
# each program (what was there is the machine's), and where its calls cannot
# be traced either, after it too: each entry's change time, then its type
# and path.
# An entry is the same entry while its type and path are, whatever its
# content, times, owner or mode: a program's file that it (or a process it
# started) keeps writing to is still the file it left.
system_folders() {
  # shellcheck disable=SC2086 # one word a folder
  find $system_dirs -printf '%C@ %y %p\n' 2>/dev/null
}
# Other programs may run beside these (ctest -j, or a second suite) and make
# and remove files of their own there all the time (a serial port's lock, a
# socket): the folders are seldom the same at any one moment. So a change
# counts only when it lasts: an entry new at the first listing after the
# program and there at every listing, up to five a second, for half a minute
# and for 25 listings at least, or an entry gone at the first and at every
# one after. A file another program makes and removes meanwhile, even under
# the same name again and again, is missing from some listing: on a loaded
# machine a listing may take long, and half a minute may hold only a few, so
# their number counts as well as the time; the pauses between them vary, so
# that they do not keep step with another program's rhythm. An entry that went away counts only when it
# had been there since well before this test began, as the system's own
# files have (a daemon's socket, a lock of its own). A lasting file that
# another program makes while a test program runs cannot be told from the
# test program's here: only the namespace or the program's own calls tell
# them apart, and without either such a change is not judged.
started=$EPOCHSECONDS
# has and earlier: the shell looks, no process a look.
source "$here/../support/shell-looks.sh"
# The last line of FILE, into line (read by the shell: no process for tail).
last_line() {
  local l
  line=
  while IFS= read -r l || [ -n "$l" ]; do line=$l; done <"$1"
}
# The entries of the folders now, as the listing above gives them but for
# their change times ("TYPE PATH"), into the array after: the shell looks
# at them itself, so that the many listings after the programs start no
# process each.
entries_now() {
  local dir p t
  after=()
  shopt -s globstar dotglob nullglob
  # shellcheck disable=SC2086 # one word a folder
  for dir in $system_dirs; do
    set -- "$dir"
    # Into a folder, not through a link to one, as find goes.
    [ -L "$dir" ] || [ ! -d "$dir" ] || set -- "$dir" "$dir"/**
    for p; do
      [ "$p" != "$dir/" ] || continue
      if [ -L "$p" ]; then t=l; elif [ -d "$p" ]; then t=d; elif [ -f "$p" ]; then t=f; elif [ -p "$p" ]; then t=p
      elif [ -S "$p" ]; then t=s; elif [ -b "$p" ]; then t=b; elif [ -c "$p" ]; then t=c; else continue; fi
      after["$t $p"]=1
    done
  done
  shopt -u globstar dotglob nullglob
}
# The listings are compared by the shell: what the first listing after the
# program shows changed since the listing before it ("+ TYPE PATH" or
# "- TYPE PATH"), and then what every listing so far has shown.
system_folders_kept() {
  local at=$1 until=$((SECONDS + seconds)) listed=0 line entry change
  local since=${LEAVES_NOTHING_SINCE:-$((started - 120))}
  local -A before=() counted=() after=()
  local -a so_far=() kept=()
  while IFS= read -r line; do
    entry=${line#* }
    before[$entry]=1
    if earlier "${line%% *}" "$since"; then counted[$entry]=1; else counted[$entry]=0; fi
  done <"$at/system-before"
  while [ $listed = 0 ] || [ $SECONDS -lt $until ] || [ $listed -lt "$listings" ]; do
    [ $listed = 0 ] || [ ${#so_far[@]} -gt 0 ] || break
    [ $listed = 0 ] || pause "0.$((1 + RANDOM % 3))"
    entries_now
    listed=$((listed + 1))
    if [ $listed = 1 ]; then
      for entry in "${!after[@]}"; do [ -n "${before[$entry]+x}" ] || so_far+=("+ $entry"); done
      for entry in "${!counted[@]}"; do
        [ "${counted[$entry]}" = 1 ] && [ -z "${after[$entry]+x}" ] && so_far+=("- $entry")
      done
    else
      # What every listing so far has shown: an entry still there, or still gone.
      kept=()
      for change in "${so_far[@]}"; do
        entry=${change#? }
        if [ "${change:0:1}" = + ]; then
          [ -z "${after[$entry]+x}" ] || kept+=("$change")
        else
          [ -n "${after[$entry]+x}" ] || kept+=("$change")
        fi
      done
      so_far=("${kept[@]}")
    fi
  done
  if [ ${#so_far[@]} = 0 ]; then
    : >"$at/system-changes"
    return 0
  fi
  printf '%s\n' "${so_far[@]}" | sort -k3 >"$at/system-changes"
  return 1
}

# Whether strace can follow a program here (a container's profile may
# refuse ptrace): sets tracing and trace_options, and why_not when not.
# With -I1 a signal ends strace (writing to a file, it would ignore one),
# which then lets go of the processes it follows.
# strace runs in a session of its own (setsid; not being a group's leader,
# it keeps its process id): the process it starts stops itself until strace
# has taken hold of it, and a process stopped in a process group that loses
# its last link to its session (the shell or runner that started the tests
# ends, or the terminal goes) is sent a hangup by the kernel (SIGHUP, then
# SIGCONT), which ends it and then strace too. A session of its own has no
# terminal and no other group, so nothing can orphan its group.
try_tracing() {
  local options
  for options in "--seccomp-bpf" ""; do
    # shellcheck disable=SC2086 # no option or one
    trace_options=(-f -ff -qq -I1 -ttt -y -s 4096 $options -e trace=%file,bind,fchdir,clone,clone3,fork,vfork)
    # (Its trace is removed with the rest of the work folder.)
    if setsid -w "$strace" "${trace_options[@]}" -o "$work/try" -- true >"$work/try-log" 2>&1; then
      tracing=yes
      return
    fi
  done
  tracing=no
  # The line that says why (a refused ptrace), not the exit strace reports after it.
  why_not=$(grep -m 1 -iE 'ptrace|not permitted|permission denied|not found' "$work/try-log" ||
    tail -n 1 "$work/try-log")
}

# Runs the program under strace, in a session of its own (see try_tracing),
# the exit status written when it ends: a process it started and left
# running would hold strace, which then lets go of it.
run_traced() {
  local at=$1 tracer n got
  shift
  # The status is written by sh, whose start, traced too, costs less than bash's.
  watched_in_background "$at" setsid -w "$strace" "${trace_options[@]}" -o "$at/trace" -- \
    sh -c '"$@"; echo $? >"$0"' "$at/status" "$@"
  tracer=$!
  while [ ! -s "$at/status" ] && kill -0 "$tracer" 2>/dev/null; do pause 0.1; done
  for ((n = 0; n < 20; n++)); do kill -0 "$tracer" 2>/dev/null || break; pause 0.1; done
  kill "$tracer" 2>/dev/null
  wait "$tracer"
  [ -s "$at/status" ] || { echo "strace ended before the program did" >>"$at/log"; return 1; }
  read -r got <"$at/status"
  return "$got"
}

# Runs one program in AT; then AT/system-changes holds what it changed in
# the system's folders, one "+ PATH", "~ PATH" or "- PATH" a line (or,
# listed from outside, "+ TYPE PATH"), and its exit status is the
# program's. When only a listing could be made, what it showed lasting is
# in AT/system-unjudged instead, and AT/system-changes is empty.
run_watched() {
  local at=$1 status
  shift
  : >"$at/system-changes"
  if [ -n "$batch_listed" ]; then
    # The system's folders are listed around the whole batch.
    watched "$at" "$@"
    return
  fi
  if [ -n "$own_folders" ]; then
    # shellcheck disable=SC2086 # one word a folder
    watched "$at" "$own_folders" "$at/left" "$at/layers" $system_dirs -- "$@"
    status=$?
    if [ -f "$at/left" ]; then
      mv "$at/left" "$at/system-changes"
      return $status
    fi
    echo "own_system_folders made no report of what the program left" >>"$at/log"
    return 1
  fi
  system_folders >"$at/system-before"
  if [ "$tracing" = yes ]; then
    run_traced "$at" "$@"
    status=$?
    # shellcheck disable=SC2086 # one word a folder
    "$python" "$here/traced-changes.py" "$at/trace" "$PWD" "$at/system-before" $system_dirs \
      >"$at/system-changes" || { echo "the trace could not be read" >>"$at/log"; status=1; }
    return $status
  fi
  watched "$at" "$@"
  status=$?
  system_folders_kept "$at" || mv "$at/system-changes" "$at/system-unjudged"
  touch "$at/system-changes"
  return $status
}

# Runs one program of the list (gtest PROGRAM FILTER, or fuzz PROGRAM
# LIBFUZZER) in AT and writes what it found into AT/report, its verdict
# into AT/verdict: 0 as it should be, 1 failed, 77 not judged.
check_one() {
  local at=$1 kind=$2 program=$3 arg=$4 what verdict=0 left= there
  if [ "$kind" = gtest ]; then what="${program##*/} $arg"; else what=${program##*/}; fi
  echo "$what" >"$at/what"
  {
    if [ "$kind" = gtest ]; then
      if ! run_watched "$at" "$program" --gtest_filter="$arg"; then
        echo "$what failed:"; tail -n 40 "$at/log"; verdict=1
      elif ! has "$at/log" '\[  PASSED  \] [1-9]*'; then
        echo "$what ran no test"; verdict=1
      fi
    else
      run_watched "$at" "${CMAKE:-cmake}" -DPROGRAM="$program" -DLIBFUZZER="$arg" -P "$here/../fuzz/run-seeds.cmake" \
        || { echo "$what failed:"; tail -n 40 "$at/log"; verdict=1; }
    fi
    # Whether anything is there the shell sees itself; find lists it.
    shopt -s nullglob dotglob
    there=("$at"/home/* "$at"/temp/*)
    shopt -u nullglob dotglob
    [ ${#there[@]} = 0 ] || left=$(cd "$at" && find home temp -mindepth 1 | head -n 20)
    if [ -n "$left" ]; then
      echo "$what left behind:"; echo "$left"; verdict=1
    else
      echo "$what: nothing left behind"
    fi
    if [ -s "$at/system-changes" ]; then
      echo "$what changed the system's folders (- gone, + made, ~ changed):"
      head -n 20 "$at/system-changes"
      verdict=1
    elif [ -s "$at/system-unjudged" ]; then
      echo "$what: not judged: these changes of the system's folders lasted, and a listing cannot tell whether" \
        "the program or another one made them (- gone, + made):"
      head -n 20 "$at/system-unjudged"
      [ $verdict = 1 ] || verdict=77
    elif [ -z "$batch_listed" ]; then
      echo "$what: the system's folders as they were"
    fi
  } >"$at/report"
  echo $verdict >"$at/verdict"
}

programs=()
while [ $# -gt 0 ]; do
  case $1 in
    gtest | fuzz) [ $# -ge 3 ] || { echo "$usage"; exit 2; }
      programs+=("$1" "$2" "$3"); shift 3 ;;
    *) echo "$usage"; exit 2 ;;
  esac
done

# Every folder of the runs (each program's home, temporary folder and
# layers), the probe's and the batch's, made by one mkdir.
count=$((${#programs[@]} / 3))
folders_of_runs=("$work/probe-layers" "$work/batch")
for ((i = 0; i < count; i++)); do folders_of_runs+=("$work/$i/home" "$work/$i/temp" "$work/$i/layers"); done
mkdir -p "${folders_of_runs[@]}"

# The way each program is watched, found once before any runs: its own
# folders, else its calls traced, else the folders listed.
if [ -n "$own_folders" ]; then
  # shellcheck disable=SC2086 # one word a folder
  "$own_folders" "$work/probe-left" "$work/probe-layers" $system_dirs -- true >"$work/probe-log" 2>&1
  if [ ! -f "$work/probe-left" ]; then
    # No namespace: the tool ran nothing, and says why.
    last_line "$work/probe-log"
    echo "no folders of its own for a test program ($line)"
    own_folders=
  fi
fi
batch_listed=
if [ -z "$own_folders" ]; then
  try_tracing
  if [ "$tracing" = yes ]; then
    echo "each program's own calls are traced instead"
  else
    echo "no trace of a program's own calls either ($why_not): the system's folders are listed instead," \
      "and a lasting change there cannot be told from another program's; the removal of an entry younger" \
      "than two minutes is not seen"
    # A listing sees every program's changes alike: the folders are listed
    # once around the whole batch.
    batch_listed=yes
    system_folders >"$work/batch/system-before"
  fi
fi

running=0
for ((i = 0; i < count; i++)); do
  if [ $running -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  check_one "$work/$i" "${programs[@]:$((3 * i)):3}" &
  running=$((running + 1))
done
wait

status=0
unjudged=0
for ((i = 0; i < count; i++)); do
  if [ ! -s "$work/$i/verdict" ]; then
    echo "${programs[$((3 * i + 1))]}: the check of it ended without a verdict"
    status=1
    continue
  fi
  mapfile -t report <"$work/$i/report"; printf '%s\n' "${report[@]}"
  read -r verdict <"$work/$i/verdict"
  case $verdict in
    0) ;;
    77) unjudged=$((unjudged + 1)) ;;
    *) status=1 ;;
  esac
done
if [ -n "$batch_listed" ]; then
  if system_folders_kept "$work/batch"; then
    for ((i = 0; i < count; i++)); do
      [ ! -s "$work/$i/what" ] || { read -r what <"$work/$i/what"; echo "$what: the system's folders as they were"; }
    done
  else
    echo "not judged: these changes of the system's folders lasted after the programs ran, and a listing cannot" \
      "tell whether one of them or another program made them (- gone, + made):"
    head -n 20 "$work/batch/system-changes"
    unjudged=$((unjudged + 1))
  fi
fi
if [ $status = 0 ] && [ $unjudged -gt 0 ]; then
  if [ -n "$batch_listed" ]; then
    echo "skipped: the system's folders not judged: no namespace and no trace of the programs' own calls here"
  else
    echo "skipped: $unjudged program(s) not judged: no namespace and no trace of their own calls here"
  fi
  exit 77
fi
exit $status
