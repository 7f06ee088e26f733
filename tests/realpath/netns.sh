# A two-host network made by the test itself, sourced by the tests: namespaces "server" and
# "client" (unique names per run) joined by a veth pair with MTU 1500, addresses chosen here in
# 10.213.0.0/16 that exist only inside the two namespaces, and a tbf rate limit on each side's
# sending end. This kernel has tbf but not netem: latency comes from the proxy.
#   netns_setup RATE_MBIT   sets netns_server, netns_client, netns_server_address,
#                           netns_client_address; exits 77 (skip) with the reason when
#                           namespaces cannot be made here (not root, no permission).
#   netns_cleanup           removes both namespaces and with them the veth pair; call it
#                           from the EXIT trap.
#   in_server CMD... / in_client CMD...   run a command inside a namespace.

netns_server=""
netns_client=""

netns_cleanup() {
  [ -n "$netns_server" ] && ip netns del "$netns_server" 2>/dev/null
  [ -n "$netns_client" ] && ip netns del "$netns_client" 2>/dev/null
  netns_server=""
  netns_client=""
}

in_server() { ip netns exec "$netns_server" "$@"; }
in_client() { ip netns exec "$netns_client" "$@"; }

netns_setup() {
  local rate=$1 tag=$$ error
  local subnet=$((RANDOM % 250 + 1))
  if ! error=$(ip netns add "zv-srv-$tag" 2>&1); then
    echo "SKIP: cannot make a network namespace here (needs root or CAP_SYS_ADMIN): $error"
    exit 77
  fi
  netns_server="zv-srv-$tag"
  ip netns add "zv-cli-$tag" || { echo "cannot make the second namespace" >&2; exit 1; }
  netns_client="zv-cli-$tag"
  netns_server_address="10.213.$subnet.1"
  netns_client_address="10.213.$subnet.2"
  # The pair is made inside the server's namespace, so that no interface ever shows in the
  # host's; one end then moves to the client's.
  in_server ip link add "vs$tag" mtu 1500 type veth peer name "vc$tag" mtu 1500 &&
    in_server ip link set "vc$tag" netns "$netns_client" &&
    in_server ip addr add "$netns_server_address/30" dev "vs$tag" &&
    in_client ip addr add "$netns_client_address/30" dev "vc$tag" &&
    in_server ip link set lo up && in_client ip link set lo up &&
    in_server ip link set "vs$tag" up && in_client ip link set "vc$tag" up ||
    { echo "setting up the veth pair failed" >&2; exit 1; }
  # A token bucket of the given rate on each sending end; the burst is one 1500-byte frame's
  # worth times ten, so that the line is paced per few segments, as a modem's queue would be.
  local side dev
  for side in server client; do
    dev=$([ $side = server ] && echo "vs$tag" || echo "vc$tag")
    "in_$side" tc qdisc add dev "$dev" root tbf rate "${rate}mbit" burst 15000 latency 200ms ||
      { echo "tc tbf failed on the $side side" >&2; exit 1; }
  done
  # Neither namespace has a default route: the two ends reach each other and nothing else.
}
