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
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT; trap 'exit 1' INT TERM
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
mkdir -p "$work/tmp"; export TMPDIR=$work/tmp
status=0
fail() { echo "FAIL: $*"; status=1; }

# The shell lists the folders and reads the digests: one md5sum a look
# rather than a pipeline of processes (a process costs much on a loaded
# machine).
# md5sum's lines for the files (not links) of the folder $1 (the lock aside),
# with the folders in it when $2 is "all", into sums.
sums_of() {
  local p list=()
  shopt -s nullglob dotglob
  [ "${2:-}" = all ] && shopt -s globstar
  for p in "$1"/**; do
    [ -f "$p" ] && [ ! -L "$p" ] && [ "${p##*/}" != qmb_folder.lck ] && list+=("$p")
  done
  shopt -u nullglob dotglob globstar
  sums=()
  [ ${#list[@]} = 0 ] || mapfile -t sums < <(md5sum -- "${list[@]}")
}
# Every content of a folder and the folders in it (the lock aside), one
# digest a key of the array named $2.
contents() {
  local line
  local -n into=$2
  into=()
  sums_of "$1" all
  for line in "${sums[@]}"; do into[${line%%  *}]=1; done
}
# The files of the folder itself, "digest  name" a line, into finals.
finals() {
  local line
  finals=
  sums_of "$1"
  for line in "${sums[@]}"; do finals+="${line%%  *}  ${line##*/}"$'\n'; done
}
# Whether a line of FILE matches the pattern PATTERN; how many do, into matched.
has() {
  local line
  matched=0
  while IFS= read -r line || [ -n "$line" ]; do
    # shellcheck disable=SC2053 # a pattern
    [[ $line == $2 ]] && matched=$((matched + 1))
  done <"$1"
  [ $matched -gt 0 ]
}

"$tool" --generate 1 "$work/a" >/dev/null || { echo "cannot generate"; exit 1; }
"$tool" --generate 2 "$work/b" >/dev/null || { echo "cannot generate"; exit 1; }
cp -r "$work/a" "$work/cut"
# (Each run that stops itself dead is waited for with wait, whose own
# "Killed" line for it is left unsaid: those deaths are the point here.)
QMB_TEST_STOP_AFTER_COMMIT_STEP=30 "$tool" --own-folder "$work/b" "$work/cut" >/dev/null 2>&1 &
wait $! 2>/dev/null
rm -f "$work/cut/qmb_save.jnl"
# As the first open leaves it (its record written), offering both choices.
"$tool" --choose leave --open-only "$work/cut" >"$work/first" 2>&1
has "$work/first" "choices: Put back the earlier set / Keep the set the save wrote*" ||
  { cat "$work/first"; echo "FAIL: the cut folder does not offer both choices"; exit 1; }

# What the cut folder holds, which every kill below starts from a copy of.
declare -A cut_contents here
contents "$work/cut" cut_contents

# The steps an uninterrupted run takes, and what it leaves.
for kind in put keep leftovers; do
  rm -rf "$work/ref"; cp -r "$work/cut" "$work/ref"
  if [ $kind = leftovers ]; then
    args=(--choose leave --own-folder "$work/b" "$work/ref")
  else
    args=(--choose $kind "$work/ref" "$work/out")
  fi
  QMB_TEST_STOP_AFTER_RECOVERY_STEP=0 "$tool" "${args[@]}" >"$work/run" 2>&1
  has "$work/run" "recovery step:*"; total=$matched
  finals "$work/ref"; ref_finals=$finals
  [ "$total" -gt 2 ] || { cat "$work/run"; fail "$kind: an uninterrupted run takes $total steps"; continue; }
  # The steps, in order, each once.
  ks=()
  if [ "$kills" = 0 ]; then
    for ((k = 1; k <= total; k++)); do ks+=("$k"); done
  else
    for ((i = 1; i <= kills; i++)); do
      k=$(( (total * i + kills) / (kills + 1) ))
      [ ${#ks[@]} -gt 0 ] && [ "${ks[-1]}" = "$k" ] || ks+=("$k")
    done
  fi
  n=0
  for k in "${ks[@]}"; do
    d=$work/k$kind$k; [ ! -e "$d" ] || rm -rf "$d"; cp -r "$work/cut" "$d"
    if [ $kind = leftovers ]; then a=(--choose leave --own-folder "$work/b" "$d"); else a=(--choose $kind "$d" "$work/out"); fi
    QMB_TEST_STOP_AFTER_RECOVERY_STEP=$k "$tool" "${a[@]}" >"$work/killed" 2>&1 &
    wait $! 2>/dev/null
    has "$work/killed" "recovery step: $k" || { fail "$kind: the run was not stopped at step $k"; continue; }
    "$tool" --choose leave --open-only "$d" >"$work/next" 2>&1
    contents "$d" here
    missing=
    for sum in "${!cut_contents[@]}"; do [ -n "${here[$sum]+x}" ] || missing+="$sum"$'\n'; done
    [ -z "$missing" ] || fail "$kind, killed after step $k: contents are gone: $missing"
    if [ $kind = leftovers ] && [ "$k" -eq "$total" ]; then
      : # its journal gone, the move is whole: the save went on from there
    elif [ $kind = leftovers ]; then
      has "$work/next" "choices: Put back the earlier set / Keep the set the save wrote*" ||
        { cat "$work/next"; fail "leftovers, killed after step $k: the next open does not offer both choices again"; }
    else
      has "$work/next" "open: opened*" || { cat "$work/next"; fail "$kind, killed after step $k: the next open does not open the set"; }
      finals "$d"
      [ "$finals" = "$ref_finals" ] ||
        fail "$kind, killed after step $k: the folder is not the set the choice leaves"
    fi
    n=$((n + 1))
    [ $((n % 10)) != 0 ] || echo "$kind: $n of ${#ks[@]} kills checked"
  done
  echo "$kind: $n kills of $total steps, each finished or offered again"
done
exit $status
