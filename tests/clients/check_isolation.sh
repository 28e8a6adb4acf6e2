#!/bin/bash
# Checks by watching, not by reading settings, that the download clients of
# client_daemons.py send nothing beyond this machine, both in their network
# namespace and (QUENLIT_CLIENTS_NAMESPACE=0) on the machine's loopback with
# their settings alone. Run by hand as root after a change of the clients'
# settings or packages; needs tshark and strace (apt-get install tshark strace).
#
#   tests/clients/check_isolation.sh [SECONDS]
#
# For each mode: tshark on every interface of the machine records packets to
# or from any address but 127.0.0.1 and ::1; strace follows the wrapper, the
# clients and the probe (isolation_probe.py: magnet links with and without
# trackers on 127.0.0.1, a restart of each client, a wait) and lists every
# address they connect, send or bind to. The check fails if, in the
# namespace, a packet leaves loopback or a call to an address beyond this
# machine succeeds. Without the namespace it only reports: Transmission
# always asks the kernel for a route to a public IPv6 address of its own
# project (a UDP connect that sends nothing) to learn its own address.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${1:-60}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for mode in 1 0; do
  echo "=== QUENLIT_CLIENTS_NAMESPACE=$mode"
  tshark -i any -f 'not host 127.0.0.1 and not host ::1' -w "$work/outside-$mode.pcap" -q 2>"$work/tshark-$mode.log" &
  tshark_pid=$!
  until grep -q Capturing "$work/tshark-$mode.log" 2>/dev/null; do sleep 0.2; done
  QUENLIT_CLIENTS_NAMESPACE=$mode nice strace -f --seccomp-bpf -qq \
    -e trace=connect,sendto,sendmsg,sendmmsg,bind -o "$work/syscalls-$mode.txt" \
    python3 "$here/client_daemons.py" "$work/run" -- python3 "$here/isolation_probe.py" "$seconds"
  sleep 2
  kill -INT "$tshark_pid"
  wait "$tshark_pid" || true
  packets="$(tshark -r "$work/outside-$mode.pcap" 2>/dev/null | wc -l)"
  echo "packets to or from beyond 127.0.0.1/::1 on any interface: $packets"
  if [ "$packets" != 0 ]; then
    tshark -r "$work/outside-$mode.pcap" 2>/dev/null | head -20
    [ "$mode" = 0 ] || failed=1
  fi
  # addresses as strace prints them: inet_addr("A"), inet_pton(AF_INET6, "A", ...)
  grep -o -e 'inet_addr("[^"]*")' -e 'inet_pton(AF_INET6, "[^"]*"' "$work/syscalls-$mode.txt" \
    | sed -e 's/inet_addr("\(.*\)")/\1/' -e 's/inet_pton(AF_INET6, "\(.*\)"/\1/' | sort | uniq -c \
    > "$work/addresses-$mode.txt" || true
  echo "addresses the wrapper, the clients and the probe used (count, address):"
  cat "$work/addresses-$mode.txt"
  beyond="$(grep -E -e 'inet_addr\("' -e 'inet_pton\(AF_INET6' "$work/syscalls-$mode.txt" \
    | grep -v -E -e '"(127\.0\.0\.1|::1|0\.0\.0\.0|::)"' || true)"
  if [ -n "$beyond" ]; then
    echo "calls to addresses beyond this machine (pid, call, result):"
    echo "$beyond" | sed 's/^/  /'
    if [ "$mode" = 1 ] && echo "$beyond" | grep -v -q -E '= -1 E(NETUNREACH|HOSTUNREACH|ADDRNOTAVAIL)'; then
      echo "FAIL: such a call succeeded in the namespace"; failed=1
    fi
  fi
  echo "system calls by kind:"
  grep -o -E '^[0-9]+ +(connect|sendto|sendmsg|sendmmsg|bind)' "$work/syscalls-$mode.txt" | awk '{print $2}' | sort | uniq -c
done
[ "$failed" = 0 ] && echo "in the namespace: nothing beyond this machine" || { echo "FAILED"; exit 1; }
