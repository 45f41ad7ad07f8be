#!/usr/bin/env bash
# Two copies of the programmer side by side on one set folder, ROUNDS times
# each of: File > Save by both into the set's own folder, Save As by both
# into an empty folder, and an Open beside a Save. The two copies save two
# different sets, so a mixture would show. Every save must be written or
# refused with the one message that another copy is saving there; the folder
# must hold one of the two sets, whole and byte for byte, with nothing else
# beside it, and open as it. In every other round the second copy does not
# wait for the first one's lock, so that refusals happen too. In the meeting
# rounds the two saves meet for sure: the first one pauses with every twin
# written and its commit not begun, the second one saves then and must be
# refused at once (it does not wait) or wait until the first one is done.
#
#   two-copies.sh TOOL [ROUNDS]   (default 3; KINDS="own empty open meet" by default)
set -u
tool=$1
rounds=${2:-3}
kinds=${KINDS:-own empty open meet}
work=$(mktemp -d) || exit 1; trap 'rm -rf "$work"' EXIT; trap 'exit 1' INT TERM
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
# header_key: the shell reads a set's header.
source "$(dirname "$0")/../support/shell-looks.sh"
# The tool's working databases.
mkdir -p "$work/tmp"; export TMPDIR=$work/tmp
status=0

# The shell lists the folders and reads the logs itself: a process costs
# much on a loaded machine.
# A pause is a read that times out on a pipe nothing writes to.
exec {pause}<> <(:)
# The names in a folder, into entries.
entries_of() {
  local p
  entries=()
  shopt -s nullglob dotglob
  for p in "$1"/*; do entries+=("${p##*/}"); done
  shopt -u nullglob dotglob
}
# The names and digests of a folder's files, the header's date and time
# lines aside, into digest: one md5sum (the header's bytes themselves in
# place of its digest, read by the shell).
digest() {
  local dir=$1 n line key list=()
  entries_of "$dir"
  for n in "${entries[@]}"; do [ "$n" = QMB_FILE.DAT ] || list+=("$dir/$n"); done
  digest=
  lines=()
  [ ${#list[@]} = 0 ] || mapfile -t lines < <(md5sum -- "${list[@]}")
  for line in "${lines[@]}"; do
    n=${line#*  }
    digest+="${line%%  *}  ${n##*/}"$'\n'
  done
  if [ -f "$dir/QMB_FILE.DAT" ]; then
    header_key "$dir/QMB_FILE.DAT"
    digest+="$key  QMB_FILE.DAT"$'\n'
  fi
}

# What a folder holds: A or B (whole), mixed (the names of a set, files of
# both), stray (a name of neither set), incomplete (a file of the set missing)
# or empty.
# Into judged.
judge() {
  local d=$1 name here entries lines
  entries_of "$d"
  if [ ${#entries[@]} = 0 ]; then judged=empty; return; fi
  here=${entries[*]}
  digest "$d"
  if [ "$digest" = "$digest_a" ]; then judged=A; return; fi
  if [ "$digest" = "$digest_b" ]; then judged=B; return; fi
  for name in "${entries[@]}"; do
    [ -e "$work/A/$name" ] || [ -e "$work/B/$name" ] || { judged=stray; return; }
  done
  if [ "$here" = "$names_a" ] || [ "$here" = "$names_b" ]; then
    judged=mixed
  else
    judged=incomplete
  fi
}

# How one copy's run ended: written, refused (one message, that another copy
# is saving there) or failed.
# Into outcome.
outcome() {
  local line written=0 refused=0 in_use=0 messages=0
  while IFS= read -r line || [ -n "$line" ]; do
    [ "$line" != 'save: written' ] || written=1
    [[ $line != *'refused (another copy is saving there)'* ]] || refused=1
    [[ $line != 'message: Folder in Use: '* ]] || in_use=1
    [[ $line != 'message: '* ]] || messages=$((messages + 1))
  done <"$1"
  if [ $written = 1 ]; then
    outcome=written
  elif [ $refused = 1 ] && [ $in_use = 1 ] && [ $messages = 1 ]; then
    outcome=refused
  else
    outcome=failed
  fi
}

# Two sets that differ in many of their files, each as a save writes it.
for s in A B; do
  seed=1; [ $s = A ] || seed=2
  "$tool" --generate "$seed" "$work/gen-$s" >"$work/$s.log" 2>&1 &&
    "$tool" "$work/gen-$s" "$work/$s" >>"$work/$s.log" 2>&1 || { echo "making set $s failed"; cat "$work/$s.log"; exit 1; }
done
digest "$work/A"; digest_a=$digest; digest "$work/B"; digest_b=$digest
entries_of "$work/A"; names_a=${entries[*]}; entries_of "$work/B"; names_b=${entries[*]}
declare -A in_b=()
while IFS= read -r line; do [ -z "$line" ] || in_b[$line]=1; done <<<"$digest_b"
differ=0; files=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  files=$((files + 1)); [ -n "${in_b[$line]+x}" ] || differ=$((differ + 1))
done <<<"$digest_a"
[ "$differ" -gt 0 ] || { echo "the two sets do not differ"; exit 1; }
echo "the two sets differ in $differ of their $files files"

# The kinds run side by side, each in folders of its own: its rounds one
# after the other, its report kept until all have ended.
kind_pids=()
for kind in $kinds; do
 (
  status=0
  written=0; refused=0; failed=0; unopenable=0; mixed=0; stray=0; whole=0; read_whole=0
  for ((i = 1; i <= rounds; i++)); do
    dir=$work/$kind-$i
    wait2=()
    [ $((i % 2)) = 0 ] && wait2=(--lock-wait 0)
    case $kind in
      own) # both copies have the folder open and press Save: one saves A, the other B
        cp -r "$work/A" "$dir"
        "$tool" --save "$dir" "$dir" >"$work/$kind-$i-1.log" 2>&1 &
        "$tool" "${wait2[@]}" --save "$work/B" "$dir" >"$work/$kind-$i-2.log" 2>&1 &
        wait ;;
      empty) # both Save As into one empty folder; the later one is asked and says Yes
        mkdir -p "$dir"
        "$tool" --yes "$work/A" "$dir" >"$work/$kind-$i-1.log" 2>&1 &
        "$tool" "${wait2[@]}" --yes "$work/B" "$dir" >"$work/$kind-$i-2.log" 2>&1 &
        wait ;;
      meet) # the first copy pauses with its twins written; the second saves B while it is paused
        cp -r "$work/A" "$dir"
        flag=$work/$kind-$i.paused
        QMB_TEST_PAUSE_AT_COMMIT_STEP=0:$flag "$tool" --save "$dir" "$dir" >"$work/$kind-$i-1.log" 2>&1 &
        first=$!
        while [ ! -e "$flag" ] && kill -0 $first 2>/dev/null; do read -r -t 0.05 -u "$pause" || true; done
        if [ -e "$flag" ]; then
          if [ ${#wait2[@]} = 0 ]; then
            # It waits for the first one, which goes on as the second one starts.
            "$tool" --save "$work/B" "$dir" >"$work/$kind-$i-2.log" 2>&1 &
            second=$!
            rm -f "$flag"; wait $second
          else
            "$tool" "${wait2[@]}" --save "$work/B" "$dir" >"$work/$kind-$i-2.log" 2>&1
            outcome "$work/$kind-$i-2.log"
            [ "$outcome" = refused ] ||
              { failed=$((failed + 1)); echo "$kind $i: the second copy was not refused while the first one wrote"; }
            rm -f "$flag"
          fi
        else
          failed=$((failed + 1)); echo "$kind $i: the first copy never reached its commit"
        fi
        wait $first ;;
      open) # one copy opens the folder (and saves what it read elsewhere), the other saves B into it
        cp -r "$work/A" "$dir"
        "$tool" "$dir" "$work/read-$i" >"$work/$kind-$i-1.log" 2>&1 &
        "$tool" "${wait2[@]}" --save "$work/B" "$dir" >"$work/$kind-$i-2.log" 2>&1 &
        wait ;;
    esac
    for n in 1 2; do
      outcome "$work/$kind-$i-$n.log"
      case $outcome in
        written) written=$((written + 1)) ;;
        refused) refused=$((refused + 1)) ;;
        *) failed=$((failed + 1)); echo "$kind $i, copy $n: neither written nor refused:"; sed 's/^/  /' "$work/$kind-$i-$n.log" ;;
      esac
    done
    judge "$dir"; j=$judged
    case $j in
      A|B) whole=$((whole + 1)) ;;
      mixed) mixed=$((mixed + 1)); echo "$kind $i: the folder mixes both sets" ;;
      stray) stray=$((stray + 1)); echo "$kind $i: stray files: $(ls -A "$dir" | tr '\n' ' ')" ;;
      *) unopenable=$((unopenable + 1)); echo "$kind $i: the folder holds no whole set: $(ls -A "$dir" | tr '\n' ' ')" ;;
    esac
    # What the opening copy read and saved is one whole set too.
    outcome "$work/$kind-$i-1.log"
    if [ "$kind" = open ] && [ "$outcome" = written ]; then
      judge "$work/read-$i"
      case $judged in
        A|B) read_whole=$((read_whole + 1)) ;;
        *) mixed=$((mixed + 1)); echo "open $i: the open read a set half written" ;;
      esac
    fi
    # The folder opens as the set it holds.
    case $j in
      A|B)
        "$tool" "$dir" "$work/check-$kind-$i" >"$work/check-$kind-$i.log" 2>&1 &&
          judge "$work/check-$kind-$i" && [ "$judged" = "$j" ] ||
          { unopenable=$((unopenable + 1)); echo "$kind $i: the folder does not open as set $j"; } ;;
    esac
  done
  echo "$kind: $rounds rounds, saves written $written, refused $refused, failed $failed;" \
       "folders whole $whole, unopenable $unopenable, mixed $mixed, stray $stray" \
       "$([ "$kind" = open ] && echo "; opens that read a whole set $read_whole")"
  [ $failed = 0 ] && [ $unopenable = 0 ] && [ $mixed = 0 ] && [ $stray = 0 ] || status=1
  exit $status
 ) >"$work/$kind.report" 2>&1 &
  kind_pids+=($!)
done
# shellcheck disable=SC2086 # one word a kind
set -- $kinds
for pid in "${kind_pids[@]}"; do
  wait "$pid" || status=1
  cat "$work/$1.report"
  shift
done

[ $status = 0 ] && echo "two copies passed"
exit $status
