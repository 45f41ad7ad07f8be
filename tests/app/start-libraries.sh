#!/usr/bin/env bash
# The program's start loads no library that its first window does not use:
# libcurl, and what it brings along (LDAP, SSH, RTMP, HTTP/2), is loaded by
# the FTP client when it is first made, not by the loader at every start.
#   start-libraries.sh PROGRAM
set -euo pipefail
program=$1
libraries=$(ldd "$program")
# The list is searched as a string, never through a pipe: with pipefail, a
# search that ends at its first match can cut the writing of the rest short
# and fail the line.
grep -q 'libQt6Widgets' <<<"$libraries" || { echo "ldd listed no Qt Widgets: cannot judge"; echo "$libraries"; exit 77; }
loaded=$(grep -E 'lib(curl|ssh2|ldap|rtmp|nghttp2|psl)[.-]' <<<"$libraries" || true)
if [ -n "$loaded" ]; then
  echo "The start loads what only the FTP client needs:"
  echo "$loaded"
  exit 1
fi
echo "The start loads $(wc -l <<<"$libraries") libraries, none of the FTP client's."
