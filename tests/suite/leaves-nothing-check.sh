#!/usr/bin/env bash
# The isolation check's own test: leaves-nothing.sh watches a scratch folder
# (instead of the system's) in which another process makes and removes
# short-lived files all the while, as tests that run beside the check do
# with their serial port locks, and runs a stand-in test program over it.
# The churn alone must pass; a file the program leaves there must fail it,
# and be the one named. Nothing outside the scratch folder is touched.
#   leaves-nothing-check.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
churner=
stop_churn() {
  [ -n "$churner" ] || return 0
  kill "$churner" 2>/dev/null; wait "$churner" 2>/dev/null; churner=
}
trap 'stop_churn; rm -rf "$work"' EXIT
watched=$work/run; mkdir -p "$watched"

# A stand-in test program: passes, and with the filter "leave" leaves a file
# in the watched folder.
cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
[ "$1" = --gtest_filter=leave ] && touch "$WATCHED/LCK..left-by-the-program"
sleep 1
echo "[  PASSED  ] 1 test."
PROGRAM
chmod +x "$work/program"

# Churn: every 0.3 s a new file (a name of its own, or always the same name,
# which the file system may give the inode of the one before), the next made
# before the last is removed, so that the folder never looks as it did.
churn() {
  local kind=$1 i=0 f='' next
  trap 'rm -f "$f"; exit 0' TERM
  while :; do
    i=$((i + 1))
    if [ "$kind" = new-names ]; then next=$watched/LCK..churn-$i; else next=$watched/LCK..churn.$((i % 2)); fi
    touch "$next"; [ -z "$f" ] || rm -f "$f"; f=$next
    sleep 0.3
  done
}

status=0
# kind of churn | the program's filter | expected exit | a line the output must hold
while IFS='|' read -r kind filter expected line; do
  churn "$kind" & churner=$!
  sleep 1
  WATCHED=$watched LEAVES_NOTHING_FOLDERS=$watched LEAVES_NOTHING_LISTINGS=5 \
    bash "$here/leaves-nothing.sh" gtest "$work/program" "$filter" gtest "$work/program" again >"$work/out" 2>&1
  got=$?
  stop_churn
  rm -f "$watched"/*
  if [ "$got" != "$expected" ] || ! grep -qF -- "$line" "$work/out"; then
    echo "churn of $kind, filter $filter: exit $got, wanted $expected and the line \"$line\":"; cat "$work/out"
    status=1
  elif grep -q 'churn' "$work/out"; then
    echo "churn of $kind, filter $filter: a file of the churn was named:"; cat "$work/out"
    status=1
  else
    echo "churn of $kind, filter $filter: as it should be"
  fi
done <<CASES
new-names|all|0|program all: the system's folders as they were
same-names|all|0|program all: the system's folders as they were
new-names|leave|1|/LCK..left-by-the-program
same-names|leave|1|/LCK..left-by-the-program
CASES
exit $status
