#!/usr/bin/env bash
# Builds the Windows program and its installer on Debian 12, in one command: installs what is
# missing (scripts/install-deps.sh), cross-builds the libraries once per machine
# (scripts/windows/build-deps.sh), then configures and builds the windows preset. Writes
#   build/windows/app/zanvik.exe                      the program, one file
#   build/windows/packages/zanvik-<version>-setup.exe its installer
# Test it under Wine with: ctest --preset windows
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
scripts/windows/build-deps.sh
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
cmake --preset windows
cmake --build --preset windows
for built in build/windows/app/zanvik.exe build/windows/packages/zanvik-*-setup.exe; do
  [ -f "$built" ] && echo "built: $built ($(du -k "$built" | cut -f1) KiB)"
done
