#!/usr/bin/env bash
# The real server in one network namespace, the reference client in another, joined by a veth
# pair (MTU 1500, so the server's MSS is a real 1448) with a 10 Mbit/s tbf limit each way:
#   - direct over the veth pair: uploads (setup) stored byte for byte, a title list of 124
#     long titles whole in one arrival, downloads of 1 KB to 1 MiB byte for byte;
#   - through the proxy in the client's namespace adding 20 ms each way, the path's own MSS
#     (no clamping) and read pauses of 0 to 5 ms: the same list and downloads, and uploads.
# Skipped (77) where namespaces cannot be made.
# Usage: netns_test.sh SERVER SEGPROXY REFCLIENT
set -uo pipefail
server=$1 segproxy=$2 refclient=$3
work=$(mktemp -d)
chmod 755 "$work"
trap 'realpath_cleanup; netns_cleanup; rm -rf "$work"' EXIT
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"
# shellcheck source=netns.sh
source "$(dirname "$0")/netns.sh"

netns_setup 10
make_gallery "$work/gallery" 124 1000 40000 105000 1048576
# Half of the sized pictures go in directly, the other half through the proxy below.
head -2 "$work/gallery/sized.manifest" >"$work/through.manifest"
{ tail -n +3 "$work/gallery/sized.manifest"; cat "$work/gallery/list.manifest"; } >"$work/direct.manifest"

start_server "$server" "$work/data" "$netns_server_address" ip netns exec "$netns_server"
in_client "$refclient" upload --host "$netns_server_address" --port "$server_port" \
  --manifest "$work/direct.manifest" >/dev/null 2>"$work/upload-direct.log" ||
  check_failed "uploads over the veth pair: $(cat "$work/upload-direct.log")"

proxy_wrap="ip netns exec $netns_client"
start_proxy veth "$netns_server_address" "$server_port" --no-match-mss --down-piece 1448 \
  --latency-ms 20 --up-piece 536
in_client "$refclient" upload --port "$proxy_port" --manifest "$work/through.manifest" \
  --settle-ms 300 >"$work/upload-proxy.log" 2>&1 ||
  check_failed "uploads through the proxy and the veth pair: $(cat "$work/upload-proxy.log")"
check_export "$server" "$work/data" "$work/gallery/all.manifest"

least=$(min_titles "$work/gallery/all.manifest" 724)
for way in direct proxy; do
  if [ $way = direct ]; then
    client=(in_client "$refclient" --host "$netns_server_address" --port "$server_port")
  else
    client=(in_client "$refclient" --port "$proxy_port" --pause-us 0-5000 --seed 9)
  fi
  "${client[@]}" list --expect "$work/gallery/all.manifest" --min-titles "$least" \
    --settle-ms 500 >"$work/list-$way.log" 2>&1 ||
    check_failed "title list ($way): $(cat "$work/list-$way.log")"
  line=0
  while read -r hex path; do
    line=$((line + 1))
    "${client[@]}" download --title-hex "$hex" --expect "$path" --settle-ms 200 \
      --timeout-ms 120000 >"$work/download-$way-$line.log" 2>&1 ||
      check_failed "download ($way) of $(basename "$path"): $(cat "$work/download-$way-$line.log")"
    echo "$way $(basename "$path"): $(grep -o 'bytes=.*' "$work/download-$way-$line.log")"
  done <"$work/gallery/sized.manifest"
done
finish_checks
