# Sourced by the test scripts that look at logs and times in the shell
# itself, with no process a look.
# has FILE PATTERN: whether a line of FILE matches the shell pattern PATTERN.
has() {
  local line
  while IFS= read -r line || [ -n "$line" ]; do
    # shellcheck disable=SC2053 # a pattern
    [[ $line == $2 ]] && return 0
  done <"$1"
  return 1
}
# earlier T1 T2: whether the time T1 is earlier than the time T2 (seconds
# since 1970, with a fraction or without).
earlier() {
  local a=${1%%.*} b=${2%%.*} fa fb
  fa=${1#"$a"}; fa=${fa#.}; fb=${2#"$b"}; fb=${fb#.}
  [ "$a" = "$b" ] || { ((10#$a < 10#$b)); return; }
  while [ ${#fa} -lt ${#fb} ]; do fa+=0; done
  while [ ${#fb} -lt ${#fa} ]; do fb+=0; done
  [ -n "$fa" ] && ((10#$fa < 10#$fb))
}
# header_key FILE: the bytes of a set's header FILE but its second and third
# lines (the date and time of the save), quoted as one word, into key: what
# the header is compared by, read by the shell (no sed and md5sum a look). A
# header with a NUL byte, which the shell cannot hold, is keyed by the digest
# of those bytes instead.
header_key() {
  local -a lines
  # (A read up to a NUL byte succeeds only where there is one.)
  if IFS= read -r -d '' _ <"$1"; then
    key=$(sed '2,3d' "$1" | md5sum)
    key="nul:${key%% *}"
    return
  fi
  local text l
  mapfile lines <"$1"
  text=${lines[0]-}
  for l in "${lines[@]:3}"; do text+=$l; done
  printf -v key '%q' "$text"
}
