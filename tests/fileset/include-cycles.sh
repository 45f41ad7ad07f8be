#!/usr/bin/env bash
# No file of the recovery of cut-off saves includes a header that includes it
# back, however far round: a file and its header count as one part, a part
# leads to each part whose header it includes (by a "folder/Name.h" include
# of the project's sources), and no part the recovery's parts lead to leads
# back to where it began.
#   include-cycles.sh <src folder> [file ...]  (files relative to <src folder>;
#   by default every file of fileset/recovery and fileset/SetChoice.h)
set -euo pipefail
src=${1:?the src folder of the project}
shift
cd "$src"
if [ $# -eq 0 ]; then
  set -- fileset/recovery/* fileset/SetChoice.h
fi

declare -A edges=() # part -> the parts it leads to, space-separated
# The part of a file, into part (the shell reads the files and names the
# parts itself: no process a file or an include).
part_of() { part=${1%.h}; part=${part%.cpp}; }
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'

# The parts a part's own files include.
load() {
  local p=$1 f line inc part out=""
  [ -n "${edges[$p]+x}" ] && return 0
  for f in "$p.h" "$p.cpp"; do
    [ -f "$f" ] || continue
    while IFS= read -r line || [ -n "$line" ]; do
      [[ $line =~ $include ]] || continue
      inc=${BASH_REMATCH[1]}
      [ -f "$inc" ] || continue # a system or generated header
      part_of "$inc"
      [ "$part" = "$p" ] || out+=" $part"
    done <"$f"
  done
  edges[$p]=$out
}

# From each part asked about, every part it leads to (breadth first, each
# with the way there): the part itself must not be among them.
failed=0
back() {
  local start=$1 p q i=0
  local -a queue=("$start")
  local -A way=(["$start"]="$start")
  while [ "$i" -lt "${#queue[@]}" ]; do
    p=${queue[$i]}
    i=$((i + 1))
    load "$p"
    for q in ${edges[$p]}; do
      if [ "$q" = "$start" ]; then
        echo "an include cycle: ${way[$p]} -> $q" >&2
        return 1
      fi
      if [ -z "${way[$q]+x}" ]; then
        way[$q]="${way[$p]} -> $q"
        queue+=("$q")
      fi
    done
  done
}

declare -A asked=()
for f in "$@"; do
  [ -f "$f" ] || { echo "no such file: $src/$f" >&2; exit 2; }
  part_of "$f"
  asked[$part]=1
done
for p in "${!asked[@]}"; do
  back "$p" || failed=1
done
[ "$failed" = 0 ] && echo "$# files checked: none includes a header that includes it back"
exit "$failed"
