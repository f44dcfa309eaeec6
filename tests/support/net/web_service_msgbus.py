"""The message bus of the web-service stand-in: the named operation MSGBUS_APPEND.

A data request whose decrypted text is {"operation": "MSGBUS_APPEND", "values": rows,
"user": the caller's device id}, each row six texts (APPLICATION, VERSION, OP, LABEL,
DESCRIPTION, DEVICE_ID), appends the rows to SWD_MSGBUS in the order given, each with a new
ID and the current date and time as CRT_DATE. The values are bound, never interpreted, and
the operation only appends.
"""
import datetime
import json

COLUMNS = ("APPLICATION", "VERSION", "OP", "LABEL", "DESCRIPTION", "DEVICE_ID")
OK_TEXT = "Executed successfully"


def request_of(text):
    """The MSGBUS_APPEND request held by a decrypted data text, or None."""
    try:
        request = json.loads(text)
    except ValueError:
        return None
    if isinstance(request, dict) and request.get("operation") == "MSGBUS_APPEND":
        return request
    return None


def append(request, db, lock):
    rows = request.get("values")
    if not isinstance(rows, list) or not rows:
        return "Error: MSGBUS_APPEND expects a list of rows"
    for row in rows:
        if not isinstance(row, list) or len(row) != len(COLUMNS) or not all(isinstance(v, str) for v in row):
            return "Error: MSGBUS_APPEND rows hold six texts"
    now = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")
    with lock:
        db.execute("BEGIN")
        try:
            for row in rows:
                db.execute("INSERT INTO SWD_MSGBUS (CRT_DATE, " + ", ".join(COLUMNS) + ") VALUES (?, ?, ?, ?, ?, ?, ?)",
                           [now] + row)
            db.execute("COMMIT")
        except Exception as e:  # sqlite3.Error: the rows stay out together
            db.execute("ROLLBACK")
            return "Error: " + str(e)
    return OK_TEXT


def answer(path, form, decrypt, db, lock):
    """(decrypted text, reply) for a MSGBUS_APPEND request, else None."""
    if path != "/php/DB/dbInterface.php" or form.get("ENCRYPTED") != "1":
        return None
    try:
        text = decrypt(form.get("DATA", ""))
    except ValueError:
        return None
    request = request_of(text)
    if request is None:
        return None
    return text, append(request, db, lock)
