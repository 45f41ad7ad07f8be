#!/usr/bin/env bash
# scripts/deps.sh's check of apt-get's plan: against plans made up here (a
# stand-in apt-get and dpkg-query that finds nothing installed), a plan
# that only adds packages, or upgrades one an install needs newer, passes
# and names the upgrade; one that removes a package or puts an older
# version in place of an installed one fails and names it; then on
# this machine, where it installs nothing (skipped where apt-get cannot
# plan).
#   setup-changes-nothing.sh DEPS_SH
set -u
[ $# -eq 1 ] || { echo "usage: setup-changes-nothing.sh DEPS_SH"; exit 2; }
deps=$1
work=$(mktemp -d) || exit 1; trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'STANDIN'
#!/bin/sh
[ "$1 $2" = "install -s" ] || { echo "the check asked apt-get for more than a plan: $*" >&2; exit 3; }
cat "$PLAN"
STANDIN
cat >"$work/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
exit 1
STANDIN
chmod +x "$work/bin/apt-get" "$work/bin/dpkg-query"

status=0
# what apt-get plans | expected exit | a name the refusal must give ("" none)
while IFS='|' read -r plan expected named; do
  printf '%b\n' "$plan" >"$work/plan"
  PATH=$work/bin:$PATH PLAN=$work/plan bash "$deps" check >"$work/out" 2>&1
  got=$?
  if [ "$got" != "$expected" ]; then
    echo "plan \"$plan\": exit $got, wanted $expected:"; cat "$work/out"; status=1
  elif [ -n "$named" ] && ! grep -q "$named" "$work/out"; then
    echo "plan \"$plan\": $named not named:"; cat "$work/out"; status=1
  else
    echo "plan \"$plan\": as it should be"
  fi
done <<'PLANS'
Inst fonts-liberation (1:1.07.4-11 Debian:12.5/stable [all])\nConf fonts-liberation (1:1.07.4-11 Debian:12.5/stable [all])|0|
Remv systemd-timesyncd [252.22-1~deb12u1]\nInst chrony (4.3-2+deb12u1 Debian:12.5/stable [amd64])|1|systemd-timesyncd
Inst libc6 [2.36-9+deb12u4] (2.36-9+deb12u7 Debian:12.5/stable [amd64])\nInst strace (6.1-0.1 Debian:12.5/stable [amd64])|0|libc6 (2.36-9+deb12u4 to 2.36-9+deb12u7)
Inst libcurl4 [7.88.1-10+deb12u14] (7.88.1-10+deb12u15 Debian:12.5/stable [amd64])\nInst libcurl4-openssl-dev (7.88.1-10+deb12u15 Debian:12.5/stable [amd64])\nRemv systemd-timesyncd [252.22-1~deb12u1]|1|systemd-timesyncd
Inst libqt6core6 [6.4.2+dfsg-21] (6.4.2+dfsg-10 Debian:12.5/stable [amd64])|1|libqt6core6
PLANS

echo "on this machine:"
bash "$deps" check
real=$?
[ $status = 0 ] || exit 1
exit $real
