#!/usr/bin/env bash
# Stops fileset-roundtrip dead (as a kill -9 does) at steps of the way back
# from a folder an interrupted save left as it lay: the choice "Put back the
# earlier set", the choice "Keep the set the save wrote", and the move of
# the save's leftovers a later save begins with. The folder: a save of one
# generated set over another in its own folder, cut after commit step 30,
# its journal removed (nothing proves anything). After each kill the folder
# is opened again: a choice is finished (the folder then holds that set as
# an uninterrupted choice leaves it), a move of leftovers is undone (the
# folder offers both choices again), and no content of the folder is gone.
#
#   choice-kill.sh TOOL [KILLS_PER_KIND]   (default 4; 0: every step)
set -u
tool=$1
kills=${2:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT; trap 'exit 1' INT TERM
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
mkdir -p "$work/tmp"; export TMPDIR=$work/tmp
status=0
fail() { echo "FAIL: $*"; status=1; }

# Every content of a folder and the folders in it (the lock aside), one digest a line.
contents() { find "$1" -type f ! -name qmb_folder.lck -print0 | xargs -0 -r md5sum | cut -d' ' -f1 | sort -u; }
# The files of the folder itself, "digest  name".
finals() { (cd "$1" && find . -mindepth 1 -maxdepth 1 -type f ! -name qmb_folder.lck -printf '%P\0' | xargs -0 -r md5sum | sort -k2); }

"$tool" --generate 1 "$work/a" >/dev/null || { echo "cannot generate"; exit 1; }
"$tool" --generate 2 "$work/b" >/dev/null || { echo "cannot generate"; exit 1; }
cp -r "$work/a" "$work/cut"
(QMB_TEST_STOP_AFTER_COMMIT_STEP=30 "$tool" --own-folder "$work/b" "$work/cut" >/dev/null 2>&1; true)
rm -f "$work/cut/qmb_save.jnl"
# As the first open leaves it (its record written), offering both choices.
"$tool" --choose leave "$work/cut" "$work/out" >"$work/first" 2>&1
grep -q "^choices: Put back the earlier set / Keep the set the save wrote" "$work/first" ||
  { cat "$work/first"; echo "FAIL: the cut folder does not offer both choices"; exit 1; }

# What the cut folder holds, which every kill below starts from a copy of.
cut_contents=$(contents "$work/cut")

# The steps an uninterrupted run takes, and what it leaves.
steps_of() { grep -c "^recovery step:" "$1"; }
for kind in put keep leftovers; do
  rm -rf "$work/ref"; cp -r "$work/cut" "$work/ref"
  if [ $kind = leftovers ]; then
    args=(--choose leave --own-folder "$work/b" "$work/ref")
  else
    args=(--choose $kind "$work/ref" "$work/out")
  fi
  QMB_TEST_STOP_AFTER_RECOVERY_STEP=0 "$tool" "${args[@]}" >"$work/run" 2>&1
  total=$(steps_of "$work/run")
  ref_finals=$(finals "$work/ref")
  [ "$total" -gt 2 ] || { cat "$work/run"; fail "$kind: an uninterrupted run takes $total steps"; continue; }
  if [ "$kills" = 0 ]; then ks=$(seq 1 "$total"); else ks=$(for i in $(seq 1 "$kills"); do echo $(( (total * i + kills) / (kills + 1) )); done | sort -un); fi
  n=0
  for k in $ks; do
    d=$work/k$kind$k; rm -rf "$d"; cp -r "$work/cut" "$d"
    if [ $kind = leftovers ]; then a=(--choose leave --own-folder "$work/b" "$d"); else a=(--choose $kind "$d" "$work/out"); fi
    (QMB_TEST_STOP_AFTER_RECOVERY_STEP=$k "$tool" "${a[@]}" >"$work/killed" 2>&1; true)
    grep -q "^recovery step: $k\$" "$work/killed" || { fail "$kind: the run was not stopped at step $k"; continue; }
    "$tool" --choose leave "$d" "$work/out" >"$work/next" 2>&1
    missing=$(comm -23 <(echo "$cut_contents") <(contents "$d"))
    [ -z "$missing" ] || fail "$kind, killed after step $k: contents are gone: $missing"
    if [ $kind = leftovers ] && [ "$k" -eq "$total" ]; then
      : # its journal gone, the move is whole: the save went on from there
    elif [ $kind = leftovers ]; then
      grep -q "^choices: Put back the earlier set / Keep the set the save wrote" "$work/next" ||
        { cat "$work/next"; fail "leftovers, killed after step $k: the next open does not offer both choices again"; }
    else
      grep -q "^open: opened" "$work/next" || { cat "$work/next"; fail "$kind, killed after step $k: the next open does not open the set"; }
      [ "$(finals "$d")" = "$ref_finals" ] ||
        fail "$kind, killed after step $k: the folder is not the set the choice leaves"
    fi
    n=$((n + 1))
  done
  echo "$kind: $n kills of $total steps, each finished or offered again"
done
exit $status
