-- Voice phrases, recorded announcements and the message-sign tables.

-- Voice-chip phrase catalogue, phrases 24 to 127; rewritten for every new or
-- opened configuration.
CREATE TABLE VOICECHIP (
    PhraseID INTEGER PRIMARY KEY,
    PhraseDesc TEXT COLLATE NOCASE,
    PhraseDur INTEGER DEFAULT 0,
    RealDur REAL DEFAULT 0
);

-- Volume offset of each phrase code 0 to 127 (two's-complement byte).
CREATE TABLE VOICEVOLUMES (
    PhraseID INTEGER PRIMARY KEY,
    Offset INTEGER DEFAULT 0
);

-- Recorded-announcement phrases 128 to 227.
CREATE TABLE RAFILES (
    FileID INTEGER PRIMARY KEY,
    FileDesc TEXT COLLATE NOCASE,
    FileUsed INTEGER DEFAULT 0,
    FileSize INTEGER DEFAULT 0
);

-- Message-sign message sent with each of the five emergency tones (0 = none).
CREATE TABLE TONEMESSAGES (
    ToneNum INTEGER PRIMARY KEY,
    MsgNum INTEGER DEFAULT 0
);
INSERT INTO TONEMESSAGES (ToneNum, MsgNum) VALUES (0, 0), (1, 0), (2, 0), (3, 0), (4, 0);

-- The 99 message-sign text messages.
CREATE TABLE TEXTMESSAGES (
    MsgNum INTEGER PRIMARY KEY,
    MsgText TEXT
);

-- Single row: message-sign server settings; the option is off in this build.
CREATE TABLE Ostrel (
    UseOstrel INTEGER DEFAULT 0,
    ServerIP TEXT DEFAULT '0.0.0.0',
    ServerLogin TEXT,
    ServerPass TEXT,
    FTPDir TEXT
);
INSERT INTO Ostrel (UseOstrel, ServerIP, ServerLogin, ServerPass, FTPDir) VALUES (0, '0.0.0.0', NULL, NULL, NULL);
