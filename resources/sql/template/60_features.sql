-- System-wide features, tones and time services.

-- Single row of system-wide settings. The first values suit the enhanced
-- formats that a new configuration of this build uses: feature password
-- 7629, no ring-through, standard system type, no phone card present.
CREATE TABLE MISC (
    MiscID INTEGER PRIMARY KEY,
    FeaturePassword TEXT,
    SystemPassword TEXT,
    DiagPassword TEXT,
    VoiceAnnounceInitDelay INTEGER DEFAULT 5,
    VoiceAnnounceInterDelay INTEGER DEFAULT 2,
    SLRingThrough INTEGER DEFAULT 0,
    AdminHookswitch INTEGER DEFAULT 0,
    OffhookTimeout INTEGER DEFAULT 16,
    FirstDigitStar INTEGER DEFAULT 1,
    AllowNormAllCall INTEGER DEFAULT 1,
    AllowEmergAllCall INTEGER DEFAULT 1,
    AllowCrossPointReset INTEGER DEFAULT 0,
    EmerTimeOut INTEGER DEFAULT 30,
    EmerAdmin INTEGER DEFAULT 0,
    EmerXferPG INTEGER DEFAULT 0,
    EmerXFer2Paging INTEGER DEFAULT 3,
    EmerXFer2PageTimeOut INTEGER DEFAULT 0,
    PrivacyTone INTEGER DEFAULT 1,
    ConfTone INTEGER DEFAULT 1,
    PreAnnounceTone INTEGER DEFAULT 1,
    OneWayPhrase INTEGER DEFAULT 0,
    HandsfreePhrase INTEGER DEFAULT 0,
    SystemType INTEGER DEFAULT 0,
    SystemID TEXT,
    ModemBaud INTEGER DEFAULT 0,
    DSTSPMonth INTEGER DEFAULT 0,
    DSTSPDay INTEGER DEFAULT 0,
    DSTSPHour INTEGER DEFAULT 2,
    DSTFMonth INTEGER DEFAULT 0,
    DSTFDay INTEGER DEFAULT 0,
    DSTFHour INTEGER DEFAULT 2,
    SchedStartMonth INTEGER DEFAULT 1,
    SchedStartYear INTEGER DEFAULT 2024,
    SpeakerVolume INTEGER DEFAULT 128,
    PhoneVolume INTEGER DEFAULT 128
);
-- Daylight saving: month 255 selects the built-in rule whose code is in
-- DSTSPDay (1 = the 2007 rule); the other four fields are 0 with a rule.
INSERT INTO MISC (MiscID, FeaturePassword, SystemPassword, DiagPassword, VoiceAnnounceInitDelay,
                  VoiceAnnounceInterDelay, SLRingThrough, AdminHookswitch, OffhookTimeout, FirstDigitStar,
                  AllowNormAllCall, AllowEmergAllCall, AllowCrossPointReset, EmerTimeOut, EmerAdmin, EmerXferPG,
                  EmerXFer2Paging, EmerXFer2PageTimeOut, PrivacyTone, ConfTone, PreAnnounceTone, OneWayPhrase,
                  HandsfreePhrase, SystemType, SystemID, ModemBaud, DSTSPMonth, DSTSPDay, DSTSPHour, DSTFMonth,
                  DSTFDay, DSTFHour, SchedStartMonth, SchedStartYear, SpeakerVolume, PhoneVolume)
VALUES (1, '7629', '', '', 5,
        2, 0, 0, 16, 1,
        1, 1, 0, 30, 0, 0,
        3, 0, 1, 1, 1, 0,
        0, 0, '00000000', 0, 255, 1, 0, 0,
        0, 0, 1, 2024, 128, 128);

-- Three rows of packed feature bytes (FileNo 1, 2, 3). Row 1: no ring-time-out
-- transfer, busy and ringback time-outs off, every call-record print option;
-- row 2: the enhanced family's fixed values, music source 1 on; row 3: no hunt groups.
CREATE TABLE FILETYPE (
    FileNo INTEGER PRIMARY KEY,
    Byte1 INTEGER DEFAULT 0,
    Byte2 INTEGER DEFAULT 0,
    Byte3 INTEGER DEFAULT 0,
    Byte4 INTEGER DEFAULT 0
);
INSERT INTO FILETYPE (FileNo, Byte1, Byte2, Byte3, Byte4) VALUES
    (1, 255, 255, 255, 31),
    (2, 0, 0, 1, 1),
    (3, 0, 0, 0, 0);

-- The six programmable tones (1 Tornado, 2 Fire, 3 Night Ring, 4 Time,
-- 5 Door, 6 All Clear): tone code and cadence in tenths of a second.
CREATE TABLE PROGRAMTONERATES (
    ProgramToneRatesId INTEGER PRIMARY KEY,
    Type INTEGER DEFAULT 255,
    OnTime INTEGER DEFAULT 255,
    OffTime INTEGER DEFAULT 255
);
INSERT INTO PROGRAMTONERATES (ProgramToneRatesId, Type, OnTime, OffTime) VALUES
    (1, 6, 255, 255), (2, 5, 255, 255), (3, 6, 20, 20),
    (4, 2, 20, 255), (5, 7, 15, 25), (6, 9, 25, 45);

-- Single row: internet time server, switched off.
CREATE TABLE TIMESERVER (
    AutoCorrect INTEGER DEFAULT 0,
    AutoHour INTEGER DEFAULT 2,
    AutoMin INTEGER DEFAULT 45,
    OffsetHour INTEGER DEFAULT 0,
    OffsetMin INTEGER DEFAULT 0,
    ServerIP1 TEXT DEFAULT '0.0.0.0',
    ServerPort1 INTEGER DEFAULT 13,
    ServerIP2 TEXT DEFAULT '0.0.0.0',
    ServerPort2 INTEGER DEFAULT 13,
    DSTCorrect INTEGER DEFAULT 0
);
INSERT INTO TIMESERVER (AutoCorrect, AutoHour, AutoMin, OffsetHour, OffsetMin, ServerIP1, ServerPort1,
                        ServerIP2, ServerPort2, DSTCorrect)
VALUES (0, 2, 45, 0, 0, '0.0.0.0', 13, '0.0.0.0', 13, 0);

-- Single row: the time-clock synchronisation call, at its reset values.
CREATE TABLE TIMECLOCKDIALING (
    TrunkAccess TEXT DEFAULT '00',
    Number TEXT DEFAULT '00000000000',
    TimeHr INTEGER DEFAULT 23,
    TimeMin INTEGER DEFAULT 0,
    Attempts INTEGER DEFAULT 3,
    Format INTEGER DEFAULT 0,
    DayMask INTEGER DEFAULT 0
);
INSERT INTO TIMECLOCKDIALING (TrunkAccess, Number, TimeHr, TimeMin, Attempts, Format, DayMask)
VALUES ('00', '00000000000', 23, 0, 3, 0, 0);

-- Single row: network output of call records, switched off.
CREATE TABLE SMDR (
    SendPriUDP INTEGER DEFAULT 0,
    PriUDPAddress TEXT DEFAULT '0.0.0.0',
    SendSecUDP INTEGER DEFAULT 0,
    SecUDPAddress TEXT DEFAULT '0.0.0.0',
    SendMulticast INTEGER DEFAULT 0,
    MulticastAddress TEXT DEFAULT '0.0.0.0',
    TTL INTEGER DEFAULT 1
);
INSERT INTO SMDR (SendPriUDP, PriUDPAddress, SendSecUDP, SecUDPAddress, SendMulticast, MulticastAddress, TTL)
VALUES (0, '0.0.0.0', 0, '0.0.0.0', 0, '0.0.0.0', 1);
