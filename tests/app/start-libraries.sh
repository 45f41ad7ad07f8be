#!/usr/bin/env bash
# The program's start loads no library that its first window does not use:
# libcurl, and what it brings along (LDAP, SSH, RTMP, HTTP/2), is loaded by
# the FTP client when it is first made, not by the loader at every start.
#   start-libraries.sh PROGRAM
set -euo pipefail
program=$1
libraries=$(ldd "$program")
echo "$libraries" | grep -q 'libQt6Widgets' || { echo "ldd listed no Qt Widgets: cannot judge"; echo "$libraries"; exit 1; }
loaded=$(echo "$libraries" | grep -E 'lib(curl|ssh2|ldap|rtmp|nghttp2|psl)[.-]' || true)
if [ -n "$loaded" ]; then
  echo "The start loads what only the FTP client needs:"
  echo "$loaded"
  exit 1
fi
echo "The start loads $(echo "$libraries" | wc -l) libraries, none of the FTP client's."
