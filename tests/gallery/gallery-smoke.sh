#!/usr/bin/env bash
# gallery-smoke.sh TOOL FORMAT: the gallery walks every window in the format
# (those of the link too), writes a picture of each, one file a picture, and
# reports none of them marked the configuration changed.
# gallery-smoke.sh TOOL relative: given a relative OUTDIR it writes there,
# and a picture it cannot write fails the run: shown with the windows and
# screens of one format (their states are pictured in the format's part).
# One run a part, so that the parts run side by side.
set -u
tool=$1
part=$2
work=$(mktemp -d) || exit 1; trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$work/own"
has() { ls "$1" | grep -Eq "^$2\.png$"; }
case $part in 4.01|5.00|5.08|relative) ;; *) echo "usage: gallery-smoke.sh TOOL 4.01|5.00|5.08|relative"; exit 2 ;; esac
if [ "$part" = relative ]; then
  # --help tells what the tool does and every option, and is no error.
  "$tool" --help >"$work/help" 2>&1 || { cat "$work/help"; echo "--help failed ($?)"; exit 1; }
  for option in --scale --points --room --format --no-start --windows-only OUTDIR; do
    grep -q -- "$option" "$work/help" || { cat "$work/help"; echo "--help does not tell $option"; exit 1; }
  done
  [ "$(wc -l <"$work/help")" -gt 10 ] || { cat "$work/help"; echo "--help tells only its usage"; exit 1; }
  # OUTDIR relative to the folder the tool starts in: the pictures go there.
  # A picture that cannot be written (a folder stands in its place) is a fault
  # of the run: it is named, and the tool exits non-zero.
  mkdir -p "$work/relative/frmIntro_start.png"
  (cd "$work" && "$tool" relative --format 4.01 --windows-only) >"$work/log-relative" 2>&1
  status=$?
  [ $status != 0 ] || { cat "$work/log-relative"; echo "a picture not written, and the gallery exits 0"; exit 1; }
  grep -q '^cannot write .*/relative/frmIntro_start\.png$' "$work/log-relative" ||
    { cat "$work/log-relative"; echo "the picture not written is not named"; exit 1; }
  n=$(ls "$work/relative" | grep -c '_401\.png$')
  [ "$n" -ge 90 ] || { cat "$work/log-relative"; echo "only $n pictures written into a relative OUTDIR"; exit 1; }
  echo "gallery smoke passed ($part)"
  exit 0
fi
# The start's windows are the same in every part: the part of 4.01 draws them.
start=--no-start
[ "$part" = 4.01 ] && start=
"$tool" "$work/pictures" --format "$part" $start >"$work/log" 2>&1
status=$?
cat "$work/log"
grep -q '^repeated name: ' "$work/log" && { echo "a picture's name came twice"; exit 1; }
grep -q ' does not fit: ' "$work/log" && { echo "a window does not fit"; exit 1; }
[ $status = 0 ] || { echo "the gallery failed ($status)"; exit 1; }
grep -q ' changed: yes' "$work/log" && { echo "a window marked the configuration changed"; exit 1; }
# The totals line: the pictures of the steps, of the main window and of the
# start's windows add up to the pictures written, and the steps without a
# picture are the walk's steps less those with one.
totals=$(grep -E '^[0-9]+ pictures in ' "$work/log" | tail -1)
read -r all stepped steps unpictured main start < <(echo "$totals" |
  sed -E 's/^([0-9]+) pictures in .*: ([0-9]+) of the walk.s ([0-9]+) steps \(([0-9]+) steps without a picture.*\), ([0-9]+) of the main window.*, ([0-9]+) of the start.s windows$/\1 \2 \3 \4 \5 \6/')
[ -n "${start:-}" ] || { echo "no totals line: $totals"; exit 1; }
[ $((stepped + main + start)) = "$all" ] || { echo "the pictures do not add up: $totals"; exit 1; }
[ $((steps - unpictured)) -le "$stepped" ] || { echo "steps with a picture missing: $totals"; exit 1; }
[ "$(ls "$work/pictures" | wc -l)" = "$all" ] || { echo "$all pictures counted, $(ls "$work/pictures" | wc -l) written"; exit 1; }
f=${part//./}
n=$(ls "$work/pictures" | grep -c "_$f\.png$")
[ "$n" -ge 90 ] || { echo "only $n pictures of format $f"; exit 1; }
# the windows of the link, connected to the simulated controller or its modem
for w in frmDirectConnecting frmConfig frmId frmDate frmChangePassword frmSysMsg frmReceiveFiles frmSendFiles \
         frmDialModem frmManConnect frmConnectPass; do
  has "$work/pictures" "${w}(_[^_]+)?_$f" || { echo "no picture of $w in $f"; exit 1; }
done
# the main window, with the configuration window open and with its menus dropped down
has "$work/pictures" "frmMaine_$f" || { echo "no frmMaine_$f.png"; exit 1; }
has "$work/pictures" "frmMaine_menu-File_$f" || { echo "no frmMaine_menu-File_$f.png"; exit 1; }
# one window opened in two ways gives two pictures
has "$work/pictures" "frmSystemConfig_$f" && has "$work/pictures" "frmSystemConfig_mnuFileOpen_$f" || { echo "frmSystemConfig pictured once in $f"; exit 1; }
has "$work/pictures" "frmBoardConfig_mnuFileOpen_$f" || { echo "no card-slot dialog of File > Open in $f"; exit 1; }
# windows that buttons of other windows open
for p in frmSchedEvents_cmdAdd frmSchedEvents_cmdEdit frmCopyEvents_cmdCopy frmEditAdd_cmdEdit frmAEDPhoneNo_cmdEdit \
         frmRemoteEdit_cmdAdd frmTimeServerResults_cmdTest frmCommResults_cmdAuto frmUSRobot_cmdYes; do
  has "$work/pictures" "${p}_$f" || { echo "no ${p}_$f.png"; exit 1; }
done
# the announcement windows, on the tests' FTP server standing for the controller
for p in frmTransferRA frmPhraseDescs_cmdEditSystem; do
  has "$work/pictures" "${p}_$f" || { echo "no ${p}_$f.png"; exit 1; }
done
# the start's windows and the manual's, in the part of 4.01; the others of the part's format
for p in frmAdmin_508 frmOpenFiles_mnuFileOpen_401 frmSelectCPU_mnuFileNew_401 frmSelectCPU_mnuConvertFiles_401 \
         frmMapGroups_mnuConvertFiles_401 frmCalendar_cmdCalendar-0_401 frmSchedDetails_cmdEventList_508 \
         frmIntro_start frmLogin_start frmStartup_start frmFirstStart_start \
         frmStartupComm_start frmSelectCPU_start frmManual_start \
         frmDirectConnecting_new frmConnectPass_new frmConfig_new frmSysMsg_new frmTransferRA_new \
         frmOpenFiles_new frmWiringSeq_new frmMapGroups_legacy; do
  case $p in *_401|*_500|*_508) [ "${p##*_}" = "$f" ] || continue ;; *) [ -z "$start" ] || continue ;; esac
  has "$work/pictures" "$p" || { echo "no $p.png"; exit 1; }
done
echo "gallery smoke passed ($part)"
