-- The tool's own system database (shipped as DefQMBSys.mdb). The program keeps
-- its working copy QMBSys.mdb in the per-user data folder, readable only by the user.
CREATE TABLE DBVERSION (DBVersion INTEGER);
INSERT INTO DBVERSION (DBVersion) VALUES (3);

-- Network address book. Controller passwords are kept here because they must
-- be sent to the controller; the file is private to the user.
CREATE TABLE ADDRESS (
    AName TEXT COLLATE NOCASE PRIMARY KEY,
    AIP TEXT,
    APort INTEGER,
    APassword TEXT
);

-- Modem phone numbers of controllers.
CREATE TABLE PHONELIST (
    PDesc TEXT COLLATE NOCASE PRIMARY KEY,
    PPhoneNumber TEXT
);

-- Command lists for setting up the controller's modem, by baud rate.
CREATE TABLE MODEM2400 (
    ModemID INTEGER PRIMARY KEY,
    Modem TEXT,
    Command TEXT
);
CREATE TABLE MODEM9600 (
    ModemID INTEGER PRIMARY KEY,
    Modem TEXT,
    Command TEXT
);

-- The tool's own login. QuorelID holds a salted PBKDF2 hash of the password
-- (never the password itself), Password its salt; both null = no login.
CREATE TABLE SYSTEM (
    QuorelID TEXT,
    Password TEXT
);
INSERT INTO SYSTEM (QuorelID, Password) VALUES (NULL, NULL);

-- The error log: one row per reported failure, oldest first.
CREATE TABLE Error (
    ID INTEGER PRIMARY KEY,
    errno INTEGER,
    ErrDesc TEXT,
    errmodule TEXT,
    ErrProgram TEXT,
    errfcn TEXT,
    errdate TEXT,
    errTime TEXT
);
