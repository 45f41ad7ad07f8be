#!/usr/bin/env bash
# no-namespaces.sh SHIM BUILD_DIR SCREEN_CONFIG PROGRAM FILTER
# A test program of the window walk (the window layout, state layout or the
# walk's own tests, FILTER choosing which) on a system that lets no program
# have a namespace of its own (SHIM, preloaded, refuses unshare(2) as a
# container's default profile does), from a checkout whose path is 120
# characters long and with a temporary folder of 60: the walk's home stays
# in the temporary folder and the Open window starts in the checkout's build
# folder, so the path boxes and the file dialog's folder list show long
# paths.
set -u
[ $# -eq 5 ] || { echo "usage: no-namespaces.sh SHIM BUILD_DIR SCREEN_CONFIG PROGRAM FILTER"; exit 2; }
shim=$1 build=$2 screen=$3 program=$4 filter=$5
work=$(mktemp -d) || exit 1; trap 'rm -rf "$work"' EXIT

# A folder under $1 whose path is $2 characters long (longer when $1 already is).
deep() {
  local at=$1 want=$2 i=0
  while [ ${#at} -lt $((want - 12)) ]; do at="$at/folder-$i"; i=$((i + 1)); done
  local rest=$((want - ${#at} - 1))
  [ "$rest" -ge 1 ] || rest=1
  printf '%s/%s' "$at" "$(printf "%${rest}s" '' | tr ' ' x)"
}
checkout=$(deep "$work/c" 120)
tmp=$(deep "$work/t" 60)
mkdir -p "$checkout" "$tmp" || exit 1
ln -s "$build" "$checkout/build" || exit 1
echo "checkout: $checkout (${#checkout} characters)"
echo "temporary folder: $tmp (${#tmp} characters)"

status=0
(cd "$checkout" &&
  env LD_PRELOAD="$shim" TMPDIR="$tmp" QMB_SHARE_DIR="$checkout/build/share" \
    QT_QPA_PLATFORM="offscreen:configfile=$screen" QT_SCALE_FACTOR=1 \
    "build/${program#"$build"/}" --gtest_filter="$filter") >"$work/log" 2>&1
code=$?
cat "$work/log"
# The stand-in took: the program says it keeps the home it was given.
if ! grep -q "^no home folder /home/installer of the program's own (unshare: " "$work/log"; then
  echo "the program did not say that it had no namespace of its own"
  status=1
fi
[ $code = 0 ] || { echo "failed ($code)"; status=1; }
[ $status = 0 ] && echo "the tests pass with no namespace"
exit $status
