#!/usr/bin/env bash
# The simulator's commands run one after another, as a newcomer runs them: a
# serial simulator (--pty, also behind its modem) takes no TCP port unless
# --tcp is given, so it starts beside one that serves the port; a simulator
# that cannot listen says which option to change or what to stop.
set -u
sim=$1
slow=${QMB_TIME_FACTOR:-1}
work=$(mktemp -d) || exit 1
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
source "$(dirname "$0")/../support/wait-line.sh"

# wait_for LOG PATTERN: until the simulator has printed a line matching it.
wait_for() {
  wait_line "$1" "$2" $((1200 * slow)) && return 0
  echo "no line $2: $(cat "$1")"; exit 1
}

"$sim" --tcp 0 --quit-after $((60 * slow)) >"$work/tcp.log" 2>&1 & pids+=($!)
wait_for "$work/tcp.log" '^TCP .*:([0-9]*)$'
port=$matched

for args in "--pty --line-rate 9600" "--pty --modem --password 1234"; do
  log="$work/serial-${#pids[@]}.log"
  "$sim" $args --quit-after $((60 * slow)) >"$log" 2>&1 & pids+=($!)
  wait_for "$log" '^Serial /'
  if grep -q '^TCP ' "$log"; then echo "qmbsim $args listens on TCP: $(cat "$log")"; exit 1; fi
  kill -0 "${pids[-1]}" 2>/dev/null || { echo "qmbsim $args ended: $(cat "$log")"; exit 1; }
done

# Asked for the port the first one holds, a second one says what to do.
if "$sim" --tcp "$port" --quit-after 5 >"$work/again.log" 2>&1; then
  echo "a second simulator ran on a port in use"; exit 1
fi
grep -q "^Cannot listen on 127.0.0.1:$port: " "$work/again.log" || { echo "no cause: $(cat "$work/again.log")"; exit 1; }
for advice in 'Stop that one' '--tcp PORT' '--tcp 0'; do
  grep -q -- "$advice" "$work/again.log" || { echo "no advice '$advice': $(cat "$work/again.log")"; exit 1; }
done
echo "simulator ports passed"
