#!/usr/bin/env python3
"""Stand-in game server for the multiplayer tests, on 127.0.0.1 only.

Usage: game_server.py WORK_DIR KEY
JSON lines over TCP: requests {"rid", "op", ...} answered {"rid", "code", ...}; notices
{"event": "presence" | "match_data", ...}. Accounts live in SQLite (WORK_DIR/accounts.db,
salted PBKDF2 hashes): an unknown login answers 404, a wrong password 401, a wrong server
key 401. One main match, "main"; members get presences (joins and leaves) and the match
data of every member, stamped by the server with the sender's user id (the sender gets its
own back). Prints "READY <port>" when listening.
Standard input, one command a line: "mute" (stop answering), "garbage" (answer with bytes
that are not JSON), "close" (drop every connection), "nomatch" (no main match), "reset"
(all back to normal); each answered "OK". The end of the input stops the server.
"""
import hashlib
import json
import os
import secrets
import selectors
import socket
import sqlite3
import sys

work_dir, server_key = sys.argv[1], sys.argv[2]
db = sqlite3.connect(os.path.join(work_dir, "accounts.db"), isolation_level=None)
db.execute("CREATE TABLE IF NOT EXISTS ACCOUNTS (ID INTEGER PRIMARY KEY, LOGIN TEXT UNIQUE, SALT BLOB, HASH BLOB)")

mode = {"mute": False, "garbage": False, "nomatch": False}
matches = {"main": set()}
sel = selectors.DefaultSelector()


class Client:
    def __init__(self, sock):
        self.sock = sock
        self.buf = b""
        self.user_id = None
        self.name = None
        self.realtime = False
        self.match = None

    def send(self, obj):
        try:
            self.sock.sendall((json.dumps(obj) + "\n").encode("utf-8"))
        except OSError:
            pass


clients = {}


def digest(password, salt):
    return hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, 2000)


def check_login(login, password):
    row = db.execute("SELECT ID, SALT, HASH FROM ACCOUNTS WHERE LOGIN = ?", (login,)).fetchone()
    if row is None:
        return 404, None
    if not secrets.compare_digest(digest(password, row[1]), row[2]):
        return 401, None
    return 0, "u%d" % row[0]


def members(match_id):
    return [c for c in clients.values() if c.match == match_id]


def leave(c):
    if c.match is None:
        return
    mid, c.match = c.match, None
    for m in members(mid):
        m.send({"event": "presence", "match_id": mid, "joins": [],
                "leaves": [{"user_id": c.user_id, "username": c.name}]})


def answer(c, req):
    op, rid = req.get("op"), req.get("rid")
    if not isinstance(op, str):
        return None
    if op == "send":
        # Match data: stamped with the sender, to every member (the sender too).
        if c.match is None or c.match != req.get("match_id") or not isinstance(req.get("data"), str):
            return None
        for m in members(c.match):
            m.send({"event": "match_data", "match_id": c.match, "op_code": req.get("op_code"),
                    "data": req["data"], "sender": {"user_id": c.user_id, "username": c.name}})
        return None
    out = {"rid": rid, "code": 0}
    if op in ("authenticate", "register"):
        login, password = req.get("login"), req.get("password")
        if req.get("key") != server_key or not isinstance(login, str) or not isinstance(password, str) or not login:
            out["code"] = 401
        elif op == "authenticate":
            out["code"], c.user_id = check_login(login, password)
        else:
            code, uid = check_login(login, password)
            if code == 404:
                salt = secrets.token_bytes(16)
                cur = db.execute("INSERT INTO ACCOUNTS (LOGIN, SALT, HASH) VALUES (?, ?, ?)",
                                 (login, salt, digest(password, salt)))
                code, uid = 0, "u%d" % cur.lastrowid
            out["code"], c.user_id = code, uid
        if out["code"] == 0:
            out["user_id"] = c.user_id
    elif c.user_id is None:
        out["code"] = 401
    elif op == "realtime":
        c.realtime, c.name = True, str(req.get("name", ""))
    elif op == "main_match":
        out["match_id"] = "" if mode["nomatch"] else "main"
    elif op == "join":
        mid = req.get("match_id")
        if not c.realtime or mid not in matches:
            out["code"] = 404
        else:
            leave(c)
            others = members(mid)
            c.match = mid
            out["match_id"] = mid
            me = {"user_id": c.user_id, "username": c.name}
            for m in others:
                m.send({"event": "presence", "match_id": mid, "joins": [me], "leaves": []})
            c.send(out)
            c.send({"event": "presence", "match_id": mid, "leaves": [],
                    "joins": [{"user_id": m.user_id, "username": m.name} for m in others + [c]]})
            return None
    elif op == "list_matches":
        out["matches"] = [{"match_id": k, "size": len(members(k))} for k in matches]
    elif op == "create_match":
        mid = "m%d" % len(matches)
        matches[mid] = set()
        out["match_id"] = mid
    else:
        out["code"] = 400
    return out


def drop(c):
    leave(c)
    sel.unregister(c.sock)
    c.sock.close()
    clients.pop(c.sock, None)


def on_client(c):
    try:
        data = c.sock.recv(65536)
    except OSError:
        data = b""
    if not data:
        drop(c)
        return
    c.buf += data
    while b"\n" in c.buf:
        line, c.buf = c.buf.split(b"\n", 1)
        try:
            req = json.loads(line.decode("utf-8"))
        except ValueError:
            continue
        if not isinstance(req, dict) or mode["mute"]:
            continue
        if mode["garbage"]:
            c.sock.sendall(b"\x00\xff not json }\n")
            continue
        out = answer(c, req)
        if out is not None:
            c.send(out)


def on_command():
    line = sys.stdin.readline()
    if not line:
        sys.exit(0)
    cmd = line.strip()
    if cmd == "close":
        for c in list(clients.values()):
            drop(c)
    elif cmd == "reset":
        for k in mode:
            mode[k] = False
        for c in list(clients.values()):
            drop(c)
    elif cmd in mode:
        mode[cmd] = True
    print("OK", flush=True)


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(16)
sel.register(listener, selectors.EVENT_READ, "listen")
sel.register(sys.stdin, selectors.EVENT_READ, "stdin")
print("READY %d" % listener.getsockname()[1], flush=True)
while True:
    for key, _ in sel.select():
        if key.data == "listen":
            sock, _ = listener.accept()
            clients[sock] = Client(sock)
            sel.register(sock, selectors.EVENT_READ, "client")
        elif key.data == "stdin":
            on_command()
        else:
            c = clients.get(key.fileobj)
            if c is not None:
                on_client(c)
