#!/usr/bin/env bash
# Runs test programs with the home folder, every per-user folder (XDG_*) and
# the temporary folder pointing into empty folders, and fails when anything
# is left there: a test program keeps what it writes (settings, the file
# dialogs' history, caches, scratch files) in folders of its own and removes
# them when it ends. The system's run-time, lock and shared-memory folders
# (/run, /run/lock, /dev/shm) are no test's at all: what they hold must be
# the same after each program as before it.
#   leaves-nothing.sh [gtest PROGRAM FILTER | fuzz PROGRAM LIBFUZZER]...
# A fuzz program runs over its seeds as CTest runs it (run-seeds.cmake, with
# LIBFUZZER ON or OFF as it was built); CMAKE names the cmake to use.
# LEAVES_NOTHING_FOLDERS (space-separated) and LEAVES_NOTHING_LISTINGS (how
# many listings a second apart a change must outlast, 30) are for the check
# of this script itself, which watches a scratch folder instead.
set -u
system_dirs=${LEAVES_NOTHING_FOLDERS:-/run /run/lock /dev/shm}
listings=${LEAVES_NOTHING_LISTINGS:-30}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
home=$work/home; temp=$work/temp
mkdir -p "$home" "$temp"
watched() {
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
      XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state" \
      XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$temp" "$@" >"$work/log" 2>&1
}
# What the system's folders hold: each entry's change time, then its type,
# inode, mode, owner and path (a file removed and made again is another
# file). Only what follows the change time is compared: the system's own
# services keep their files up to date.
system_folders() {
  # shellcheck disable=SC2086 # one word a folder
  find $system_dirs -printf '%C@ %y %i %m %u %p\n' 2>/dev/null | sort -k2 -u
}
# Other tests may run beside these (ctest -j, or a second suite) and make
# and remove files of their own there all the time (a serial port's lock, a
# socket): the folders are seldom the same at any one moment. So a change
# counts only when it lasts: the very same entry (name and inode, and the
# same change time, as a file made again may be given the inode its
# forerunner had) is new at the first listing after the program and still
# there at a listing up to half a minute later, or an entry gone at the
# first is still gone then; a file another test makes and removes meanwhile
# is gone or another file by then. An entry that went away counts only when
# it had been there since well before this test began, as the system's own
# files have (a daemon's socket, a lock of its own).
started=$(date +%s)
changes() {
  awk -v since=$((started - 120)) '
    NR == FNR { before[substr($0, index($0, " ") + 1)] = $1; next }
    { entry = substr($0, index($0, " ") + 1); after[entry] = 1; if (!(entry in before)) print "+ " entry " @" $1 }
    END { for (entry in before) if (!(entry in after) && before[entry] + 0 < since + 0) print "- " entry }
  ' "$work/system-before" "$work/system-after" | sort -k2
}
system_folders_kept() {
  local _
  system_folders >"$work/system-after"
  changes >"$work/system-changes"
  for _ in $(seq "$listings"); do
    [ -s "$work/system-changes" ] || return 0
    sleep 1
    system_folders >"$work/system-after"
    # What the first listing showed and this one still shows.
    changes | awk 'NR == FNR { now[$0] = 1; next } $0 in now' - "$work/system-changes" >"$work/system-lasting"
    mv "$work/system-lasting" "$work/system-changes"
  done
  [ ! -s "$work/system-changes" ]
}
status=0
system_folders >"$work/system-before"
while [ $# -gt 0 ]; do
  case $1 in
    gtest)
      [ $# -ge 3 ] || { echo "usage: leaves-nothing.sh [gtest PROGRAM FILTER | fuzz PROGRAM LIBFUZZER]..."; exit 2; }
      what="$(basename "$2") $3"
      if ! watched "$2" --gtest_filter="$3"; then
        echo "$what failed:"; tail -n 40 "$work/log"; status=1
      elif ! grep -q '^\[  PASSED  \] [1-9]' "$work/log"; then
        echo "$what ran no test"; status=1
      fi
      shift 3 ;;
    fuzz)
      [ $# -ge 3 ] || { echo "usage: leaves-nothing.sh [gtest PROGRAM FILTER | fuzz PROGRAM LIBFUZZER]..."; exit 2; }
      what=$(basename "$2")
      watched "${CMAKE:-cmake}" -DPROGRAM="$2" -DLIBFUZZER="$3" -P "$here/../fuzz/run-seeds.cmake" \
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
  if ! system_folders_kept; then
    echo "$what changed the system's folders (- gone, + made):"
    sed 's/ @[0-9.]*$//' "$work/system-changes" | head -n 20
    status=1
  else
    echo "$what: the system's folders as they were"
  fi
  system_folders >"$work/system-before"
done
exit $status
