#!/usr/bin/env bash
# Kills fileset-roundtrip (kill -9) at random moments of a save's commit, into
# the set's own folder and into an empty folder, then opens the folder as
# File > Open does: every folder must hold the old set or the new one, byte
# for byte (the header's date and time aside), and nothing else; a save into
# it afterwards must ask nothing and leave nothing else either.
#
#   commit-kill.sh TOOL [KILLS_PER_FOLDER_KIND]   (default 4)
#   KINDS="own empty" (the default), or one of them; KILL_SEED seeds the moments.
#
# The moment is drawn evenly over the commit as an uninterrupted run times
# it (from its beginning to its last step) for every other kill, and over its
# renames (from the journal in place to the last step) for the rest; the
# figures are printed at the end.
set -u
tool=$1
kills=${2:-4}
kinds=${KINDS:-own empty}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT; trap 'exit 1' INT TERM
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
# The tool's working databases, also those of the runs killed here.
mkdir -p "$work/tmp"; export TMPDIR=$work/tmp
seed=${KILL_SEED:-$$}
RANDOM=$seed
echo "KILL_SEED=$seed"
status=0

same_set() { # the folders hold the same files, the header's date and time lines aside
  local a=$1 b=$2
  [ "$(ls -A "$a")" = "$(ls -A "$b")" ] || return 1
  for f in "$a"/*; do
    [ -e "$f" ] || continue
    name=$(basename "$f")
    if [ "$name" = QMB_FILE.DAT ]; then
      cmp -s <(sed '2,3d' "$f") <(sed '2,3d' "$b/$name") || return 1
    else
      cmp -s "$f" "$b/$name" || return 1
    fi
  done
}

# Microseconds now, in now (no subshell: the loops below run while the
# commit does).
tick() { now=${EPOCHREALTIME/./}; now=$((10#$now)); }

# Runs the tool and kills it DELAY microseconds after its commit reached
# step FROM (0: began, 1: the journal in place); prints the last commit step
# it reached, or "done:" and that step when the save ended first.
run_killed() {
  local from=$1 delay=$2; shift 2
  local line last=none start pid fd fifo=$work/steps
  rm -f "$fifo"; mkfifo "$fifo"
  QMB_TEST_STOP_AFTER_COMMIT_STEP=0 "$tool" "$@" >"$fifo" 2>/dev/null &
  pid=$!
  exec {fd}<"$fifo"
  while read -r -u "$fd" line; do
    case $line in "commit step: "*) last=${line#commit step: }; [ "$last" = "$from" ] && break ;; esac
  done
  if [ "$last" = "$from" ]; then
    tick; start=$now
    while tick; [ $((now - start)) -lt "$delay" ]; do :; done
    kill -9 "$pid" 2>/dev/null
  fi
  while read -r -u "$fd" line; do
    case $line in "commit step: "*) last=${line#commit step: } ;; "save: written") last="done:$last" ;; esac
  done
  exec {fd}<&-
  wait "$pid" 2>/dev/null
  echo "$last"
}

"$tool" --new 5.08 "$work/source" >"$work/source.log" || { echo "making the set failed"; cat "$work/source.log"; exit 1; }
# The set as the save writes it again (the reference for "new").
"$tool" "$work/source" "$work/reference" >"$work/reference.log" || { echo "the reference save failed"; exit 1; }

# The commit's length and steps for each kind of folder, from an
# uninterrupted save with the steps printed.
declare -A window steps journal_at
for kind in $kinds; do
  if [ "$kind" = own ]; then
    cp -r "$work/reference" "$work/timing"; args=("$work/timing" "$work/timing")
  else
    args=("$work/reference" "$work/timing-empty")
  fi
  rm -f "$work/steps"; mkfifo "$work/steps"
  QMB_TEST_STOP_AFTER_COMMIT_STEP=0 "$tool" "${args[@]}" >"$work/steps" 2>/dev/null &
  exec {timing}<"$work/steps"
  begun=0; ended=0
  while read -r -u "$timing" line; do
    case $line in
      "commit step: 0") tick; begun=$now ;;
      "commit step: 1") tick; ended=$now; journal_at[$kind]=$((now - begun)); steps[$kind]=1 ;;
      "commit step: "*) tick; ended=$now; steps[$kind]=${line#commit step: } ;;
    esac
  done
  exec {timing}<&-
  wait
  window[$kind]=$((ended - begun))
  [ "$begun" -gt 0 ] && [ "${window[$kind]}" -gt 0 ] || { echo "the commit was not seen"; exit 1; }
  echo "$kind folder: the commit takes ${steps[$kind]} steps in ${window[$kind]} us," \
       "the journal is in place after ${journal_at[$kind]} us"
done

# In its own folder the old set and the new one differ only in the header's
# date and time: each is "a whole set". An empty folder ends empty or whole.
declare -A killed_in renaming unopenable stray whole emptied asked told
for kind in own empty; do
  killed_in[$kind]=0; renaming[$kind]=0; unopenable[$kind]=0; stray[$kind]=0; whole[$kind]=0; emptied[$kind]=0; asked[$kind]=0
  told[$kind]=0
  [[ " $kinds " = *" $kind "* ]] || continue
  for ((i = 1; i <= kills; i++)); do
    dir=$work/$kind-$i
    w=${window[$kind]}; from=0
    [ $((i % 2)) = 0 ] || { from=1; w=$((w - journal_at[$kind])); }
    delay=$(( (RANDOM * 32768 + RANDOM) % (w + w / 10 + 1) ))
    if [ "$kind" = own ]; then
      cp -r "$work/reference" "$dir"
      last=$(run_killed "$from" "$delay" "$dir" "$dir")
    else
      mkdir -p "$dir"
      last=$(run_killed "$from" "$delay" "$work/reference" "$dir")
    fi
    # Cut off: stopped before the journal was gone.
    cut=0
    case $last in done:*) ;; *) [ "$last" -lt "${steps[$kind]}" ] && cut=1 ;; esac
    killed_in[$kind]=$((killed_in[$kind] + cut))
    [ $cut = 1 ] && [ "$last" -ge 1 ] && renaming[$kind]=$((renaming[$kind] + 1))

    # The next open: the tool opens the folder and saves it elsewhere.
    "$tool" "$dir" "$work/out-$kind-$i" >"$work/open-$kind-$i.log" 2>&1
    if grep -q '^message: Interrupted Save' "$work/open-$kind-$i.log"; then told[$kind]=$((told[$kind] + 1)); fi
    if grep -qx 'open: opened' "$work/open-$kind-$i.log"; then
      if same_set "$dir" "$work/reference"; then
        whole[$kind]=$((whole[$kind] + 1))
      else
        echo "$kind $i (after step $last): the folder holds neither set: $(ls -A "$dir" | tr '\n' ' ')"
        stray[$kind]=$((stray[$kind] + 1))
      fi
    elif [ "$kind" = empty ] && [ -z "$(ls -A "$dir")" ]; then
      emptied[$kind]=$((emptied[$kind] + 1))
    else
      echo "$kind $i (after step $last): the folder does not open: $(ls -A "$dir" | tr '\n' ' ')"
      unopenable[$kind]=$((unopenable[$kind] + 1))
      continue
    fi

    # A following save asks nothing and leaves the set alone: Save where a
    # whole set lies (a Save As there would rightly ask), Save As of the set
    # into a folder the recovery emptied.
    if [ -n "$(ls -A "$dir")" ]; then
      "$tool" "$dir" "$dir" >"$work/save-$kind-$i.log" 2>&1
    else
      "$tool" "$work/reference" "$dir" >"$work/save-$kind-$i.log" 2>&1
    fi
    grep -qx 'save: written' "$work/save-$kind-$i.log" || {
      echo "$kind $i (after step $last): the following save failed"; asked[$kind]=$((asked[$kind] + 1)); }
    if grep -q '^message: Files Exist' "$work/save-$kind-$i.log"; then asked[$kind]=$((asked[$kind] + 1)); fi
    same_set "$dir" "$work/reference" || {
      echo "$kind $i: after the following save: $(ls -A "$dir" | tr '\n' ' ')"; stray[$kind]=$((stray[$kind] + 1)); }
  done
  echo "$kind folder: $kills kills, ${killed_in[$kind]} inside the commit" \
       "(${renaming[$kind]} of them after the journal was in place);" \
       "whole set ${whole[$kind]}, empty ${emptied[$kind]} (told of a cut-off save ${told[$kind]});" \
       "unopenable ${unopenable[$kind]};" \
       "stray files ${stray[$kind]}; questions or failed saves ${asked[$kind]}"
  [ "${unopenable[$kind]}" = 0 ] && [ "${stray[$kind]}" = 0 ] && [ "${asked[$kind]}" = 0 ] || status=1
done

[ $status = 0 ] && echo "commit kill loop passed"
exit $status
