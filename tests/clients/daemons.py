"""The three download clients from Debian, each with private settings and
data in a folder of its own, kept to loopback: no DHT, no local peer
discovery, no peer exchange, no UPnP or NAT-PMP, no trackers, no update
checks or extra downloads, every port on 127.0.0.1.

Each client knows how to start, to tell when its RPC answers, to list the
info-hashes it holds, and what a test needs to reach it (environment).
The wrapper reaches a client inside the namespace (loopback_net), the test
through the client's relay.
"""
import base64
import hashlib
import http.client
import json
import os
import signal
import subprocess
import time
import urllib.parse

from loopback_net import Relay
from wrapped_command import environment_without_proxies

START_LIMIT = 60  # seconds for a client to answer its RPC (qBittorrent takes ~1 s when idle)
REQUEST_LIMIT = 10


class InnerConnection(http.client.HTTPConnection):
    """HTTP to a client's port inside the namespace."""

    def __init__(self, namespace, port):
        super().__init__("127.0.0.1", port, timeout=REQUEST_LIMIT)
        self.namespace = namespace

    def connect(self):
        self.sock = self.namespace.connect_inner(self.port, REQUEST_LIMIT)


class Reply:
    def __init__(self, response):
        self.status = response.status
        self.headers = response.headers
        self.body = response.read(1 << 20)

    def json(self):
        return json.loads(self.body)


class Client:
    """One download client: `name`, the process, its folder and its relay."""
    name = ""
    env_keys = ()

    def __init__(self, namespace, folder):
        self.namespace = namespace
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.downloads = os.path.join(folder, "downloads")
        os.makedirs(self.downloads, exist_ok=True)
        self.rpc_port = namespace.new_port(inside=False)  # relayed to the same port inside
        self.peer_port = namespace.new_port(inside=True)
        self.relay = Relay(namespace, self.rpc_port)
        self.process = None
        self.log_path = os.path.join(folder, "output.log")
        self.configure()

    # --- what each client defines
    def configure(self):
        """Writes the client's private settings."""

    def command(self):
        raise NotImplementedError

    def answers(self):
        """True once the RPC answers as it should."""
        raise NotImplementedError

    def hashes(self):
        """The info-hashes (lower-case hex) of the torrents the client holds."""
        raise NotImplementedError

    def version(self):
        raise NotImplementedError

    def environment(self):
        raise NotImplementedError

    # --- common
    def start(self):
        self.launch()
        self.wait_until_ready()

    def launch(self):
        """Starts the process. The thread that calls this must live as long as
        the client: the client ends with it (so that none outlives the wrapper)."""
        env = environment_without_proxies()
        env.update(HOME=self.folder, XDG_CONFIG_HOME=os.path.join(self.folder, ".config"),
                   XDG_DATA_HOME=os.path.join(self.folder, ".local"),
                   XDG_CACHE_HOME=os.path.join(self.folder, ".cache"))
        with open(self.log_path, "a") as log:
            self.process = subprocess.Popen(
                ["setpriv", "--pdeathsig", "TERM"] + self.namespace.command_prefix() + self.command(),
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, env=env, cwd=self.folder)

    def wait_until_ready(self):
        """Waits for the RPC to answer, then opens the relay."""
        deadline = time.monotonic() + START_LIMIT
        while True:
            if self.process.poll() is not None:
                raise RuntimeError(f"{self.name} ended at start (exit {self.process.returncode}):\n{self.log_tail()}")
            try:
                if self.answers():
                    break
            except (OSError, http.client.HTTPException, ValueError):
                pass
            if time.monotonic() > deadline:
                raise RuntimeError(f"{self.name} did not answer within {START_LIMIT} s:\n{self.log_tail()}")
            time.sleep(0.1)
        self.relay.open()

    def stop(self, keep=True):
        """Ends the client: cleanly when what it holds is to be `keep`t (aria2
        then takes a second), else at once."""
        started = time.monotonic()
        self.relay.close()
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGCONT)  # a frozen client ends too
            if keep:
                self.process.terminate()
            else:
                self.process.kill()
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None
        if os.environ.get("QUENLIT_CLIENTS_TIMING"):
            print(f"client_daemons: {self.name} stopped in {time.monotonic() - started:.2f} s")

    def freeze(self):
        """The client stops answering: connections are taken, nothing comes back."""
        self.process.send_signal(signal.SIGSTOP)

    def thaw(self):
        self.process.send_signal(signal.SIGCONT)

    @property
    def running(self):
        return self.process is not None and self.process.poll() is None

    def request(self, method, path, body=None, headers=None):
        connection = InnerConnection(self.namespace, self.rpc_port)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            return Reply(connection.getresponse())
        finally:
            connection.close()

    def log_tail(self, lines=30):
        try:
            with open(self.log_path, errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""


class Aria2(Client):
    """aria2c with its JSON-RPC interface; the secret goes first as "token:SECRET"."""
    name = "aria2"
    secret = 'a2 s3cret&+="/'

    def command(self):
        session = os.path.join(self.folder, "session.txt")
        if not os.path.exists(session):
            open(session, "w").close()
        return ["aria2c", "--no-conf=true", "--enable-rpc=true", "--rpc-listen-all=false",
                f"--rpc-listen-port={self.rpc_port}", f"--rpc-secret={self.secret}",
                "--enable-dht=false", "--enable-dht6=false", "--bt-enable-lpd=false",
                "--enable-peer-exchange=false", "--bt-exclude-tracker=*", "--disable-ipv6=true",
                "--interface=127.0.0.1",
                f"--listen-port={self.peer_port}",
                f"--dht-file-path={os.path.join(self.folder, 'dht.dat')}",
                f"--dir={self.downloads}", f"--input-file={session}", f"--save-session={session}",
                "--force-save=true", "--save-session-interval=1",
                f"--stop-with-process={os.getpid()}", "--summary-interval=0", "--console-log-level=notice",
                f"--log={os.path.join(self.folder, 'aria2.log')}", "--log-level=info"]

    def call(self, method, *params):
        body = json.dumps({"jsonrpc": "2.0", "id": "harness", "method": method,
                           "params": [f"token:{self.secret}", *params]})
        reply = self.request("POST", "/jsonrpc", body, {"Content-Type": "application/json"}).json()
        if "error" in reply:
            raise RuntimeError(f"aria2 {method}: {reply['error']}")
        return reply["result"]

    def answers(self):
        return bool(self.call("aria2.getVersion").get("version"))

    def hashes(self):
        keys = ["gid", "status", "infoHash"]
        held = self.call("aria2.tellActive", keys) + self.call("aria2.tellWaiting", 0, 1000, keys) \
            + self.call("aria2.tellStopped", 0, 1000, keys)
        # a download refused as a second one of the same torrent stays listed with status "error"
        return {d["infoHash"].lower() for d in held if d.get("infoHash") and d.get("status") != "error"}

    def version(self):
        return self.call("aria2.getVersion")["version"]

    def environment(self):
        return {"": str(self.rpc_port), "_URL": f"http://127.0.0.1:{self.rpc_port}/jsonrpc", "_SECRET": self.secret}


class Qbittorrent(Client):
    """qbittorrent-nox with its Web API v2: a form login gives the SID cookie."""
    name = "qbittorrent"
    user = "quenlit"
    password = "qb p&ss=w+rd%"

    def configure(self):
        self.profile = os.path.join(self.folder, "profile")
        config = os.path.join(self.profile, "qBittorrent", "config")
        os.makedirs(config, exist_ok=True)
        self.sid = None
        with open(os.path.join(config, "qBittorrent.conf"), "w") as f:
            f.write(f"""[LegalNotice]
Accepted=true

[BitTorrent]
Session\\DHTEnabled=false
Session\\LSDEnabled=false
Session\\PeXEnabled=false
Session\\AnonymousModeEnabled=true
Session\\AddTorrentPaused=true
Session\\AddTrackersEnabled=false
Session\\Port={self.peer_port}
Session\\Interface=lo
Session\\InterfaceName=lo
Session\\InterfaceAddress=127.0.0.1
Session\\DefaultSavePath={self.downloads}

[Network]
PortForwardingEnabled=false

[Preferences]
Connection\\UPnP=false
Connection\\ResolvePeerCountries=false
General\\Locale=en
WebUI\\Enabled=true
WebUI\\Address=127.0.0.1
WebUI\\Port={self.rpc_port}
WebUI\\UseUPnP=false
WebUI\\LocalHostAuth=true
WebUI\\Username={self.user}
WebUI\\Password_PBKDF2="{pbkdf2_password(self.password)}"
WebUI\\MaxAuthenticationFailCount=0
WebUI\\SessionTimeout=3600

[RSS]
Session\\EnableProcessing=false
AutoDownloader\\EnableProcessing=false
""")

    def command(self):
        return ["qbittorrent-nox", f"--profile={self.profile}", f"--webui-port={self.rpc_port}"]

    def login(self):
        reply = self.request("POST", "/api/v2/auth/login",
                             urllib.parse.urlencode({"username": self.user, "password": self.password}),
                             {"Content-Type": "application/x-www-form-urlencoded"})
        cookie = reply.headers.get("Set-Cookie", "")
        if reply.status != 200 or reply.body != b"Ok." or not cookie.startswith("SID="):
            raise RuntimeError(f"qBittorrent login: {reply.status} {reply.body!r}")
        self.sid = cookie.split(";")[0][len("SID="):]

    def api(self, method, path, form=None):
        """A Web API call with the wrapper's own login (made again when it expired)."""
        for _ in range(2):
            if not self.sid:
                self.login()
            headers = {"Cookie": f"SID={self.sid}"}
            body = None
            if form is not None:
                body = urllib.parse.urlencode(form)
                headers["Content-Type"] = "application/x-www-form-urlencoded"
            reply = self.request(method, path, body, headers)
            if reply.status != 403:
                return reply
            self.sid = None
        raise RuntimeError(f"qBittorrent {path}: 403 after a fresh login")

    def answers(self):
        self.sid = None
        self.login()
        return True

    def hashes(self):
        return {t["hash"].lower() for t in self.api("GET", "/api/v2/torrents/info").json()}

    def version(self):
        return self.api("GET", "/api/v2/app/version").body.decode()

    def expire_logins(self):
        """Ends every login that has been idle for a second (a test's included).
        qBittorrent drops the sessions idle longer than its session timeout
        whenever a new login starts; the timeout goes back to an hour after."""
        self.api("POST", "/api/v2/app/setPreferences", {"json": json.dumps({"web_ui_session_timeout": 1})})
        time.sleep(1.5)
        self.sid = None
        self.login()
        self.api("POST", "/api/v2/app/setPreferences", {"json": json.dumps({"web_ui_session_timeout": 3600})})
        self.api("POST", "/api/v2/auth/logout")
        self.sid = None

    def launch(self):
        self.sid = None
        super().launch()

    def environment(self):
        return {"": str(self.rpc_port), "_URL": f"http://127.0.0.1:{self.rpc_port}/",
                "_USER": self.user, "_PASSWORD": self.password}


def pbkdf2_password(password):
    """qBittorrent's stored form of a WebUI password: PBKDF2-HMAC-SHA512, 100000 rounds."""
    salt = os.urandom(16)
    key = hashlib.pbkdf2_hmac("sha512", password.encode(), salt, 100000, 64)
    return f"@ByteArray({base64.b64encode(salt).decode()}:{base64.b64encode(key).decode()})"


class Transmission(Client):
    """transmission-daemon with its RPC: basic auth, then the 409 that hands out
    X-Transmission-Session-Id."""
    name = "transmission"
    user = "quenlit"
    password = "tr:p@ss w/rd"

    def configure(self):
        self.config = os.path.join(self.folder, "config")
        os.makedirs(self.config, exist_ok=True)
        self.session_id = ""
        with open(os.path.join(self.config, "settings.json"), "w") as f:
            json.dump({
                "dht-enabled": False, "lpd-enabled": False, "pex-enabled": False, "utp-enabled": False,
                "port-forwarding-enabled": False, "blocklist-enabled": False,
                "start-added-torrents": False, "trash-original-torrent-files": False,
                "bind-address-ipv4": "127.0.0.1", "bind-address-ipv6": "::1",
                "peer-port": self.peer_port, "peer-port-random-on-start": False,
                "rpc-enabled": True, "rpc-bind-address": "127.0.0.1", "rpc-port": self.rpc_port,
                "rpc-authentication-required": True, "rpc-username": self.user, "rpc-password": self.password,
                "rpc-whitelist-enabled": True, "rpc-whitelist": "127.0.0.1",
                "download-dir": self.downloads, "incomplete-dir-enabled": False,
                "watch-dir-enabled": False, "script-torrent-done-enabled": False,
                "message-level": 2,
            }, f, indent=1)

    def command(self):
        return ["transmission-daemon", "--foreground", "--config-dir", self.config]

    def call(self, method, arguments=None):
        body = json.dumps({"method": method, "arguments": arguments or {}})
        auth = base64.b64encode(f"{self.user}:{self.password}".encode()).decode()
        for _ in range(2):
            reply = self.request("POST", "/transmission/rpc", body,
                                 {"Authorization": f"Basic {auth}", "X-Transmission-Session-Id": self.session_id})
            if reply.status != 409:
                break
            self.session_id = reply.headers.get("X-Transmission-Session-Id", "")
        if reply.status != 200:
            raise RuntimeError(f"transmission {method}: {reply.status}")
        answer = reply.json()
        if answer.get("result") != "success":
            raise RuntimeError(f"transmission {method}: {answer.get('result')}")
        return answer["arguments"]

    def answers(self):
        return bool(self.version())

    def hashes(self):
        return {t["hashString"].lower() for t in self.call("torrent-get", {"fields": ["hashString"]})["torrents"]}

    def version(self):
        return self.call("session-get", {"fields": ["version"]})["version"]

    def launch(self):
        self.session_id = ""
        super().launch()

    def environment(self):
        return {"": str(self.rpc_port), "_URL": f"http://127.0.0.1:{self.rpc_port}/transmission/rpc",
                "_USER": self.user, "_PASSWORD": self.password}


KINDS = (Aria2, Qbittorrent, Transmission)
