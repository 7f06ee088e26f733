#!/usr/bin/env bash
# "cmake --install" of this build into a scratch prefix, as a user installs into a folder of
# their own: both programs in bin, and beside the desktop program the empty folder "images",
# where it keeps the pictures it fetches (it never makes that folder itself).
# Usage: installtree_test.sh CMAKE BUILD_FOLDER
set -uo pipefail
cmake=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
for program in zanvik zanvik-server; do
  [ -x "$work/prefix/bin/$program" ] || fail "bin/$program was not installed"
done
[ -d "$work/prefix/bin/images" ] || fail "no folder images was installed beside the program"
[ -z "$(ls -A "$work/prefix/bin/images")" ] || fail "the installed folder images is not empty"
echo PASS
