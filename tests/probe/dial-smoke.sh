#!/usr/bin/env bash
# The probe's dial road against the simulated controller behind its Hayes
# modem on a pseudo-terminal: the number goes out as typed, the login works
# and nothing on the way reports a fault.
set -u
sim=$1; probe_tool=$2
# Both ends' waits shortened to a fifth: the runs take no longer than with the
# unit tests' 0.05, and a gap between two bytes still has 400 ms, which no
# loaded machine reaches.
scale=0.2
# The build's slowdown (the sanitizers'), which the limits below grow by.
slow=${QMB_TIME_FACTOR:-1}
probe() { "$probe_tool" --time-scale $scale "$@"; }
work=$(mktemp -d) || exit 1; pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
source "$(dirname "$0")/../support/wait-line.sh"
"$sim" --tcp 0 --time-scale $scale --pty --modem --password 1234 --quit-after $((80 * slow)) --modem-log "$work/modem.log" \
    >"$work/sim.out" 2>&1 & pid=$!
wait_line "$work/sim.out" '^Serial (.*)$' $((1200 * slow)) # a minute (in the plain build) at most, for a loaded machine
dev=$matched
[ -n "$dev" ] || { echo "simulator gave no pseudo-terminal"; cat "$work/sim.out"; exit 1; }
out=$(probe --dial "$dev" --password 1234 "9, 555-0100" 2>"$work/probe.err") \
    || { echo "dial failed"; cat "$work/probe.err"; exit 1; }
echo "$out" | grep -q 'connected SIM00001' || { echo "no identity: $out"; exit 1; }
# The road reports no fault of its own: its log lines are notes, and the
# port it names is the device used.
! grep '^error ' "$work/probe.err" || { echo "the dial reported faults"; cat "$work/probe.err"; exit 1; }
grep -qx "note: Connect Comport = 1 ($dev)" "$work/probe.err" \
    || { echo "the port used is not named"; cat "$work/probe.err"; exit 1; }
grep -qx 'note: Connect Speed = 9600' "$work/probe.err" || { echo "no connect speed"; cat "$work/probe.err"; exit 1; }
if probe --dial "$dev" --password 9999 "5550100" >/dev/null 2>&1; then echo "wrong password accepted"; exit 1; fi
kill -TERM $pid; wait $pid; pid=
grep -q 'ATDT9, 555-0100' "$work/modem.log" || { echo "dial string not as typed"; exit 1; }
echo "dial smoke passed"
