#!/usr/bin/env bash
# Wine in a world of its own: a Windows program's Winsock connection reaches a listener on the
# world's loopback at the program's port 11342 (the world's own network: no other address is
# up), and its GBK bytes come back unchanged.
# Usage: loopback_e2e.sh LOOPBACKECHO.exe OUTPUT_FOLDER
set -uo pipefail
# shellcheck source=../e2e/xsession.sh
source "$ZANVIK_E2E_HELPERS"
# shellcheck source=winesession.sh
source "$(dirname "$0")/winesession.sh"
probe=$1 output=$2
log=$output/probe.log
pid=""
server_pid=""
wine_session

port=11342
listening "$port" && fail "something already listens on 127.0.0.1:$port in this world"
# One connection, echoed back whole once the probe has sent all of it.
python3 -c '
import socket, sys
listener = socket.create_server(("127.0.0.1", int(sys.argv[1])))
listener.settimeout(30)
peer, _ = listener.accept()
peer.settimeout(30)
data = b""
while chunk := peer.recv(4096):
    data += chunk
peer.sendall(data)
peer.close()
' "$port" &
server_pid=$!
for _ in $(seq 50); do
  [ -n "$(ss -Hltn "sport = :$port" 2>/dev/null)" ] && break
  sleep 0.1
done
"$ZANVIK_WINE" "$probe" "$port" >"$log" 2>&1 || fail "the probe's connection failed"
tr -d '\r' <"$log" | grep -qx echoed || fail "the probe did not get its bytes back"
wait "$server_pid" || fail "the listener failed"
server_pid=""
echo "PASS: Winsock under Wine on the world's loopback"
