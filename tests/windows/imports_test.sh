#!/usr/bin/env bash
# imports_test.sh PROGRAM.exe: a Windows program of the build is one file: every DLL it imports
# is one that Windows itself provides (no C or C++ runtime, winpthreads, zlib or image library
# DLL beside it). Prints the imports; fails naming any other.
set -uo pipefail
program=$1
objdump=x86_64-w64-mingw32-objdump
imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p') ||
  { echo "FAIL: $objdump cannot read $program" >&2; exit 1; }
[ -n "$imports" ] || { echo "FAIL: $program imports no DLL at all; is it a Windows program?" >&2; exit 1; }
# The system's own DLLs (the Windows API sets and the C runtime every Windows has).
system='^(kernel32|user32|gdi32|comdlg32|comctl32|shell32|ole32|oleaut32|advapi32|ws2_32|msvcrt|version|winmm|shlwapi|uxtheme|imm32|msimg32|api-ms-win-[a-z0-9-]+)\.dll$'
status=0
while read -r dll; do
  if grep -qiE "$system" <<<"$dll"; then
    echo "system DLL: $dll"
  else
    echo "FAIL: $program needs $dll, which Windows does not provide" >&2
    status=1
  fi
done <<<"$imports"
exit "$status"
