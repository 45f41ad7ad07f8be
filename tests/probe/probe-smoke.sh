#!/usr/bin/env bash
# The probe against the simulated controller: a command, a command the
# controller does not know, a file sent and received back, a file too large to
# send, a refused password, a whole set received and sent back over the
# network, the same set received over a pseudo-terminal paced like a serial
# line, and the simulator listening on an address other than 127.0.0.1.
set -u
sim=$1; probe_tool=$2
# Both ends' pauses shortened to a fifth; the waits that an answer ends keep
# their whole time (a gap between two bytes 2 s), so that no loaded machine
# passes for a silent controller.
scale=0.2
# The build's slowdown (the sanitizers'), which the waits' limits grow by.
slow=${QMB_TIME_FACTOR:-1}
probe() { "$probe_tool" --time-scale $scale "$@"; }
work=$(mktemp -d) || exit 1
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
source "$(dirname "$0")/../support/wait-line.sh"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

# start_sim LOG ARGS...: starts qmbsim on a free port and waits until it has
# printed its TCP line ("TCP <address>:<port>"); the port is left in $port.
start_sim() {
  local log=$1; shift
  "$sim" --tcp 0 --time-scale $scale "$@" >"$log" 2>&1 & pids+=($!)
  # a minute (in the plain build) at most, for a loaded machine
  wait_line "$log" '^TCP .*:([0-9]*)$' $((1200 * slow)) && [ -n "$matched" ] && { port=$matched; return 0; }
  echo "simulator did not start: $(cat "$log")"; exit 1
}

# Its pause before the ready NAK of each file it takes is a millisecond: two
# sends of the whole set would spend seconds on it and judge nothing by it.
start_sim "$work/sim.log" --password 1234 --nak-delay 1
t="127.0.0.1:$port"
probe --tcp "$t" --password 1234 --command 06 | grep -q 'R5.08' || { echo "command failed"; exit 1; }
if probe --tcp "$t" --password 1234 --command 99 >/dev/null 2>&1; then echo "\"?\" taken for an answer"; exit 1; fi
# A whole set: received, then sent back and committed, through the windows' own jobs.
probe --tcp "$t" --password 1234 --receive-set "$work/set" >"$work/recv.out" 2>&1 \
  || { echo "set receive failed"; cat "$work/recv.out"; exit 1; }
ls "$work/set" | grep -qi '^qmb_file.dat$' || { echo "received set has no header"; exit 1; }
ls "$work/set" | grep -qi '\.tmp$' && { echo "received set kept twins"; exit 1; }
# The files are read back before the commit unless --no-verify says otherwise.
probe --tcp "$t" --password 1234 --send-set "$work/set" >"$work/send.out" 2>&1 \
  || { echo "set send failed"; cat "$work/send.out"; exit 1; }
grep -q 'Files sent successfully.' "$work/send.out" || { echo "send not confirmed"; cat "$work/send.out"; exit 1; }
grep -q 'read back: the same' "$work/send.out" || { echo "no read-back"; cat "$work/send.out"; exit 1; }
grep -q 'sent and checked' "$work/send.out" || { echo "check not told"; cat "$work/send.out"; exit 1; }
probe --tcp "$t" --password 1234 --send-set "$work/set" --no-verify >"$work/unchecked.out" 2>&1 \
  || { echo "set send without its read-back failed"; cat "$work/unchecked.out"; exit 1; }
grep -q 'sent; not checked' "$work/unchecked.out" || { echo "unchecked send not told"; cat "$work/unchecked.out"; exit 1; }
grep -q 'read back: the same' "$work/unchecked.out" && { echo "read back unasked"; cat "$work/unchecked.out"; exit 1; }
if probe --tcp "$t" --password 1234 --send-set "$work/nothing" >/dev/null 2>&1; then
  echo "a missing folder was sent"; exit 1
fi

head -c 300 /dev/urandom >"$work/out.bin"
probe --tcp "$t" --password 1234 --send 25 "$work/out.bin" || { echo "send failed"; exit 1; }
probe --tcp "$t" --password 1234 --receive 25 "$work/in.bin" || { echo "receive failed"; exit 1; }
cmp -n 300 "$work/out.bin" "$work/in.bin" || { echo "received bytes differ"; exit 1; }
head -c 32641 /dev/zero >"$work/big.bin"
if probe --tcp "$t" --password 1234 --send 25 "$work/big.bin" 2>"$work/big.err"; then
  echo "a file too large was sent"; exit 1
fi
grep -q 'too large' "$work/big.err" || { echo "too large file not refused: $(cat "$work/big.err")"; exit 1; }
if probe --tcp "$t" --password 9999 --command 06 >/dev/null 2>&1; then echo "wrong password accepted"; exit 1; fi

# The same set over a pseudo-terminal, the simulator paced like a fast serial
# line (at 115200 baud the set alone takes some four seconds).
start_sim "$work/sim2.log" --pty --line-rate 921600
wait_line "$work/sim2.log" '^Serial (.*)$' $((1200 * slow)); pty=$matched
[ -n "$pty" ] || { echo "no pseudo-terminal: $(cat "$work/sim2.log")"; exit 1; }
probe --serial "$pty" --receive-set "$work/serial" >"$work/serial.out" 2>&1 \
  || { echo "serial set receive failed"; cat "$work/serial.out"; exit 1; }
# The headers differ only in the time they were written.
diff -rq -x QMB_FILE.DAT "$work/set" "$work/serial" || { echo "serial set differs"; exit 1; }
[ -f "$work/serial/QMB_FILE.DAT" ] || { echo "serial set has no header"; exit 1; }

# Another address of this machine: 127.0.0.2 stands in for it here.
start_sim "$work/sim3.log" --listen 127.0.0.2
port3=$port
grep -q '^TCP 127.0.0.2:' "$work/sim3.log" || { echo "--listen ignored: $(cat "$work/sim3.log")"; exit 1; }
probe --tcp "127.0.0.2:$port3" --command 06 | grep -q 'SIM00001' || { echo "--listen not reached"; exit 1; }
if probe --tcp "127.0.0.1:$port3" --command 06 >/dev/null 2>&1; then echo "listened on 127.0.0.1 too"; exit 1; fi
echo "probe smoke passed"
