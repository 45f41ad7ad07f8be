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
# around each program: a lasting change there may be another program's, so
# the check cannot judge it, says so, and exits 77 (skipped) unless
# something else failed.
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
own_folders=${OWN_SYSTEM_FOLDERS:-}
strace=${LEAVES_NOTHING_STRACE:-strace}
python=${PYTHON:-python3}
tracing= # yes or no, once tried
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
home=$work/home; temp=$work/temp
mkdir -p "$home" "$temp" "$work/layers"
user_folders=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
  XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state"
  XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$temp")
watched() {
  env "${user_folders[@]}" "$@" >"$work/log" 2>&1
}
# The same, in the background, with $! the program's own process.
watched_in_background() {
  (exec env "${user_folders[@]}" "$@" >"$work/log" 2>&1) &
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
started=$(date +%s)
# changes LISTING [SO-FAR]: what LISTING shows changed since the listing
# before the program ("+ TYPE PATH" or "- TYPE PATH"), only what SO-FAR
# holds too when it is given.
changes() {
  awk -v since="${LEAVES_NOTHING_SINCE:-$((started - 120))}" -v limited=$(($# > 1)) '
    function out(line) { if (!limited || line in sofar) print line }
    FILENAME == ARGV[1] { before[substr($0, index($0, " ") + 1)] = $1; next }
    FILENAME == ARGV[2] { after[substr($0, index($0, " ") + 1)] = 1; next }
    { sofar[$0] = 1 }
    END {
      for (entry in after) if (!(entry in before)) out("+ " entry)
      for (entry in before) if (!(entry in after) && before[entry] + 0 < since + 0) out("- " entry)
    }' "$work/system-before" "$@"
}
system_folders_kept() {
  local until=$((SECONDS + seconds)) listed=1
  system_folders >"$work/system-after"
  changes "$work/system-after" >"$work/system-changes"
  while [ $SECONDS -lt $until ] || [ $listed -lt "$listings" ]; do
    [ -s "$work/system-changes" ] || return 0
    sleep "0.$((1 + RANDOM % 3))"
    system_folders >"$work/system-after"
    listed=$((listed + 1))
    # What every listing so far has shown.
    changes "$work/system-after" "$work/system-changes" >"$work/system-lasting"
    mv "$work/system-lasting" "$work/system-changes"
  done
  sort -k3 -o "$work/system-changes" "$work/system-changes"
  [ ! -s "$work/system-changes" ]
}

# Whether strace can follow a program here (a container's profile may
# refuse ptrace): sets tracing and trace_options, and why_not when not.
# With -I1 a signal ends strace (writing to a file, it would ignore one),
# which then lets go of the processes it follows.
try_tracing() {
  local options
  for options in "--seccomp-bpf" ""; do
    # shellcheck disable=SC2086 # no option or one
    trace_options=(-f -ff -qq -I1 -ttt -y -s 4096 $options -e trace=%file,bind,fchdir,clone,clone3,fork,vfork)
    if "$strace" "${trace_options[@]}" -o "$work/try" -- true >"$work/try-log" 2>&1; then
      rm -f "$work"/try.*
      tracing=yes
      return
    fi
  done
  tracing=no
  why_not=$(tail -n 1 "$work/try-log")
}

# Runs the program under strace, the exit status written when it ends: a
# process it started and left running would hold strace, which then lets
# go of it.
run_traced() {
  local tracer _
  rm -f "$work/status" "$work"/trace.*
  watched_in_background "$strace" "${trace_options[@]}" -o "$work/trace" -- \
    bash -c '"$@"; echo $? >"$0"' "$work/status" "$@"
  tracer=$!
  while [ ! -s "$work/status" ] && kill -0 "$tracer" 2>/dev/null; do sleep 0.1; done
  for _ in $(seq 20); do kill -0 "$tracer" 2>/dev/null || break; sleep 0.1; done
  kill "$tracer" 2>/dev/null
  wait "$tracer"
  [ -s "$work/status" ] || { echo "strace ended before the program did"; return 1; }
  return "$(cat "$work/status")"
}

# Runs one program; then $work/system-changes holds what it changed in the
# system's folders, one "+ PATH", "~ PATH" or "- PATH" a line (or, listed
# from outside, "+ TYPE PATH"), and its exit status is the program's. When
# only a listing could be made, what it showed lasting is in
# $work/system-unjudged instead, and $work/system-changes is empty.
run_watched() {
  local status
  rm -f "$work/system-changes" "$work/system-unjudged"
  touch "$work/system-changes"
  if [ -n "$own_folders" ]; then
    rm -f "$work/left"
    # shellcheck disable=SC2086 # one word a folder
    watched "$own_folders" "$work/left" "$work/layers" $system_dirs -- "$@"
    status=$?
    if [ -f "$work/left" ]; then
      mv "$work/left" "$work/system-changes"
      return $status
    fi
    # No namespace: the tool ran nothing, and says why.
    echo "no folders of its own for a test program ($(tail -n 1 "$work/log"))"
    own_folders=
  fi
  if [ -z "$tracing" ]; then
    try_tracing
    if [ "$tracing" = yes ]; then
      echo "each program's own calls are traced instead"
    else
      echo "no trace of a program's own calls either ($why_not): the system's folders are listed instead," \
        "and a lasting change there cannot be told from another program's; the removal of an entry younger" \
        "than two minutes is not seen"
    fi
  fi
  system_folders >"$work/system-before"
  if [ "$tracing" = yes ]; then
    run_traced "$@"
    status=$?
    # shellcheck disable=SC2086 # one word a folder
    "$python" "$here/traced-changes.py" "$work/trace" "$PWD" "$work/system-before" $system_dirs \
      >"$work/system-changes" || { echo "the trace could not be read"; status=1; }
    return $status
  fi
  watched "$@"
  status=$?
  system_folders_kept || mv "$work/system-changes" "$work/system-unjudged"
  touch "$work/system-changes"
  return $status
}

status=0
unjudged=0
while [ $# -gt 0 ]; do
  case $1 in
    gtest)
      [ $# -ge 3 ] || { echo "usage: leaves-nothing.sh [gtest PROGRAM FILTER | fuzz PROGRAM LIBFUZZER]..."; exit 2; }
      what="$(basename "$2") $3"
      if ! run_watched "$2" --gtest_filter="$3"; then
        echo "$what failed:"; tail -n 40 "$work/log"; status=1
      elif ! grep -q '^\[  PASSED  \] [1-9]' "$work/log"; then
        echo "$what ran no test"; status=1
      fi
      shift 3 ;;
    fuzz)
      [ $# -ge 3 ] || { echo "usage: leaves-nothing.sh [gtest PROGRAM FILTER | fuzz PROGRAM LIBFUZZER]..."; exit 2; }
      what=$(basename "$2")
      run_watched "${CMAKE:-cmake}" -DPROGRAM="$2" -DLIBFUZZER="$3" -P "$here/../fuzz/run-seeds.cmake" \
        || { echo "$what failed:"; tail -n 40 "$work/log"; status=1; }
      shift 3 ;;
    *) echo "usage: leaves-nothing.sh [gtest PROGRAM FILTER | fuzz PROGRAM LIBFUZZER]..."; exit 2 ;;
  esac
  left=$(cd "$work" && find home temp -mindepth 1 | head -n 20)
  if [ -n "$left" ]; then
    echo "$what left behind:"; echo "$left"; status=1
    rm -rf "${home:?}"/* "${home:?}"/.[!.]* "${temp:?}"/* "${temp:?}"/.[!.]*
  else
    echo "$what: nothing left behind"
  fi
  if [ -s "$work/system-changes" ]; then
    echo "$what changed the system's folders (- gone, + made, ~ changed):"
    head -n 20 "$work/system-changes"
    status=1
  elif [ -s "$work/system-unjudged" ]; then
    echo "$what: not judged: these changes of the system's folders lasted, and a listing cannot tell whether" \
      "the program or another one made them (- gone, + made):"
    head -n 20 "$work/system-unjudged"
    unjudged=$((unjudged + 1))
  else
    echo "$what: the system's folders as they were"
  fi
done
if [ $status = 0 ] && [ $unjudged -gt 0 ]; then
  echo "skipped: $unjudged program(s) not judged: no namespace and no trace of their own calls here"
  exit 77
fi
exit $status
