#!/usr/bin/env bash
# The two Debian packages hold exactly what they should: the program with its desktop entry and
# the menu icon under the name that entry gives, depending on the fonts and on the shared
# libraries it links; the server with its systemd unit and maintainer scripts, and no Qt.
# Usage: packagecontents_test.sh PACKAGE_FOLDER
set -uo pipefail
packages=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The one package of this name in the folder, or nothing.
package_file() {
  local found=("$packages/$1"_*.deb)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] && echo "${found[0]}"
}

# Regular files of a package, one path a line, sorted, with their modes and owners.
file_list() {
  dpkg-deb -c "$1" | awk '$1 ~ /^-/ { print $1, $2, $6 }' | sort
}

# True when the package's Depends field names this package (any version).
depends_on() {
  dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$2"
}

program=$(package_file zanvik) || { echo "FAIL: no single zanvik package in $packages" >&2; exit 1; }
server=$(package_file zanvik-server) ||
  { echo "FAIL: no single zanvik-server package in $packages" >&2; exit 1; }

# --- the program ---
dpkg-deb -x "$program" "$work/program" || fail "cannot unpack $program"
entry="$work/program/usr/share/applications/zanvik.desktop"
[ -f "$entry" ] || fail "no desktop entry in /usr/share/applications"
icon=$(sed -n 's/^Icon=//p' "$entry" 2>/dev/null | head -1)
[ -n "$icon" ] || fail "the desktop entry names no icon"
exec_name=$(sed -n 's/^Exec=//p' "$entry" 2>/dev/null | head -1 | cut -d' ' -f1)
[ "$exec_name" = zanvik ] || fail "the desktop entry runs '$exec_name', not the installed zanvik"

expected="-rwxr-xr-x root/root ./usr/bin/zanvik
-rw-r--r-- root/root ./usr/share/applications/zanvik.desktop
-rw-r--r-- root/root ./usr/share/doc/zanvik/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/zanvik/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/$icon.png
-rw-r--r-- root/root ./usr/share/man/man1/zanvik.1.gz"
actual=$(file_list "$program")
[ "$actual" = "$(sort <<<"$expected")" ] ||
  fail "zanvik holds other files than expected:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"

# The picture cache folder of an install into a user's own prefix is not in the package: /usr/bin
# holds no folders, and the packaged program keeps its pictures in the user's cache folder.
[ ! -e "$work/program/usr/bin/images" ] || fail "zanvik ships a folder /usr/bin/images"

png="$work/program/usr/share/icons/hicolor/32x32/apps/$icon.png"
if [ -f "$png" ]; then
  # PNG signature, then the IHDR chunk with width and height as 32-bit big-endian numbers.
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "the menu icon is not a PNG"
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
  [ "$size" = 32x32 ] || fail "the menu icon is $size pixels, not the 32x32 of its folder"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"
fi

for font in fonts-wqy-microhei fonts-arphic-gkai00mp fonts-comic-neue; do
  depends_on "$program" "$font" || fail "zanvik does not depend on $font"
done
# dpkg-shlibdeps found the libraries the program links.
for library in libc6 libqt6widgets6 libqt6gui6 libjpeg62-turbo libpng16-16 libgif7; do
  depends_on "$program" "$library" || fail "zanvik does not depend on $library (shlibdeps)"
done
[ "$(dpkg-deb -f "$program" Package)" = zanvik ] || fail "the program's package is not named zanvik"

# --- the server ---
expected="-rw-r--r-- root/root ./usr/lib/systemd/system/zanvik-server.service
-rw-r--r-- root/root ./usr/share/doc/zanvik-server/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/zanvik-server/copyright
-rw-r--r-- root/root ./usr/share/man/man1/zanvik-server.1.gz
-rwxr-xr-x root/root ./usr/bin/zanvik-server"
actual=$(file_list "$server")
[ "$actual" = "$(sort <<<"$expected")" ] ||
  fail "zanvik-server holds other files than expected:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
for library in libc6 libsqlite3-0 adduser; do
  depends_on "$server" "$library" || fail "zanvik-server does not depend on $library"
done
if dpkg-deb -f "$server" Depends | grep -q qt6; then
  fail "zanvik-server depends on Qt: $(dpkg-deb -f "$server" Depends)"
fi

dpkg-deb -x "$server" "$work/server" || fail "cannot unpack $server"
dpkg-deb -e "$server" "$work/server-control" || fail "cannot read the control part of $server"
for script in postinst prerm postrm; do
  [ -x "$work/server-control/$script" ] || fail "zanvik-server has no executable $script"
  sh -n "$work/server-control/$script" || fail "$script is not valid sh"
done

unit="$work/server/usr/lib/systemd/system/zanvik-server.service"
if [ -f "$unit" ]; then
  # The unit's program is the packaged one; it listens on every address, keeps its data where
  # postinst makes the folder and runs as the user postinst makes.
  exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
  read -r -a command <<<"$exec_start"
  [ -x "$work/server${command[0]}" ] || fail "the unit starts ${command[0]}, which the package lacks"
  [[ " $exec_start " == *" --address 0.0.0.0 "* ]] || fail "the unit does not listen on all addresses"
  [[ " $exec_start " == *" --data /var/lib/zanvik-server "* ]] ||
    fail "the unit keeps its data elsewhere than /var/lib/zanvik-server"
  grep -qx 'User=zanvik-server' "$unit" || fail "the unit does not run as zanvik-server"
  grep -qx 'Restart=on-failure' "$unit" || fail "the unit does not restart on failure"
  grep -q -- '--system' "$work/server-control/postinst" || fail "postinst makes no system user"
  grep -q 'zanvik-server' "$work/server-control/postinst" || fail "postinst names no zanvik-server"
  if command -v systemd-analyze >/dev/null; then
    # A copy that starts the unpacked program, so that the check finds it.
    mkdir -p "$work/unit"
    sed "s|^ExecStart=|ExecStart=$work/server|" "$unit" >"$work/unit/zanvik-server.service"
    analysis=$(systemd-analyze verify --man=no "$work/unit/zanvik-server.service" 2>&1) ||
      fail "systemd-analyze rejects the unit: $analysis"
    # The service's own walls, measured as systemd rates them: 0 is a unit that can do nothing,
    # 10 one with no walls at all. The unit without its walls rated 6.4 ("MEDIUM").
    exposure_limit=2.0
    security=$(systemd-analyze security --offline=yes "$work/unit/zanvik-server.service" 2>&1)
    exposure=$(sed -n 's/.*Overall exposure level for zanvik-server.service: \([0-9.]*\).*/\1/p' \
      <<<"$security")
    if [ -z "$exposure" ]; then
      fail "systemd-analyze security gave no exposure level: $security"
    else
      echo "zanvik-server.service: exposure level $exposure (at most $exposure_limit)"
      awk -v e="$exposure" -v l="$exposure_limit" 'BEGIN { exit !(e <= l) }' ||
        fail "the unit's exposure level is $exposure, above $exposure_limit:"$'\n'"$security"
    fi
  fi
  for wall in 'MemoryMax=' 'TasksMax=' 'CapabilityBoundingSet=' 'SystemCallFilter=@system-service' \
    'RestrictNamespaces=yes' 'ProtectClock=yes' 'ProtectHostname=yes' 'ProtectKernelLogs=yes' \
    'ProtectProc=invisible' 'UMask=0077'; do
    grep -q "^$wall" "$unit" || fail "the unit lacks $wall"
  done
  grep -qx 'CapabilityBoundingSet=' "$unit" || fail "the unit's CapabilityBoundingSet is not empty"
else
  fail "no systemd unit in /usr/lib/systemd/system"
fi

[ "$failures" -eq 0 ] || exit 1
echo PASS
