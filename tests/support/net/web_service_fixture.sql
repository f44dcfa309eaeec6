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

-- Shared scenarios of two users (Ann and Bob), one of a device without a user record and one
-- of another title; likes by Ann and Cleo of Bob's Vada and by Bob of Ann's Collis. The
-- installations' secrets behind OWNER_KEY: Ann 'ann-installation-secret-0001', Bob
-- 'bob-installation-secret-0002'.
INSERT INTO SWD_USERCUSTOMSCENARIO (ID, DEVICE_ID, DESCRIPTION, APPLICATION, VERSION, GAME_SCENARIO, DATESTAT, STATUS_DUMP, OWNER_KEY) VALUES
  (1, 'dev-bob', 'Linux 1024x600', 'Motorix', '1.0', 'Vada', '20261215', '<?xml version=@01@1.0@01@ encoding=@01@UTF-8@01@?>
<Content name=@01@Vada@01@ rows=@01@8@01@ cols=@01@10@01@ actualRow=@01@0@01@ actualCol=@01@0@01@>
<MapDescription>
Bob@00@s ford: 100@06@ @01@wet@01@ feet@07@first.
</MapDescription>
<MapCells>
<MapCell name=@01@Flumen@07@0@01@ row=@01@3@01@ col=@01@5@01@ extends=@01@Water@01@></MapCell>
<MapCell name=@01@Flumen@07@1@01@ row=@01@4@01@ col=@01@5@01@ extends=@01@Water@01@></MapCell>
<MapCell name=@01@Silva@07@0@01@ row=@01@1@01@ col=@01@2@01@ extends=@01@Forest@01@></MapCell>
<Building name=@01@Castra@07@Map@01@ row=@01@4@01@ col=@01@1@01@ player=@01@ROMAN@01@ extends=@01@city05@07@building@01@></Building>
<Building name=@01@Alesia@07@Map@01@ row=@01@3@01@ col=@01@8@01@ player=@01@CELTIC@01@ extends=@01@city05@07@building@01@></Building>
<MapCell name=@01@Castra@01@ row=@01@4@01@ col=@01@1@01@ fkCategory=@01@2@01@ extends=@01@StrategicROMAN@01@></MapCell>
<MapCell name=@01@Alesia@01@ row=@01@3@01@ col=@01@8@01@ fkCategory=@01@2@01@ extends=@01@StrategicCELTIC@01@></MapCell>
</MapCells>
<Units>
<Unit name=@01@Caesar@01@ row=@01@4@01@ col=@01@2@01@ player=@01@ROMAN@01@ extends=@01@King@07@ROMAN@01@ direction=@01@E@01@></Unit>
<Unit name=@01@Legio@07@I@01@ row=@01@3@01@ col=@01@3@01@ player=@01@ROMAN@01@ extends=@01@Soldier@07@ROMAN@01@ direction=@01@E@01@></Unit>
<Unit name=@01@Vercingetorix@01@ row=@01@3@01@ col=@01@7@01@ player=@01@CELTIC@01@ extends=@01@King@07@CELTIC@01@ direction=@01@O@01@></Unit>
<Unit name=@01@Arverni@01@ row=@01@4@01@ col=@01@7@01@ player=@01@CELTIC@01@ extends=@01@Soldier@07@CELTIC@01@ direction=@01@O@01@></Unit>
</Units>
<Objects>
</Objects>
</Content>
', 'eb2324f41cb58863b3ee18211dccfc65d5a96c776f7aaf9c42f136197aa3ba8a'),
  (2, 'dev-ann', 'Linux 1280x720', 'Motorix', '1.1', 'Collis', '20261218', '<?xml version=@01@1.0@01@ encoding=@01@UTF-8@01@?>
<Content name=@01@Collis@01@ rows=@01@8@01@ cols=@01@10@01@ actualRow=@01@0@01@ actualCol=@01@0@01@>
<MapDescription>
Ann holds the hill.
</MapDescription>
<MapCells>
<MapCell name=@01@Flumen@07@0@01@ row=@01@3@01@ col=@01@5@01@ extends=@01@Water@01@></MapCell>
<MapCell name=@01@Flumen@07@1@01@ row=@01@4@01@ col=@01@5@01@ extends=@01@Water@01@></MapCell>
<MapCell name=@01@Silva@07@0@01@ row=@01@1@01@ col=@01@2@01@ extends=@01@Forest@01@></MapCell>
<Building name=@01@Castra@07@Map@01@ row=@01@4@01@ col=@01@1@01@ player=@01@ROMAN@01@ extends=@01@city05@07@building@01@></Building>
<Building name=@01@Alesia@07@Map@01@ row=@01@3@01@ col=@01@8@01@ player=@01@CELTIC@01@ extends=@01@city05@07@building@01@></Building>
<MapCell name=@01@Castra@01@ row=@01@4@01@ col=@01@1@01@ fkCategory=@01@2@01@ extends=@01@StrategicROMAN@01@></MapCell>
<MapCell name=@01@Alesia@01@ row=@01@3@01@ col=@01@8@01@ fkCategory=@01@2@01@ extends=@01@StrategicCELTIC@01@></MapCell>
</MapCells>
<Units>
<Unit name=@01@Caesar@01@ row=@01@4@01@ col=@01@2@01@ player=@01@ROMAN@01@ extends=@01@King@07@ROMAN@01@ direction=@01@E@01@></Unit>
<Unit name=@01@Legio@07@I@01@ row=@01@3@01@ col=@01@3@01@ player=@01@ROMAN@01@ extends=@01@Soldier@07@ROMAN@01@ direction=@01@E@01@></Unit>
<Unit name=@01@Vercingetorix@01@ row=@01@3@01@ col=@01@7@01@ player=@01@CELTIC@01@ extends=@01@King@07@CELTIC@01@ direction=@01@O@01@></Unit>
<Unit name=@01@Arverni@01@ row=@01@4@01@ col=@01@7@01@ player=@01@CELTIC@01@ extends=@01@Soldier@07@CELTIC@01@ direction=@01@O@01@></Unit>
</Units>
<Objects>
</Objects>
</Content>
', 'eabbd8b37bcd6c5a7e018db2e673ffe1d701922862a9c5e6cd0e4d11a68c359e'),
  (3, 'dev-ghost', 'Android 800x480', 'Motorix', '1.0', 'Vallis', '20261219', '<?xml version=@01@1.0@01@ encoding=@01@UTF-8@01@?>
<Content name=@01@Vallis@01@ rows=@01@8@01@ cols=@01@10@01@ actualRow=@01@0@01@ actualCol=@01@0@01@>
<MapDescription>
A valley without an author.
</MapDescription>
<MapCells>
<MapCell name=@01@Flumen@07@0@01@ row=@01@3@01@ col=@01@5@01@ extends=@01@Water@01@></MapCell>
<MapCell name=@01@Flumen@07@1@01@ row=@01@4@01@ col=@01@5@01@ extends=@01@Water@01@></MapCell>
<MapCell name=@01@Silva@07@0@01@ row=@01@1@01@ col=@01@2@01@ extends=@01@Forest@01@></MapCell>
<Building name=@01@Castra@07@Map@01@ row=@01@4@01@ col=@01@1@01@ player=@01@ROMAN@01@ extends=@01@city05@07@building@01@></Building>
<Building name=@01@Alesia@07@Map@01@ row=@01@3@01@ col=@01@8@01@ player=@01@CELTIC@01@ extends=@01@city05@07@building@01@></Building>
<MapCell name=@01@Castra@01@ row=@01@4@01@ col=@01@1@01@ fkCategory=@01@2@01@ extends=@01@StrategicROMAN@01@></MapCell>
<MapCell name=@01@Alesia@01@ row=@01@3@01@ col=@01@8@01@ fkCategory=@01@2@01@ extends=@01@StrategicCELTIC@01@></MapCell>
</MapCells>
<Units>
<Unit name=@01@Caesar@01@ row=@01@4@01@ col=@01@2@01@ player=@01@ROMAN@01@ extends=@01@King@07@ROMAN@01@ direction=@01@E@01@></Unit>
<Unit name=@01@Legio@07@I@01@ row=@01@3@01@ col=@01@3@01@ player=@01@ROMAN@01@ extends=@01@Soldier@07@ROMAN@01@ direction=@01@E@01@></Unit>
<Unit name=@01@Vercingetorix@01@ row=@01@3@01@ col=@01@7@01@ player=@01@CELTIC@01@ extends=@01@King@07@CELTIC@01@ direction=@01@O@01@></Unit>
<Unit name=@01@Arverni@01@ row=@01@4@01@ col=@01@7@01@ player=@01@CELTIC@01@ extends=@01@Soldier@07@CELTIC@01@ direction=@01@O@01@></Unit>
</Units>
<Objects>
</Objects>
</Content>
', '1fbd9d7239dcea03f6ba094b712e6c72a01460067a07cb6bd5e5dcbfd802f7fd'),
  (4, 'dev-bob', 'Linux 1024x600', 'Other Title', '2.0', 'Zama', '20261220', '<?xml version=@01@1.0@01@ encoding=@01@UTF-8@01@?>
<Content name=@01@Zama@01@ rows=@01@8@01@ cols=@01@10@01@ actualRow=@01@0@01@ actualCol=@01@0@01@>
<MapDescription>
Another title.
</MapDescription>
<MapCells>
<MapCell name=@01@Flumen@07@0@01@ row=@01@3@01@ col=@01@5@01@ extends=@01@Water@01@></MapCell>
<MapCell name=@01@Flumen@07@1@01@ row=@01@4@01@ col=@01@5@01@ extends=@01@Water@01@></MapCell>
<MapCell name=@01@Silva@07@0@01@ row=@01@1@01@ col=@01@2@01@ extends=@01@Forest@01@></MapCell>
<Building name=@01@Castra@07@Map@01@ row=@01@4@01@ col=@01@1@01@ player=@01@ROMAN@01@ extends=@01@city05@07@building@01@></Building>
<Building name=@01@Alesia@07@Map@01@ row=@01@3@01@ col=@01@8@01@ player=@01@CELTIC@01@ extends=@01@city05@07@building@01@></Building>
<MapCell name=@01@Castra@01@ row=@01@4@01@ col=@01@1@01@ fkCategory=@01@2@01@ extends=@01@StrategicROMAN@01@></MapCell>
<MapCell name=@01@Alesia@01@ row=@01@3@01@ col=@01@8@01@ fkCategory=@01@2@01@ extends=@01@StrategicCELTIC@01@></MapCell>
</MapCells>
<Units>
<Unit name=@01@Caesar@01@ row=@01@4@01@ col=@01@2@01@ player=@01@ROMAN@01@ extends=@01@King@07@ROMAN@01@ direction=@01@E@01@></Unit>
<Unit name=@01@Legio@07@I@01@ row=@01@3@01@ col=@01@3@01@ player=@01@ROMAN@01@ extends=@01@Soldier@07@ROMAN@01@ direction=@01@E@01@></Unit>
<Unit name=@01@Vercingetorix@01@ row=@01@3@01@ col=@01@7@01@ player=@01@CELTIC@01@ extends=@01@King@07@CELTIC@01@ direction=@01@O@01@></Unit>
<Unit name=@01@Arverni@01@ row=@01@4@01@ col=@01@7@01@ player=@01@CELTIC@01@ extends=@01@Soldier@07@CELTIC@01@ direction=@01@O@01@></Unit>
</Units>
<Objects>
</Objects>
</Content>
', 'eb2324f41cb58863b3ee18211dccfc65d5a96c776f7aaf9c42f136197aa3ba8a');

INSERT INTO SWD_USERLIKES (ID, IDENTIFIER, LIKETABLE, LIKEOBJID, OWNER_KEY) VALUES
  (1, 'dev-ann', 'SWD_USERCUSTOMSCENARIO', 1, 'eabbd8b37bcd6c5a7e018db2e673ffe1d701922862a9c5e6cd0e4d11a68c359e'),
  (2, 'dev-cleo', 'SWD_USERCUSTOMSCENARIO', 1, '6fa989ab72e019b3729dc786162816a2887c83918c35053cfa2b043e4fbad4cb'),
  (3, 'dev-bob', 'SWD_USERCUSTOMSCENARIO', 2, 'eb2324f41cb58863b3ee18211dccfc65d5a96c776f7aaf9c42f136197aa3ba8a');
