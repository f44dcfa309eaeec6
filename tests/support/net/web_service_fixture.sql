-- Seed data of the local web service: a title, a dozen users, friendships in every state,
-- a few messages and game results. Texts are stored escaped, as the program sends them.

INSERT INTO SWD_APPLICATIONS (ID, LABEL, VERSION) VALUES (13, 'Motorix', '1.1');

-- User 0 is the invalid row that a badge replaces.
INSERT INTO SWD_USER (ID, IDENTIFIER, NAME, IMAGE, DESCRIPTION) VALUES
  (0, 'dev-zero', 'Nobody', '', ''),
  (1, 'dev-ann', 'Ann', 'images/demo/coin_0.png', ''),
  (2, 'dev-bob', 'Bob', 'images/demo/coin_1.png', ''),
  (3, 'dev-cleo', 'Cleo', 'images/demo/coin_2.png', ''),
  (4, 'dev-dan', 'Dan', 'images/demo/coin_3.png', ''),
  (5, 'dev-eve', 'Eve', '', ''),
  (6, 'dev-finn', 'Finn', '', ''),
  (7, 'dev-gus', 'Gus', '', ''),
  (8, 'dev-hal', 'Hal', '', ''),
  (9, 'dev-ida', 'Ida', '', ''),
  (10, 'dev-jo', 'Jo', '', ''),
  (11, 'dev-kai', 'Kai', '', ''),
  (12, 'dev-lou', 'Lou', '', ''),
  (13, 'dev-max', 'Max', '', '');

-- Ann and Bob are friends; Cleo asked Ann (pending); Ann declined Finn; Dan and Eve are
-- friends of each other only.
INSERT INTO GM_USER_FRIENDS (ID, FK_USER, FK_FRIEND, APPROVED) VALUES
  (1, 1, 2, 1),
  (2, 3, 1, NULL),
  (3, 6, 1, -1),
  (4, 4, 5, 1);

INSERT INTO GM_MESSAGES (ID, CRT_DATE, LABEL, DESCRIPTION, FK_USERS_FROM, FK_USERS_TO, STATE) VALUES
  (1, '20261220', 'Rematch', 'Shall we play Austerlitz again?', 2, 1, NULL),
  (2, '20261222', 'Welcome', 'Good to see you here.', 4, 1, 1),
  (3, '20261221', 'Hello Dan', 'From Ann to Dan.', 1, 4, NULL);

INSERT INTO SWD_USER_STATS (ID, CRT_DATE, APPLICATION, VERSION, DEVICE_ID, GAME_SCENARIO, POINTS) VALUES
  (1, '20261201', 'Motorix', '1.0', 'dev-ann', 'Austerlitz (Napoleon)', 1200),
  (2, '20261202', 'Motorix', '1.0', 'dev-bob', 'Austerlitz (Kutuzov)', 900),
  (3, '20261203', 'Motorix', '1.0', 'dev-ann', 'Cannae (Hannibal)', 0),
  (4, '20261204', 'Motorix', '1.1', 'dev-cleo', 'Cannae (Varro)', 15000),
  (5, '20261205', 'Motorix', '1.1', 'dev-unknown', 'Austerlitz (Napoleon)', 300),
  (6, '20261206', 'Other Title', '2.0', 'dev-ann', 'Zama (Scipio)', 7000),
  (7, '20261207', 'Motorix', '1.0', 'dev-ann', NULL, NULL);
