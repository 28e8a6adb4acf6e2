#!/usr/bin/env python3
"""Prints what each real client answers to the requests a sender of magnet
links makes, status line, headers that matter and body, for README.md:

    client_daemons.py WORK_DIR -- python3 probe_replies.py
"""
import base64
import json
import os
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from client_daemons_test import control, env, http_request  # noqa: E402

H = "0123456789abcdef0123456789abcdef01234567"
LINKS = {
    "the program's link": f"magnet:?xt=urn:btih:{H}&xl",
    "the same link again": f"magnet:?xt=urn:btih:{H}&xl",
    "upper-case hash": f"magnet:?xt=urn:btih:{'89ABCDEF' * 5}&xl",
    "base32 hash": "magnet:?xt=urn:btih:CEIRCEIRCEIRCEIRCEIRCEIRCEIRCEIR&xl",
    "empty hash": "magnet:?xt=urn:btih:&xl",
    "short hash": "magnet:?xt=urn:btih:0123&xl",
    "not hex": "magnet:?xt=urn:btih:" + "z" * 40 + "&xl",
    "not a link": "notaurl",
}
SHOWN = ("content-type", "set-cookie", "x-transmission-session-id", "www-authenticate", "connection")


def show(title, status, headers, body, seconds):
    print(f"--- {title}  ({seconds:.2f} s)")
    print(f"    {status}")
    for name, value in headers.items():
        if name.lower() in SHOWN:
            print(f"    {name}: {value}")
    print(f"    {body[:400]!r}")


def timed(port, method, path, body=None, headers=None):
    started = time.monotonic()
    status, answer_headers, answer = http_request(port, method, path, body, headers)
    return status, answer_headers, answer, time.monotonic() - started


def aria2(secret, method, *params, raw=None):
    body = raw if raw is not None else json.dumps(
        {"jsonrpc": "2.0", "id": "q", "method": method, "params": [f"token:{secret}", *params]})
    return timed(env("ARIA2"), "POST", "/jsonrpc", body)


def probe_aria2():
    print("===== aria2")
    secret = env("ARIA2_SECRET")
    show("getVersion", *aria2(secret, "aria2.getVersion"))
    for title, link in LINKS.items():
        show(f"addUri {title}: {link}", *aria2(secret, "aria2.addUri", [link]))
    show("addUri, wrong secret", *aria2("wrong", "aria2.addUri", [LINKS["the program's link"]]))
    show("addUri, no secret", *aria2(None, "", raw=json.dumps(
        {"jsonrpc": "2.0", "id": "q", "method": "aria2.addUri", "params": [[LINKS["the program's link"]]]})))
    show("addUri, paused", *aria2(secret, "aria2.addUri", [f"magnet:?xt=urn:btih:{'1' * 40}&xl"], {"pause": "true"}))
    show("body not JSON", *aria2(None, "", raw="garbage"))
    time.sleep(1)
    keys = ["gid", "status", "infoHash", "errorCode", "errorMessage"]
    show("tellActive", *aria2(secret, "aria2.tellActive", keys))
    show("tellWaiting", *aria2(secret, "aria2.tellWaiting", 0, 100, keys))
    show("tellStopped", *aria2(secret, "aria2.tellStopped", 0, 100, keys))
    status, _, body, _ = aria2(secret, "aria2.tellActive", ["gid"])
    gid = json.loads(body)["result"][0]["gid"]
    show(f"tellStatus {gid}", *aria2(secret, "aria2.tellStatus", gid))
    show("tellStatus of an unknown GID", *aria2(secret, "aria2.tellStatus", "ffffffffffffffff"))


def probe_qbittorrent():
    print("===== qBittorrent")
    port = env("QBITTORRENT")
    form = {"Content-Type": "application/x-www-form-urlencoded"}

    def login(password, extra=None):
        return timed(port, "POST", "/api/v2/auth/login",
                     urllib.parse.urlencode({"username": env("QBITTORRENT_USER"), "password": password}),
                     {**form, **(extra or {})})

    show("login, wrong password", *login("wrong"))
    show("login, Referer of another site", *login(env("QBITTORRENT_PASSWORD"), {"Referer": "http://example.com/"}))
    status, headers, body, seconds = login(env("QBITTORRENT_PASSWORD"))
    show("login", status, headers, body, seconds)
    cookie = {"Cookie": headers["Set-Cookie"].split(";")[0]}
    show("version", *timed(port, "GET", "/api/v2/app/version", headers=cookie))
    show("webapiVersion", *timed(port, "GET", "/api/v2/app/webapiVersion", headers=cookie))
    show("add without a cookie", *timed(port, "POST", "/api/v2/torrents/add",
                                        urllib.parse.urlencode({"urls": LINKS["the program's link"]}), form))
    for title, link in LINKS.items():
        show(f"add {title}: {link}", *timed(port, "POST", "/api/v2/torrents/add",
                                            urllib.parse.urlencode({"urls": link}), {**form, **cookie}))
        time.sleep(0.3)
    show("add by GET", *timed(port, "GET", "/api/v2/torrents/add?urls=x", headers=cookie))
    show("add with the link not escaped in the form", *timed(
        port, "POST", "/api/v2/torrents/add", f"urls=magnet:?xt=urn:btih:{'2' * 40}&xl", {**form, **cookie}))
    time.sleep(1)
    show(f"info hashes={H}", *timed(port, "GET", f"/api/v2/torrents/info?hashes={H}", headers=cookie))
    show("info of an absent hash", *timed(port, "GET", f"/api/v2/torrents/info?hashes={'f' * 40}", headers=cookie))
    control("expire-logins", "qbittorrent")
    show("version after expire-logins", *timed(port, "GET", "/api/v2/app/version", headers=cookie))


def probe_transmission():
    print("===== Transmission")
    port = env("TRANSMISSION")
    auth = {"Authorization": "Basic " + base64.b64encode(
        f"{env('TRANSMISSION_USER')}:{env('TRANSMISSION_PASSWORD')}".encode()).decode()}
    wrong = {"Authorization": "Basic " + base64.b64encode(f"{env('TRANSMISSION_USER')}:wrong".encode()).decode()}

    def rpc(headers, method, arguments, tag=None):
        request = {"method": method, "arguments": arguments}
        if tag is not None:
            request["tag"] = tag
        return timed(port, "POST", "/transmission/rpc", json.dumps(request), headers)

    show("no auth, no session id", *rpc({}, "session-get", {}))
    status, headers, body, seconds = rpc(auth, "session-get", {})
    show("auth, no session id", status, headers, body, seconds)
    session = {"X-Transmission-Session-Id": headers["X-Transmission-Session-Id"], **auth}
    show("wrong password with the session id", *rpc({**session, **wrong}, "session-get", {}))
    show("version", *rpc(session, "session-get", {"fields": ["version", "rpc-version"]}))
    for title, link in LINKS.items():
        show(f"torrent-add {title}: {link}", *rpc(session, "torrent-add", {"filename": link}, tag=7))
    show("body not JSON", *timed(port, "POST", "/transmission/rpc", "garbage", session))
    show(f"torrent-get ids=[{H}]", *rpc(session, "torrent-get",
                                        {"ids": [H], "fields": ["id", "hashString", "name", "status"]}))
    show("torrent-get of an absent hash", *rpc(session, "torrent-get", {"ids": ["f" * 40], "fields": ["id"]}))


if __name__ == "__main__":
    probe_aria2()
    probe_qbittorrent()
    probe_transmission()
