#!/usr/bin/env bash
# Installs the Debian packages that are missing, as root.
#   scripts/deps.sh program   what the program needs to build and start (./run),
#                             with a virtual screen when there is no display
#   scripts/deps.sh test      that and what the tests need besides (./test);
#                             the default
#   scripts/deps.sh build     the same check and download as test, but installs
#                             only what building the tests needs (the program's
#                             packages, GoogleTest and the fonts)
#   scripts/deps.sh rest      the rest of test's packages, which only running
#                             the tests needs (./test installs them while it
#                             builds, after build)
#   scripts/deps.sh check     installs nothing: fails when installing what
#                             ./run and ./test need would remove a package
#                             or put an older version in place of one
# It never removes nor downgrades a package of the machine's: when apt-get
# would, to install one of these, it installs nothing and says which. An
# upgrade that an install needs goes ahead, said in one line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The compiler (clang, which brings the C++ library it builds with), the
# build tools, Qt, libcurl (the FTP client), SQLite's own interface (the
# program watches what opening a set changes through it), OpenSSL's libcrypto
# (the login password's key is derived with it), and the sqlite3
# shell, which makes the shipped databases at build time. Qt's fontconfig
# brings a font of its own. Not g++: the build takes clang where it is
# installed (scripts/build.sh), and gcc's packages made some 140 MB of the
# 980 MB a fresh machine unpacked. Not ccache: scripts/build.sh uses it where
# it is installed, but a new machine's cache is empty, and filling it made
# each compile some tenth longer.
PROGRAM=(
  clang cmake ninja-build pkg-config mold
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
  qt6-serialport-dev libqt6serialport6
  libcurl4-openssl-dev libssl-dev
  libsqlite3-dev sqlite3
)

# What building the tests needs besides: GoogleTest, without which the
# configure leaves the tests out, and the fonts, which the build's pictures of
# the manual are drawn in: the sans-serif font Debian desktops show (the tests
# measure text in it) and Liberation Mono, which the report prints in and the
# layout check widens to run in as well.
TESTS_BUILD=(
  libgtest-dev libgmock-dev
  fonts-dejavu-core fonts-liberation
)
# What only running the tests needs: the desktop entry's check; pdftotext,
# which reads the text of the report's PDF pages back; the time server and
# the FTP server the tests talk to on loopback, and the python that runs the
# latter and the suite's own checks; strace, which follows a test program's
# own calls where no namespace can be made
# (Suite.TestsLeaveTheUsersFoldersAndTheTemporaryFolderAlone).
# The time server, chronyd, is not installed: installing chrony would make
# it the machine's time service in place of the one it has (it removes
# systemd-timesyncd). Its package is unpacked into the build folder instead
# (scripts/unpack-chrony.sh), where only the tests start it; these are the
# libraries it needs.
TESTS_RUN=(
  desktop-file-utils poppler-utils
  libcap2 libgnutls30 libnettle8 libseccomp2
  python3 python3-pyftpdlib
  strace
)
# Fails when apt-get, to install the given packages, would remove any
# package or put an older version in place of an installed one ("Inst NAME
# [INSTALLED] (NEW ...)" in its plan, NEW older than INSTALLED); returns 77
# when it cannot tell (no apt-get, or no plan it can make). An upgrade the
# plan needs (a development package wanting its library's newer build, as
# on a machine a security update behind) goes ahead and is said in a line.
changes_nothing_installed() {
  local plan removed downgraded upgraded name old new
  command -v apt-get >/dev/null || { echo "no apt-get here" >&2; return 77; }
  plan=$(apt-get install -s --no-install-recommends "$@" 2>&1) || {
    echo "apt-get cannot plan installing $*: $(tail -n 1 <<<"$plan")" >&2
    return 77
  }
  removed=$(sed -n 's/^Remv \([^ ]*\).*/\1/p' <<<"$plan" | tr '\n' ' ')
  downgraded=""
  upgraded=""
  while read -r name old new; do
    [ -n "$name" ] || continue
    if dpkg --compare-versions "$new" gt "$old"; then
      upgraded+="$name ($old to $new) "
    else
      downgraded+="$name ($old by $new) "
    fi
  done < <(sed -n 's/^Inst \([^ ]*\) \[\([^]]*\)\] (\([^ ]*\).*/\1 \2 \3/p' <<<"$plan")
  if [ -n "$removed" ]; then
    echo "Installing $* would remove: $removed. Nothing is installed." >&2
  fi
  if [ -n "$downgraded" ]; then
    echo "Installing $* would put older versions in place of installed packages: $downgraded. Nothing is installed." >&2
  fi
  [ -z "$removed$downgraded" ] || return 1
  if [ -n "$upgraded" ]; then
    echo "Upgrading, as the packages to install need it: ${upgraded% }."
  fi
  echo "Installing $* removes no package and downgrades none."
}

# The packages of the list given that are not installed (dpkg asked once).
missing_of() {
  local p
  declare -A installed=()
  while read -r p; do
    installed[$p]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null | sed -n 's/ install ok installed$//p')
  for p in "$@"; do
    [ -n "${installed[$p]:-}" ] || echo "$p"
  done
}

# Installs the packages given, from what is downloaded where it can: fails,
# installing nothing, when apt-get's plan for them would remove or downgrade
# a package. With --checked, the plan is said only where it fails (a plan
# for them all, said already, passed).
install_packages() {
  local said
  if [ "$1" = --checked ]; then
    shift
    said=$(changes_nothing_installed "$@" 2>&1) || { echo "$said" >&2; return 1; }
  else
    changes_nothing_installed "$@" || return 1
  fi
  apt-get install -y -qq --no-install-recommends "$@"
}

# Lists, in the background, the package files apt-get's plan for the
# packages given needs (list_wanted, into a file of its own: apt-get
# --print-uris only reads the package lists, so it runs while the plan is
# checked and the compiler's files download). download_beside then
# downloads, in the background, those the cache still lacks, into a folder
# of apt's cache beside its own files: apt-get download takes no lock, so
# the install of what is there goes on meanwhile, and it checks each file
# against the package lists. take_downloaded waits and hands them to apt's
# cache. A file it could not get is downloaded by the install that needs
# it, as without it.
wanted_list=""
wanted_pid=""
beside=""
beside_pid=""
list_wanted() {
  wanted_list=$(mktemp)
  apt-get install -qq --print-uris --no-install-recommends "$@" >"$wanted_list" 2>/dev/null &
  wanted_pid=$!
}
download_beside() {
  local wanted=() uri file _
  [ -n "$wanted_pid" ] || return 0
  wait "$wanted_pid" || true
  wanted_pid=""
  # Each line: 'URI' FILE SIZE HASH, FILE as NAME_VERSION_ARCH.deb, an
  # epoch's colon written %3a; a file the cache holds by now is passed by.
  while read -r uri file _; do
    [[ $uri == \'*\' && $file =~ ^([^_]+)_([^_]+)_[^_]+\.deb$ ]] || continue
    [ ! -e "/var/cache/apt/archives/$file" ] || continue
    wanted+=("${BASH_REMATCH[1]}=${BASH_REMATCH[2]//%3a/:}")
  done <"$wanted_list"
  rm -f "$wanted_list"
  wanted_list=""
  [ ${#wanted[@]} -gt 0 ] || return 0
  beside=$(mktemp -d /var/cache/apt/beside.XXXXXX)
  # apt downloads as its own user where there is one.
  if id _apt >/dev/null 2>&1; then chown _apt "$beside"; fi
  (cd "$beside" && exec apt-get download -qq "${wanted[@]}") >"$beside.log" 2>&1 &
  beside_pid=$!
}
take_downloaded() {
  [ -n "$beside_pid" ] || return 0
  wait "$beside_pid" || true
  find "$beside" -maxdepth 1 -name '*.deb' -exec mv -n -t /var/cache/apt/archives {} +
  rm -rf "$beside" "$beside.log"
  beside_pid=""
}
stop_fetching() {
  local pid
  for pid in "$wanted_pid" "$beside_pid"; do
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  done
  [ -z "$wanted_list" ] || rm -f "$wanted_list"
  [ -z "$beside_pid" ] || rm -rf "$beside" "$beside.log"
}
trap stop_fetching EXIT

unpack_chrony() {
  "$here/unpack-chrony.sh" || echo "No chronyd for the time-server test: it is skipped."
}

mode=${1:-test}
case "$mode" in
  program)
    packages=("${PROGRAM[@]}")
    # ./run starts the program under xvfb-run when there is no display.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
      packages+=(xvfb xauth)
    fi
    ;;
  test | build) packages=("${PROGRAM[@]}" "${TESTS_BUILD[@]}" "${TESTS_RUN[@]}") ;;
  rest) packages=("${TESTS_RUN[@]}") ;;
  check)
    # What deps.sh would install here: the packages that are missing.
    mapfile -t missing < <(missing_of "${PROGRAM[@]}" "${TESTS_BUILD[@]}" "${TESTS_RUN[@]}" xvfb xauth)
    if [ ${#missing[@]} -eq 0 ]; then
      echo "Every package ./run and ./test need is installed: nothing to install."
      exit 0
    fi
    changes_nothing_installed "${missing[@]}"
    exit ;;
  *)
    echo "usage: scripts/deps.sh [program|test|build|rest|check]" >&2
    exit 2
    ;;
esac

mapfile -t missing < <(missing_of "${packages[@]}")

if [ ${#missing[@]} -eq 0 ]; then
  [ "$mode" = program ] || [ "$mode" = build ] || unpack_chrony
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}) or run this script as root." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ "$mode" = rest ]; then
  # After build, which has read the package lists and, where it installed
  # the compiler, downloaded these beside it.
  echo "Installing: ${missing[*]}"
  install_packages "${missing[@]}" || exit 1
  unpack_chrony
  exit 0
fi

echo "Installing: ${missing[*]}"
apt-get update -qq
# The compiler's packages are downloaded first, while the plan is checked
# (a download changes nothing of the machine), and installed while the
# others download beside them; what the build needs is installed before what
# only the tests need: ./test builds while the rest is installed
# (scripts/deps.sh rest). Each install after the plan refuses to remove a
# package (--no-remove) or to put an older version in place of one (-y
# without --allow-downgrades stops there).
compiler=$(missing_of clang)
fetching=""
if [ -n "$compiler" ]; then
  apt-get install -y -qq --no-install-recommends --download-only clang &
  fetching=$!
  list_wanted "${missing[@]}"
fi
planned=0
changes_nothing_installed "${missing[@]}" || planned=$?
# A download that failed is tried again by the install, which says why.
[ -z "$fetching" ] || wait "$fetching" || true
[ "$planned" -eq 0 ] || exit 1
if [ -n "$compiler" ]; then
  download_beside "${missing[@]}"
  apt-get install -y -qq --no-install-recommends --no-remove clang
  take_downloaded
fi
if [ "$mode" = program ]; then
  mapfile -t first < <(missing_of "${packages[@]}")
else
  mapfile -t first < <(missing_of "${PROGRAM[@]}" "${TESTS_BUILD[@]}")
fi
if [ ${#first[@]} -gt 0 ]; then
  apt-get install -y -qq --no-install-recommends --no-remove "${first[@]}"
fi
[ "$mode" = program ] && exit 0
if [ "$mode" = test ]; then
  mapfile -t rest < <(missing_of "${TESTS_RUN[@]}")
  if [ ${#rest[@]} -gt 0 ]; then
    install_packages --checked "${rest[@]}" || exit 1
  fi
  unpack_chrony
fi
