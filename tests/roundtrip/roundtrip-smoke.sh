#!/usr/bin/env bash
# A new set of every CPU format, saved, opened and saved again, must open as
# unchanged, with no message, and come back byte for byte, and so again the
# next time. A set with a cut-short event file still opens and is named as
# damaged; a folder without a set fails.
set -u
tool=$1
work=$(mktemp -d) || exit 1; trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
status=0

# Scratch folders of runs killed before they removed them (their process is
# gone) are cleared by the next run; that of a live process stays, and so
# does whatever else starts with the tool's name: a user's folder, a folder
# not private to the user, a link (named as a run's folder or not), and what
# the links lead to, and a private folder of the user's named as a run's but
# for its end (which only the name tells from a run's).
export TMPDIR=$work/temp
read -r pid_max </proc/sys/kernel/pid_max
dead=$((pid_max + 1)) # a pid no process can have
mkdir -p "$TMPDIR"
mkdir -m 700 "$TMPDIR/fileset-roundtrip-$dead-Zq3xYw" "$TMPDIR/fileset-roundtrip-$$-Ab1cD2"
mkdir "$TMPDIR/fileset-roundtrip-$dead-Zq3xYw/db"
mkdir -m 700 "$TMPDIR/fileset-roundtrip-$dead-results"
echo "a user's file" >"$TMPDIR/fileset-roundtrip-$dead-results/keep.txt"
mkdir -m 755 "$TMPDIR/fileset-roundtrip-2024-results" "$TMPDIR/fileset-roundtrip-$dead-Op3nRw" "$work/elsewhere"
echo "a user's file" >"$TMPDIR/fileset-roundtrip-2024-results/keep.txt"
echo "a user's file" >"$work/elsewhere/keep.txt"
ln -s "$work/elsewhere" "$TMPDIR/fileset-roundtrip-$dead-link"
ln -s "$work/elsewhere" "$TMPDIR/fileset-roundtrip-$dead-L1nkEd"
others=$(printf '%s\n' fileset-roundtrip-2024-results "fileset-roundtrip-$dead-L1nkEd" "fileset-roundtrip-$dead-Op3nRw" \
                      "fileset-roundtrip-$dead-link" "fileset-roundtrip-$dead-results" "fileset-roundtrip-$$-Ab1cD2" | sort)

# The same files in both folders, byte for byte, but the header's date and
# time lines, which tell when a set was written. One diff compares them all
# (a process a file would cost more than the comparing).
same_set() {
  LC_ALL=C diff -q --exclude=QMB_FILE.DAT "$1" "$2" || return 1
  if [ -e "$1/QMB_FILE.DAT" ] || [ -e "$2/QMB_FILE.DAT" ]; then
    # The headers read by the shell (header_key), not by a sed each and a cmp.
    local key first
    [ -f "$1/QMB_FILE.DAT" ] && [ -f "$2/QMB_FILE.DAT" ] || { echo "QMB_FILE.DAT differs"; return 1; }
    header_key "$1/QMB_FILE.DAT"; first=$key
    header_key "$2/QMB_FILE.DAT"
    [ "$key" = "$first" ] || { echo "QMB_FILE.DAT differs"; return 1; }
  fi
}
# has, earlier and header_key: the shell looks, no process a look.
source "$(dirname "$0")/../support/shell-looks.sh"

# Each format's new set, saved, opened and saved again; the formats side by side.
round_trip() {
  local v=$1 status=0
  "$tool" --new "$v" "$work/new-$v" >"$work/new-$v.log" || { echo "--new $v failed"; cat "$work/new-$v.log"; return 1; }
  has "$work/new-$v.log" 'changed: yes' || { echo "--new $v: a new set must count as changed"; status=1; }
  "$tool" "$work/new-$v" "$work/again-$v" >"$work/again-$v.log" || { echo "reopening $v failed"; cat "$work/again-$v.log"; return 1; }
  has "$work/again-$v.log" 'changed: no' || { echo "$v: the saved new set opens as changed"; cat "$work/again-$v.log"; status=1; }
  if has "$work/again-$v.log" 'message: *'; then echo "$v: opening the new set said something"; cat "$work/again-$v.log"; status=1; fi
  same_set "$work/new-$v" "$work/again-$v" || { echo "$v: the new set did not come back byte for byte"; status=1; }
  "$tool" "$work/again-$v" "$work/third-$v" >"$work/third-$v.log" || { echo "reopening $v again failed"; cat "$work/third-$v.log"; return 1; }
  has "$work/third-$v.log" 'changed: no' || { echo "$v: the set opens as changed the second time"; status=1; }
  same_set "$work/again-$v" "$work/third-$v" || { echo "$v: the set did not come back byte for byte"; status=1; }
  return $status
}
versions=(4.0 5.0 5.08)
trips=()
for v in "${versions[@]}"; do
  round_trip "$v" >"$work/trip-$v.out" 2>&1 &
  trips+=($!)
done
for i in "${!versions[@]}"; do
  wait "${trips[$i]}" || status=1
  cat "$work/trip-${versions[$i]}.out"
done

if [ -e "$TMPDIR/fileset-roundtrip-$dead-Zq3xYw" ]; then echo "the folder of a killed run was not cleared"; status=1; fi
left=$(ls -A "$TMPDIR" | sort)
if [ "$left" != "$others" ]; then echo "the temporary folder holds: $left"; status=1; fi
for kept in "$TMPDIR/fileset-roundtrip-2024-results/keep.txt" "$TMPDIR/fileset-roundtrip-$dead-results/keep.txt" \
            "$work/elsewhere/keep.txt"; do
  [ -f "$kept" ] || { echo "$kept was removed"; status=1; }
done

# A cut-short event file: opened, saved, and the user told which file it was.
if [ -d "$work/new-5.08" ]; then
  cp -r "$work/new-5.08" "$work/short"
  ev=$(ls "$work/short" | grep -i '^qmb_ev_a.usr$')
  head -c 12 "$work/new-5.08/$ev" >"$work/short/$ev"
  "$tool" "$work/short" "$work/short-out" >"$work/short.log" || { echo "the short set failed to open"; cat "$work/short.log"; status=1; }
  grep -q "message: .*The file $ev was shorter than expected; the missing values were read as 0." "$work/short.log" \
    || { echo "the short file was not named"; cat "$work/short.log"; status=1; }
fi

# A set file of gigabytes (sparse: nothing written) is refused at once,
# named with its length; a folder under a twin's name makes the save fail
# naming it and what it is.
if [ -d "$work/new-5.08" ]; then
  cp -r "$work/new-5.08" "$work/huge"
  if truncate -s 3G "$work/huge/qmb_admn.usr" 2>/dev/null; then
    if timeout 60 "$tool" "$work/huge" "$work/huge-out" >"$work/huge.log" 2>&1; then echo "a 3 GB set file opened"; status=1; fi
    grep -q '^unread: The file qmb_admn.usr is 3221225472 bytes long' "$work/huge.log" \
      || { echo "the 3 GB file was not named with its length"; cat "$work/huge.log"; status=1; }
  else
    echo "skipped: this file system holds no sparse file of 3 GB"
  fi
  rm -rf "$work/huge"
  cp -r "$work/new-5.08" "$work/twin-folder"
  mkdir "$work/twin-folder/qmb_admn.tmp"
  if "$tool" --own-folder "$work/new-5.08" "$work/twin-folder" >"$work/twin-folder.log" 2>&1; then
    echo "a save into a folder holding a folder named qmb_admn.tmp was written"; status=1
  fi
  grep -qx 'save: qmb_admn.tmp is a folder, where the save writes the file qmb_admn.tmp before it puts it in place.' \
    "$work/twin-folder.log" || { echo "the folder in the save's way was not named"; cat "$work/twin-folder.log"; status=1; }
fi

mkdir -p "$work/empty"
if "$tool" "$work/empty" "$work/empty-out" >"$work/empty.log" 2>&1; then echo "an empty folder opened"; status=1; fi
grep -qx 'open: missing or corrupt' "$work/empty.log" || { echo "no outcome for the empty folder"; cat "$work/empty.log"; status=1; }

[ $status = 0 ] && echo "roundtrip smoke passed"
exit $status
