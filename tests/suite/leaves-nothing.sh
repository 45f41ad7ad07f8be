#!/usr/bin/env bash
# Runs test programs with the home folder, every per-user folder (XDG_*) and
# the temporary folder pointing into empty folders, and fails when anything
# is left there: a test program keeps what it writes (settings, the file
# dialogs' history, caches, scratch files) in folders of its own and removes
# them when it ends.
#   leaves-nothing.sh [gtest PROGRAM FILTER | fuzz PROGRAM]...
set -u
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
home=$work/home; temp=$work/temp
mkdir -p "$home" "$temp" "$work/seeds"
watched() {
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
      XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state" \
      XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$temp" "$@" >"$work/log" 2>&1
}
status=0
while [ $# -gt 0 ]; do
  case $1 in
    gtest)
      what="$(basename "$2") $3"
      if ! watched "$2" --gtest_filter="$3"; then
        echo "$what failed:"; tail -n 40 "$work/log"; status=1
      elif ! grep -q '^\[  PASSED  \] [1-9]' "$work/log"; then
        echo "$what ran no test"; status=1
      fi
      shift 3 ;;
    fuzz)
      what=$(basename "$2")
      watched "$2" --seeds "$work/seeds/$what" || { echo "$what failed:"; tail -n 40 "$work/log"; status=1; }
      shift 2 ;;
    *) echo "usage: leaves-nothing.sh [gtest PROGRAM FILTER | fuzz PROGRAM]..."; exit 2 ;;
  esac
  left=$(cd "$work" && find home temp -mindepth 1 | head -n 20)
  if [ -n "$left" ]; then
    echo "$what left behind:"; echo "$left"; status=1
    rm -rf "${home:?}"/* "${home:?}"/.[!.]* "${temp:?}"/* "${temp:?}"/.[!.]*
  else
    echo "$what: nothing left behind"
  fi
done
exit $status
