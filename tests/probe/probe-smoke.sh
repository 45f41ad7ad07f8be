#!/usr/bin/env bash
# The probe against the simulated controller on loopback: a command, a file
# sent and received back, and a refused password.
set -u
sim=$1; probe=$2
work=$(mktemp -d); trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
port=$(( 20000 + RANDOM % 20000 ))
"$sim" --tcp "$port" --password 1234 >"$work/sim.log" 2>&1 & pid=$!
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.1; done
t="127.0.0.1:$port"
"$probe" --tcp "$t" --password 1234 --command 06 | grep -q 'R5.08' || { echo "command failed"; exit 1; }
head -c 300 /dev/urandom >"$work/out.bin"
"$probe" --tcp "$t" --password 1234 --send 25 "$work/out.bin" || { echo "send failed"; exit 1; }
"$probe" --tcp "$t" --password 1234 --receive 25 "$work/in.bin" || { echo "receive failed"; exit 1; }
cmp -n 300 "$work/out.bin" "$work/in.bin" || { echo "received bytes differ"; exit 1; }
if "$probe" --tcp "$t" --password 9999 --command 06 >/dev/null 2>&1; then echo "wrong password accepted"; exit 1; fi
echo "probe smoke passed"
