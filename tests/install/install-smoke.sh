#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands where: the
# program (with every library it needs found), its shared files, the desktop
# entry (valid, naming the installed program by its path, also in a prefix
# whose name the entry must quote) and the icons, and no library folder of
# its own; then that
# the installed program finds its shared files beside itself, and that
# QMB_SHARE_DIR still overrides that; last, that the README's uninstall
# commands remove every file and folder of the install and every file the
# program keeps for its user, and no set saved among them. The build folder is left as found:
# the install runs from a copy of the build's install script that writes its
# list of installed files (install_manifest.txt) into the scratch folder.
#   install-smoke.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
# The starts run beside the checks (below) end before their folders go.
trap 'wait; rm -rf "$scratch"' EXIT
source "$(dirname "$0")/../support/own-folders.sh"; own_folders "$scratch/own"
prefix=$scratch/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

# The build's script includes those of its folders and names its own list
# of installed files by the build folder's path: only that one line changes
# (indented or not, as CMake's versions write it).
manifest_line="file(WRITE \"$build/\${CMAKE_INSTALL_MANIFEST}\""
manifest() { { stat -c '%s %y %i' "$build/install_manifest.txt" && cksum <"$build/install_manifest.txt"; } 2>/dev/null || echo none; }
manifest_before=$(manifest)
awk -v from="$manifest_line" -v to="file(WRITE \"$scratch/\${CMAKE_INSTALL_MANIFEST}\"" '
  { line = $0; sub(/^[ \t]+/, "", line) }
  line == from { print substr($0, 1, length($0) - length(line)) to; n++; next }
  { print }
  END { exit n != 1 }' "$build/cmake_install.cmake" >"$scratch/cmake_install.cmake" \
  || fail "the build's install script does not write install_manifest.txt where it is expected"
install_into() { cmake -DCMAKE_INSTALL_PREFIX="$1" -P "$scratch/cmake_install.cmake" >/dev/null; }
install_into "$prefix"
[ -s "$scratch/install_manifest.txt" ] || fail "the install wrote no list of its files into the scratch folder"
[ "$(manifest)" = "$manifest_before" ] \
  || fail "the install changed the build folder's install_manifest.txt"
# Its list, for the README's uninstall at the end (a later install into
# another prefix writes a list of its own).
cp "$scratch/install_manifest.txt" "$scratch/prefix_manifest.txt"

# A minute, times the build's slowdown (QMB_TIME_FACTOR, set by the build's tests).
limit=$((60 * ${QMB_TIME_FACTOR:-1}))
# The installed program started twice in a home of the test's own (the
# second start keeps a twin of the working database), for the README's
# uninstall at the end. Most of a start is the splash's wait, so the two
# starts run from here on, one after the other, beside the checks below.
home=$scratch/home
mkdir -p "$home"
start_at_home() {
  env -u QMB_SHARE_DIR -u QMB_DATA_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
      HOME="$home" QT_QPA_PLATFORM=offscreen QMB_REPORT_SHOWN=1 timeout $limit "$prefix/bin/qmbtool" >/dev/null
}
{
  start_at_home || { echo "the installed program did not start in the test's home" >"$scratch/home-failed"; exit 1; }
  start_at_home || { echo "the installed program did not start again in the test's home" >"$scratch/home-failed"; exit 1; }
} &
home_starts=$!

for f in bin/qmbtool share/qmbtool/QMBTemplate share/qmbtool/DefQMBSys.mdb share/qmbtool/imgTessaly.pic \
         share/qmbtool/manual/index.html share/qmbtool/manual/files.html \
         share/qmbtool/manual/pictures/frmStartup_start.png share/qmbtool/manual/pictures/frmManual_start.png \
         share/qmbtool/manual/manual.pdf \
         share/applications/qmbtool.desktop share/icons/hicolor/48x48/apps/qmbtool.png \
         share/icons/hicolor/256x256/apps/qmbtool.png; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/qmbtool" ] || fail "bin/qmbtool is not executable"
for stamp in "$prefix"/share/qmbtool/.made* "$prefix"/share/qmbtool/*/.made*; do
  [ ! -e "$stamp" ] || fail "a build stamp was installed: $stamp"
done
# The program an Exec value names, read as a desktop reads it: the string
# value's escapes, then the quoting of an argument (one argument, no field codes).
exec_program() {
  local value=$1 text= quoted= arg= i c
  for ((i = 0; i < ${#value}; i++)); do
    c=${value:i:1}
    if [ "$c" = '\' ]; then
      i=$((i + 1)); c=${value:i:1}
      case $c in s) c=' ' ;; n) c=$'\n' ;; t) c=$'\t' ;; r) c=$'\r' ;; '\') ;; *) return 1 ;; esac
    fi
    text+=$c
  done
  if [ "${text:0:1}" = '"' ]; then
    [ "${#text}" -ge 2 ] && [ "${text: -1}" = '"' ] || return 1
    quoted=${text:1:${#text}-2}
    for ((i = 0; i < ${#quoted}; i++)); do
      c=${quoted:i:1}
      case $c in
        '\') i=$((i + 1)); c=${quoted:i:1}
              case $c in '"' | '`' | '$' | '\') ;; *) return 1 ;; esac ;;
        '"' | '`' | '$') return 1 ;;
      esac
      arg+=$c
    done
  else
    case $text in *[[:space:]\"\'\\\>\<~\|\&\;\$\*\?\#\(\)\`]*) return 1 ;; esac
    arg=$text
  fi
  case ${arg//%%/} in *%*) return 1 ;; esac
  printf '%s' "${arg//%%/%}"
}
entry_runs() {  # PREFIX: its desktop entry is valid and starts PREFIX/bin/qmbtool
  local entry=$1/share/applications/qmbtool.desktop value program
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$entry" || fail "the desktop entry of $1 is not valid"
  else
    echo "desktop-file-validate not found: desktop entry not validated"
  fi
  value=$(sed -n 's/^Exec=//p' "$entry")
  program=$(exec_program "$value") || fail "the desktop entry's Exec value cannot be read: $value"
  [ "$program" = "$1/bin/qmbtool" ] || fail "the desktop entry starts \"$program\", not $1/bin/qmbtool"
  [ -x "$program" ] || fail "the desktop entry's program $program is not there"
}
entry_runs "$prefix"
# A prefix with a space and the characters the Exec key quotes, escapes or doubles.
odd=$scratch/odd\ prefix\ \$\"\'\`%\;\&
install_into "$odd"
entry_runs "$odd"
[ "$(head -c 4 "$prefix/share/icons/hicolor/48x48/apps/qmbtool.png" | tail -c 3)" = PNG ] || fail "the icon is not a PNG file"

# The program links everything it uses: no libraries of its own beside it.
[ ! -e "$prefix/lib" ] || fail "files were installed under lib/: $(cd "$prefix" && find lib)"
missing=$(ldd "$prefix/bin/qmbtool" | grep 'not found' || true)
[ -z "$missing" ] || fail "bin/qmbtool needs libraries that are not found: $missing"

# Started from the install, the program reports its window and the shared folder in use.
run_installed() {
  env -u QMB_SHARE_DIR QT_QPA_PLATFORM=offscreen QMB_REPORT_SHOWN=1 \
      QMB_DATA_DIR="$scratch/data$1" XDG_CONFIG_HOME="$scratch/config$1" XDG_DATA_HOME="$scratch/xdg$1" \
      "${@:2}" "$prefix/bin/qmbtool"
}
# The two starts run side by side (each with its own data folder, so its own
# instance lock): most of a start is the splash's wait.
run_installed 1 timeout $limit >"$scratch/out1" &
first=$!
other=$scratch/other-share
cp -r "$prefix/share/qmbtool" "$other"
out=$(run_installed 2 env QMB_SHARE_DIR="$other" timeout $limit)
grep -qx "share $other/" <<<"$out" || fail "QMB_SHARE_DIR did not override: $out"
wait "$first" || fail "the installed program ended with $?"
out=$(cat "$scratch/out1")
echo "$out"
grep -q '^shown ' <<<"$out" || fail "the installed program did not show its main window"
grep -qx "share $prefix/share/qmbtool/" <<<"$out" || fail "it did not use $prefix/share/qmbtool/: $out"

# The README's uninstall, as written there, on this prefix and the home of
# the test's own where the installed program started twice (above) and an
# earlier version saved a set into the data folder and a folder inside it.
wait "$home_starts" || fail "$(cat "$scratch/home-failed" 2>/dev/null || echo "the starts in the test's home failed")"
cp "$scratch/prefix_manifest.txt" "$scratch/install_manifest.txt"
data=$home/.local/share/qmbtool
[ -f "$data/QMBSys.mdb" ] || fail "the program kept no system database in $data"
printf 'set' >"$data/QMB_FILE.DAT"
mkdir -p "$data/North Wing" && printf 'set' >"$data/North Wing/QMB_FILE.DAT"
readme=$(dirname "$0")/../../README.md
commands=$(awk '/^To uninstall,/ { on = 1 } /^\(The file dialogs keep/ { on = 0 } on && /^    / { sub(/^    /, ""); print }' "$readme" |
           sed -e "s#/usr/local#$prefix#g" -e "s#build-release/install_manifest.txt#$scratch/install_manifest.txt#g")
[ -n "$commands" ] || fail "the README's uninstall commands were not found"
(cd "$scratch" && HOME="$home" bash -c "$commands") || true
left=$(cd "$prefix" && find . -type f -o -type l -o -path ./share/qmbtool)
[ -z "$left" ] || fail "the README's uninstall left in the prefix: $left"
for gone in .config/qmbtool .cache/qmbtool; do
  [ ! -e "$home/$gone" ] || fail "the README's uninstall left ~/$gone: $(cd "$home" && find "$gone")"
done
kept=$(cd "$data" && find . -mindepth 1 | sort | tr '\n' '|')
[ "$kept" = "./North Wing|./North Wing/QMB_FILE.DAT|./QMB_FILE.DAT|" ] \
  || fail "after the README's uninstall the data folder holds: $kept"
echo "install: ok"
