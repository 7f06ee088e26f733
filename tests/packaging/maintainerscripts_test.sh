#!/usr/bin/env bash
# The server package's maintainer scripts, run against stand-ins for the commands that change
# the system (adduser, chown, systemctl, getent) and with DPKG_ROOT pointing into a scratch
# folder: postinst makes the system user only when it is missing, makes the data folder for it,
# touches systemd only where systemd runs, and no script fails or deletes the data folder.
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

found=("$packages"/zanvik-server_*.deb)
[ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "no single zanvik-server package in $packages"
dpkg-deb -e "${found[0]}" "$work/control" || fail "cannot read the control part"

# Each stand-in writes its name and arguments to the calls file. getent answers as for a
# system that has the user when the file user-exists is there.
mkdir -p "$work/bin"
for command in adduser chown systemctl; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$command" "$work" >"$work/bin/$command"
done
printf '#!/bin/sh\necho "getent $*" >>"%s/calls"\n[ -f "%s/user-exists" ]\n' "$work" "$work" \
  >"$work/bin/getent"
chmod +x "$work/bin/"*

run_script() {
  : >"$work/calls"
  env PATH="$work/bin:$PATH" DPKG_ROOT="$work/root" sh "$work/control/$1" "${@:2}" \
    >"$work/output" 2>&1 || fail "$1 $* failed: $(cat "$work/output")"
}
systemd_runs=false
[ -d /run/systemd/system ] && systemd_runs=true

# A first install: the user is missing.
run_script postinst configure
grep -qx 'adduser --quiet --system --group --no-create-home --home /var/lib/zanvik-server zanvik-server' \
  "$work/calls" || fail "postinst did not make the system user zanvik-server"
data="$work/root/var/lib/zanvik-server"
[ -d "$data" ] || fail "postinst did not make /var/lib/zanvik-server"
[ "$(stat -c %a "$data")" = 750 ] || fail "the data folder has mode $(stat -c %a "$data"), not 750"
grep -qx "chown zanvik-server:zanvik-server $data" "$work/calls" ||
  fail "postinst did not give the data folder to zanvik-server"
if $systemd_runs; then
  grep -q '^systemctl enable zanvik-server.service' "$work/calls" || fail "postinst did not enable the unit"
else
  grep -q '^systemctl' "$work/calls" && fail "postinst called systemctl where systemd does not run"
fi

# An upgrade or reinstall: the user is there and is not made again; the stored data stays.
touch "$work/user-exists" "$data/pictures.db"
run_script postinst configure 1.2
grep -q '^adduser' "$work/calls" && fail "postinst made the user again although it exists"
[ -f "$data/pictures.db" ] || fail "postinst lost the stored pictures"

# Other postinst actions change nothing.
run_script postinst abort-upgrade 1.2
grep -qv '^getent' "$work/calls" && fail "postinst abort-upgrade changed the system"

# Removal and purge keep the group's pictures.
run_script prerm remove
run_script postrm remove
run_script postrm purge
[ -f "$data/pictures.db" ] || fail "removing or purging the package deleted the stored pictures"
if ! $systemd_runs; then
  grep -q '^systemctl' "$work/calls" && fail "postrm called systemctl where systemd does not run"
fi
echo PASS
