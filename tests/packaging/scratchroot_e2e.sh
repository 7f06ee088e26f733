#!/usr/bin/env bash
# The packages as a user gets them, unpacked into a scratch root with dpkg -x: the server from
# there serves the sample titles on a free loopback port, ends with exit code 0 on SIGTERM and
# its export restores into a fresh store; the program from there shows its launcher window and ends with exit code 0 on Esc. Home,
# configuration, cache and runtime folders point into a temporary folder.
# Usage: scratchroot_e2e.sh PACKAGE_FOLDER TITLES_FILE   (run inside xvfb-run, with DISPLAY set)
set -uo pipefail
packages=$1 titles=$2
work=$(mktemp -d)
log="$work/program.log"
server_log="$work/server.log"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../e2e/xsession.sh
source "${ZANVIK_E2E_HELPERS:?run through ctest}"

root="$work/root"
for name in zanvik zanvik-server; do
  found=("$packages/$name"_*.deb)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "no single $name package in $packages"
  dpkg -x "${found[0]}" "$root" || fail "dpkg -x ${found[0]} failed"
done
for program in "$root/usr/bin/zanvik" "$root/usr/bin/zanvik-server"; do
  [ -x "$program" ] || fail "$program is not in the package"
  # An installed program must not look for libraries in the build tree.
  if readelf -d "$program" | grep -Eq 'R(UN)?PATH'; then
    fail "$program carries a library search path: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"
  fi
  missing=$(ldd "$program" | grep 'not found') && fail "$program lacks libraries: $missing"
done

# --- the server, on a port nobody else uses ---
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$root/usr/bin/zanvik-server" --address 127.0.0.1 --port "$port" --data "$work/data" \
  >"$server_log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  listening "$port" && break
  kill -0 "$server_pid" 2>/dev/null || fail "the unpacked server ended at start"
  sleep 0.1
done
listening "$port" || fail "the unpacked server does not listen on 127.0.0.1:$port"

# One title-list request; the answer is the tag, then the sample titles (GBK) joined by ",",
# first line of the titles file first.
python3 - "$port" "$titles" <<'PYTHON' || fail "the unpacked server gave no sample title list"
import socket, sys, time
port, titles_file = int(sys.argv[1]), sys.argv[2]
tag = b"[reqimgtitle]"
with open(titles_file, encoding="utf-8") as lines:
    expected = b",".join(line.strip().encode("gbk") for line in lines if line.strip())
answer = b""
deadline = time.monotonic() + 10
with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
    connection.sendall(tag)
    while answer != tag + expected and time.monotonic() < deadline:
        connection.settimeout(max(0.1, deadline - time.monotonic()))
        try:
            piece = connection.recv(65536)
        except socket.timeout:
            break
        if not piece:
            break
        answer += piece
if answer != tag + expected:
    print("answer:", answer[:200], "...", file=sys.stderr)
    sys.exit(1)
PYTHON

kill -TERM "$server_pid"
wait "$server_pid"
code=$?
server_pid=""
[ "$code" -eq 0 ] || fail "the unpacked server ended with exit code $code on SIGTERM"

# The backup that the server README describes: an export, imported into a fresh store, holds
# every title with its size.
server="$root/usr/bin/zanvik-server"
"$server" export "$work/backup" --data "$work/data" >"$server_log" 2>&1 || fail "the export failed"
"$server" import "$work/backup" --data "$work/restored" >"$server_log" 2>&1 ||
  fail "importing the export failed"
"$server" list --data "$work/data" | sort >"$work/stored" || fail "cannot list the stored pictures"
"$server" list --data "$work/restored" | sort >"$work/restored-list" || fail "cannot list the restored store"
[ "$(wc -l <"$work/stored")" -eq "$(grep -c . "$titles")" ] ||
  fail "the store lists $(wc -l <"$work/stored") pictures, not the samples: $(cat "$work/stored")"
cmp -s "$work/stored" "$work/restored-list" ||
  fail "the restored store differs: $(diff "$work/stored" "$work/restored-list")"

# --- the program, with a home of its own ---
home="$work/home"
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$work/runtime"
chmod 0700 "$work/runtime"
launch_program env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
  XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$work/runtime" \
  "$root/usr/bin/zanvik"
wait_for_main "the unpacked program showed no window titled Zanvik1.2"
end_program_with_escape "$main"
echo PASS
