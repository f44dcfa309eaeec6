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

-- The expert-system title; 1.10 on the site is newer than 1.9 only as a version, not as a number.
INSERT INTO SWD_APPLICATIONS (ID, LABEL, VERSION) VALUES (14, 'Cogitarium', '1.10');

-- Business data of the expert system: three symptom categories, fourteen symptoms, four
-- problems of other users naming them (symptom 1 four times, 2 three times, 3 twice, 4 to
-- 11 once, 12 to 14 never), and six solutions in two groups.
INSERT INTO SYMPTCATEGORIES (ID, LABEL) VALUES (1, 'Engine'), (2, 'Electrical'), (3, 'Brakes');

INSERT INTO SYMPTOMS (ID, LABEL, FK_CATEGORY) VALUES
  (1, 'Engine does not start', 1),
  (2, 'Battery light on', 2),
  (3, 'Squealing brakes', 3),
  (4, 'Engine stalls when idle', 1),
  (5, 'Smoke from the exhaust', 1),
  (6, 'Dim headlights', 2),
  (7, 'Radio resets', 2),
  (8, 'Pedal feels soft', 3),
  (9, 'Car pulls to one side', 3),
  (10, 'Knocking noise', 1),
  (11, 'Fuses blow', 2),
  (12, 'Grinding when braking', 3),
  (13, 'Engine overheats', 1),
  (14, 'Horn does not work', 2);

INSERT INTO PROBLEMS (ID, LABEL) VALUES
  (1, 'dev-bob_0'),
  (2, 'dev-bob_1'),
  (3, 'dev-cleo_0'),
  (4, 'dev-cleo_3');

INSERT INTO PROBLEMS_SYMPTOMS (FK_PROBLEM, FK_SYMPTOM) VALUES
  (1, 1), (2, 1), (3, 1), (4, 1),
  (1, 2), (2, 2), (3, 2),
  (1, 3), (4, 3),
  (1, 4), (2, 5), (2, 6), (3, 7), (3, 8), (4, 9), (4, 10), (4, 11);

INSERT INTO SOLUTIONS (ID, LABEL, GROUP_LABEL) VALUES
  (1, 'Charge the battery', 'Roadside'),
  (2, 'Replace the battery', 'Workshop'),
  (3, 'Check the starter motor', 'Workshop'),
  (4, 'Replace the brake pads', 'Workshop'),
  (5, 'Bleed the brakes', 'Workshop'),
  (6, 'Tighten the battery clamps', 'Roadside');

INSERT INTO SOLUTIONS_SYMPTOMS (FK_SOLUTION, FK_SYMPTOM) VALUES
  (1, 1), (1, 2), (2, 1), (2, 2), (2, 6), (3, 1), (4, 3), (4, 12), (5, 8), (6, 2), (6, 7);

INSERT INTO PROBLEMS_SOLUTIONS (FK_PROBLEM, FK_SOLUTION) VALUES (1, 1), (3, 2), (4, 4);
