#!/usr/bin/env bash
# The gallery walks every window in each format (those of the link too),
# writes a picture of each and reports none of them marked the configuration
# changed.
set -u
tool=$1
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
"$tool" "$work/pictures" >"$work/log" 2>&1
status=$?
cat "$work/log"
[ $status = 0 ] || { echo "the gallery failed ($status)"; exit 1; }
grep -q ' changed: yes' "$work/log" && { echo "a window marked the configuration changed"; exit 1; }
for f in 401 500 508; do
  n=$(ls "$work/pictures" | grep -c "_$f\.png$")
  [ "$n" -ge 90 ] || { echo "only $n pictures of format $f"; exit 1; }
  # the windows of the link, connected to the simulated controller or its modem
  for w in frmDirectConnecting frmConfig frmId frmDate frmChangePassword frmSysMsg frmReceiveFiles frmSendFiles \
           frmDialModem frmManConnect frmConnectPass; do
    [ -s "$work/pictures/${w}_$f.png" ] || { echo "no ${w}_$f.png"; exit 1; }
  done
done
for p in frmSystemConfig_508.png frmAdmin_508.png frmOpenFiles_401.png \
         frmIntro_start.png frmLogin_start.png frmStartup_start.png frmFirstStart_start.png; do
  [ -s "$work/pictures/$p" ] || { echo "no $p"; exit 1; }
done
echo "gallery smoke passed"
