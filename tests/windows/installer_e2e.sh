#!/usr/bin/env bash
# The Windows installer under Wine: a silent install (/S) into the world's own Wine prefix puts
# zanvik.exe (with its version resource) and an empty picture cache folder "images" into
# %LOCALAPPDATA%\Programs\Zanvik, a Start-menu entry that starts it, and the uninstaller under
# HKCU's Uninstall key; the silent uninstall then removes all of it, a picture in the cache
# included.
# Usage: installer_e2e.sh SETUP.exe VERSIONINFO.exe VERSION OUTPUT_FOLDER
set -uo pipefail
# shellcheck source=../e2e/xsession.sh
source "$ZANVIK_E2E_HELPERS"
# shellcheck source=winesession.sh
source "$(dirname "$0")/winesession.sh"
setup=$1 versioninfo=$2 version=$3 output=$4
log=$output/installer.log
pid=""
server_pid=""
wine_session

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zanvik'
# unix_path WINDOWS_PATH: where a path of the prefix lies on this machine.
unix_path() { "$ZANVIK_WINE" winepath.exe -u "$1" 2>/dev/null | tr -d '\r'; }
local_app_data=$("$ZANVIK_WINE" cmd.exe /c 'echo %LOCALAPPDATA%' | tr -d '\r')
app_data=$("$ZANVIK_WINE" cmd.exe /c 'echo %APPDATA%' | tr -d '\r')
folder=$(unix_path "$local_app_data\\Programs\\Zanvik")
shortcut=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Zanvik.lnk")
[ -n "$folder" ] && [ -n "$shortcut" ] || fail "Wine names no user folders ($local_app_data, $app_data)"

"$ZANVIK_WINE" "$setup" /S >"$log" 2>&1 || fail "the silent install failed ($?)"
wineserver --wait
[ -f "$folder/zanvik.exe" ] || fail "no zanvik.exe in $folder"
[ -f "$folder/uninstall.exe" ] || fail "no uninstall.exe in $folder"
[ -d "$folder/images" ] || fail "no picture cache folder images in $folder"
[ -z "$(ls -A "$folder/images")" ] || fail "the picture cache folder is not empty after install"
[ -w "$folder/images" ] || fail "the picture cache folder cannot be written"
"$ZANVIK_WINE" "$versioninfo" "$folder/zanvik.exe" | tr -d '\r' >"$output/versioninfo.txt"
grep -qx "ProductName=Zanvik" "$output/versioninfo.txt" &&
  grep -qx "FileVersion=$version" "$output/versioninfo.txt" ||
  fail "the installed zanvik.exe has no Zanvik $version version resource: $(cat "$output/versioninfo.txt")"
[ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
# A shell link keeps its target's path as UTF-16 text.
strings -a -el "$shortcut" | grep -qi 'Programs\\Zanvik\\zanvik\.exe' ||
  fail "the Start-menu entry does not start zanvik.exe: $(strings -a -el "$shortcut" | tr '\n' ' ')"
"$ZANVIK_WINE" reg.exe query "$key" | tr -d '\r' >"$output/uninstall-key.txt" ||
  fail "no uninstall key $key"
for value in "DisplayName.*Zanvik" "DisplayVersion.*$version" "UninstallString.*uninstall\.exe" \
  "QuietUninstallString.*uninstall\.exe\" /S"; do
  grep -q "$value" "$output/uninstall-key.txt" ||
    fail "the uninstall key has no $value: $(cat "$output/uninstall-key.txt")"
done

# A picture the program fetched, then the uninstall the key names, silent.
printf 'picture' >"$folder/images/sample.jpg"
"$ZANVIK_WINE" "$folder/uninstall.exe" /S >>"$log" 2>&1 || fail "the silent uninstall failed ($?)"
# The uninstaller runs on from a copy of itself in the temporary folder: wait for every
# program of the prefix to end.
wineserver --wait
[ ! -e "$folder" ] || fail "the uninstall left $(find "$folder" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstall left the Start-menu entry"
"$ZANVIK_WINE" reg.exe query "$key" >/dev/null 2>&1 && fail "the uninstall left the key $key"
echo "PASS: installed, checked, uninstalled without a trace"
