-- Audio, time, music and page groups.

-- Audio-group membership: 72 rows per board, appended in group order (GroupsId
-- orders a board's rows); one bit per point.
CREATE TABLE GROUPS (
    GroupsId INTEGER PRIMARY KEY,
    Board INTEGER DEFAULT 0,
    GroupNum INTEGER DEFAULT 0,
    Byte1 INTEGER DEFAULT 0,
    Byte2 INTEGER DEFAULT 0,
    Byte3 INTEGER DEFAULT 0
);
CREATE INDEX GROUPS_Board ON GROUPS (Board, GroupNum);

-- Time-group membership: 8 rows per board, appended in group order.
CREATE TABLE EVENTDIST (
    EventDist INTEGER PRIMARY KEY,
    Board INTEGER DEFAULT 0,
    GroupNum INTEGER DEFAULT 0,
    Byte1 INTEGER DEFAULT 0,
    Byte2 INTEGER DEFAULT 0,
    Byte3 INTEGER DEFAULT 0
);
CREATE INDEX EVENTDIST_Board ON EVENTDIST (Board, GroupNum);

-- Music-group (aux source) membership: one row per source 1 to 3 and board.
CREATE TABLE AUXSOURCES (
    AuxSource INTEGER DEFAULT 0,
    Board INTEGER DEFAULT 0,
    Byte1 INTEGER DEFAULT 0,
    Byte2 INTEGER DEFAULT 0,
    Byte3 INTEGER DEFAULT 0
);

-- Names of the audio groups 1 to 72 (Null = unnamed).
CREATE TABLE AUDIOGROUPS (
    GroupNum INTEGER PRIMARY KEY,
    GroupName TEXT COLLATE NOCASE
);

-- Names of the time groups 1 to 8.
CREATE TABLE TIMEGROUPS (
    GroupNum INTEGER PRIMARY KEY,
    GroupName TEXT COLLATE NOCASE
);

-- Names of the music groups, one per aux source 1 to 3.
CREATE TABLE MUSICGROUPS (
    GroupNum INTEGER PRIMARY KEY,
    GroupName TEXT COLLATE NOCASE
);

-- Page-group board bytes carried by the page file (BoardNo 255 = no board).
CREATE TABLE PAGEGROUPS (
    PageGroup INTEGER PRIMARY KEY,
    BoardNo INTEGER DEFAULT 255
);
