#!/usr/bin/env bash
# The isolation check's own test: leaves-nothing.sh watches a scratch folder
# (instead of the system's) in which other processes are busy all the while,
# as programs that run beside the check are, and runs a stand-in test
# program over it: with the folder the program's own (the tool given), as
# where no namespace can be made (a stand-in tool that is refused one) with
# the program's calls traced, and as where they cannot be traced either (a
# stand-in strace that is refused too). Another process's files, short-lived
# or lasting, must pass; a file or folder the program leaves, one it keeps
# writing to, and an entry it removes (with its calls traced, also one made
# just before it started) must fail it, and be the ones named. Where only a
# listing can be made, a lasting change is not judged: the check says so and
# is skipped. Cases this machine cannot run (no namespace, no strace) are
# reported, and the check is then skipped. Nothing outside the scratch folder
# is touched. WAYS (own, traced, listed; all three when none is given)
# chooses the cases.
#   leaves-nothing-check.sh OWN_SYSTEM_FOLDERS [WAYS...]
set -u
[ $# -ge 1 ] || { echo "usage: leaves-nothing-check.sh OWN_SYSTEM_FOLDERS [own|traced|listed]..."; exit 2; }
own_tool=$1
shift
ways=" ${*:-own traced listed} "
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/refused"

# A stand-in test program: passes, and with the filter "leave" leaves a
# file in the watched folder, with "keep-writing" starts a process that
# outlives it and keeps rewriting a file there (a daemon's pid file), with
# "remove" removes an entry that was there long before, with "remove-young"
# one made just before it started, with "make-folder" leaves a folder with a
# file in it, with "through-link" makes a file there through a symbolic
# link of its own that it removes again; with "hand-over" it waits for
# another process's lock to go, takes it (made anew, exclusively) and lets
# it go again, as a program that opens the same serial line after another
# one does; with "stopped-child" it starts a process that stops itself, says
# so (STOPPED_CHILD), and once the check has ended the only link of its
# test's process group to the session (ORPHANED) lets it go on and fails if
# it was hung up meanwhile. Then it runs on until the process beside it has
# taken two more steps, so that what goes on beside happens while it runs.
# It runs in the bash that runs this (no process for env, which the
# trace would follow too).
printf '#!%s\n' "$BASH" >"$work/program"
cat >>"$work/program" <<'PROGRAM'
# Its waits are reads that time out on a pipe nothing writes to: no process a wait.
exec {pause}<> <(:)
pause() { read -r -t "$1" -u "$pause" || true; }
: >"$STARTED"
case $1 in
  --gtest_filter=leave) touch "$WATCHED/LCK..left-by-the-program" ;;
  --gtest_filter=keep-writing)
    (trap 'exit 0' TERM; while :; do echo "$EPOCHREALTIME" >"$WATCHED/daemon.pid"; pause 0.1; done) >/dev/null 2>&1 &
    echo $! >"$DAEMON" ;;
  --gtest_filter=remove) rm "$WATCHED/old-entry" ;;
  --gtest_filter=remove-young) rm "$WATCHED/young-entry" ;;
  --gtest_filter=make-folder) mkdir "$WATCHED/folder-of-the-program" && touch "$WATCHED/folder-of-the-program/in-it" ;;
  --gtest_filter=through-link)
    ln -s "$WATCHED/made-through-a-link" "$TMPDIR/link" && echo made >"$TMPDIR/link" && rm "$TMPDIR/link" ;;
  --gtest_filter=hand-over)
    while [ -e "$WATCHED/LCK..shared" ]; do pause 0.05; done
    (set -C; : >"$WATCHED/LCK..shared") && rm "$WATCHED/LCK..shared" ;;
  --gtest_filter=stopped-child)
    sh -c 'kill -STOP $$' & child=$!
    while read -r _ _ state _ 2>/dev/null <"/proc/$child/stat" && [[ $state != [Tt] ]]; do pause 0.01; done
    : >"$STOPPED_CHILD"
    while [ ! -e "$ORPHANED" ]; do pause 0.05; done
    kill -CONT $child
    wait $child
    got=$?
    [ $got = 129 ] && { echo "the stopped process was hung up"; exit 1; }
    [ $got = 0 ] || { echo "the stopped process ended with $got"; exit 1; } ;;
esac
# (The steps counted by the shell itself: a process a look would cost more
# than the look.)
mapfile -t lines <"$STEPS"; steps=${#lines[@]}
while mapfile -t lines <"$STEPS"; [ ${#lines[@]} -lt $((steps + 2)) ]; do pause 0.05; done
echo "[  PASSED  ] 1 test."
PROGRAM
chmod +x "$work/program"

# The tool as it is where the system refuses a namespace.
cat >"$work/refused/own_system_folders" <<'TOOL'
#!/bin/sh
echo "own_system_folders: no mount namespace of its own: Operation not permitted" >&2
exit 125
TOOL
chmod +x "$work/refused/own_system_folders"
# And strace as it is where no process may be traced.
# It says why, then how its child ended, as strace does.
cat >"$work/refused/strace" <<'TOOL'
#!/bin/sh
echo "strace: test_ptrace_get_syscall_info: PTRACE_TRACEME: Operation not permitted" >&2
echo "strace: ptrace(PTRACE_TRACEME, ...): Operation not permitted" >&2
echo "+++ exited with 1 +++" >&2
exit 1
TOOL
chmod +x "$work/refused/strace"

# What other processes do meanwhile, in the case's folder CASE (its watched
# folder CASE/run), one line in CASE/steps a step. Churn: every 0.3 s a new
# file (a name of its own, or always one of two names, which the file
# system may give the inode of the one before), the next made before the
# last is removed, so that the folder never looks as it did. A neighbour's
# lasting file: made before the program starts and rewritten all the while,
# or made once it has started and left as it is. One process does it all
# (perl, which every Debian has), rather than a process for each file it
# makes or removes.
busy() {
  # shellcheck disable=SC2016 # perl's own variables
  exec perl -e '
    use strict;
    my ($kind, $at) = @ARGV;
    my $watched = "$at/run";
    my ($i, $f) = (0, "");
    $SIG{TERM} = sub { unlink $f if $f ne ""; exit 0 };
    sub step { open(my $s, ">>", "$at/steps") or die "$at/steps: $!"; print $s "\n"; close $s; }
    sub pause { select(undef, undef, undef, $_[0]); }
    sub put { open(my $h, ">", $_[0]) or return; print $h $_[1]; close $h; }
    sub started { pause(0.05) until -e "$at/started"; }
    if ($kind eq "neighbour-before") {
      while (1) { put("$watched/neighbour.pid", "$$ " . ++$i . "\n"); step(); pause(0.1); }
    } elsif ($kind eq "neighbour-while") {
      step(); started(); put("$watched/neighbour.pid", "$$\n");
      while (1) { step(); pause(0.1); }
    } elsif ($kind eq "neighbour-folders") {
      while (1) { $i++; mkdir("$watched/neighbour-$i"); step(); pause(0.3); }
    } elsif ($kind eq "neighbour-lock") {
      put("$watched/LCK..shared", ""); step(); started(); unlink("$watched/LCK..shared");
      while (1) { step(); pause(0.1); }
    }
    while (1) {
      $i++;
      my $next = $kind eq "new-names" ? "$watched/LCK..churn-$i" : "$watched/LCK..churn." . ($i % 2);
      put($next, "");
      unlink $f if $f ne "";
      $f = $next;
      step();
      pause(0.3);
    }' "$@"
}

# The check's output, a line an element, is looked through by the shell
# (a process a look would cost more than the look).
# Whether a line of it names PATH with the sign SIGN ("+", "~" or "-") first.
names() {
  local sign=$1 path=$2 line
  for line in "${out[@]}"; do
    [[ $line =~ ^[[:space:]]*([^[:space:]]+) ]] && [ "${BASH_REMATCH[1]}" = "$sign" ] && [[ $line == *"$path" ]] &&
      return 0
  done
  return 1
}
# Whether a line of it holds TEXT.
says() {
  local line
  for line in "${out[@]}"; do [[ $line == *"$1"* ]] && return 0; done
  return 1
}
# Whether a line of it matches the extended regular expression RE.
said() {
  local line
  for line in "${out[@]}"; do [[ $line =~ $1 ]] && return 0; done
  return 1
}
# has and earlier: the shell looks, no process a look.
source "$here/../support/shell-looks.sh"
# A pause is a read that times out on a pipe nothing writes to: no process a pause.
exec {pause}<> <(:)
pause() { read -r -t "$1" -u "$pause" || true; }

skipped=
own_cases=yes
if [[ $ways == *" own "* ]]; then
  mkdir "$work/probe-layers"
  "$own_tool" "$work/probe" "$work/probe-layers" "$work/refused" -- true 2>"$work/probe-why"
  if [ ! -f "$work/probe" ]; then
    skipped="no namespace here ($(cat "$work/probe-why")): the program's own folders are not checked"
    own_cases=
  fi
fi
# The line of strace's output that says why it cannot trace (a refused
# ptrace), not the exit it reports after it; else its last line.
why_not_traced() {
  grep -m 1 -iE 'ptrace|not permitted|permission denied|not found' "$1" || tail -n 1 "$1"
}
traced_cases=yes
if [[ $ways == *" traced "* ]] && ! setsid -w strace -f -qq -o /dev/null -e trace=%file -- true 2>"$work/probe-why"; then
  skipped="${skipped:+$skipped; }no strace here ($(why_not_traced "$work/probe-why")): the traced cases are not checked"
  traced_cases=
fi

# One case in a folder of its own, AT: its verdict in AT/verdict, the
# check's output beside it when it is not as it should be.
run_case() {
  local at=$1 folders=$2 kind=$3 filters=$4 expected=$5 named=$6
  local case_name="$folders folders, $kind beside, filter ${filters// / then }"
  local watched=$at/run tool=$own_tool strace=strace old since got neighbour filter job programs=() out=()
  [ "$folders" = own ] || tool=$work/refused/own_system_folders
  [ "$folders" != listed ] || strace=$work/refused/strace
  : >"$at/steps"
  # An entry there since before anything else of the case: the only one
  # whose removal a listing counts; and one made after that moment, the
  # moment (since) its change time (one look at both change times).
  : >"$watched/old-entry"
  pause 0.01
  : >"$watched/young-entry"
  while { read -r old && read -r since; } < <(find "$watched/old-entry" "$watched/young-entry" -maxdepth 0 -printf '%C@\n') &&
    ! earlier "$old" "$since"; do
    pause 0.01; touch "$watched/young-entry"
  done
  busy "$kind" "$at" & neighbour=$!
  # shellcheck disable=SC2154 # daemon is read in the trap
  trap 'kill "$neighbour" 2>/dev/null; wait "$neighbour"
    [ ! -s "$at/daemon" ] || { read -r daemon <"$at/daemon"; kill "$daemon" 2>/dev/null; }' EXIT
  # The first step beside is made before the program starts.
  while [ ! -s "$at/steps" ]; do pause 0.02; done
  for filter in $filters; do programs+=(gtest "$work/program" "$filter"); done
  filter=${filters%% *}
  # The check's settings, exported by the case's own process (no process
  # for env).
  export WATCHED="$watched" DAEMON="$at/daemon" STARTED="$at/started" STEPS="$at/steps"
  export STOPPED_CHILD="$at/child-stopped" ORPHANED="$at/orphaned" OWN_SYSTEM_FOLDERS="$tool"
  export LEAVES_NOTHING_FOLDERS="$watched" LEAVES_NOTHING_STRACE="$strace" LEAVES_NOTHING_SECONDS=5
  export LEAVES_NOTHING_SINCE="$since"
  local check=(bash "$here/leaves-nothing.sh" "${programs[@]}")
  if [ "$filter" = stopped-child ]; then
    # The check runs as a job (a process group of its own) of a shell with
    # job control, its only link to the session, as a terminal's shell or a
    # runner is; that shell ends while the program's process is stopped.
    # shellcheck disable=SC2016 # expanded by that shell
    bash -c 'set -m; { "$@"; echo $? >"$0/got.new"; mv "$0/got.new" "$0/got"; } >"$0/out" 2>&1 &
      echo $! >"$0/job"
      exec {pause}<> <(:)
      while [ ! -e "$0/child-stopped" ] && [ ! -e "$0/got" ]; do read -r -t 0.05 -u "$pause"; done' "$at" "${check[@]}"
    : >"$at/orphaned"
    read -r job <"$at/job"
    while [ ! -e "$at/got" ] && kill -0 "$job" 2>/dev/null; do pause 0.1; done
    read -r got <"$at/got" 2>/dev/null || got="none (the check itself was hung up)"
  else
    "${check[@]}" >"$at/out" 2>&1
    got=$?
  fi
  mapfile -t out <"$at/out"
  {
    if [ "$got" != "$expected" ]; then
      echo "$case_name: exit $got, wanted $expected:"; cat "$at/out"
    elif [ "$expected" = 0 ] && ! says "program $filter: the system's folders as they were"; then
      echo "$case_name: not judged kept:"; cat "$at/out"
    elif [ -n "$named" ] && ! names "${named%% *}" "$watched/${named#* }"; then
      echo "$case_name: \"$named\" not named:"; cat "$at/out"
    elif [ "$expected" != 77 ] && said 'churn|neighbour'; then
      echo "$case_name: another process's file was named:"; cat "$at/out"
    elif [ "$expected" = 77 ] && ! said '^skipped: .*not judged'; then
      echo "$case_name: not told as not judged:"; cat "$at/out"
    elif [ "$folders" != own ] && ! says "no folders of its own for a test program"; then
      echo "$case_name: the lack of a namespace was not told:"; cat "$at/out"
    elif [ "$folders" = traced ] && ! says "each program's own calls are traced instead"; then
      echo "$case_name: the trace was not told:"; cat "$at/out"
    elif [ "$folders" = listed ] && ! says "the removal of an entry younger than two minutes is not seen"; then
      echo "$case_name: what a listing cannot see was not told:"; cat "$at/out"
    elif [ "$folders" = listed ] && ! said 'either \(strace: .*PTRACE_TRACEME: Operation not permitted\)'; then
      echo "$case_name: the refusal to trace was not told:"; cat "$at/out"
    else
      echo "$case_name: as it should be"
      return 0
    fi
    return 1
  } >"$at/verdict"
}

# Every case of the ways asked for runs at once, each over a folder of its
# own: the check is meant for a machine where other programs are busy.
cases=()
# the folders (their own, the program traced, or listed) | what goes on
# beside | the program's filters (a second one: a program after it) |
# expected exit (77: not judged) | the sign and entry to be named ("" for
# none)
while IFS='|' read -r folders kind filters expected named; do
  [[ $ways == *" $folders "* ]] || continue
  [ "$folders" != own ] || [ -n "$own_cases" ] || continue
  [ "$folders" != traced ] || [ -n "$traced_cases" ] || continue
  at=$work/case-${#cases[@]}
  # The case's folder and its watched folder, made here by one mkdir.
  mkdir -p "$at/run"
  run_case "$at" "$folders" "$kind" "$filters" "$expected" "$named" &
  cases+=("$!:$at")
done <<CASES
own|new-names|all again|0|
own|same-names|all|0|
own|neighbour-before|all|0|
own|neighbour-while|all|0|
own|new-names|leave|1|+ LCK..left-by-the-program
own|same-names|keep-writing again|1|+ daemon.pid
own|neighbour-while|remove|1|- old-entry
traced|new-names|all again|0|
traced|same-names|all|0|
traced|neighbour-before|all|0|
traced|neighbour-while|all|0|
traced|neighbour-folders|all|0|
traced|new-names|leave|1|+ LCK..left-by-the-program
traced|neighbour-folders|make-folder|1|+ folder-of-the-program/
traced|same-names|keep-writing again|1|+ daemon.pid
traced|new-names|through-link|1|+ made-through-a-link
traced|new-names|remove|1|- old-entry
traced|neighbour-while|remove-young|1|- young-entry
traced|neighbour-lock|hand-over|0|
traced|new-names|stopped-child|0|
listed|new-names|all again|0|
listed|same-names|all|0|
listed|neighbour-before|all|0|
listed|new-names|remove-young|0|
listed|neighbour-while|all|77|
listed|neighbour-folders|all|77|
listed|new-names|leave|77|+ LCK..left-by-the-program
listed|same-names|keep-writing again|77|+ daemon.pid
listed|new-names|remove|77|- old-entry
CASES
status=0
for c in "${cases[@]}"; do
  wait "${c%%:*}" || status=1
  if [ -f "${c#*:}/verdict" ]; then
    mapfile -t verdict <"${c#*:}/verdict"; printf '%s\n' "${verdict[@]}"
  else
    echo "a case ended without a verdict"; status=1
  fi
done
if [ $status = 0 ] && [ -n "$skipped" ]; then
  echo "skipped: $skipped"
  exit 77
fi
exit $status
