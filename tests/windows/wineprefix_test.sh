#!/usr/bin/env bash
# wine.sh seen from outside: it never runs in the user's own Wine prefix, and a prefix that a
# killed run left half-made (no ready mark) is made anew, whatever it held, before use.
# Usage: wineprefix_test.sh WINE.SH SCRATCH_FOLDER
set -uo pipefail
wine_sh=$1 scratch=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$scratch"
mkdir -p "$scratch/home"
trap 'WINEPREFIX="$scratch/prefix" "$wine_sh" --remove-prefix; rm -rf "$scratch"' EXIT

# Each refused with exit code 2 before Wine starts: none may make or touch a prefix.
for prefix in "" "$scratch/home/.wine" "$scratch/home/.wine/" "$scratch/home"; do
  HOME=$scratch/home WINEPREFIX=$prefix "$wine_sh" --make-prefix 2>/dev/null
  code=$?
  [ "$code" -eq 2 ] || fail "WINEPREFIX='$prefix' (the user's own) gave exit code $code, not 2"
done
[ -z "$(ls -A "$scratch/home")" ] || fail "a refused run wrote into the home folder: $(ls -A "$scratch/home")"

# What a run killed while making the prefix leaves: a folder with something in it, no mark.
mkdir -p "$scratch/prefix/drive_c"
echo leftover >"$scratch/prefix/drive_c/leftover.txt"
WINEPREFIX=$scratch/prefix "$wine_sh" --make-prefix || fail "no prefix was made over the leftover"
[ -f "$scratch/prefix/.zanvik-ready" ] || fail "the prefix was not marked ready"
[ -f "$scratch/prefix/system.reg" ] || fail "the prefix has no registry"
[ ! -e "$scratch/prefix/drive_c/leftover.txt" ] || fail "the half-made prefix was used as it was"
echo "PASS"
