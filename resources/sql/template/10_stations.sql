-- Stations and the card set.

-- One row per point (1 to 24) of each card slot 1 to 15; DArchID = (slot - 1) * 24 + point.
-- Filled for a new configuration or by the board-file reader.
CREATE TABLE DEFINEDARCH (
    DArchID INTEGER PRIMARY KEY,
    Board INTEGER DEFAULT 0,
    Arch TEXT COLLATE NOCASE,
    AccessDN INTEGER DEFAULT 0,
    DArchStn INTEGER DEFAULT 0,
    SLDataDay INTEGER DEFAULT 0,
    SLDataNight INTEGER DEFAULT 0,
    VectoredDay1 INTEGER DEFAULT 0,
    VectoredDay2 INTEGER DEFAULT 0,
    VectoredNight1 INTEGER DEFAULT 0,
    VectoredNight2 INTEGER DEFAULT 0,
    CallerID TEXT COLLATE NOCASE,
    DetectFault INTEGER DEFAULT 0,
    FaultStatus INTEGER DEFAULT 0,
    WiringChanged INTEGER DEFAULT 0,
    VoiceChipPhrase INTEGER DEFAULT 0,
    EB5 INTEGER DEFAULT 0,
    EB6 INTEGER DEFAULT 0,
    EB7 INTEGER DEFAULT 0,
    EB8 INTEGER DEFAULT 0,
    FaultTime TEXT
);
CREATE INDEX DEFINEDARCH_Arch ON DEFINEDARCH (Arch);

-- One row per slot (Board = slot - 1, 0 to 23): card letter, part number,
-- station count and the installer's description.
CREATE TABLE CARDDATA (
    Board INTEGER PRIMARY KEY,
    CardID TEXT,
    PartID TEXT,
    NumStns INTEGER DEFAULT 0,
    Description TEXT
);

-- Single row: the card-fault watch mask written into the system file.
CREATE TABLE CARDSTATES (
    DetectFaults INTEGER DEFAULT 1,
    Byte1 INTEGER DEFAULT 0,
    Byte2 INTEGER DEFAULT 0,
    Byte3 INTEGER DEFAULT 0
);
INSERT INTO CARDSTATES (DetectFaults, Byte1, Byte2, Byte3) VALUES (1, 0, 0, 0);

-- Call-button input map of each station (StationID = DArchID).
CREATE TABLE CBINPUTMAPS (
    StationID INTEGER PRIMARY KEY,
    Byte1High INTEGER DEFAULT 0,
    Byte1Low INTEGER DEFAULT 0,
    Byte2 INTEGER DEFAULT 0,
    Byte3 INTEGER DEFAULT 0
);
