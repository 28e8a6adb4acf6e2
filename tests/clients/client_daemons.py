#!/usr/bin/env python3
"""Starts the real download clients from Debian (aria2, qBittorrent,
Transmission) on 127.0.0.1, runs one command (a Wine test) with their
addresses and logins in its environment, and stops them.

    client_daemons.py WORK_DIR -- COMMAND [ARGS...]

Each client gets private settings and data in a fresh folder inside
WORK_DIR (removed after the run), runs in a network namespace with only
loopback (loopback_net.py) and is reached through a port on this machine's
127.0.0.1. The command runs once all three answer their RPC. When the
command only lists its tests (--gtest_list_tests), nothing is started.

The command's environment (every port is on 127.0.0.1):
  QUENLIT_CLIENTS_ARIA2             aria2's RPC port
  QUENLIT_CLIENTS_ARIA2_URL         http://127.0.0.1:PORT/jsonrpc
  QUENLIT_CLIENTS_ARIA2_SECRET      its RPC secret (sent as "token:SECRET")
  QUENLIT_CLIENTS_QBITTORRENT       qBittorrent's Web UI port
  QUENLIT_CLIENTS_QBITTORRENT_URL   http://127.0.0.1:PORT/
  QUENLIT_CLIENTS_QBITTORRENT_USER, QUENLIT_CLIENTS_QBITTORRENT_PASSWORD
  QUENLIT_CLIENTS_TRANSMISSION      Transmission's RPC port
  QUENLIT_CLIENTS_TRANSMISSION_URL  http://127.0.0.1:PORT/transmission/rpc
  QUENLIT_CLIENTS_TRANSMISSION_USER, QUENLIT_CLIENTS_TRANSMISSION_PASSWORD
  QUENLIT_CLIENTS_CLOSED            a port where nothing listens
  QUENLIT_CLIENTS_CONTROL           this wrapper's control port (below)
  QUENLIT_CLIENTS_ISOLATED          1 when the clients run in a namespace of
                                    their own, 0 when on this machine's loopback
The secrets hold characters that need escaping in JSON, in a form and in
basic auth.

The control port answers plain HTTP (GET or POST, HTTP/1.0, the answer a
text of one line, status 200; a bad request 400, a failure 500):
  /has?client=C&hash=H[&wait=S]  "yes" or "no": client C lists the torrent
                                 of info-hash H (40 hex, any case); with
                                 wait, asks again for up to S seconds (at
                                 most 60) until it does
  /hashes?client=C               the info-hashes C holds, one a line
  /version?client=C              C's version as its RPC tells it
  /stop?client=C                 C ends; its port refuses connections
  /start?client=C                C starts again on the same port, with its
                                 torrents; answers once C's RPC answers
  /restart?client=C              both (every login of C ends)
  /freeze?client=C               C stops answering: connections are taken,
                                 requests get nothing back (SIGSTOP)
  /thaw?client=C                 C answers again
  /expire-logins?client=qbittorrent
                                 every qBittorrent login idle for a second
                                 or more ends (its next request gets 403)
where C is aria2, qbittorrent or transmission.
"""
import http.server
import os
import shutil
import subprocess
import sys
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(os.path.dirname(HERE), "support")]
from daemons import KINDS  # noqa: E402
from loopback_net import LoopbackNamespace  # noqa: E402
from wrapped_command import wrapped_command  # noqa: E402

WAIT_LIMIT = 60


class Harness:
    """The running clients, by name."""

    def __init__(self, work):
        self.folder = os.path.join(work, f"run-{os.getpid()}")
        # the folders of runs that were killed before they could remove theirs
        for name in os.listdir(work):
            pid = name[len("run-"):]
            if name.startswith("run-") and pid.isdigit() and not os.path.exists(f"/proc/{pid}"):
                shutil.rmtree(os.path.join(work, name), ignore_errors=True)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self.namespace = LoopbackNamespace()
        self.clients = {}
        self.lock = threading.Lock()

    def start(self):
        for kind in KINDS:
            client = kind(self.namespace, os.path.join(self.folder, kind.name))
            self.clients[kind.name] = client
        # all three start at once, from this thread, which lives as long as they do
        for client in self.clients.values():
            client.launch()
        for client in self.clients.values():
            client.wait_until_ready()

    def environment(self, control_port):
        env = {"QUENLIT_CLIENTS_CLOSED": str(self.namespace.new_port(inside=False)),
               "QUENLIT_CLIENTS_CONTROL": str(control_port),
               "QUENLIT_CLIENTS_ISOLATED": "1" if self.namespace.isolated else "0"}
        for name, client in self.clients.items():
            for suffix, value in client.environment().items():
                env[f"QUENLIT_CLIENTS_{name.upper()}{suffix}"] = value
        return env

    def stop(self):
        # nothing they hold is kept: their folder goes
        for client in self.clients.values():
            client.stop(keep=False)
        self.namespace.close()

    def log_tails(self):
        return "".join(f"--- {c.name} (last lines of its output)\n{c.log_tail()}" for c in self.clients.values())

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    # --- what the control port does
    def answer(self, path, query):
        client = self.clients.get(query.get("client", ""))
        if client is None:
            raise ValueError(f"no client {query.get('client', '')!r}; there are {', '.join(self.clients)}")
        with self.lock:
            if path == "/has":
                return self.has(client, query)
            if path == "/hashes":
                return "".join(f"{h}\n" for h in sorted(client.hashes()))
            if path == "/version":
                return client.version()
            if path == "/stop":
                client.stop()
            elif path == "/start":
                if not client.running:
                    client.start()
            elif path == "/restart":
                client.stop()
                client.start()
            elif path == "/freeze":
                client.freeze()
            elif path == "/thaw":
                client.thaw()
            elif path == "/expire-logins" and hasattr(client, "expire_logins"):
                client.expire_logins()
            else:
                raise ValueError(f"no action {path} for {client.name}")
            return "done"

    @staticmethod
    def has(client, query):
        wanted = query.get("hash", "").lower()
        if len(wanted) != 40 or any(c not in "0123456789abcdef" for c in wanted):
            raise ValueError("hash: 40 hex digits")
        deadline = time.monotonic() + min(float(query.get("wait", "0")), WAIT_LIMIT)
        while True:
            if wanted in client.hashes():
                return "yes"
            if time.monotonic() >= deadline:
                return "no"
            time.sleep(0.2)


def control_handler(harness):
    class Control(http.server.BaseHTTPRequestHandler):
        def handle_one(self):
            url = urllib.parse.urlsplit(self.path)
            query = dict(urllib.parse.parse_qsl(url.query))
            try:
                status, text = 200, harness.answer(url.path, query)
            except ValueError as error:
                status, text = 400, str(error)
            except Exception as error:  # noqa: BLE001 -- the test is told, the wrapper goes on
                status, text = 500, f"{type(error).__name__}: {error}"
            body = text.encode() if text.endswith("\n") else (text + "\n").encode()
            self.send_response(status)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)

        do_GET = do_POST = handle_one

        def log_message(self, *args):
            pass

    return Control


def main():
    work, command, env = wrapped_command(__doc__)
    started = time.monotonic()
    try:
        harness = Harness(work)
    except RuntimeError as error:
        raise SystemExit(f"client_daemons: {error}")
    control = None
    status = 1
    try:
        harness.start()
        # One request at a time, on one thread that lives as long as the run:
        # a client started again from it ends with the wrapper (pdeathsig).
        control = http.server.HTTPServer(("127.0.0.1", 0), control_handler(harness))
        threading.Thread(target=control.serve_forever, daemon=True).start()
        env.update(harness.environment(control.server_address[1]))
        if os.environ.get("QUENLIT_CLIENTS_TIMING"):
            print(f"client_daemons: clients ready in {time.monotonic() - started:.2f} s", file=sys.stderr)
        status = subprocess.call(command, env=env)
    except RuntimeError as error:
        print(f"client_daemons: {error}", file=sys.stderr)
    finally:
        if control:
            control.shutdown()
            control.server_close()
        if status != 0:
            print(harness.log_tails(), file=sys.stderr)
        harness.stop()
        harness.remove()
    sys.exit(status)


if __name__ == "__main__":
    main()
