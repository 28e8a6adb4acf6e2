#!/usr/bin/env python3
"""Starts the real servers that the reach tests need on 127.0.0.1, runs one
command (a Wine test) with their ports in its environment, and stops them.

    reach_servers.py WORK_DIR -- COMMAND [ARGS...]

- a test CA and certificates made from it (demo/test_certificates.py), in
  WORK_DIR/certs on first use; the Wine test trusts the CA inside its own
  prefix alone;
- the bundled sample search site (demo/search_site.py) over http and over
  https with each of those certificates;
- two tinyproxy processes with private configuration files: one open, one
  that wants a login (CONNECT allowed to the TLS ports only).

The command gets QUENLIT_REACH_* variables (ports, the CA and the proxy
logs as Windows paths) and no http_proxy. When the command only lists its
tests (--gtest_list_tests), nothing is started.
"""
import importlib.util
import os
import socket
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from wrapped_command import wrapped_command  # noqa: E402
PROXY_USER = "quenlit"
PROXY_PASSWORD = "s3cret-pw"

def load_module(name):
    spec = importlib.util.spec_from_file_location(name, os.path.join(ROOT, "demo", f"{name}.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def load_demo_site():
    return load_module("search_site")


def serve(site, certs, name):
    """The sample site on a free port, over TLS with certificate `name` unless None; gives the port."""
    server = site.make_server("127.0.0.1", 0, os.path.join(certs, f"{name}.pem") if name else None,
                              os.path.join(certs, f"{name}.key") if name else None)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def harsh_handler(site, plain_port):
    """The sample site with a few answers a hostile or guarded site gives:
    /harsh/plain redirects to an http address, /harsh/login wants a login
    from the site itself (401), /harsh/cookie sets a cookie and says whether
    the request carried one, /harsh/challenge is a bot check, /harsh/busy a
    rate limit (429)."""

    class Harsh(site.Handler):
        def do_GET(self):
            if self.path == "/harsh/plain":
                self.send_response(302)
                self.send_header("Location", f"http://127.0.0.1:{plain_port}/search/ubuntu_ctime_1.html")
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif self.path == "/harsh/login":
                body = b"<html>login first</html>"
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="site"')
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            elif self.path == "/harsh/cookie":
                body = b"cookie: " + (b"yes" if self.headers.get("Cookie") else b"no")
                self.send_response(200)
                self.send_header("Set-Cookie", "visitor=42; Path=/")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            elif self.path == "/harsh/challenge":
                body = b"<html><form id=\"challenge-form\"></form></html>"
                self.send_response(403)
                self.send_header("cf-mitigated", "challenge")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            elif self.path == "/harsh/busy":
                self.answer(429, b"<html>slow down</html>")
            else:
                super().do_GET()

    return Harsh


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def start_tinyproxy(work, name, tls_ports, login):
    port = free_port()
    log = os.path.join(work, f"{name}.log")
    open(log, "w").close()
    conf = os.path.join(work, f"{name}.conf")
    with open(conf, "w") as f:
        f.write(f"Port {port}\nListen 127.0.0.1\nTimeout 30\nLogFile \"{log}\"\nLogLevel Connect\n"
                "MaxClients 50\nAllow 127.0.0.1\nViaProxyName \"quenlit-test-proxy\"\n")
        for tls in tls_ports:
            f.write(f"ConnectPort {tls}\n")
        if login:
            f.write(f"BasicAuth {PROXY_USER} {PROXY_PASSWORD}\n")
    process = subprocess.Popen(["tinyproxy", "-d", "-c", conf], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return process, port, log
        except OSError:
            if process.poll() is not None:
                raise SystemExit(f"tinyproxy did not start (see {conf})")
            time.sleep(0.05)
    raise SystemExit("tinyproxy did not start in time")


def main():
    work, command, env = wrapped_command(__doc__)
    certs = os.path.join(work, "certs")
    load_module("test_certificates").make_certificates(certs)
    site = load_demo_site()
    ports = {
        "HTTP": serve(site, certs, None),
        "TLS": serve(site, certs, "site"),
        "EXPIRED": serve(site, certs, "expired"),
        "OTHER_HOST": serve(site, certs, "other-host"),
        "UNTRUSTED": serve(site, certs, "untrusted"),
    }
    harsh = site.make_server("127.0.0.1", 0, os.path.join(certs, "site.pem"), os.path.join(certs, "site.key"),
                             harsh_handler(site, ports["HTTP"]))
    threading.Thread(target=harsh.serve_forever, daemon=True).start()
    ports["HARSH_TLS"] = harsh.server_address[1]
    harsh_plain = site.make_server("127.0.0.1", 0, handler=harsh_handler(site, ports["HTTP"]))
    threading.Thread(target=harsh_plain.serve_forever, daemon=True).start()
    ports["HARSH_HTTP"] = harsh_plain.server_address[1]
    tls_ports = [ports[k] for k in ("TLS", "EXPIRED", "OTHER_HOST", "UNTRUSTED", "HARSH_TLS")]
    proxies = []
    try:
        run = f"{os.getpid()}"
        open_proxy, open_port, open_log = start_tinyproxy(work, f"proxy-{run}", tls_ports, False)
        proxies.append(open_proxy)
        login_proxy, login_port, login_log = start_tinyproxy(work, f"login-proxy-{run}", tls_ports, True)
        proxies.append(login_proxy)
        for key, port in ports.items():
            env[f"QUENLIT_REACH_{key}"] = str(port)
        env.update({
            "QUENLIT_REACH_PROXY": str(open_port),
            "QUENLIT_REACH_PROXY_LOG": windows_path(open_log),
            "QUENLIT_REACH_LOGIN_PROXY": str(login_port),
            "QUENLIT_REACH_LOGIN_PROXY_LOG": windows_path(login_log),
            "QUENLIT_REACH_PROXY_LOGIN": f"{PROXY_USER}:{PROXY_PASSWORD}",
            "QUENLIT_REACH_CLOSED": str(free_port()),
            "QUENLIT_REACH_CA": windows_path(os.path.join(certs, "ca.der")),
        })
        status = subprocess.call(command, env=env)
    finally:
        for process in proxies:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
        for name in os.listdir(work):
            if name.endswith((".conf", ".log")) and str(os.getpid()) in name:
                os.remove(os.path.join(work, name))
    sys.exit(status)


if __name__ == "__main__":
    main()
