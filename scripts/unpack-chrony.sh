#!/usr/bin/env bash
# Unpacks the chrony package's files into the build folder ($BUILD_DIR, or
# ./build), in tools/chrony, unless they are there: the tests start that
# chronyd (tests/CMakeLists.txt). Nothing is installed, no script of the
# package runs and no service starts: installed, chrony would become the
# machine's time service in place of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${BUILD_DIR:-build}/tools/chrony
[ -x "$folder/usr/sbin/chronyd" ] && exit 0
download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
# apt's download user reads and writes there.
chmod 777 "$download"
if ! (cd "$download" && apt-get download -qq chrony >/dev/null 2>&1); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The chrony package could not be downloaded; as root, apt-get update may help." >&2
    exit 1
  fi
  apt-get update -qq
  (cd "$download" && apt-get download -qq chrony >/dev/null)
fi
mkdir -p "$folder"
dpkg-deb -x "$download"/chrony_*.deb "$folder"
echo "Unpacked chrony into $folder (for the tests only)"
