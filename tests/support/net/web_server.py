#!/usr/bin/env python3
"""Local web server for the network tests: HTTP and HTTPS on 127.0.0.1 only.

Usage: web_server.py WORK_DIR
Makes a test certificate authority and server certificates in WORK_DIR with the openssl
command, serves files from WORK_DIR/files, appends one JSON line per request to
WORK_DIR/requests.log and prints "READY http https wronghost untrusted" (the ports).
It ends when its standard input closes, so it never outlives the test that started it;
a "release" line on its input lets the replies held by "hold" go on.

Paths:
  /php/DB/dbInterface.php            the data interface: the reply table holds what was sent
  /php/includes/emailService.php     the e-mail endpoint: "Email sent"
  /reply?body=..&status=..&delay=ms  the given body and status
  /echo                              the method, the path and the request body
  /stall                             headers, then nothing (the client must time out)
  /close                             headers promising more, part of the body, then a reset
  /files/NAME[?slow=1][&hold=N]      a file of WORK_DIR/files; slow: in paced pieces;
                                     hold: the first N bytes, the rest after "release"
  /bytes/N                           N bytes
"""
import http.server
import json
import os
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse

WORK = sys.argv[1]
FILES = os.path.join(WORK, "files")
LOG = os.path.join(WORK, "requests.log")
log_lock = threading.Lock()
stop = threading.Event()
release = threading.Event()


def run(*args):
    subprocess.run(["openssl", *args], check=True, cwd=WORK,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ec_key(name):
    run("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-out", name)


def make_certificates():
    ec_key("ca.key")
    run("req", "-x509", "-new", "-key", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Motorix Test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, san in (("server", "IP:127.0.0.1,DNS:localhost"), ("wronghost", "DNS:other.invalid")):
        ec_key(name + ".key")
        run("req", "-new", "-key", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name)
        with open(os.path.join(WORK, name + ".ext"), "w") as f:
            f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" % san)
        run("x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext")
    # Right host, but signed by nobody the client trusts.
    ec_key("untrusted.key")
    run("req", "-x509", "-new", "-key", "untrusted.key", "-out", "untrusted.pem", "-days", "2",
        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in separate writes; without this each reply waits for the
    # client's delayed acknowledgement.
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.handle_any(b"")

    def do_POST(self):
        n = int(self.headers.get("Content-Length") or 0)
        self.handle_any(self.rfile.read(n) if n else b"")

    def reply(self, status, body, ctype="text/html"):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self, body):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        entry = {"method": self.command, "path": url.path, "query": url.query,
                 "headers": {k: v for k, v in self.headers.items()},
                 "body": body.decode("latin-1"), "port": self.server.server_address[1]}
        with log_lock:
            with open(LOG, "a") as f:
                f.write(json.dumps(entry) + "\n")
        path = url.path
        if path == "/php/DB/dbInterface.php":
            form = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True)
            data = form.get("DATA", [""])[0]
            if "TABLES" in form:
                table = form["TABLES"][0]
                out = "[*#*]INFO_" + table + "@#@A<BR>TYPE@#@B<BR>" + data + "@#@C<BR>[*#*]"
            else:
                out = "[*#*]" + data + "@#@" + form.get("ENCRYPTED", [""])[0] + "<BR>[*#*]"
            self.reply(200, out.encode("latin-1"))
        elif path == "/php/includes/emailService.php":
            self.reply(200, b"Email sent")
        elif path == "/reply":
            delay = int(query.get("delay", ["0"])[0])
            if delay:
                time.sleep(delay / 1000.0)
            self.reply(int(query.get("status", ["200"])[0]),
                       query.get("body", [""])[0].encode("latin-1"))
        elif path == "/redirect":
            self.send_response(302)
            self.send_header("Location", query.get("to", ["/"])[0])
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/echo":
            self.reply(200, (self.command + " " + self.path + "\n").encode() + body)
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            stop.wait(30)
            self.close_connection = True
        elif path == "/close":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"x" * 1000)
            self.wfile.flush()
            sock = self.connection
            try:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            except OSError:
                pass
            self.close_connection = True
        elif path.startswith("/files/"):
            name = os.path.basename(urllib.parse.unquote(path[len("/files/"):]))
            full = os.path.join(FILES, name)
            if not name or not os.path.isfile(full):
                self.reply(404, b"<html>not found</html>")
                return
            with open(full, "rb") as f:
                data = f.read()
            hold = int(query.get("hold", ["-1"])[0])
            if query.get("slow") or hold >= 0:
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                sent = 0
                if hold >= 0:
                    self.wfile.write(data[:hold])
                    self.wfile.flush()
                    sent = min(hold, len(data))
                    release.wait(60)
                for i in range(sent, len(data), 65536):
                    self.wfile.write(data[i:i + 65536])
                    self.wfile.flush()
                    if query.get("slow"):
                        time.sleep(0.02)
            else:
                self.reply(200, data, "application/octet-stream")
        elif path.startswith("/bytes/"):
            self.reply(200, b"x" * int(path[len("/bytes/"):]), "application/octet-stream")
        else:
            self.reply(404, b"<html>not found</html>")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # clients that hang up early are part of the tests


def serve(cert=None):
    srv = Server(("127.0.0.1", 0), Handler)
    if cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(os.path.join(WORK, cert + ".pem"), os.path.join(WORK, cert + ".key"))
        srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
    threading.Thread(target=srv.serve_forever, daemon=True).start()
    return srv.server_address[1]


def main():
    os.makedirs(FILES, exist_ok=True)
    make_certificates()
    ports = [serve(), serve("server"), serve("wronghost"), serve("untrusted")]
    print("READY " + " ".join(str(p) for p in ports), flush=True)
    for line in sys.stdin:
        if line.strip() == "release":
            release.set()
    stop.set()


if __name__ == "__main__":
    main()
