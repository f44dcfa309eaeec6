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
  /osm/MODE/api/interpreter?data=Q   the map-data query service over osm/world.osm: the
                                     queries "(node(S,W,N,E);(way(S,W,N,E);>;);relation(S,W,N,E););out;"
                                     and "(relation(ID);>;);out;"
  /tiles/MODE/Z/X/Y.png              a raster tile: a PNG of one colour made from X and Y
MODE: "ok"; "error" (an HTML error page with status 200); "status" (the same with 504);
"cut" (half the body, then the connection closes, no length given); "stall" (headers,
then nothing).
"""
import http.server
import json
import os
import re
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
import xml.etree.ElementTree as ET
import zlib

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


OSM_WORLD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "osm", "world.osm")
ERROR_PAGE = (b"<html><head><title>Error</title></head><body><p>runtime error: Query timed out "
              b"in \"query\" at line 1 after 25 seconds.</p></body></html>")


def osm_world():
    root = ET.parse(OSM_WORLD).getroot()
    return ([e for e in root if e.tag == "node"], [e for e in root if e.tag == "way"],
            [e for e in root if e.tag == "relation"])


def osm_reply(nodes, ways, rels):
    body = ['<?xml version="1.0" encoding="UTF-8"?>',
            '<osm version="0.6" generator="Overpass API stand-in">',
            '<note>The data included in this document is from www.openstreetmap.org.</note>',
            '<meta osm_base="2026-12-31T00:00:00Z"/>']
    for e in sorted(nodes, key=lambda e: int(e.get("id"))) + ways + rels:
        body.append("  " + ET.tostring(e, encoding="unicode").strip())
    body.append("</osm>")
    return ("\n".join(body) + "\n").encode()


def overpass(query):
    """The two query forms the map layer sends, answered as the real service does: nodes,
    then ways, then relations; a relation keeps members that the reply does not hold."""
    nodes, ways, rels = osm_world()
    by_id = {e.get("id"): e for e in nodes}
    m = re.fullmatch(r"\(relation\((\d+)\);>;\);out;", query)
    if m:
        rel = [r for r in rels if r.get("id") == m.group(1)]
        way_ids = {mb.get("ref") for r in rel for mb in r if mb.tag == "member" and mb.get("type") == "way"}
        node_ids = {mb.get("ref") for r in rel for mb in r if mb.tag == "member" and mb.get("type") == "node"}
        sel_ways = [w for w in ways if w.get("id") in way_ids]
        node_ids |= {nd.get("ref") for w in sel_ways for nd in w if nd.tag == "nd"}
        return osm_reply([n for n in nodes if n.get("id") in node_ids], sel_ways, rel)
    box = r"(-?[\d.]+),(-?[\d.]+),(-?[\d.]+),(-?[\d.]+)"
    m = re.fullmatch(r"\(node\(%s\);\(way\(%s\);>;\);relation\(%s\);\);out;" % (box, box, box), query)
    if not m:
        return None
    s, w, n, e = (float(v) for v in m.groups()[:4])
    inside = {x.get("id") for x in nodes if s <= float(x.get("lat")) <= n and w <= float(x.get("lon")) <= e}
    sel_ways = [x for x in ways if any(nd.get("ref") in inside for nd in x if nd.tag == "nd")]
    node_ids = inside | {nd.get("ref") for x in sel_ways for nd in x if nd.tag == "nd"}
    way_ids = {x.get("id") for x in sel_ways}
    sel_rels = [r for r in rels if any((mb.get("type") == "node" and mb.get("ref") in inside) or
                                       (mb.get("type") == "way" and mb.get("ref") in way_ids)
                                       for mb in r if mb.tag == "member")]
    return osm_reply([by_id[i] for i in node_ids], sel_ways, sel_rels)


def png_tile(x, y, size=256):
    """A PNG of one colour made from the tile numbers."""
    colour = bytes(((x * 67) % 200 + 40, (y * 101) % 200 + 40, ((x + y) * 43) % 200 + 40))
    raw = b"".join(b"\x00" + colour * size for _ in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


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

    def reply_mode(self, mode, body, ctype):
        if body is None:
            self.reply(400, b"<html><body>bad request</body></html>")
        elif mode == "error":
            self.reply(200, ERROR_PAGE)
        elif mode == "status":
            self.reply(504, ERROR_PAGE)
        elif mode == "cut":
            self.send_response(200)
            self.send_header("Content-Type", ctype)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
        elif mode == "stall":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.flush()
            stop.wait(30)
            self.close_connection = True
        else:
            self.reply(200, body, ctype)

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
        elif path.startswith("/osm/") or path.startswith("/tiles/"):
            parts = path.split("/")
            mode = parts[2] if len(parts) > 2 else "ok"
            if path.startswith("/osm/"):
                body = overpass(query.get("data", [""])[0]) if path.endswith("/api/interpreter") else None
                ctype = "application/osm3s+xml"
            else:
                try:
                    body = png_tile(int(parts[4]), int(parts[5].split(".")[0]))
                except (IndexError, ValueError):
                    body = None
                ctype = "image/png"
            self.reply_mode(mode, body, ctype)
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
