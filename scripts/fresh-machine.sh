#!/usr/bin/env bash
# Makes a fresh, minimal Debian 12 machine in a folder (debootstrap's minbase:
# no compiler, no Qt, no git) and runs a command there as root, in a clone of
# this checkout's commit, to see ./run and ./test set up from nothing:
#   scripts/fresh-machine.sh [--libcurl-behind] DIR [-- CMD...]
#   scripts/fresh-machine.sh DIR -- ./test
# CMD runs in the clone (/root/src in the machine), by default an
# interactive shell. With --libcurl-behind, curl, libcurl4 and libcurl3-gnutls
# are installed at 7.88.1-10+deb12u14, one update behind the registry's
# deb12u15, as on a machine that has not taken its last security update; the
# command then runs without an upgrade first. DIR must be new or empty; the
# machine stays there afterwards (remove it with rm -rf --one-file-system).
# Run as root on a Debian or Ubuntu host; it installs debootstrap if it is
# missing. It is not part of ./test: it downloads and builds everything.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mirror=http://deb.debian.org/debian
security=http://deb.debian.org/debian-security

behind=0
if [ "${1:-}" = --libcurl-behind ]; then
  behind=1
  shift
fi
if [ $# -lt 1 ] || [ "${1:0:1}" = - ]; then
  echo "usage: scripts/fresh-machine.sh [--libcurl-behind] DIR [-- CMD...]" >&2
  exit 2
fi
root=$1
shift
if [ $# -gt 0 ]; then
  [ "$1" = -- ] || { echo "usage: scripts/fresh-machine.sh [--libcurl-behind] DIR [-- CMD...]" >&2; exit 2; }
  shift
fi
[ $# -gt 0 ] || set -- bash -l
if [ "$(id -u)" -ne 0 ]; then
  echo "debootstrap and chroot need root: run this script as root." >&2
  exit 1
fi
if [ -e "$root" ] && [ -n "$(ls -A "$root")" ]; then
  echo "$root is not empty: give a new folder for the machine." >&2
  exit 1
fi
if ! git -C "$here" diff --quiet HEAD; then
  echo "Note: the machine gets the commit $(git -C "$here" rev-parse --short HEAD), without the changes not committed."
fi

mkdir -p "$root"
root=$(cd "$root" && pwd)
mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  mounted=()
}
trap unmount_all EXIT
trap 'exit 130' INT TERM HUP
bind() {
  mkdir -p "$root$1"
  mount --bind "$1" "$root$1"
  mounted+=("$root$1")
}

command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
echo "Making a minimal Debian 12 in $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
  tail -n 20 "$root.debootstrap.log" >&2
  exit 1
}
rm -f "$root.debootstrap.log"
# The machine's package sources, as a Debian 12 installs them.
rm -f "$root/etc/apt/sources.list"
cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# The machine's root is a mount of its own, as on a machine (the tests'
# namespaces make it private), and mounts within it stay within it.
mount --bind "$root" "$root"
mounted+=("$root")
mount --make-rprivate "$root"
bind /proc
bind /sys
bind /dev
bind /dev/pts
bind /dev/shm
# Within the machine: its package lists, and a clean environment.
in_machine() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"
}
in_machine apt-get update -qq

if [ "$behind" = 1 ]; then
  # deb12u14 is no longer in any suite's list, only in the archive's pool:
  # its packages are fetched by name and checked against their known digests.
  version=7.88.1-10+deb12u14
  declare -A digest=(
    [curl]=e1b7edaa74085515f1837dbae792a9561de91c4b7ceab612807c72951a5af115
    [libcurl4]=7a203bc59523e510aa776f1b5b1798c8f65ea58be1c1f5e35f99b5e3c988f0df
    [libcurl3-gnutls]=15431a9d3c3ea95df9f2f77ba300a992ada486e9584edf1e88ffa8be43c0fc17
  )
  # apt's download user writes there.
  mkdir -p "$root/tmp/behind"
  chmod 777 "$root/tmp/behind"
  files=()
  for package in curl libcurl4 libcurl3-gnutls; do
    file=${package}_${version}_amd64.deb
    in_machine /usr/lib/apt/apt-helper download-file \
      "$mirror/pool/main/c/curl/$file" "/tmp/behind/$file" "SHA256:${digest[$package]}"
    files+=("/tmp/behind/$file")
  done
  in_machine env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${files[@]}"
  rm -rf "$root/tmp/behind"
  echo "libcurl one update behind the registry's:"
  in_machine apt-cache policy libcurl4 | sed -n '1,3p'
fi

# The project: a clone of this checkout's commit, as a new user makes one.
branch=$(git -C "$here" symbolic-ref -q --short HEAD || true)
git clone -q ${branch:+--branch "$branch"} "$here" "$root/root/src"
[ -n "$branch" ] || git -C "$root/root/src" checkout -q "$(git -C "$here" rev-parse HEAD)"
echo "Running in $root, in /root/src: $*"
status=0
in_machine /bin/sh -c 'cd /root/src && exec "$@"' sh "$@" || status=$?
exit "$status"
