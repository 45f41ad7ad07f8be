#!/usr/bin/env bash
# The install needs no more than a build of the target "program" (the
# program with the files it ships), which is all ./run builds: every file an
# install rule of the build copies is a file of the checkout or is made on
# the way to that target, and so is every file
# the build makes inside a folder an install rule copies. Read from the
# build's install scripts and from Ninja's graph of the target; nothing is
# built, installed or changed. Exits 77 (skipped) for a build that is not
# made with Ninja.
#   install-inputs.sh BUILD_DIR NINJA
set -euo pipefail
build=$1
ninja=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$build/build.ninja" ] || { echo "$build is not a Ninja build: skipped"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Ninja names the files of the build folder relative to it.
absolute() { BUILD=$build awk '{ print (substr($0, 1, 1) == "/" ? "" : ENVIRON["BUILD"] "/") $0 }' | sort -u; }
# Every file on the way to the target: its graph's files (order-only inputs,
# such as the targets that make shared files, included).
closure=$scratch/closure
"$ninja" -C "$build" -t graph program | sed -n 's/^"[^"]*" \[label="\(.*\)"\]$/\1/p' | absolute >"$closure"
grep -qxF "$build/src/app/qmbtool" "$closure" || fail "Ninja's graph of the target program does not hold the program"
# Every file a step of the build makes ("FILE: RULE", phony ones aside).
made=$scratch/made
"$ninja" -C "$build" -t targets all | sed -n 's/^\(.*\): \([A-Za-z_0-9]*\)$/\2 \1/p' \
  | sed -n '/^phony /d; s/^[A-Za-z_0-9]* //p' | absolute >"$made"

# The files and folders the install rules copy: the quoted names after FILES
# in each file(INSTALL ...) line of the install scripts, up to the rule's
# options.
inputs=$(find "$build" -name cmake_install.cmake -exec grep -h '^ *file(INSTALL ' {} + \
  | sed -e 's/^.* FILES //' -e 's/ \(REGEX\|PATTERN\|FILES_MATCHING\|PERMISSIONS\|RENAME\|USE_SOURCE_PERMISSIONS\|EXCLUDE\) .*$//' \
        -e 's/)$//' | grep -o '"[^"]*"' | sed -e 's/^"//' -e 's/"$//' -e 's|/*$||' | sort -u)
[ -n "$inputs" ] || fail "no install rule found in $build"
grep -qxF "$build/src/app/qmbtool" <<<"$inputs" || fail "no install rule copies the program: $inputs"

checked=0
while IFS= read -r input; do
  case $input in
    "$build"/*) ;;
    *) [ -e "$input" ] || fail "the install copies $input, which is not in the checkout"
       continue ;;
  esac
  # The file itself, or the build's files inside the folder.
  products=$(INPUT=$input awk '$0 == ENVIRON["INPUT"] || index($0, ENVIRON["INPUT"] "/") == 1' "$made")
  [ -n "$products" ] || fail "the install copies $input, which no step of the build makes"
  while IFS= read -r product; do
    grep -qxF "$product" "$closure" \
      || fail "the install copies ${product#"$build"/}, which building the target program does not make"
    checked=$((checked + 1))
  done <<<"$products"
done <<<"$inputs"
echo "install inputs: $checked files of the build, all made by building the target program"
