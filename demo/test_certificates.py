#!/usr/bin/env python3
"""Certificates for trying and testing https on this computer alone, made
with openssl on first use (never committed):

- ca.pem / ca.der: a test CA, to be trusted inside a Wine prefix only
  (never the machine's certificate store);
- site.pem (+ .key): for localhost and 127.0.0.1, from the CA, with the CA's
  certificate after it (Wine reads no IP-address entries, so 127.0.0.1 is a
  DNS name too);
- expired.pem, other-host.pem (for other.example): from the CA, for the
  certificate status;
- untrusted.pem: from a CA that nobody trusts.

    python3 demo/test_certificates.py DIR
"""
import os
import shutil
import subprocess
import sys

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


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    make_certificates(sys.argv[1])
