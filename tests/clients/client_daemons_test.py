#!/usr/bin/env python3
"""The clients that client_daemons.py starts, seen from this machine's
127.0.0.1 as the program sees them: each answers its RPC with the login the
environment gives and refuses a wrong one, takes a magnet link and lists
it, keeps every setting that holds it to loopback, and the control port
stops, starts, freezes and ends logins as it says.

    client_daemons.py WORK_DIR -- python3 client_daemons_test.py
"""
import base64
import http.client
import json
import os
import socket
import time
import unittest
import urllib.parse

HASHES = iter(f"{n:040x}" for n in range(0xC0FFEE0000, 0xC0FFEE1000))


def env(name):
    return os.environ[f"QUENLIT_CLIENTS_{name}"]


def magnet(info_hash):
    return f"magnet:?xt=urn:btih:{info_hash}&xl"


def http_request(port, method, path, body=None, headers=None, timeout=10):
    connection = http.client.HTTPConnection("127.0.0.1", int(port), timeout=timeout)
    try:
        connection.request(method, path, body=body, headers=headers or {})
        response = connection.getresponse()
        return response.status, response.headers, response.read()
    finally:
        connection.close()


def control(action, client, **query):
    status, _, body = http_request(env("CONTROL"), "GET",
                                   f"/{action}?" + urllib.parse.urlencode({"client": client, **query}), timeout=90)
    if status != 200:
        raise AssertionError(f"control /{action} {client}: {status} {body!r}")
    return body.decode().strip()


class Aria2:
    name = "aria2"

    def __init__(self, secret=None):
        self.secret = env("ARIA2_SECRET") if secret is None else secret

    def call(self, method, *params):
        body = json.dumps({"jsonrpc": "2.0", "id": "t", "method": method, "params": [f"token:{self.secret}", *params]})
        status, _, reply = http_request(env("ARIA2"), "POST", "/jsonrpc", body)
        return status, json.loads(reply)

    def add(self, link):
        return self.call("aria2.addUri", [link])

    def reachable(self):
        return self.call("aria2.getVersion")[1]["result"]["version"] == "1.36.0"


class Qbittorrent:
    name = "qbittorrent"

    def __init__(self, password=None):
        self.password = env("QBITTORRENT_PASSWORD") if password is None else password
        self.sid = ""

    def post(self, path, form):
        return http_request(env("QBITTORRENT"), "POST", path, urllib.parse.urlencode(form),
                            {"Content-Type": "application/x-www-form-urlencoded", "Cookie": f"SID={self.sid}"})

    def login(self):
        status, headers, body = self.post("/api/v2/auth/login",
                                          {"username": env("QBITTORRENT_USER"), "password": self.password})
        self.sid = (headers.get("Set-Cookie") or "SID=;").split(";")[0][len("SID="):]
        return status, body

    def get(self, path):
        return http_request(env("QBITTORRENT"), "GET", path, headers={"Cookie": f"SID={self.sid}"})

    def add(self, link):
        if not self.sid:
            self.login()
        status, _, body = self.post("/api/v2/torrents/add", {"urls": link})
        return status, body

    def reachable(self):
        self.login()
        return self.get("/api/v2/app/version")[2] == b"v4.5.2"


class Transmission:
    name = "transmission"

    def __init__(self, password=None):
        self.password = env("TRANSMISSION_PASSWORD") if password is None else password
        self.session_id = ""

    def call(self, method, arguments):
        auth = base64.b64encode(f"{env('TRANSMISSION_USER')}:{self.password}".encode()).decode()
        body = json.dumps({"method": method, "arguments": arguments})
        for _ in range(2):
            status, headers, reply = http_request(env("TRANSMISSION"), "POST", "/transmission/rpc", body,
                                                  {"Authorization": f"Basic {auth}",
                                                   "X-Transmission-Session-Id": self.session_id})
            if status != 409:
                break
            self.session_id = headers["X-Transmission-Session-Id"]
        return status, json.loads(reply) if status == 200 else reply

    def add(self, link):
        return self.call("torrent-add", {"filename": link})

    def reachable(self):
        return self.call("session-get", {"fields": ["version"]})[1]["arguments"]["version"].startswith("3.00 ")


CLIENTS = (Aria2, Qbittorrent, Transmission)


class ClientDaemons(unittest.TestCase):
    def test_each_client_takes_a_magnet_link_and_lists_it(self):
        for kind in CLIENTS:
            with self.subTest(kind.name):
                info_hash, other = next(HASHES), next(HASHES)
                status, reply = kind().add(magnet(info_hash))
                self.assertEqual(status, 200)
                if kind is Aria2:
                    self.assertRegex(reply["result"], "^[0-9a-f]{16}$")
                elif kind is Qbittorrent:
                    self.assertEqual(reply, b"Ok.")
                else:
                    self.assertEqual(reply["arguments"]["torrent-added"]["hashString"], info_hash)
                self.assertEqual(control("has", kind.name, hash=info_hash.upper(), wait=20), "yes")
                self.assertIn(info_hash, control("hashes", kind.name).split())
                self.assertEqual(control("has", kind.name, hash=other), "no")

    def test_qbittorrent_and_transmission_keep_added_torrents_paused(self):
        info_hash = next(HASHES)
        qbittorrent = Qbittorrent()
        qbittorrent.add(magnet(info_hash))
        control("has", "qbittorrent", hash=info_hash, wait=20)
        _, _, listed = qbittorrent.get(f"/api/v2/torrents/info?hashes={info_hash}")
        self.assertEqual(json.loads(listed)[0]["state"], "pausedDL")
        transmission = Transmission()
        transmission.add(magnet(info_hash))
        _, reply = transmission.call("torrent-get", {"ids": [info_hash], "fields": ["status"]})
        self.assertEqual(reply["arguments"]["torrents"][0]["status"], 0)  # stopped

    def test_a_wrong_secret_adds_nothing(self):
        info_hash = next(HASHES)
        status, reply = Aria2(secret="wrong").add(magnet(info_hash))
        self.assertEqual((status, reply["error"]), (400, {"code": 1, "message": "Unauthorized"}))
        self.assertEqual(Qbittorrent(password="wrong").login(), (200, b"Fails."))
        self.assertEqual(Transmission(password="wrong").add(magnet(info_hash))[0], 401)
        for kind in CLIENTS:
            self.assertEqual(control("has", kind.name, hash=info_hash), "no", kind.name)

    def test_every_setting_that_keeps_a_client_local_is_in_force(self):
        _, reply = Aria2().call("aria2.getGlobalOption")
        options = reply["result"]
        for key, value in {"enable-dht": "false", "enable-dht6": "false", "bt-enable-lpd": "false",
                           "enable-peer-exchange": "false", "bt-exclude-tracker": "*",
                           "rpc-listen-all": "false", "disable-ipv6": "true", "interface": "127.0.0.1"}.items():
            self.assertEqual(options.get(key), value, key)
        qbittorrent = Qbittorrent()
        qbittorrent.login()
        preferences = json.loads(qbittorrent.get("/api/v2/app/preferences")[2])
        for key, value in {"dht": False, "lsd": False, "pex": False, "upnp": False, "web_ui_upnp": False,
                           "anonymous_mode": True, "start_paused_enabled": True, "add_trackers_enabled": False,
                           "resolve_peer_countries": False, "rss_processing_enabled": False,
                           "rss_auto_downloading_enabled": False, "current_interface_address": "127.0.0.1",
                           "web_ui_address": "127.0.0.1", "bypass_local_auth": False,
                           "web_ui_max_auth_fail_count": 0}.items():
            self.assertEqual(preferences.get(key), value, key)
        _, reply = Transmission().call("session-get", {})
        settings = reply["arguments"]
        for key, value in {"dht-enabled": False, "lpd-enabled": False, "pex-enabled": False,
                           "utp-enabled": False, "port-forwarding-enabled": False, "blocklist-enabled": False,
                           "start-added-torrents": False}.items():
            self.assertEqual(settings.get(key), value, key)

    def test_a_stopped_client_refuses_connections_and_starts_again_with_its_torrents(self):
        for kind in CLIENTS:
            with self.subTest(kind.name):
                info_hash = next(HASHES)
                kind().add(magnet(info_hash))
                self.assertEqual(control("has", kind.name, hash=info_hash, wait=20), "yes")
                control("stop", kind.name)
                with self.assertRaises(ConnectionRefusedError):
                    kind().add(magnet(next(HASHES)))
                control("start", kind.name)
                self.assertTrue(kind().reachable())
                self.assertEqual(control("has", kind.name, hash=info_hash), "yes")

    def test_nothing_listens_on_the_closed_port(self):
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", int(env("CLOSED"))), timeout=5).close()

    def test_an_expired_qbittorrent_login_gets_403_until_the_next_login(self):
        qbittorrent = Qbittorrent()
        qbittorrent.login()
        self.assertEqual(qbittorrent.get("/api/v2/app/version")[0], 200)
        control("expire-logins", "qbittorrent")
        self.assertEqual(qbittorrent.get("/api/v2/app/version")[:3:2], (403, b"Forbidden"))
        qbittorrent.login()
        self.assertEqual(qbittorrent.get("/api/v2/app/version")[0], 200)

    def test_a_frozen_client_takes_the_connection_but_does_not_answer(self):
        control("freeze", "transmission")
        try:
            started = time.monotonic()
            with self.assertRaises(TimeoutError):
                http_request(env("TRANSMISSION"), "POST", "/transmission/rpc", "{}", timeout=1)
            self.assertLess(time.monotonic() - started, 5)
        finally:
            control("thaw", "transmission")
        self.assertTrue(Transmission().reachable())


if __name__ == "__main__":
    unittest.main(verbosity=2)
