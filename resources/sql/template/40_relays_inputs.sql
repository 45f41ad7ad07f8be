-- CPU relays, their follow groups, CPU contact inputs and forced time-group audio.

-- The CPU relays 1 to 8 (mode 0 = manual control).
CREATE TABLE RELAYS (
    RelayNo INTEGER PRIMARY KEY,
    State INTEGER DEFAULT 0,
    RelayName TEXT COLLATE NOCASE,
    MsgNum INTEGER DEFAULT 0,
    GroupVal INTEGER DEFAULT 0,
    SchedDays INTEGER DEFAULT 0,
    SchedOnTimeHr INTEGER DEFAULT 0,
    SchedOnTimeMin INTEGER DEFAULT 0,
    SchedOnTimeSec INTEGER DEFAULT 0,
    SchedOffTimeHr INTEGER DEFAULT 0,
    SchedOffTimeMin INTEGER DEFAULT 0,
    SchedOffTimeSec INTEGER DEFAULT 0,
    OnSeconds INTEGER DEFAULT 1,
    OffSeconds INTEGER DEFAULT 1
);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8)
INSERT INTO RELAYS (RelayNo, State, RelayName, MsgNum, GroupVal, SchedDays, SchedOnTimeHr, SchedOnTimeMin,
                    SchedOnTimeSec, SchedOffTimeHr, SchedOffTimeMin, SchedOffTimeSec, OnSeconds, OffSeconds)
SELECT i, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1 FROM n;

-- Audio groups followed by a relay in mode 12: 37 flag bytes per relay.
CREATE TABLE FOLLOWGROUPS (
    RelayNo INTEGER DEFAULT 0,
    ByteNum INTEGER DEFAULT 0,
    ByteVal INTEGER DEFAULT 0
);
CREATE INDEX FOLLOWGROUPS_Relay ON FOLLOWGROUPS (RelayNo, ByteNum);

-- The CPU contact inputs 1 to 6 (Type 255 = not used).
CREATE TABLE INPUTS (
    InputNo INTEGER PRIMARY KEY,
    Type INTEGER DEFAULT 255,
    Byte1 INTEGER DEFAULT 0,
    Byte2 INTEGER DEFAULT 0,
    Byte3 INTEGER DEFAULT 0,
    Byte4 INTEGER DEFAULT 0
);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6)
INSERT INTO INPUTS (InputNo, Type, Byte1, Byte2, Byte3, Byte4) SELECT i, 255, 0, 0, 0, 0 FROM n;

-- Forced time-group audio: rows 1 to 8 are time groups 1 to 8 (Tone 0 = none;
-- Duration follows the tone, 3 for "other").
CREATE TABLE DEFTONES (
    ListNo INTEGER PRIMARY KEY,
    Tone INTEGER DEFAULT 0,
    Duration INTEGER DEFAULT 3
);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8)
INSERT INTO DEFTONES (ListNo, Tone, Duration) SELECT i, 0, 3 FROM n;
