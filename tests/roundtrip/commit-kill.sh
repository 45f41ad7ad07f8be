#!/usr/bin/env bash
# Kills fileset-roundtrip (kill -9) at random moments of a save's commit, into
# the set's own folder and into an empty folder, then opens the folder as
# File > Open does: every folder must hold the old set or the new one, byte
# for byte (the header's date and time aside), and nothing else; a save into
# it afterwards must ask nothing and leave nothing else either. An empty
# folder whose save was killed before its journal was in place may instead
# be left as it lay (its twins the only copies of that set's files), said so
# by the open; a Save As into it then leaves the new set alone.
#
#   commit-kill.sh TOOL [KILLS_PER_FOLDER_KIND]   (default 6)
#   KINDS="own empty" (the default), or one of them; KILL_SEED seeds the
#   moments; KILL_JOBS kills run side by side (default 4).
#
# In its own folder the old set and the new one are two generated sets that
# differ in most files, so that a folder left with some files of each (a
# mixed set) is told from a whole one. The moments: a third of the kills
# fall evenly over the commit as an uninterrupted run times it (from its
# beginning to its last step), a third over its renames (from the journal in
# place to the last step), and a third as soon as the commit reports a step
# drawn evenly from its steps (the renames take a small part of its time,
# the syncs before them the most). The figures are printed at the end.
set -u
tool=$1
kills=${2:-6}
kinds=${KINDS:-own empty}
jobs_at_once=${KILL_JOBS:-4}
work=$(mktemp -d) || exit 1
trap 'kill $(jobs -p) 2>/dev/null; wait; rm -rf "$work"' EXIT; trap 'exit 1' INT TERM
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
# has, earlier and header_key: the shell looks, no process a look.
source "$(dirname "$0")/../support/shell-looks.sh"
# The tool's working databases, also those of the runs killed here.
mkdir -p "$work/tmp"; export TMPDIR=$work/tmp
seed=${KILL_SEED:-$$}
RANDOM=$seed
echo "KILL_SEED=$seed"
status=0

# The files of the folder, one name a line, into files (the shell lists
# them: a process costs much on a loaded machine). Files only: a save keeps
# what an interrupted one left in a folder of its own there. NO_TWINS=1
# leaves the twins out.
files_of() {
  local p n
  files=
  shopt -s nullglob dotglob
  for p in "$1"/*; do
    n=${p##*/}
    [ -f "$p" ] && [ ! -L "$p" ] || continue
    [ "${NO_TWINS:-0}" = 1 ] && [[ ${n,,} == *.tmp ]] && continue
    files+=$n$'\n'
  done
  shopt -u nullglob dotglob
}
# "digest  name" a line, into sums, for the files NAME... of the folder DIR
# and, with HEADER=1, its header without its date and time lines (as
# QMB_FILE.DAT, the header's bytes themselves in place of a digest, read by
# the shell): one md5sum for all.
sums_of() {
  local dir=$1 n key list=()
  shift
  for n; do list+=("$dir/$n"); done
  sums=
  [ ${#list[@]} = 0 ] || read_sums "$dir" < <(md5sum -- "${list[@]}")
  if [ "${HEADER:-0}" = 1 ]; then
    header_key "$dir/QMB_FILE.DAT"
    sums+="$key  QMB_FILE.DAT"$'\n'
  fi
}
read_sums() {
  local line n
  while IFS= read -r line; do
    n=${line#*  }
    case $n in "$1"/*) n=${n#"$1"/} ;; *) n=QMB_FILE.DAT ;; esac
    sums+="${line%%  *}  $n"$'\n'
  done
}
# One line a file of the folder, "digest  name", the header's date and time
# lines aside, into digests.
digests() {
  local n names=() header=0
  files_of "$1"
  while IFS= read -r n; do
    [ -z "$n" ] || [ "$n" = QMB_FILE.DAT ] || names+=("$n")
  done <<<"$files"
  [ ! -f "$1/QMB_FILE.DAT" ] || header=1
  HEADER=$header sums_of "$1" "${names[@]}"
  digests=$sums
}

# Microseconds now, in now (no subshell: the loops below run while the
# commit does).
tick() { now=${EPOCHREALTIME/./}; now=$((10#$now)); }

# Runs the tool and kills it DELAY microseconds after its commit reached
# step FROM (0: began, 1: the journal in place); sets last to the last
# commit step it reached, or "done:" and that step when the save ended first.
run_killed() {
  local from=$1 delay=$2; shift 2
  local line start pid fd now
  last=none
  exec {fd}< <(QMB_TEST_STOP_AFTER_COMMIT_STEP=0 exec "$tool" "$@" 2>/dev/null)
  pid=$!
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
}

"$tool" --generate 31 "$work/old-source" >"$work/old-source.log" &&
  "$tool" --generate 32 "$work/new-source" >"$work/new-source.log" ||
  { echo "generating the sets failed"; cat "$work"/*-source.log; exit 1; }
# Each set as the save writes it again (the references for "old" and "new").
for set in old new; do
  "$tool" "$work/$set-source" "$work/$set" >"$work/$set.log" || { echo "the $set set's save failed"; exit 1; }
done
digests "$work/old"; old_digests=$digests; digests "$work/new"; new_digests=$digests
files_of "$work/old"; old_names=$files; files_of "$work/new"; new_names=$files
declare -A old_sum=()
while read -r sum name; do [ -z "$name" ] || old_sum[$name]=$sum; done <<<"$old_digests"
differing=0; count=0
while read -r sum name; do
  [ -n "$name" ] || continue
  count=$((count + 1))
  [ -z "${old_sum[$name]+x}" ] || [ "${old_sum[$name]}" = "$sum" ] || differing=$((differing + 1))
done <<<"$new_digests"
echo "the old set and the new one differ in $differing of $count files"
[ "$old_names" = "$new_names" ] && [ "$differing" -ge 2 ] ||
  { echo "the old and the new set must have the same files, more than one of them different"; exit 1; }

# The save of each kind of folder: into the old set's own folder (as File >
# Save after the old set was changed into the new one), and Save As into an
# empty folder.
save_args() { # kind folder
  if [ "$1" = own ]; then
    cp -r "$work/old" "$2"; args=(--own-folder "$work/new-source" "$2")
  else
    mkdir -p "$2"; args=("$work/new" "$2")
  fi
}

# The commit's length and steps for each kind of folder, from an
# uninterrupted save with the steps printed.
declare -A window steps journal_at
for kind in $kinds; do
  save_args "$kind" "$work/timing-$kind"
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
  digests "$work/timing-$kind"
  [ "$digests" = "$new_digests" ] || { echo "$kind folder: the uninterrupted save left another set"; exit 1; }
  echo "$kind folder: the commit takes ${steps[$kind]} steps in ${window[$kind]} us," \
       "the journal is in place after ${journal_at[$kind]} us"
done

# What a folder holds: old, new, empty, mixed (the names of a set, the bytes
# of neither) or stray (other names).
# Sets held to it.
holds() {
  local names
  files_of "$1"; names=$files
  [ -n "$names" ] || { held=empty; return; }
  digests "$1"
  if [ "$digests" = "$old_digests" ]; then held=old
  elif [ "$digests" = "$new_digests" ]; then held=new
  elif [ "$names" = "$old_names" ] || [ "$names" = "$new_names" ]; then held=mixed
  else held=stray
  fi
}

# Every file of a folder, the lock and what a recovery remembers of a folder
# it left as it lay aside, with its digest, into lay.
lying() {
  local n names=()
  files_of "$1"
  while IFS= read -r n; do
    case $n in '' | qmb_folder.lck | qmb_save.unresolved) ;; *) names+=("$n") ;; esac
  done <<<"$files"
  sums_of "$1" "${names[@]}"
  lay=$sums
}


# One kill and what follows it; writes "cut renaming found told asked ok"
# (each 0 or 1 but found: old, new, empty, left, mixed, stray or unopenable)
# into result-KIND-I and says what went wrong on its output.
one_kill() {
  local kind=$1 i=$2 from=$3 delay=$4 dir=$work/$kind-$i last cut=0 renaming=0 found told=0 asked=0 opened ok=1
  local held lay lay_before digests files sums
  save_args "$kind" "$dir"
  run_killed "$from" "$delay" "${args[@]}"
  # Cut off: stopped before the journal was gone.
  case $last in done:*) ;; *) [ "$last" -lt "${steps[$kind]}" ] && cut=1 ;; esac
  [ $cut = 1 ] && [ "$last" -ge 1 ] && renaming=1

  # The next open: the tool opens the folder (what it did there is looked
  # at, not a save of what it read).
  lying "$dir"; lay_before=$lay
  "$tool" --open-only "$dir" >"$work/open-$kind-$i.log" 2>&1
  has "$work/open-$kind-$i.log" 'message: Interrupted Save*' && told=1
  holds "$dir"; found=$held
  # Killed before its journal was in place, the save's twins stay beside
  # the old set (no journal proves them strays); the next save moves them
  # into a folder of their own.
  if [ "$found" = stray ] && [ "$kind" = own ] && [ "$last" = 0 ] && NO_TWINS=1 holds "$dir" && [ "$held" = old ]; then
    found=old
  fi
  if has "$work/open-$kind-$i.log" 'open: opened'; then
    opened=1
  else
    opened=0
    if [ "$found" = empty ] && [ "$kind" = empty ]; then :
    elif [ "$kind" = empty ] && [ "$last" = 0 ] && lying "$dir" && [ "$lay" = "$lay_before" ] &&
      has "$work/open-$kind-$i.log" 'message: Interrupted Save: *have been left as they are*'; then
      found=left
    else
      found=unopenable
    fi
  fi
  # The own folder holds the old set or the new one, an empty folder the
  # new set, nothing, or the twins of a save whose journal was not yet in
  # place, as they lay.
  case $kind/$found in own/old | own/new | empty/new | empty/empty | empty/left) ;;
    *) ok=0; echo "$kind $i (after step $last): the folder holds $found: $(ls -A "$dir" | tr '\n' ' ')" ;;
  esac
  if [ "$found" != unopenable ]; then
    # A following save asks nothing and leaves the set alone: Save where a
    # whole set lies (a Save As there would rightly ask), Save As of the set
    # into a folder the recovery emptied.
    local before=$found
    if [ $opened = 1 ]; then
      "$tool" "$dir" "$dir" >"$work/save-$kind-$i.log" 2>&1
    else
      before=new
      "$tool" "$work/new" "$dir" >"$work/save-$kind-$i.log" 2>&1
    fi
    has "$work/save-$kind-$i.log" 'save: written' || { echo "$kind $i (after step $last): the following save failed"; asked=1; }
    has "$work/save-$kind-$i.log" 'message: Files Exist*' && asked=1
    holds "$dir"
    if [ "$held" != "$before" ] && [ "$found" != mixed ] && [ "$found" != stray ]; then
      echo "$kind $i: after the following save: $(ls -A "$dir" | tr '\n' ' ')"; found=stray; ok=0
    fi
  fi
  [ $asked = 0 ] || ok=0
  echo "$cut $renaming $found $told $asked $ok" >"$work/result-$kind-$i"
}

running=0
for kind in own empty; do
  [[ " $kinds " = *" $kind "* ]] || continue
  for ((i = 1; i <= kills; i++)); do
    # The moments are drawn here, in order, so that a seed gives the same
    # moments however the kills are spread over the jobs.
    w=${window[$kind]}; from=0
    case $((i % 3)) in
      1) from=1; w=$((w - journal_at[$kind])) ;;
      2) from=$((1 + RANDOM % (steps[$kind] - 1))); w=0 ;;
    esac
    delay=$(( (RANDOM * 32768 + RANDOM) % (w + w / 10 + 1) ))
    # (The running kills counted by the shell: no process a look.)
    if [ "$running" -ge "$jobs_at_once" ]; then wait -n; running=$((running - 1)); fi
    one_kill "$kind" "$i" "$from" "$delay" &
    running=$((running + 1))
    [ $((i % 25)) != 0 ] || echo "$kind folder: $i of $kills kills started"
  done
done
wait

for kind in own empty; do
  [[ " $kinds " = *" $kind "* ]] || continue
  declare -A n=([cut]=0 [renaming]=0 [old]=0 [new]=0 [empty]=0 [left]=0 [mixed]=0 [stray]=0 [unopenable]=0 [told]=0 [asked]=0)
  bad=0
  for ((i = 1; i <= kills; i++)); do
    read -r cut renaming found told asked ok <"$work/result-$kind-$i" 2>/dev/null || { echo "$kind $i: no result"; status=1; continue; }
    [ "$ok" = 1 ] || bad=$((bad + 1))
    n[cut]=$((n[cut] + cut)); n[renaming]=$((n[renaming] + renaming)); n[$found]=$((n[$found] + 1))
    n[told]=$((n[told] + told)); n[asked]=$((n[asked] + asked))
  done
  echo "$kind folder: $kills kills, ${n[cut]} inside the commit" \
       "(${n[renaming]} of them after the journal was in place);" \
       "old set ${n[old]}, new set ${n[new]}, empty ${n[empty]}, left as it lay ${n[left]}" \
       "(told of a cut-off save ${n[told]});" \
       "unopenable ${n[unopenable]}; mixed ${n[mixed]}; stray files ${n[stray]}; questions or failed saves ${n[asked]}"
  [ "$bad" = 0 ] || status=1
done

[ $status = 0 ] && echo "commit kill loop passed"
exit $status
