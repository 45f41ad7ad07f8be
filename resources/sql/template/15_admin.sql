-- Admin stations and the special code lists.

-- One row per admin station, StationNo 0 to 3; ascending AdminID gives
-- StationNo 0, 1, 2, 3. The codes 90 to 93 are no prefix of the station
-- codes 101 to 460 that a new configuration gives.
CREATE TABLE ADMIN (
    StationNo INTEGER PRIMARY KEY,
    AdminID INTEGER DEFAULT 0,
    archno TEXT COLLATE NOCASE,
    cf_index INTEGER DEFAULT 0,
    Priority INTEGER DEFAULT 1,
    aa_va INTEGER DEFAULT 0,
    CallerID TEXT COLLATE NOCASE,
    VoiceChipPhrase INTEGER DEFAULT 0,
    EB2 INTEGER DEFAULT 0,
    EB3 INTEGER DEFAULT 0,
    EB4 INTEGER DEFAULT 0,
    EB5 INTEGER DEFAULT 0,
    EB6 INTEGER DEFAULT 0,
    EB7 INTEGER DEFAULT 0,
    EB8 INTEGER DEFAULT 0,
    HfDirCtl INTEGER DEFAULT 600,
    HfSilencePeriod INTEGER DEFAULT 24,
    HfAudioDelay INTEGER DEFAULT 8
);
INSERT INTO ADMIN (StationNo, AdminID, archno, cf_index, Priority, aa_va, CallerID, VoiceChipPhrase,
                   EB2, EB3, EB4, EB5, EB6, EB7, EB8, HfDirCtl, HfSilencePeriod, HfAudioDelay) VALUES
    (0, 1, '90', 0, 1, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 600, 24, 8),
    (1, 2, '91', 1, 1, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 600, 24, 8),
    (2, 3, '92', 2, 1, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 600, 24, 8),
    (3, 4, '93', 3, 1, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 600, 24, 8);

-- Special code lists A (List 1) and B (List 2), 18 places each; the counter
-- SPid is the place in the list.
CREATE TABLE SPECIALLIST (
    SPid INTEGER PRIMARY KEY,
    List INTEGER DEFAULT 1,
    Arch TEXT COLLATE NOCASE
);
