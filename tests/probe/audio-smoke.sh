#!/usr/bin/env bash
# The Transfer Audio Files jobs by hand: the probe against the simulated
# type-5 controller and its FTP service on loopback lists the controller's
# announcements, receives one as a wave file, sends it back to another
# announcement, saves a description (put, read back, committed) and tells a
# refused file and an announcement the controller does not hold as failures.
set -u
sim=$1; probe_tool=$2
# Both ends' waits shortened to a fifth, as in the other probe smoke tests.
scale=0.2
# The build's slowdown (the sanitizers'), which the waits' limits grow by.
slow=${QMB_TIME_FACTOR:-1}
probe() { "$probe_tool" --time-scale $scale "$@"; }
work=$(mktemp -d) || exit 1; pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
source "$(dirname "$0")/../support/wait-line.sh"
root=$work/root
"$sim" --type 5 --tcp 0 --ftp-port 0 --ftp-root "$root" --password 1234 --time-scale $scale \
    >"$work/sim.out" 2>&1 & pid=$!
wait_line "$work/sim.out" '^FTP ' $((1200 * slow)) # a minute (in the plain build) at most, for a loaded machine
wait_line "$work/sim.out" '^TCP (.*)$' 0; tcp=$matched
wait_line "$work/sim.out" '^FTP .*:([0-9]*)$' 0; ftp=$matched
[ -n "$tcp" ] && [ -n "$ftp" ] || { echo "simulator did not start: $(cat "$work/sim.out")"; exit 1; }
audio() { probe --tcp "$tcp" --password 1234 --ftp-port "$ftp" --audio "$work/audio" "$@"; }
fails() { echo "$1"; cat "$work/out"; exit 1; }

# The list: the simulator's two announcements and the time left of its ten minutes.
audio >"$work/out" 2>&1 || fails "the list failed"
grep -qx '  130  00:02  Welcome' "$work/out" || fails "130 not listed"
grep -qx '  131  00:02  Closing bell' "$work/out" || fails "131 not listed"
grep -q "The system's announcements (Time Available : 09:56)" "$work/out" || fails "no time available"

# A receive: the announcement comes as a wave file of the folder, its audio the controller's.
audio --audio-receive 130 >"$work/out" 2>&1 || fails "the receive failed"
grep -qx '  130: Successful' "$work/out" || fails "the receive's row not told"
[ -f "$work/audio/130.wav" ] || fails "no 130.wav"
cmp <(tail -c +59 "$work/audio/130.wav") "$root/mnt/audio/130.ra" || fails "130.wav holds other audio"
grep -qx '  130.wav  00:02  phrase 130  Welcome' "$work/out" || fails "the received file's description not kept"

# A send to another announcement: put by FTP, stored and listed by the controller.
audio --audio-send 130.wav:140 >"$work/out" 2>&1 || fails "the send failed"
grep -qx '  130.wav: Successful: Sent to phrase 140' "$work/out" || fails "the send's row not told"
cmp "$root/mnt/audio/130.ra" "$root/mnt/audio/140.ra" || fails "140 holds other audio"
grep -qx '  140  00:02  Welcome' "$work/out" || fails "140 not listed after the send"
grep -q 'Time Available : 09:54' "$work/out" || fails "the time left not counted down"

# A description saved as the descriptions window saves it.
audio --audio-describe '140=Fire drill' --ftp-log >"$work/out" 2>&1 || fails "the description failed"
grep -qx 'The descriptions were saved: read back the same and committed.' "$work/out" || fails "the save not told"
grep -qx '  140  00:02  Fire drill' "$work/out" || fails "the description not listed back"
grep -q '^> RETR /tmp/racFileDescs' "$work/out" || fails "the descriptions not read back"
grep -q 'Fire drill' "$root/mnt/audio/racFileDescs" || fails "the controller's list lacks the description"
grep -q 'PASS 1234' "$work/out" && fails "the log shows the password"

# Failures say so and end non-zero.
head -c 4000 /dev/urandom >"$work/audio/junk.wav"
if audio --audio-send junk.wav:141 >"$work/out" 2>&1; then fails "a file that is no wave was sent"; fi
grep -q '  junk.wav: Failed' "$work/out" || fails "the refused file's row not told"
grep -qx 'Unable to send all selected files to the system' "$work/out" || fails "the send's failure not told"
[ -e "$root/mnt/audio/141.ra" ] && fails "141 stored"
if audio --audio-receive 150 >"$work/out" 2>&1; then fails "an announcement the controller lacks was received"; fi
grep -qx 'The system holds no announcement 150.' "$work/out" || fails "the missing announcement not named"

# The FTP port given was for these runs only.
grep -rqs FTPPort "$work/own" && { echo "the FTP port stayed in the settings"; exit 1; }
# The simulator ends cleanly (under the sanitizers: without a finding).
kill -TERM $pid; wait $pid || { echo "the simulator ended with status $?"; cat "$work/sim.out"; exit 1; }; pid=
echo "audio smoke passed"
