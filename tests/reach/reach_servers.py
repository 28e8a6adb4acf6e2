#!/usr/bin/env python3
"""Starts the real servers that the reach tests need on 127.0.0.1, runs one
command (a Wine test) with their ports in its environment, and stops them.

    reach_servers.py WORK_DIR -- COMMAND [ARGS...]

- a test CA, made on first use in WORK_DIR/certs with openssl (never
  committed; the Wine test trusts it inside its own prefix alone), and from
  it certificates for 127.0.0.1 and localhost, an expired one and one for
  another host; plus a certificate of a CA nobody trusts;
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
import shutil
import socket
import ssl
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PROXY_USER = "quenlit"
PROXY_PASSWORD = "s3cret-pw"

SAN = "subjectAltName=DNS:localhost,DNS:127.0.0.1,IP:127.0.0.1"
OTHER_SAN = "subjectAltName=DNS:other.example"


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def signed(certs, name, ca, san, start=None, end=None):
    """A key and a certificate `name`.pem signed by `ca`, with the CA's certificate after it."""
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}.key", "-subj", f"/CN={name}",
            "-out", f"{name}.csr", cwd=certs)
    with open(os.path.join(certs, f"{name}.ext"), "w") as f:
        f.write(san + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    if start:
        # openssl ca sets any validity, an expired one included.
        db = os.path.join(certs, f"{name}-db")
        os.makedirs(db, exist_ok=True)
        open(os.path.join(db, "index.txt"), "w").close()
        with open(os.path.join(db, "ca.cnf"), "w") as f:
            f.write(f"[ca]\ndefault_ca=d\n[d]\ndatabase={db}/index.txt\nnew_certs_dir={db}\nserial={db}/serial\n"
                    "default_md=sha256\npolicy=p\ncopy_extensions=none\n[p]\ncommonName=supplied\n")
        with open(os.path.join(db, "serial"), "w") as f:
            f.write("1000\n")
        openssl("ca", "-batch", "-config", f"{db}/ca.cnf", "-cert", f"{ca}.pem", "-keyfile", f"{ca}.key",
                "-startdate", start, "-enddate", end, "-extfile", f"{name}.ext", "-in", f"{name}.csr",
                "-out", f"{name}.crt", "-notext", cwd=certs)
    else:
        openssl("x509", "-req", "-in", f"{name}.csr", "-CA", f"{ca}.pem", "-CAkey", f"{ca}.key",
                "-CAcreateserial", "-days", "3650", "-sha256", "-extfile", f"{name}.ext", "-out", f"{name}.crt",
                cwd=certs)
    with open(os.path.join(certs, f"{name}.pem"), "w") as out:
        for part in (f"{name}.crt", f"{ca}.pem"):
            with open(os.path.join(certs, part)) as f:
                out.write(f.read())


def make_certificates(certs):
    if os.path.exists(os.path.join(certs, "ready")):
        return
    shutil.rmtree(certs, ignore_errors=True)
    os.makedirs(certs)
    for ca in ("ca", "untrusted-ca"):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{ca}.key", "-out", f"{ca}.pem",
                "-days", "3650", "-subj", f"/CN=quenlit test {ca}", "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=certs)
    openssl("x509", "-in", "ca.pem", "-outform", "DER", "-out", "ca.der", cwd=certs)
    signed(certs, "site", "ca", SAN)
    signed(certs, "expired", "ca", SAN, start="20200101000000Z", end="20210101000000Z")
    signed(certs, "other-host", "ca", OTHER_SAN)
    signed(certs, "untrusted", "untrusted-ca", SAN)
    open(os.path.join(certs, "ready"), "w").close()


def load_demo_site():
    spec = importlib.util.spec_from_file_location("search_site", os.path.join(ROOT, "demo", "search_site.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def serve(site, certs, name):
    """The sample site on a free port, over TLS with certificate `name` unless None; gives the port."""
    server = site.make_server("127.0.0.1", 0, os.path.join(certs, f"{name}.pem") if name else None,
                              os.path.join(certs, f"{name}.key") if name else None)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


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
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        raise SystemExit(__doc__)
    work, command = sys.argv[1], sys.argv[3:]
    env = {k: v for k, v in os.environ.items() if k.lower() not in ("http_proxy", "https_proxy", "all_proxy")}
    if "--gtest_list_tests" in command:
        sys.exit(subprocess.call(command, env=env))
    os.makedirs(work, exist_ok=True)
    certs = os.path.join(work, "certs")
    make_certificates(certs)
    site = load_demo_site()
    ports = {
        "HTTP": serve(site, certs, None),
        "TLS": serve(site, certs, "site"),
        "EXPIRED": serve(site, certs, "expired"),
        "OTHER_HOST": serve(site, certs, "other-host"),
        "UNTRUSTED": serve(site, certs, "untrusted"),
    }
    tls_ports = [ports[k] for k in ("TLS", "EXPIRED", "OTHER_HOST", "UNTRUSTED")]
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
