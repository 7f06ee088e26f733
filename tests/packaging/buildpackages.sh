#!/usr/bin/env bash
# Makes the Debian packages of this build afresh with CPack, so that the package tests never
# look at packages left from an earlier build.
# Usage: buildpackages.sh CPACK CPackConfig.cmake OUTPUT_FOLDER
set -euo pipefail
cpack=$1 config=$2 out=$3
rm -rf "$out"
"$cpack" --config "$config" -B "$out"
ls -l "$out"/*.deb
