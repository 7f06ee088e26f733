#!/usr/bin/env bash
# Debian's package checker on both packages: no error and no warning (the copyright file, the
# changelog, a manual page for each program, descriptions laid out as Debian wants them, the
# service handled through deb-systemd-helper and deb-systemd-invoke). Its notes (I:) are shown
# but do not fail the test.
# Usage: lintian_test.sh PACKAGE_FOLDER
set -uo pipefail
packages=$1
if ! command -v lintian >/dev/null; then
  echo "FAIL: lintian is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
failures=0
for name in zanvik zanvik-server; do
  found=("$packages/$name"_*.deb)
  if [ ${#found[@]} -ne 1 ] || [ ! -f "${found[0]}" ]; then
    echo "FAIL: no single $name package in $packages" >&2
    failures=$((failures + 1))
    continue
  fi
  # lintian warns when it runs as root, which CI does; that line is not a finding.
  report=$(lintian --display-info --fail-on error,warning "${found[0]}" 2>&1)
  code=$?
  grep -v 'running with root privileges' <<<"$report"
  if [ "$code" -ne 0 ]; then
    echo "FAIL: lintian finds errors or warnings in $(basename "${found[0]}") (exit code $code)" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo PASS
