"""A network of loopback alone for the download clients, and the relays
that make their ports reachable from this machine's 127.0.0.1.

The clients run in a network namespace of their own (unshare --net) in
which only `lo` exists and is up: whatever a client tries, it has no route
beyond this machine. Wine creates its sockets in wineserver, which the
test runs share, so the test command itself cannot move into the namespace;
instead each client's port is relayed from the same port on the machine's
127.0.0.1. The relay's sockets towards a client are created on a thread
that entered the namespace (setns), which needs CAP_SYS_ADMIN (root, as on
the project's machines and CI); without it the run fails. Only with
QUENLIT_CLIENTS_NAMESPACE=0 in the environment (to check that the settings
alone keep the clients local) do they run on the machine's own loopback.
"""
import ctypes
import os
import socket
import subprocess
import sys
import threading

CLONE_NEWNET = 0x40000000


class LoopbackNamespace:
    """A network namespace with only `lo`, held by a sleeping process."""

    def __init__(self):
        self.holder = None
        self.fd = None
        self.ports_given = set()
        if os.environ.get("QUENLIT_CLIENTS_NAMESPACE") == "0":
            print("client_daemons: QUENLIT_CLIENTS_NAMESPACE=0: the clients run on this machine's loopback, "
                  "kept there by their settings alone", file=sys.stderr)
            return
        try:
            self.holder = subprocess.Popen(
                ["setpriv", "--pdeathsig", "KILL", "unshare", "--net", "--",
                 "sh", "-c", "ip link set lo up && echo up && exec sleep 2147483647"],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
            if self.holder.stdout.readline().strip() != "up":
                raise OSError(self.holder.stderr.read().strip() or "no loopback in the namespace")
            self.fd = os.open(f"/proc/{self.holder.pid}/ns/net", os.O_RDONLY)
            self._libc = ctypes.CDLL(None, use_errno=True)
            self.inner_socket().close()  # can a thread enter it?
        except OSError as error:
            self.close()
            raise RuntimeError(f"no network namespace for the clients ({error}): run as root, or with "
                               "QUENLIT_CLIENTS_NAMESPACE=0 on this machine's loopback, kept there by "
                               "the clients' settings alone") from error

    @property
    def isolated(self):
        return self.fd is not None

    def command_prefix(self):
        """What a client's command line starts with to run inside."""
        return ["nsenter", f"--net=/proc/{self.holder.pid}/ns/net", "--"] if self.isolated else []

    def _enter_on_thread(self):
        """Moves the calling thread into the namespace, for good."""
        if self._libc.setns(self.fd, CLONE_NEWNET) != 0:
            raise OSError(ctypes.get_errno(), "setns")

    def inner_socket(self):
        """A TCP socket that lives inside the namespace (outside when there is none)."""
        if not self.isolated:
            return socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        made = []

        def make():
            try:
                self._enter_on_thread()
                made.append(socket.socket(socket.AF_INET, socket.SOCK_STREAM))
            except OSError as error:
                made.append(error)

        worker = threading.Thread(target=make)
        worker.start()
        worker.join()
        if isinstance(made[0], OSError):
            raise made[0]
        return made[0]

    def connect_inner(self, port, timeout):
        """A connection to 127.0.0.1:`port` inside the namespace."""
        sock = self.inner_socket()
        sock.settimeout(timeout)
        try:
            sock.connect(("127.0.0.1", port))
        except OSError:
            sock.close()
            raise
        return sock

    def new_port(self, inside):
        """A port free now inside the namespace (`inside`) or on this machine,
        and none that this namespace gave before: a client's port is the
        same number in both."""
        while True:
            with self.inner_socket() if inside else socket.socket() as sock:
                sock.bind(("127.0.0.1", 0))
                port = sock.getsockname()[1]
            if port not in self.ports_given:
                self.ports_given.add(port)
                return port

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None
        if self.holder:
            self.holder.kill()
            self.holder.wait()
            self.holder.stdout.close()
            self.holder.stderr.close()
            self.holder = None


class Relay:
    """A client's port on this machine's 127.0.0.1, relayed byte for byte to
    the same port inside the namespace (a client checks that the port in
    the Host header is its own). Closed, the port refuses connections, as
    the port of a client that does not run. Without a namespace the client
    listens on the port itself and the relay does nothing."""

    def __init__(self, namespace, port):
        self.namespace = namespace
        self.port = port
        self.listener = None

    def open(self):
        if not self.namespace.isolated:
            return
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", self.port))
        listener.listen(64)
        self.listener = listener
        threading.Thread(target=self._accept, args=(listener,), daemon=True).start()

    def close(self):
        listener, self.listener = self.listener, None
        if listener:
            try:
                listener.shutdown(socket.SHUT_RDWR)  # wakes the accepting thread
            except OSError:
                pass
            listener.close()

    def _accept(self, listener):
        while True:
            try:
                outer, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=self._join, args=(outer,), daemon=True).start()

    def _join(self, outer):
        try:
            inner = self.namespace.connect_inner(self.port, timeout=10)
        except OSError:
            outer.close()
            return
        inner.settimeout(None)
        outer.settimeout(None)
        both = Pair(outer, inner)
        for source, sink in ((outer, inner), (inner, outer)):
            threading.Thread(target=pump, args=(source, sink, both), daemon=True).start()


class Pair:
    """The two ends of one relayed connection, closed when both directions have ended."""

    def __init__(self, *ends):
        self.ends = ends
        self.open_directions = 2
        self.lock = threading.Lock()

    def direction_ended(self):
        with self.lock:
            self.open_directions -= 1
            if self.open_directions:
                return
        for end in self.ends:
            end.close()


def pump(source, sink, pair):
    """Copies `source` to `sink` until its end, which is passed on."""
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    try:
        sink.shutdown(socket.SHUT_WR)
    except OSError:
        pass
    pair.direction_ended()
