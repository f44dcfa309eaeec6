-- The web service's tables as the application screens use them: exactly the tables and
-- columns the program reads and writes, for the local stand-in (web_service.py) on SQLite.
--
-- Where the service's SQL dialect and SQLite differ, the stand-in translates only this:
--   * the marker words the service fills in: ID_INSERT (the next ID of the table the
--     INSERT names), 'TODAY' ('YYYYMMDD'), 'TODAYHOURMINSEC' ('YYYYMMDDhhmmss') and
--     'REMOTE_ADDR' (the client's address), each only outside quoted values;
--   * cells come back as text: numbers in decimal, NULL as an empty text.
-- Everything else the program sends (SELECT, INSERT, UPDATE, DELETE, joins, IS NULL, LIKE,
-- ORDER BY, LIMIT, UNION) reads the same in both.
--
-- Texts are stored as the program sends them: escaped ("@00@" for an apostrophe and so on).

-- Titles known to the service; VERSION is the version on the site.
CREATE TABLE SWD_APPLICATIONS (
  ID INTEGER PRIMARY KEY,
  LABEL TEXT,
  VERSION TEXT
);

-- The message bus of the devices (MSGBUS_APPEND): appended only; ID and CRT_DATE
-- ('YYYY-MM-DD hh:mm:ss') given by the service.
CREATE TABLE SWD_MSGBUS (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CRT_DATE TEXT,
  APPLICATION TEXT,
  VERSION TEXT,
  OP TEXT,
  LABEL TEXT,
  DESCRIPTION TEXT,
  DEVICE_ID TEXT
);

-- One row per device; ID 0 is not a valid user. DESCRIPTION is the encrypted user record.
CREATE TABLE SWD_USER (
  ID INTEGER PRIMARY KEY,
  IDENTIFIER TEXT,
  NAME TEXT,
  IMAGE TEXT,
  DESCRIPTION TEXT
);

-- FK_USER asked FK_FRIEND; APPROVED NULL: pending, 1: accepted, -1: declined.
CREATE TABLE GM_USER_FRIENDS (
  ID INTEGER PRIMARY KEY,
  FK_USER INTEGER,
  FK_FRIEND INTEGER,
  APPROVED INTEGER
);

-- STATE NULL: unread, 1: read.
CREATE TABLE GM_MESSAGES (
  ID INTEGER PRIMARY KEY,
  CRT_DATE TEXT,
  LABEL TEXT,
  DESCRIPTION TEXT,
  FK_USERS_FROM INTEGER,
  FK_USERS_TO INTEGER,
  STATE INTEGER
);

-- What viewApplicationField.php stores with OP=STORE (FILTER = APPLICATION, VERSION, DEID =
-- DEVICE_ID, SCEN = GAME_SCENARIO, PTS = POINTS); a usage record has no scenario. The
-- export pages (viewUserStatList...) are read from it.
CREATE TABLE SWD_USER_STATS (
  ID INTEGER PRIMARY KEY,
  CRT_DATE TEXT,
  APPLICATION TEXT,
  VERSION TEXT,
  DEVICE_ID TEXT,
  GAME_SCENARIO TEXT,
  POINTS INTEGER,
  -- The public address the post came from, and "COUN": a host's local-network address.
  IP TEXT,
  IP_COUNTRY TEXT
);

-- The business-data site of the expert system. A problem's LABEL is its owner's device id,
-- "_" and the problem's key in the owner's store.
CREATE TABLE PROBLEMS (
  ID INTEGER PRIMARY KEY,
  LABEL TEXT
);

CREATE TABLE SYMPTCATEGORIES (
  ID INTEGER PRIMARY KEY,
  LABEL TEXT
);

CREATE TABLE SYMPTOMS (
  ID INTEGER PRIMARY KEY,
  LABEL TEXT,
  FK_CATEGORY INTEGER
);

CREATE TABLE PROBLEMS_SYMPTOMS (
  ID INTEGER PRIMARY KEY,
  FK_PROBLEM INTEGER,
  FK_SYMPTOM INTEGER
);

-- GROUP_LABEL: the group a solution is listed under.
CREATE TABLE SOLUTIONS (
  ID INTEGER PRIMARY KEY,
  LABEL TEXT,
  GROUP_LABEL TEXT
);

-- Which symptoms a solution answers.
CREATE TABLE SOLUTIONS_SYMPTOMS (
  ID INTEGER PRIMARY KEY,
  FK_SOLUTION INTEGER,
  FK_SYMPTOM INTEGER
);

CREATE TABLE PROBLEMS_SOLUTIONS (
  ID INTEGER PRIMARY KEY,
  FK_PROBLEM INTEGER,
  FK_SOLUTION INTEGER
);

-- Scenarios shared from the scenario editor (SHARED_SCENARIO_PUBLISH and the rest of the
-- SHARED_SCENARIO_ operations): DEVICE_ID the owner's device id, DESCRIPTION the device
-- it was published from, DATESTAT 'YYYYMMDD', STATUS_DUMP the escaped scenario XML.
-- OWNER_KEY is the SHA-256 (hex) of the publishing installation's secret; only the
-- operations read it, never a reply.
CREATE TABLE SWD_USERCUSTOMSCENARIO (
  ID INTEGER PRIMARY KEY,
  DEVICE_ID TEXT,
  DESCRIPTION TEXT,
  APPLICATION TEXT,
  VERSION TEXT,
  GAME_SCENARIO TEXT,
  DATESTAT TEXT,
  STATUS_DUMP TEXT,
  OWNER_KEY TEXT
);

-- Likes: IDENTIFIER the device id of who liked, LIKETABLE the liked table, LIKEOBJID the
-- liked row; OWNER_KEY as above, of the installation that liked.
CREATE TABLE SWD_USERLIKES (
  ID INTEGER PRIMARY KEY,
  IDENTIFIER TEXT,
  LIKETABLE TEXT,
  LIKEOBJID INTEGER,
  OWNER_KEY TEXT
);
