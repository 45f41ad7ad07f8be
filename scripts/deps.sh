#!/usr/bin/env bash
# Installs the Debian packages that are missing, as root.
#   scripts/deps.sh program   what the program needs to build and start (./run),
#                             with a virtual screen when there is no display
#   scripts/deps.sh test      that and what the tests need besides (./test);
#                             the default
set -euo pipefail

# The compiler, the build tools, Qt, libcurl (the FTP client), and the sqlite3
# shell, which makes the shipped databases at build time. Qt's fontconfig
# brings a font of its own.
PROGRAM=(
  g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
  qt6-serialport-dev libqt6serialport6
  libcurl4-openssl-dev
  sqlite3
)

# GoogleTest; the desktop entry's check; pdftotext, which reads the text of
# the report's PDF pages back; the sans-serif font Debian desktops
# show (the tests measure text in it), and Liberation Mono, which the layout
# check widens to run in as well; the time server and the FTP server the
# tests talk to on loopback, and the python that runs the latter and the
# suite's own checks.
TESTS=(
  libgtest-dev libgmock-dev
  desktop-file-utils poppler-utils
  fonts-dejavu-core fonts-liberation
  chrony
  python3 python3-pyftpdlib
)

case "${1:-test}" in
  program)
    packages=("${PROGRAM[@]}")
    # ./run starts the program under xvfb-run when there is no display.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
      packages+=(xvfb xauth)
    fi
    ;;
  test) packages=("${PROGRAM[@]}" "${TESTS[@]}") ;;
  *)
    echo "usage: scripts/deps.sh [program|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}) or run this script as root." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
