#!/usr/bin/env bash
# The server package's maintainer scripts against a scratch root: the package unpacked into it,
# DPKG_ROOT pointing at it, Debian's own deb-systemd-helper recording the enablement there, and
# stand-ins for the commands that would change this system (adduser, chown, getent, systemctl,
# deb-systemd-invoke). postinst makes the system user only when it is missing and the data
# folder for it; the service is enabled on the first install only, so an admin's disable
# survives upgrades and a reinstall; removal masks it, purge forgets it; nothing deletes the
# data, and nothing touches this system's running services in a DPKG_ROOT install.
# Usage: maintainerscripts_test.sh PACKAGE_FOLDER
set -uo pipefail
packages=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/calls" ] && { echo "--- commands called ---" >&2; cat "$work/calls" >&2; }
  exit 1
}
command -v deb-systemd-helper >/dev/null || fail "deb-systemd-helper (init-system-helpers) is missing"

found=("$packages"/zanvik-server_*.deb)
[ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "no single zanvik-server package in $packages"
root="$work/root"
dpkg-deb -x "${found[0]}" "$root" || fail "cannot unpack the package"
dpkg-deb -e "${found[0]}" "$work/control" || fail "cannot read the control part"

# Each stand-in writes its name and arguments to the calls file. getent answers as for a
# system that has the user when the file user-exists is there.
mkdir -p "$work/bin"
for command in adduser chown systemctl deb-systemd-invoke; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$command" "$work" >"$work/bin/$command"
done
printf '#!/bin/sh\necho "getent $*" >>"%s/calls"\n[ -f "%s/user-exists" ]\n' "$work" "$work" \
  >"$work/bin/getent"
chmod +x "$work/bin/"*

run_script() {
  : >"$work/calls"
  # As dpkg runs them: deb-systemd-helper acts only for a package's maintainer script.
  env PATH="$work/bin:$PATH" DPKG_ROOT="$root" DPKG_MAINTSCRIPT_PACKAGE=zanvik-server \
    DPKG_MAINTSCRIPT_NAME="$1" sh "$work/control/$1" "${@:2}" \
    >"$work/output" 2>&1 || fail "$1 ${*:2} failed: $(cat "$work/output")"
  if grep -Eq '^(systemctl|deb-systemd-invoke)' "$work/calls"; then
    fail "$1 ${*:2} touched this system's services in a DPKG_ROOT install"
  fi
}
wants="$root/etc/systemd/system/multi-user.target.wants/zanvik-server.service"
mask="$root/etc/systemd/system/zanvik-server.service"
enabled() { [ -L "$wants" ]; }
masked() { [ "$(readlink "$mask" 2>/dev/null)" = /dev/null ]; }

# A first install: the user is missing; the service is enabled.
run_script postinst configure
grep -qx 'adduser --quiet --system --group --no-create-home --home /var/lib/zanvik-server zanvik-server' \
  "$work/calls" || fail "postinst did not make the system user zanvik-server"
data="$root/var/lib/zanvik-server"
[ -d "$data" ] || fail "postinst did not make /var/lib/zanvik-server"
[ "$(stat -c %a "$data")" = 750 ] || fail "the data folder has mode $(stat -c %a "$data"), not 750"
grep -qx "chown zanvik-server:zanvik-server $data" "$work/calls" ||
  fail "postinst did not give the data folder to zanvik-server"
enabled || fail "the first install did not enable the service"

# An upgrade: the user is there and is not made again; the stored data stays; still enabled.
touch "$work/user-exists" "$data/pictures.db"
run_script postinst configure 1.2
grep -q '^adduser' "$work/calls" && fail "postinst made the user again although it exists"
[ -f "$data/pictures.db" ] || fail "postinst lost the stored pictures"
enabled || fail "an upgrade left the enabled service disabled"

# The admin disables the service (systemctl disable removes the link): upgrades keep it so.
rm "$wants"
run_script postinst configure 1.2
enabled && fail "an upgrade enabled the service again that the admin had disabled"
run_script postinst abort-upgrade 1.2
enabled && fail "postinst abort-upgrade enabled the service again that the admin had disabled"

# Removal stops nothing here (no systemd under DPKG_ROOT), masks the unit and keeps the data;
# a reinstall lifts the mask and still keeps the admin's choice.
run_script prerm remove
run_script postrm remove
masked || fail "removing the package did not mask the unit"
run_script postinst configure 1.2
masked && fail "reinstalling the package left the unit masked"
enabled && fail "reinstalling the package enabled the service again that the admin had disabled"

# Purge forgets the unit's enablement and mask, and keeps the group's pictures.
run_script prerm remove
run_script postrm remove
run_script postrm purge
masked && fail "purging the package left the unit masked"
[ -f "$data/pictures.db" ] || fail "removing or purging the package deleted the stored pictures"
[ -z "$(find "$root/var/lib/systemd/deb-systemd-helper-enabled" -name '*zanvik*' 2>/dev/null)" ] ||
  fail "purging the package left the unit's enablement record"
enabled && fail "purging the package left the service enabled"

# After a purge, installing again is a first install: enabled.
rm -f "$work/user-exists"
run_script postinst configure
enabled || fail "a first install after a purge did not enable the service"
echo PASS
