-- Schedules, timed events, the calendar, holidays and day/night timing.

-- Timed events of all schedules (EventNo = ScheduleNo - 1; 100 while an
-- archive is being staged).
CREATE TABLE EVENTS (
    EventNo INTEGER DEFAULT 0,
    EHour INTEGER DEFAULT 0,
    EMin INTEGER DEFAULT 0,
    EEvent INTEGER DEFAULT 0,
    EDuration INTEGER DEFAULT 0,
    EGroups1 INTEGER DEFAULT 0,
    EGroups2 INTEGER DEFAULT 0,
    EGroups3 INTEGER DEFAULT 0,
    EGroups4 INTEGER DEFAULT 0,
    EGroups5 INTEGER DEFAULT 0,
    EGroups6 INTEGER DEFAULT 0,
    EGroups7 INTEGER DEFAULT 0,
    EGroups8 INTEGER DEFAULT 0,
    EGroups9 INTEGER DEFAULT 0,
    ERelays INTEGER DEFAULT 0,
    MsgNum INTEGER DEFAULT 0
);
CREATE INDEX EVENTS_Time ON EVENTS (EventNo, EHour, EMin);

-- One row per schedule 1 to 16: its name and the days it is the default for
-- (a day field holds 2^(ScheduleNo - 1) when set; schedule 16 needs 32768).
CREATE TABLE SCHEDULEDAYS (
    ScheduleNo INTEGER PRIMARY KEY,
    SchedName TEXT COLLATE NOCASE,
    DSun INTEGER DEFAULT 0,
    DMon INTEGER DEFAULT 0,
    DTue INTEGER DEFAULT 0,
    DWed INTEGER DEFAULT 0,
    DThu INTEGER DEFAULT 0,
    DFri INTEGER DEFAULT 0,
    DSat INTEGER DEFAULT 0,
    DHol INTEGER DEFAULT 0
);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 16)
INSERT INTO SCHEDULEDAYS (ScheduleNo, SchedName, DSun, DMon, DTue, DWed, DThu, DFri, DSat, DHol)
SELECT i, NULL, 0, 0, 0, 0, 0, 0, 0, 0 FROM n;

-- One row per date number 1 to 366 (day of leap year 2004): date group and holiday mark.
CREATE TABLE SCHEDULEDATES (
    DateNum INTEGER PRIMARY KEY,
    GroupNum INTEGER DEFAULT 0,
    IsHoliday INTEGER DEFAULT 0
);

-- One row per date group 1 to 366: the schedules that run on its dates.
CREATE TABLE SCHEDULEGROUPS (
    GroupNum INTEGER PRIMARY KEY,
    Byte1 INTEGER DEFAULT 0,
    Byte2 INTEGER DEFAULT 0
);

-- The 15 yearly holidays of the legacy format (month/day 0 = free row).
CREATE TABLE HOLIDAYLIST (
    HolidayNo INTEGER PRIMARY KEY,
    HMonth INTEGER DEFAULT 0,
    HDay INTEGER DEFAULT 0
);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 15)
INSERT INTO HOLIDAYLIST (HolidayNo, HMonth, HDay) SELECT i, 0, 0 FROM n;

-- Day-start and night-start times: 8 day rows, then 8 night rows, each in the
-- order Holiday, Sun .. Sat; the system file takes them in DayNightId order.
CREATE TABLE DAYNIGHTTIMES (
    DayNightId INTEGER PRIMARY KEY,
    Day INTEGER DEFAULT 0,
    Desc TEXT COLLATE NOCASE,
    Hour INTEGER DEFAULT 0,
    Minute INTEGER DEFAULT 0
);
INSERT INTO DAYNIGHTTIMES (DayNightId, Day, Desc, Hour, Minute) VALUES
    (1, 1, 'Holiday', 7, 0), (2, 1, 'Sun', 7, 0), (3, 1, 'Mon', 7, 0), (4, 1, 'Tue', 7, 0),
    (5, 1, 'Wed', 7, 0), (6, 1, 'Thu', 7, 0), (7, 1, 'Fri', 7, 0), (8, 1, 'Sat', 7, 0),
    (9, 0, 'Holiday', 18, 0), (10, 0, 'Sun', 18, 0), (11, 0, 'Mon', 18, 0), (12, 0, 'Tue', 18, 0),
    (13, 0, 'Wed', 18, 0), (14, 0, 'Thu', 18, 0), (15, 0, 'Fri', 18, 0), (16, 0, 'Sat', 18, 0);
