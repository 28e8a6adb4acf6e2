#!/usr/bin/env python3
"""Run by check_isolation.sh under client_daemons.py: gives every client
magnet links (plain, named, and with trackers on this machine's 127.0.0.1
that note whoever calls), restarts each client, waits, and shows the
clients' sockets as ss sees them in their own network.

    isolation_probe.py SECONDS
"""
import os
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client_daemons_test import CLIENTS, control  # noqa: E402

NAMES = {"aria2c": "aria2", "qbittorrent-nox": "qbittorrent", "transmission-da": "transmission"}


def tracker(kind, calls):
    """A tracker on 127.0.0.1 that notes each call (a client announced)."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM if kind == "http" else socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    port = sock.getsockname()[1]

    def serve():
        if kind == "http":
            sock.listen(8)
            while True:
                connection, peer = sock.accept()
                calls.append(f"http tracker called from {peer}")
                connection.close()
        while True:
            _, peer = sock.recvfrom(2048)
            calls.append(f"udp tracker called from {peer}")

    threading.Thread(target=serve, daemon=True).start()
    return f"{kind}://127.0.0.1:{port}/announce"


def client_processes():
    wrapper = os.getppid()
    for pid in os.listdir("/proc"):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{pid}/comm") as comm:
                name = comm.read().strip()
        except OSError:
            continue
        if int(fields[1]) == wrapper and name in NAMES:
            yield int(pid), name


def main():
    seconds = float(sys.argv[1])
    calls = []
    trackers = "&tr=" + tracker("http", calls) + "&tr=" + tracker("udp", calls)
    for n, kind in enumerate(CLIENTS):
        client = kind()
        for i, suffix in enumerate(("&xl", "&dn=probe&xl", "&dn=with-trackers" + trackers)):
            info_hash = f"{0xB0B0000 + n * 16 + i:040x}"
            status, reply = client.add(f"magnet:?xt=urn:btih:{info_hash}{suffix}")
            print(f"{kind.name} add {suffix[:14]!r}: {status} {str(reply)[:100]}")
            print(f"  listed: {control('has', kind.name, hash=info_hash, wait=20)}")
    for kind in CLIENTS:
        print(f"{kind.name} restart: {control('restart', kind.name)}")
    print(f"waiting {seconds:.0f} s")
    time.sleep(seconds)
    seen = set()
    for pid, name in client_processes():
        print(f"--- ss -tunap in the network of {name} (pid {pid})")
        ns = os.readlink(f"/proc/{pid}/ns/net")
        if ns in seen:
            print(f"(same network as above: {ns})")
            continue
        seen.add(ns)
        print(subprocess.run(["nsenter", f"--net=/proc/{pid}/ns/net", "ss", "-tunap"],
                             capture_output=True, text=True).stdout)
        print(subprocess.run(["nsenter", f"--net=/proc/{pid}/ns/net", "ip", "-brief", "address"],
                             capture_output=True, text=True).stdout)
    print("tracker calls:", calls or "none")


if __name__ == "__main__":
    main()
