#!/usr/bin/env bash
# Two copies of the programmer side by side on one set folder, ROUNDS times
# each of: File > Save by both into the set's own folder, Save As by both
# into an empty folder, and an Open beside a Save. The two copies save two
# different sets, so a mixture would show. Every save must be written or
# refused with the one message that another copy is saving there; the folder
# must hold one of the two sets, whole and byte for byte, with nothing else
# beside it, and open as it.
#
#   two-copies.sh TOOL [ROUNDS]   (default 3; KINDS="own empty open" by default)
set -u
tool=$1
rounds=${2:-3}
kinds=${KINDS:-own empty open}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT; trap 'exit 1' INT TERM
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
# The tool's working databases.
mkdir -p "$work/tmp"; export TMPDIR=$work/tmp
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

# What a folder holds: A or B (whole), mixed (the names of a set, files of
# both), stray (a name of neither set), incomplete (a file of the set missing)
# or empty.
judge() {
  local d=$1
  if [ -z "$(ls -A "$d")" ]; then echo empty; return; fi
  if same_set "$d" "$work/A"; then echo A; return; fi
  if same_set "$d" "$work/B"; then echo B; return; fi
  local name
  for name in $(ls -A "$d"); do
    [ -e "$work/A/$name" ] || [ -e "$work/B/$name" ] || { echo stray; return; }
  done
  if [ "$(ls -A "$d")" = "$(ls -A "$work/A")" ] || [ "$(ls -A "$d")" = "$(ls -A "$work/B")" ]; then
    echo mixed
  else
    echo incomplete
  fi
}

# How one copy's run ended: written, refused (one message, that another copy
# is saving there) or failed.
outcome() {
  local log=$1
  if grep -qx 'save: written' "$log"; then
    echo written
  elif grep -q 'refused (another copy is saving there)' "$log" && grep -q '^message: Folder in Use: ' "$log" &&
       [ "$(grep -c '^message: ' "$log")" = 1 ]; then
    echo refused
  else
    echo failed
  fi
}

# Two sets that differ in many of their files, each as a save writes it.
"$tool" --new 5.08 "$work/a-new" >"$work/a.log" && "$tool" "$work/a-new" "$work/A" >>"$work/a.log" ||
  { echo "making set A failed"; cat "$work/a.log"; exit 1; }
"$tool" --new 5.0 "$work/b-new" >"$work/b.log" && "$tool" "$work/b-new" "$work/B" >>"$work/b.log" ||
  { echo "making set B failed"; cat "$work/b.log"; exit 1; }
same_set "$work/A" "$work/B" && { echo "the two sets do not differ"; exit 1; }

for kind in $kinds; do
  written=0; refused=0; failed=0; unopenable=0; mixed=0; stray=0; whole=0; read_whole=0
  for ((i = 1; i <= rounds; i++)); do
    dir=$work/$kind-$i
    case $kind in
      own) # both copies have the folder open and press Save: one saves A, the other B
        cp -r "$work/A" "$dir"
        "$tool" --save "$dir" "$dir" >"$work/$kind-$i-1.log" 2>&1 &
        "$tool" --save "$work/B" "$dir" >"$work/$kind-$i-2.log" 2>&1 &
        wait ;;
      empty) # both Save As into one empty folder; the later one is asked and says Yes
        mkdir -p "$dir"
        "$tool" --yes "$work/A" "$dir" >"$work/$kind-$i-1.log" 2>&1 &
        "$tool" --yes "$work/B" "$dir" >"$work/$kind-$i-2.log" 2>&1 &
        wait ;;
      open) # one copy opens the folder (and saves what it read elsewhere), the other saves B into it
        cp -r "$work/A" "$dir"
        "$tool" "$dir" "$work/read-$i" >"$work/$kind-$i-1.log" 2>&1 &
        "$tool" --save "$work/B" "$dir" >"$work/$kind-$i-2.log" 2>&1 &
        wait ;;
    esac
    for n in 1 2; do
      o=$(outcome "$work/$kind-$i-$n.log")
      case $o in
        written) written=$((written + 1)) ;;
        refused) refused=$((refused + 1)) ;;
        *) failed=$((failed + 1)); echo "$kind $i, copy $n: neither written nor refused:"; sed 's/^/  /' "$work/$kind-$i-$n.log" ;;
      esac
    done
    j=$(judge "$dir")
    case $j in
      A|B) whole=$((whole + 1)) ;;
      mixed) mixed=$((mixed + 1)); echo "$kind $i: the folder mixes both sets" ;;
      stray) stray=$((stray + 1)); echo "$kind $i: stray files: $(ls -A "$dir" | tr '\n' ' ')" ;;
      *) unopenable=$((unopenable + 1)); echo "$kind $i: the folder holds no whole set: $(ls -A "$dir" | tr '\n' ' ')" ;;
    esac
    # What the opening copy read and saved is one whole set too.
    if [ "$kind" = open ] && [ "$(outcome "$work/$kind-$i-1.log")" = written ]; then
      case $(judge "$work/read-$i") in
        A|B) read_whole=$((read_whole + 1)) ;;
        *) mixed=$((mixed + 1)); echo "open $i: the open read a set half written" ;;
      esac
    fi
    # The folder opens as the set it holds.
    case $j in
      A|B)
        "$tool" "$dir" "$work/check-$kind-$i" >"$work/check-$kind-$i.log" 2>&1 &&
          [ "$(judge "$work/check-$kind-$i")" = "$j" ] ||
          { unopenable=$((unopenable + 1)); echo "$kind $i: the folder does not open as set $j"; } ;;
    esac
  done
  echo "$kind: $rounds rounds, saves written $written, refused $refused, failed $failed;" \
       "folders whole $whole, unopenable $unopenable, mixed $mixed, stray $stray" \
       "$([ "$kind" = open ] && echo "; opens that read a whole set $read_whole")"
  [ $failed = 0 ] && [ $unopenable = 0 ] && [ $mixed = 0 ] && [ $stray = 0 ] || status=1
done

[ $status = 0 ] && echo "two copies passed"
exit $status
