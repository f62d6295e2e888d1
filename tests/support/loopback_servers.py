#!/usr/bin/env python3
"""Loopback HTTP and HTTPS servers for the download tests, run outside the test program: a Windows
test program under wine can neither start host programs nor wait for them, so the Windows test run
starts these before its tests and hands FOLDER over in AMBREL_TEST_SERVERS.

  loopback_servers.py start FOLDER [SECONDS]
      Makes FOLDER with a throw-away test authority (ca.pem) and a server certificate for 127.0.0.1
      it signed, a release key pair (release-keys/) and two pictures in www/, starts the servers in
      the background for at most SECONDS (default 600) and returns once FOLDER/ports.txt names the
      ports: HTTP, HTTPS with the authority's certificate, HTTPS with a self-signed one, and an
      HTTP proxy that answers every request it is handed itself.
  loopback_servers.py stop FOLDER [WINE_RUN]
      Ends the servers and removes FOLDER. With WINE_RUN (scripts/wine-run.sh), first takes the
      test authority out of the wine prefix's root store, where the Windows tests put it.

Both servers answer the download tests' fixed paths, serve the files of FOLDER/www, and sign a file
of www with the release script on request (/sign?name=NAME&version=TAG). Standard library only, and
openssl for the certificates.
"""
import functools
import hashlib
import http.server
import os
import shutil
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
import urllib.request
import zlib
from pathlib import Path

SIGN_RELEASE = Path(__file__).resolve().parent.parent.parent / "scripts" / "sign-release.py"
STALL_SECONDS = 30
BIG = bytes((i * 7 + 3) % 256 for i in range(1 << 20))


def png(path, width, height, body):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(body)) +
                     chunk(b"IEND", b""))


def make_files(folder):
    www = folder / "www"
    www.mkdir(parents=True)
    # WinHTTP under wine matches the host against the DNS names alone, curl an IP address against IP.
    (folder / "ext.cnf").write_text("subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\n")
    f = lambda name: str(folder / name)
    steps = [
        ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
         f("ca.key"), "-out", f("ca.pem"), "-days", "2", "-subj", "/CN=Ambrel test authority"],
        ["req", "-newkey", "rsa:2048", "-nodes", "-keyout",
         f("server.key"), "-out", f("server.csr"), "-subj", "/CN=127.0.0.1"],
        ["x509", "-req", "-in", f("server.csr"), "-CA", f("ca.pem"), "-CAkey", f("ca.key"), "-CAcreateserial",
         "-out", f("server.pem"), "-days", "2", "-extfile", f("ext.cnf")],
        # A certificate that signed itself, which no client trusts.
        ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f("self.key"), "-out", f("self.pem"), "-days",
         "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1"],
    ]
    for step in steps:
        subprocess.run(["openssl"] + step, check=True, capture_output=True)
    subprocess.run([sys.executable, str(SIGN_RELEASE), "keygen", f("release-keys")], check=True,
                   capture_output=True)
    # A small real picture, and one whose header claims 100000 x 100000 pixels.
    png(www / "cover.png", 2, 2, b"\x00" + b"\x10\x20\x30\xff" * 2 + b"\x00" + b"\x40\x50\x60\xff" * 2)
    png(www / "huge.png", 100000, 100000, b"\x00" * 16)


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    ports = {}
    folder = None

    def log_message(self, *args):
        pass

    def answer(self, code, body, length=None, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def sign(self, query):
        www = self.folder / "www"
        name = query.get("name", [""])[0]
        if not name or Path(name).name != name or not (www / name).is_file():
            return self.answer(404, b"no such package")
        (www / (name + ".sig")).unlink(missing_ok=True)
        done = subprocess.run([sys.executable, str(SIGN_RELEASE), "sign", "--key",
                               str(self.folder / "release-keys" / "release.key"), "--version",
                               query.get("version", [""])[0], str(www / name)], capture_output=True)
        self.answer(200 if done.returncode == 0 else 500, done.stderr)

    def do_GET(self):
        p = self.path
        if p == "/big":
            self.answer(200, BIG)
        elif p == "/big.sha256":
            self.answer(200, hashlib.sha256(BIG).hexdigest().encode())
        elif p == "/empty":
            self.answer(200, b"")
        elif p == "/agent":
            self.answer(200, self.headers.get("User-Agent", "").encode())
        elif p.startswith("/query"):
            self.answer(200, p.encode())
        elif p == "/short":
            self.answer(200, b"x" * 50, length=100)
            self.close_connection = True
        elif p == "/to-http":
            self.answer(302, b"", headers=[("Location", "http://127.0.0.1:%d/big" % self.ports["http"])])
        elif p == "/to-big":
            self.answer(302, b"moved", headers=[("Location", "/big")])
        elif p.startswith("/sign?"):
            self.sign(urllib.parse.parse_qs(urllib.parse.urlsplit(p).query))
        elif p == "/stall":
            time.sleep(STALL_SECONDS)  # the head comes long after any client's receive time-out
            self.answer(200, b"late")
        elif p == "/quit":
            self.answer(200, b"bye")
            threading.Thread(target=lambda: os._exit(0)).start()
        else:
            super().do_GET()


class ProxyHandler(http.server.BaseHTTPRequestHandler):
    """Answers a request in the absolute form a client sends to its proxy, naming what it was
    asked for; a request in origin form did not come through a proxy and is refused."""
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        absolute = self.path.startswith("http://")
        body = ("via proxy: " + self.path).encode() if absolute else b"not a proxy request"
        self.send_response(200 if absolute else 400)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def serve(folder, seconds):
    sys.stderr = open(os.devnull, "w")  # refused handshakes are expected
    Handler.folder = folder
    handler = functools.partial(Handler, directory=str(folder / "www"))

    def run(name, server):
        Handler.ports[name] = server.server_address[1]
        threading.Thread(target=server.serve_forever, daemon=True).start()

    run("http", http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler))
    for name, certificate in (("https", "server"), ("self-signed", "self")):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(str(folder / (certificate + ".pem")), str(folder / (certificate + ".key")))
        secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        secure.socket = context.wrap_socket(secure.socket, server_side=True, do_handshake_on_connect=False)
        run(name, secure)
    run("proxy", http.server.ThreadingHTTPServer(("127.0.0.1", 0), ProxyHandler))
    (folder / "ports.tmp").write_text("%d %d %d %d" % (Handler.ports["http"], Handler.ports["https"],
                                                       Handler.ports["self-signed"], Handler.ports["proxy"]))
    os.replace(folder / "ports.tmp", folder / "ports.txt")
    time.sleep(seconds)
    os._exit(0)


def start(folder, seconds):
    shutil.rmtree(folder, ignore_errors=True)
    make_files(folder)
    # Detached, with no pipe of the caller's: a test run waits for its set-up step's output to end.
    subprocess.Popen([sys.executable, __file__, "serve", str(folder), str(seconds)], stdin=subprocess.DEVNULL,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    for _ in range(300):
        if (folder / "ports.txt").exists():
            return 0
        time.sleep(0.05)
    sys.exit("loopback_servers: the servers did not start")


def untrust_in_wine(folder, wine_run):
    try:
        line = subprocess.run(["openssl", "x509", "-in", str(folder / "ca.pem"), "-noout", "-fingerprint", "-sha1"],
                              check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return
    thumbprint = line.strip().split("=", 1)[-1].replace(":", "")
    key = "HKCU\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\" + thumbprint
    # No pipe of the caller's: wine's own processes may outlive this call.
    subprocess.run([wine_run, "reg", "delete", key, "/f"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def stop(folder, wine_run=None):
    if wine_run:
        untrust_in_wine(folder, wine_run)
    try:
        port = (folder / "ports.txt").read_text().split()[0]
        urllib.request.urlopen("http://127.0.0.1:%s/quit" % port, timeout=10).read()
    except (OSError, IndexError):
        pass  # already ended
    shutil.rmtree(folder, ignore_errors=True)
    return 0


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("start", "stop", "serve"):
        sys.exit(__doc__)
    folder = Path(sys.argv[2]).resolve()
    if sys.argv[1] == "stop":
        return stop(folder, sys.argv[3] if len(sys.argv) > 3 else None)
    seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 600
    if sys.argv[1] == "start":
        return start(folder, seconds)
    return serve(folder, seconds)


if __name__ == "__main__":
    sys.exit(main())
