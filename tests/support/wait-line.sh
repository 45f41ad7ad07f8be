# Sourced by the smoke scripts that start the simulator. wait_line LOG RE
# [PAUSES]: waits (at most PAUSES pauses of 0.05 s, 1200 by default) until
# a whole line of LOG matches the extended regular expression RE, and
# leaves the line's first parenthesised part (else the line) in matched.
# The shell reads the log and pauses on a pipe nothing writes to: no
# process a look.
exec {wait_line_pause}<> <(:)
wait_line() {
  local log=$1 re=$2 pauses=${3:-1200} n line
  matched=
  for ((n = 0; ; n++)); do
    if [ -f "$log" ]; then
      while IFS= read -r line; do
        if [[ $line =~ $re ]]; then matched=${BASH_REMATCH[1]-$line}; return 0; fi
      done <"$log"
    fi
    [ "$n" -lt "$pauses" ] || return 1
    read -r -t 0.05 -u "$wait_line_pause" || true
  done
}
