#!/usr/bin/python3
"""Local stand-in of the author's web service, on 127.0.0.1 only, for the tests and local runs.

Usage: web_service.py WORK_DIR [--port N] [--forever] [--key-file FILE] [--schema FILE]
                      [--fixture FILE]
Creates WORK_DIR/service.db (SQLite) from the schema and fixture files beside this script
(when the database does not exist yet), prints "READY <port>" and serves:
  /php/DB/dbInterface.php        DATA = the request token (decrypted here with Python's
                                 `cryptography`, independently of the program's cipher) and
                                 ENCRYPTED=1; the statements run on the database; a read is
                                 answered with a reply table, a write with "Executed
                                 successfully", anything else with an "Error:" line
  /php/SoftwareDistribution/viewApplicationField.php         OP=STORE: a usage or game record
  /php/SoftwareDistribution/viewUserStatListGroupByGameScenario.php  OP=EXPORT DATA
  /php/SoftwareDistribution/viewUserStatListGroupByPoints.php        OP=EXPORT DATA
  /php/SoftwareDistribution/viewUserStatListUserRanking.php          OP=EXPORT DATA
  /php/SoftwareDistribution/viewUserCustomScenarioList.php   OP=EXPORT DATA: SHARED_SCENARIO_LIST
  /php/includes/emailService.php "Email sent"
  /php/expertSystem/viewProblemList.php   OP=EDIT&BUTTONINSERT=TRUE: a problem record
  /php/expertSystem/viewSolutionList.php  OP=SEARCH&EXPORT_DATA=TRUE: solutions for symptoms
A data request may also name one of the operations of OPERATIONS with its values (see there).
A data request may name the operation MSGBUS_APPEND (web_service_msgbus.py).
Every request is appended as one JSON line to WORK_DIR/requests.log (with the decrypted
statement as "sql").

Without --forever it ends when its standard input closes, so it never outlives the test that
started it; on its input, "query" + a JSON text of a statement prints the rows as one JSON line and "reset" rebuilds
the database from the schema and fixture ("OK").
"""
import argparse
import base64
import datetime
import hashlib
import http.server
import json
import os
import re
import socketserver
import sqlite3
import sys
import threading
import time
import urllib.parse
import xml.etree.ElementTree

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_service_msgbus  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))

ROW, COL, MARK = "<BR>", "@#@", "[*#*]"
OK_TEXT = "Executed successfully"

db_lock = threading.Lock()
log_lock = threading.Lock()
args = None
db = None
key = iv = b""
tables = set()


# ---- configuration and database ---------------------------------------------------------

def read_key_file(path):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'\s*(key|iv)\s*=\s*"([^"]*)"', line)
            if m:
                values[m.group(1)] = m.group(2).encode("latin-1")
    if len(values.get("key", b"")) != 32 or len(values.get("iv", b"")) != 16:
        sys.exit("web_service.py: %s holds no 32-character key and 16-character iv" % path)
    return values["key"], values["iv"]


def open_database(rebuild=False):
    path = os.path.join(args.work_dir, "service.db")
    if rebuild and os.path.exists(path):
        os.remove(path)
    fresh = not os.path.exists(path)
    conn = sqlite3.connect(path, check_same_thread=False, isolation_level=None)
    if fresh:
        with open(args.schema, encoding="utf-8") as f:
            conn.executescript(f.read())
        with open(args.fixture, encoding="utf-8") as f:
            conn.executescript(f.read())
    names = {r[0] for r in conn.execute("SELECT name FROM sqlite_master WHERE type='table'")}
    return conn, names


# Requests may read and change the schema's tables, nothing else (no DDL, no PRAGMA, no ATTACH).
def authorizer(action, arg1, arg2, dbname, source):
    if action in (sqlite3.SQLITE_SELECT, sqlite3.SQLITE_FUNCTION, sqlite3.SQLITE_RECURSIVE):
        return sqlite3.SQLITE_OK
    if arg1 == "SWD_MSGBUS" and action != sqlite3.SQLITE_READ:
        return sqlite3.SQLITE_DENY  # appended only through MSGBUS_APPEND
    if arg1 in SHARED_TABLES and (action != sqlite3.SQLITE_READ or arg2 == "OWNER_KEY"):
        return sqlite3.SQLITE_DENY  # changed only through the SHARED_SCENARIO_ operations
    if action in (sqlite3.SQLITE_READ, sqlite3.SQLITE_INSERT, sqlite3.SQLITE_UPDATE, sqlite3.SQLITE_DELETE):
        return sqlite3.SQLITE_OK if arg1 in tables else sqlite3.SQLITE_DENY
    return sqlite3.SQLITE_DENY


# ---- the data interface -----------------------------------------------------------------

def decrypt_token(token):
    raw = token.replace(".", "+").replace("_", "=").replace("-", "/")
    data = base64.b64decode(raw, validate=True)
    dec = Cipher(algorithms.AES(key), modes.CBC(iv)).decryptor()
    plain = dec.update(data) + dec.finalize()
    unpadder = padding.PKCS7(128).unpadder()
    plain = unpadder.update(plain) + unpadder.finalize()
    return plain.split(b"\0", 1)[0].decode("utf-8", "replace")


def split_outside_quotes(text, sep):
    """Pieces of text cut at sep where sep is not inside a '...' value."""
    parts, cur, quoted = [], [], False
    for ch in text:
        if ch == "'":
            quoted = not quoted
        if ch == sep and not quoted:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return parts


def fill_markers(statement, client):
    """The service's marker words, outside quoted values only."""
    now = datetime.datetime.now()
    m = re.match(r"\s*INSERT\s+INTO\s+([A-Za-z_][A-Za-z0-9_]*)", statement, re.I)
    out, pieces = [], re.split(r"('[^']*')", statement)
    for p in pieces:
        if p == "'TODAY'":
            p = "'" + now.strftime("%Y%m%d") + "'"
        elif p == "'TODAYHOURMINSEC'":
            p = "'" + now.strftime("%Y%m%d%H%M%S") + "'"
        elif p == "'REMOTE_ADDR'":
            p = "'" + client + "'"
        elif not p.startswith("'") and "ID_INSERT" in p:
            if not m or m.group(1) not in tables:
                raise ValueError("ID_INSERT outside an INSERT into a known table")
            nxt = db.execute("SELECT COALESCE(MAX(ID), 0) + 1 FROM " + m.group(1)).fetchone()[0]
            p = re.sub(r"\bID_INSERT\b", str(nxt), p)
        out.append(p)
    return "".join(out)


def cell(v):
    return "" if v is None else str(v)


def reply_table(rows):
    return MARK + "".join(COL.join(cell(v) for v in r) + ROW for r in rows) + MARK


# A statement that runs longer than this is stopped and answered with an error; a request
# body above MAX_BODY bytes is refused (413) before it is read.
STATEMENT_SECONDS = 2.0
MAX_BODY = 4 * 1024 * 1024


class BadRequest(ValueError):
    """A request the service cannot read: answered with 400."""


class time_limit:
    """While held (with db_lock), statements stop with an error after STATEMENT_SECONDS."""

    def __enter__(self):
        deadline = time.monotonic() + STATEMENT_SECONDS
        db.set_progress_handler(lambda: 1 if time.monotonic() > deadline else 0, 10000)

    def __exit__(self, *exc):
        db.set_progress_handler(None, 0)


def db_error(e):
    if str(e) == "interrupted":
        return "Error: the statement ran longer than %g s" % STATEMENT_SECONDS
    return "Error: " + str(e)


def run_statements(text, client):
    statements = [s for s in split_outside_quotes(text, ";") if s.strip()]
    if not statements:
        return "Error: empty request"
    last_rows = None
    with db_lock, time_limit():
        db.execute("BEGIN")
        try:
            db.set_authorizer(authorizer)
            for s in statements:
                cur = db.execute(fill_markers(s, client))
                if cur.description is not None:
                    last_rows = cur.fetchall()
            db.set_authorizer(None)
            db.execute("COMMIT")
        except (sqlite3.Error, ValueError) as e:
            db.set_authorizer(None)
            db.execute("ROLLBACK")
            return db_error(e)
    return reply_table(last_rows) if last_rows is not None else OK_TEXT


# ---- export pages -----------------------------------------------------------------------

COND = re.compile(r"\s*AND\s+([A-Z_]+)\s*(=|LIKE)\s*(?:'([^']*)'|\|([^|]*)\||(-?\d+))", re.I)


def parse_filter(text):
    """[(column, op, value)] of a FILTER text, or None when it is not in the filter form."""
    conds, pos = [], 0
    while pos < len(text) and text[pos:].strip():
        m = COND.match(text, pos)
        if not m:
            return None
        value = next(v for v in m.group(3, 4, 5) if v is not None)
        conds.append((m.group(1).upper(), m.group(2).upper(), value))
        pos = m.end()
    return conds


def where_of(conds, columns):
    """SQL conditions with parameters for the conditions on the given columns."""
    sql, params = [], []
    for col, op, value in conds:
        if col in columns:
            sql.append("%s %s ?" % (columns[col], op))
            params.append(value)
    return "".join(" AND " + s for s in sql), params


STAT_COLUMNS = {"APPLICATION": "s.APPLICATION", "GAME_SCENARIO": "s.GAME_SCENARIO", "DEVICE_ID": "s.DEVICE_ID",
                "VERSION": "s.VERSION"}
GAMES = ("FROM SWD_USER_STATS s LEFT JOIN SWD_USER u ON u.IDENTIFIER = s.DEVICE_ID "
         "WHERE s.GAME_SCENARIO IS NOT NULL")


def page_by_scenario(conds, form):
    where, params = where_of(conds, STAT_COLUMNS)
    return db.execute("SELECT s.GAME_SCENARIO, s.POINTS, s.DEVICE_ID, COALESCE(u.NAME, ''), s.VERSION "
                      + GAMES + where + " ORDER BY s.POINTS DESC, s.ID", params).fetchall()


def page_ranking(conds, form):
    # Ranks over every user of the title; a DEVICE_ID condition then picks rows of it.
    where, params = where_of([c for c in conds if c[0] != "DEVICE_ID"], STAT_COLUMNS)
    games = db.execute("SELECT s.DEVICE_ID, COALESCE(u.NAME, ''), s.GAME_SCENARIO, COALESCE(s.POINTS, 0) "
                       + GAMES + where + " ORDER BY s.ID", params).fetchall()
    users, best = {}, {}
    for dev, name, scen, pts in games:
        u = users.setdefault(dev, {"name": name, "done": 0, "points": 0, "lost": 0})
        u["done"] += 1
        u["points"] += pts
        u["lost"] += 1 if pts <= 0 else 0
        if pts > best.get(scen, (None, 0))[1]:
            best[scen] = (dev, pts)
    order = sorted(users, key=lambda d: (-users[d]["points"], d))
    rows = []
    for rank, dev in enumerate(order, 1):
        u = users[dev]
        records = sum(1 for d, _ in best.values() if d == dev)
        rows.append((dev, u["name"], u["done"], u["points"], u["lost"], records, rank))
    wanted = [c[2] for c in conds if c[0] == "DEVICE_ID"]
    return [r for r in rows if all(r[0] == w for w in wanted)]


def page_by_points(conds, form):
    # The last ended games of the title: 0 id, 1 title, 2 version, 3 device, 4 user name,
    # 5 picture, 6 games of that user, 7 points of that user, 8 battle, 9 score, 10 date.
    where, params = where_of(conds, STAT_COLUMNS)
    return db.execute(
        "SELECT s.ID, s.APPLICATION, s.VERSION, s.DEVICE_ID, COALESCE(u.NAME, ''), COALESCE(u.IMAGE, ''), "
        "(SELECT COUNT(*) FROM SWD_USER_STATS t WHERE t.DEVICE_ID = s.DEVICE_ID AND t.APPLICATION = s.APPLICATION "
        "AND t.GAME_SCENARIO IS NOT NULL), "
        "(SELECT COALESCE(SUM(t.POINTS), 0) FROM SWD_USER_STATS t WHERE t.DEVICE_ID = s.DEVICE_ID "
        "AND t.APPLICATION = s.APPLICATION), "
        "s.GAME_SCENARIO, s.POINTS, s.CRT_DATE " + GAMES + where + " ORDER BY s.CRT_DATE DESC, s.ID DESC LIMIT 10",
        params).fetchall()


PAGES = {
    "viewUserStatListGroupByGameScenario.php": page_by_scenario,
    "viewUserStatListUserRanking.php": page_ranking,
    "viewUserStatListGroupByPoints.php": page_by_points,
}


def export_page(name, form):
    if form.get("OP") != "EXPORT DATA":
        return "Error: unknown OP"
    conds = parse_filter(form.get("FILTER", ""))
    if conds is None:
        return "Error: the filter is not in the page's form"
    page = form.get("page", "0") or "0"
    if not re.fullmatch(r"[0-9]{1,9}", page):
        raise BadRequest("page is not a page number")
    page = int(page)
    with db_lock, time_limit():
        try:
            rows = PAGES[name](conds, form)
        except sqlite3.Error as e:
            return db_error(e)
    return reply_table(rows[page * 50:(page + 1) * 50])


def store_field(form, client=""):
    if form.get("OP") != "STORE":
        return "Error: unknown OP"
    pts = form.get("PTS")
    with db_lock:
        db.execute("INSERT INTO SWD_USER_STATS (CRT_DATE, APPLICATION, VERSION, DEVICE_ID, GAME_SCENARIO, POINTS, "
                   "IP, IP_COUNTRY) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   (datetime.date.today().strftime("%Y%m%d"), form.get("FILTER", ""), form.get("VERSION", ""),
                    form.get("DEID", ""), form.get("SCEN") or None,
                    int(pts) if pts and re.fullmatch(r"-?\d+", pts) else None, client, form.get("COUN", "")))
    return OK_TEXT


# ---- named operations -------------------------------------------------------------------
# A request may name an operation with its values instead of holding statements: the
# decrypted text is {"operation": name, "values": [...], "user": the caller's device id}.
# Each name has one fixed statement (a replacement: its delete, then its insert once per
# listed id, in list order); the values are bound, never pasted into the statement.
# Value kinds: "id" a decimal whole number, "text" a text, "ids" a list of decimal whole
# numbers. "owned" marks operations on a problem whose label must begin with the caller's
# device id and "_".

OPERATIONS = {
    "getApplicationVersion": {
        "values": ("id",),
        "statement": "SELECT VERSION FROM SWD_APPLICATIONS WHERE ID = ?",
    },
    "listFrequentSymptoms": {
        "values": (),
        "statement": "SELECT s.ID, c.LABEL, s.LABEL, COUNT(DISTINCT ps.FK_PROBLEM) AS N "
                     "FROM SYMPTOMS s JOIN SYMPTCATEGORIES c ON c.ID = s.FK_CATEGORY "
                     "JOIN PROBLEMS_SYMPTOMS ps ON ps.FK_SYMPTOM = s.ID "
                     "GROUP BY s.ID, c.LABEL, s.LABEL ORDER BY N DESC, s.ID LIMIT 10",
    },
    "listAllSymptoms": {
        "values": (),
        "statement": "SELECT s.ID, c.LABEL, s.LABEL FROM SYMPTOMS s JOIN SYMPTCATEGORIES c ON c.ID = s.FK_CATEGORY "
                     "ORDER BY c.ID, s.ID",
    },
    "getProblemIdByLabel": {
        "values": ("text",),
        "statement": "SELECT ID FROM PROBLEMS WHERE LABEL = ? ORDER BY ID LIMIT 1",
    },
    "replaceProblemSymptoms": {
        "values": ("id", "ids"),
        "owned": True,
        "statement": ("DELETE FROM PROBLEMS_SYMPTOMS WHERE FK_PROBLEM = ?",
                      "INSERT INTO PROBLEMS_SYMPTOMS (FK_PROBLEM, FK_SYMPTOM) VALUES (?, ?)"),
    },
    "replaceProblemSolutions": {
        "values": ("id", "ids"),
        "owned": True,
        "statement": ("DELETE FROM PROBLEMS_SOLUTIONS WHERE FK_PROBLEM = ?",
                      "INSERT INTO PROBLEMS_SOLUTIONS (FK_PROBLEM, FK_SOLUTION) VALUES (?, ?)"),
    },
}

# Host discovery over the statistics rows: a host's announcement carries its local-network
# address in IP_COUNTRY (ordinary posts leave it empty). "client": True binds the request's
# source address first (?1), then the values (?2 ...); the scenario key matches by prefix.
TODAY = "strftime('%Y%m%d', 'now', 'localtime')"
OPERATIONS.update({
    "MULTIPLAYER_HOST_ADDRESS": {
        "values": ("text",),
        "client": True,
        "statement": "SELECT IP_COUNTRY FROM SWD_USER_STATS WHERE IP = ?1 AND CRT_DATE = " + TODAY + " "
                     "AND IP_COUNTRY <> '' AND substr(GAME_SCENARIO, 1, length(?2)) = ?2 ORDER BY ID DESC",
    },
    "MULTIPLAYER_HOST_LIST": {
        "values": ("text",),
        "statement": "SELECT IP, IP_COUNTRY FROM SWD_USER_STATS WHERE CRT_DATE = " + TODAY + " "
                     "AND IP_COUNTRY <> '' AND substr(GAME_SCENARIO, 1, length(?1)) = ?1 "
                     "GROUP BY IP, IP_COUNTRY ORDER BY MAX(ID) DESC",
    },
})

# ---- shared scenarios of the scenario editor ----------------------------------------------
# Each operation below is run by its own function, in one transaction. The values are bound;
# the caller's device id and the installation's secret come last. Deleting a record and
# taking a like back need the secret the record or the like was made with (its SHA-256 is
# kept in OWNER_KEY): the editable device id alone changes nothing.

SHARED_TABLES = ("SWD_USERCUSTOMSCENARIO", "SWD_USERLIKES")
LIKED_TABLE = "SWD_USERCUSTOMSCENARIO"
ESCAPES = (("'", "@00@"), ('"', "@01@"), ("\b", "@02@"), ("\r", "@03@"), ("\t", "@04@"), ("\\", "@05@"),
           ("%", "@06@"), ("_", "@07@"))


def restore_escapes(text):
    """The web-service escapes undone, in one pass (this stand-in's own reading of them)."""
    codes = {code: ch for ch, code in ESCAPES}
    return re.sub(r"@0[0-7]@", lambda m: codes[m.group(0)], text)


def owner_key(secret):
    return hashlib.sha256(secret.encode("utf-8")).hexdigest()


def scenario_problem(escaped):
    """Why an escaped scenario text is not one, or None: every special character escaped, no
    document type or entity declaration, and an XML document whose root is "Content"."""
    if any(ch in escaped for ch, _ in ESCAPES):
        return "the scenario text is not escaped"
    text = restore_escapes(escaped)
    if "<!DOCTYPE" in text.upper() or "<!ENTITY" in text.upper():
        return "the scenario holds a document type or entity declaration"
    try:
        root = xml.etree.ElementTree.fromstring(text.encode("utf-8"))
    except xml.etree.ElementTree.ParseError as e:
        return "the scenario is not XML (%s)" % e
    if root.tag != "Content":
        return "the scenario's root is not Content"
    return None


def secret_of(value):
    if len(value) < 16:
        raise ValueError("the installation's secret is missing")
    return owner_key(value)


def shared_publish(values):
    name, escaped, title, version, device, user, secret = values
    problem = scenario_problem(escaped)
    if problem:
        return "Error: SHARED_SCENARIO_PUBLISH: " + problem
    if not user:
        return "Error: SHARED_SCENARIO_PUBLISH: no user id"
    # The listed texts must not hold the reply table's own marks (they would make rows up).
    if any(mark in v for v in (name, title, version, device, user) for mark in (ROW, COL, MARK)):
        return "Error: SHARED_SCENARIO_PUBLISH: a text holds the reply table's separators"
    db.execute("INSERT INTO SWD_USERCUSTOMSCENARIO (DEVICE_ID, DESCRIPTION, APPLICATION, VERSION, GAME_SCENARIO, "
               "DATESTAT, STATUS_DUMP, OWNER_KEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               (user, device, title, version, name, datetime.date.today().strftime("%Y%m%d"), escaped,
                secret_of(secret)))
    return OK_TEXT


def shared_list(values):
    title, owner, caller = values
    sql = ("SELECT s.ID, s.DEVICE_ID, s.DESCRIPTION, s.VERSION, s.APPLICATION, s.GAME_SCENARIO, s.DATESTAT, "
           "COALESCE(u.ID, ''), COALESCE(u.NAME, ''), "
           "(SELECT COUNT(*) FROM SWD_USERLIKES l WHERE l.LIKETABLE = ? AND l.LIKEOBJID = s.ID), "
           "COALESCE((SELECT MAX(l.ID) FROM SWD_USERLIKES l WHERE l.LIKETABLE = ? AND l.LIKEOBJID = s.ID "
           "AND l.IDENTIFIER = ?), '') "
           "FROM SWD_USERCUSTOMSCENARIO s LEFT JOIN SWD_USER u ON u.IDENTIFIER = s.DEVICE_ID "
           "WHERE s.APPLICATION = ?")
    params = [LIKED_TABLE, LIKED_TABLE, caller, title]
    if owner:
        sql += " AND s.DEVICE_ID = ?"
        params.append(owner)
    return reply_table(db.execute(sql + " ORDER BY s.ID DESC", params).fetchall())


def shared_get(values):
    return reply_table(db.execute("SELECT ID, DEVICE_ID, GAME_SCENARIO, DATESTAT, STATUS_DUMP "
                                  "FROM SWD_USERCUSTOMSCENARIO WHERE ID = ?", values).fetchall())


def shared_like(values):
    record, user, secret = values
    if not user:
        return "Error: SHARED_SCENARIO_LIKE: no user id"
    if db.execute("SELECT 1 FROM SWD_USERCUSTOMSCENARIO WHERE ID = ?", (record,)).fetchone() is None:
        return "Error: SHARED_SCENARIO_LIKE: no such scenario"
    db.execute("INSERT INTO SWD_USERLIKES (IDENTIFIER, LIKETABLE, LIKEOBJID, OWNER_KEY) VALUES (?, ?, ?, ?)",
               (user, LIKED_TABLE, record, secret_of(secret)))
    return OK_TEXT


def shared_unlike(values):
    like, user, secret = values
    cur = db.execute("DELETE FROM SWD_USERLIKES WHERE ID = ? AND IDENTIFIER = ? AND OWNER_KEY = ?",
                     (like, user, secret_of(secret)))
    return OK_TEXT if cur.rowcount == 1 else "Error: SHARED_SCENARIO_UNLIKE: the like is not the caller's"


def shared_delete(values):
    record, like, user, secret = values
    key = secret_of(secret)
    cur = db.execute("DELETE FROM SWD_USERCUSTOMSCENARIO WHERE ID = ? AND DEVICE_ID = ? AND OWNER_KEY = ?",
                     (record, user, key))
    if cur.rowcount != 1:
        return "Error: SHARED_SCENARIO_DELETE: the scenario is not the caller's"
    if like:
        if whole_value(like) is None:
            return "Error: SHARED_SCENARIO_DELETE: the like id is not a whole number"
        db.execute("DELETE FROM SWD_USERLIKES WHERE ID = ? AND IDENTIFIER = ? AND OWNER_KEY = ?",
                   (whole_value(like), user, key))
    return OK_TEXT


OPERATIONS.update({
    "SHARED_SCENARIO_PUBLISH": {"values": ("text",) * 7, "run": shared_publish},
    "SHARED_SCENARIO_LIST": {"values": ("text", "text", "text"), "run": shared_list},
    "SHARED_SCENARIO_GET": {"values": ("id",), "run": shared_get},
    "SHARED_SCENARIO_LIKE": {"values": ("id", "text", "text"), "run": shared_like},
    "SHARED_SCENARIO_UNLIKE": {"values": ("id", "text", "text"), "run": shared_unlike},
    "SHARED_SCENARIO_DELETE": {"values": ("id", "text", "text", "text"), "run": shared_delete},
})


SHARED_PAGE = "viewUserCustomScenarioList.php"


def without_secret(text):
    """A request as the log keeps it: the installation's secret of a SHARED_SCENARIO_
    operation (its last value) replaced by "<secret>"."""
    try:
        request = json.loads(text)
    except ValueError:
        return text
    op = OPERATIONS.get(request.get("operation")) if isinstance(request, dict) else None
    values = request.get("values") if op else None
    if op and op.get("run") in (shared_publish, shared_like, shared_unlike, shared_delete) and \
            isinstance(values, list) and values:
        request["values"] = values[:-1] + ["<secret>"]
        return json.dumps(request)
    return text


def page_shared_scenarios(form):
    """The shared-scenario list's export page: OP=EXPORT DATA, UID the caller, APPLICATION the
    title, OWNER the owner's device id for the caller's own (empty for all)."""
    if form.get("OP") != "EXPORT DATA":
        return "Error: unknown OP"
    return run_operation({"operation": "SHARED_SCENARIO_LIST",
                          "values": [form.get("APPLICATION", ""), form.get("OWNER", ""), form.get("UID", "")]})


WHOLE = re.compile(r"\d{1,18}")


def whole_value(v):
    """A decimal whole number given as text or number, or None."""
    if isinstance(v, bool):
        return None
    if isinstance(v, (int, float)) and float(v).is_integer() and v >= 0:
        return int(v)
    if isinstance(v, str) and WHOLE.fullmatch(v):
        return int(v)
    return None


def bound_values(kinds, values):
    if not isinstance(values, list) or len(values) != len(kinds):
        raise ValueError("expects %d values" % len(kinds))
    out = []
    for kind, v in zip(kinds, values):
        if kind == "id":
            n = whole_value(v)
            if n is None:
                raise ValueError("a value is not a whole number")
            out.append(n)
        elif kind == "ids":
            ids = [whole_value(x) for x in v] if isinstance(v, list) else [None]
            if None in ids:
                raise ValueError("a list holds a value that is not a whole number")
            out.append(ids)
        else:
            if not isinstance(v, str):
                raise ValueError("a value is not a text")
            out.append(v)
    return out


def run_operation(request, client=""):
    """The reply of a named operation: a reply table, "Executed successfully" or "Error:"."""
    name = request.get("operation")
    op = OPERATIONS.get(name) if isinstance(name, str) else None
    if op is None:
        return "Error: unknown operation"
    try:
        values = bound_values(op["values"], request.get("values", []))
    except ValueError as e:
        return "Error: %s %s" % (name, e)
    if "run" in op:
        with db_lock:
            db.execute("BEGIN")
            try:
                out = op["run"](values)
                db.execute("COMMIT" if out == OK_TEXT or out.startswith(MARK) else "ROLLBACK")
            except (sqlite3.Error, ValueError) as e:
                db.execute("ROLLBACK")
                return "Error: %s: %s" % (name, e)
        return out
    with db_lock:
        if op.get("owned"):
            user = request.get("user")
            row = db.execute("SELECT LABEL FROM PROBLEMS WHERE ID = ?", (values[0],)).fetchone()
            if not isinstance(user, str) or not user or row is None or not str(row[0]).startswith(user + "_"):
                return "Error: %s: the problem is not the caller's" % name
        statement = op["statement"]
        if op.get("client"):
            values = [client] + values
        if isinstance(statement, str):
            return reply_table(db.execute(statement, values).fetchall())
        delete, insert = statement
        db.execute("BEGIN")
        try:
            db.execute(delete, (values[0],))
            for i in values[1]:
                db.execute(insert, (values[0], i))
            db.execute("COMMIT")
        except sqlite3.Error as e:
            db.execute("ROLLBACK")
            return "Error: " + str(e)
    return OK_TEXT


def run_request(text, client):
    """A data request: a named operation, or the statements of the older screens."""
    try:
        request = json.loads(text)
    except ValueError:
        request = None
    if isinstance(request, dict) and "operation" in request:
        return run_operation(request, client)
    return run_statements(text, client)


# ---- business-data pages ----------------------------------------------------------------

def page_problem_list(form):
    """viewProblemList.php, OP=EDIT with BUTTONINSERT: a problem record for LABEL (one per label)."""
    label = form.get("LABEL", "")
    if form.get("OP") != "EDIT" or form.get("BUTTONINSERT") != "TRUE" or not label:
        return "Error: unknown OP"
    with db_lock:
        if db.execute("SELECT 1 FROM PROBLEMS WHERE LABEL = ?", (label,)).fetchone() is None:
            db.execute("INSERT INTO PROBLEMS (LABEL) VALUES (?)", (label,))
    return OK_TEXT


def page_solution_list(form):
    """viewSolutionList.php, OP=SEARCH: the solutions linked to the SEARCH_ID symptoms with the
    number of them each answers, most first; without symptoms every solution, three values."""
    if form.get("OP") != "SEARCH" or form.get("EXPORT_DATA") != "TRUE":
        return "Error: unknown OP"
    search = form.get("SEARCH_ID", "")
    if search and not re.fullmatch(r"\d{1,18}(,\d{1,18})*", search):
        return "Error: SEARCH_ID is not a list of ids"
    ids = [int(x) for x in search.split(",")] if search else []
    with db_lock:
        if not ids:
            rows = db.execute("SELECT ID, GROUP_LABEL, LABEL FROM SOLUTIONS ORDER BY ID").fetchall()
        else:
            marks = ",".join("?" * len(ids))
            rows = db.execute("SELECT s.ID, s.GROUP_LABEL, s.LABEL, COUNT(DISTINCT l.FK_SYMPTOM) AS N "
                              "FROM SOLUTIONS s JOIN SOLUTIONS_SYMPTOMS l ON l.FK_SOLUTION = s.ID "
                              "WHERE l.FK_SYMPTOM IN (" + marks + ") "
                              "GROUP BY s.ID, s.GROUP_LABEL, s.LABEL ORDER BY N DESC, s.ID", ids).fetchall()
    return reply_table(rows)


BUSINESS_PAGES = {
    "/php/expertSystem/viewProblemList.php": page_problem_list,
    "/php/expertSystem/viewSolutionList.php": page_solution_list,
}


# ---- HTTP -------------------------------------------------------------------------------

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def log_message(self, *a):
        pass

    def do_GET(self):
        self.handle_any(b"")

    def do_POST(self):
        length = (self.headers.get("Content-Length") or "0").strip()
        if not re.fullmatch(r"[0-9]{1,15}", length):
            return self.send_text(400, "Error: Content-Length is not a number", close=True)
        n = int(length)
        if n > MAX_BODY:
            return self.send_text(413, "Error: the request body is above %d bytes" % MAX_BODY, close=True)
        self.handle_any(self.rfile.read(n) if n else b"")

    def send_text(self, status, text, close=False):
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self, body):
        try:
            self.handle_request(body)
        except BadRequest as e:
            self.send_text(400, "Error: " + str(e))

    def handle_request(self, body):
        path = urllib.parse.urlsplit(self.path).path
        form = {k: v[0] for k, v in urllib.parse.parse_qs(body.decode("utf-8", "replace"),
                                                            keep_blank_values=True).items()}
        entry = {"method": self.command, "path": path, "body": body.decode("latin-1"), "form": form}
        out = None
        msgbus = web_service_msgbus.answer(path, form, decrypt_token, db, db_lock)
        if msgbus is not None:
            entry["sql"], out = msgbus
        elif path == "/php/DB/dbInterface.php":
            try:
                if form.get("ENCRYPTED") != "1":
                    raise ValueError("only encrypted requests are served")
                sql = decrypt_token(form.get("DATA", ""))
                entry["sql"] = without_secret(sql)
                out = run_request(sql, self.client_address[0])
            except ValueError as e:
                out = "Error: " + str(e)
        elif path.startswith("/php/SoftwareDistribution/"):
            name = path.rsplit("/", 1)[1]
            if name == "viewApplicationField.php":
                out = store_field(form, self.client_address[0])
            elif name in PAGES:
                out = export_page(name, form)
            elif name == SHARED_PAGE:
                out = page_shared_scenarios(form)
        elif path in BUSINESS_PAGES:
            out = BUSINESS_PAGES[path](form)
        elif path == "/php/includes/emailService.php":
            out = "Email sent"
        entry["reply"] = out
        with log_lock:
            with open(os.path.join(args.work_dir, "requests.log"), "a") as f:
                f.write(json.dumps(entry) + "\n")
        data = (out if out is not None else "<html>not found</html>").encode("utf-8")
        self.send_response(200 if out is not None else 404)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass


def control_loop():
    """Test commands on standard input; the end of the input ends the server."""
    global db, tables
    for line in sys.stdin:
        line = line.rstrip("\n")
        if line.startswith("query "):
            with db_lock:
                try:
                    rows = [list(r) for r in db.execute(json.loads(line[6:])).fetchall()]
                    print(json.dumps({"rows": rows}), flush=True)
                except (sqlite3.Error, ValueError) as e:
                    print(json.dumps({"error": str(e)}), flush=True)
        elif line == "reset":
            with db_lock:
                db.close()
                db, tables = open_database(rebuild=True)
                open(os.path.join(args.work_dir, "requests.log"), "w").close()
            print("OK", flush=True)


def main():
    global args, db, key, iv, tables
    p = argparse.ArgumentParser()
    p.add_argument("work_dir")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--forever", action="store_true")
    p.add_argument("--key-file", default=os.path.join(ROOT, "assets", "data", "encryption.cfg"))
    p.add_argument("--schema", default=os.path.join(HERE, "web_service_schema.sql"))
    p.add_argument("--fixture", default=os.path.join(HERE, "web_service_fixture.sql"))
    args = p.parse_args()
    os.makedirs(args.work_dir, exist_ok=True)
    key, iv = read_key_file(args.key_file)
    db, tables = open_database()
    srv = Server(("127.0.0.1", args.port), Handler)
    print("READY %d" % srv.server_address[1], flush=True)
    if args.forever:
        try:
            srv.serve_forever()
        except KeyboardInterrupt:
            pass
        return
    threading.Thread(target=srv.serve_forever, daemon=True).start()
    control_loop()


if __name__ == "__main__":
    main()
