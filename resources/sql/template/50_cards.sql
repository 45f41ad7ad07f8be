-- Graphics, general I/O, link and module cards.

-- LED output and graphics relay of each station; the counter GraphicId is
-- GraphicsNo + 1 because rows are appended in GraphicsNo order.
CREATE TABLE GRAPHICS (
    GraphicId INTEGER PRIMARY KEY,
    GraphicsNo INTEGER DEFAULT 0,
    Byte1 INTEGER DEFAULT 7,
    Byte2 INTEGER DEFAULT 0,
    Byte3 INTEGER DEFAULT 0
);

-- The 72 inputs of each of the five general I/O cards; the counter
-- InputCardsId = (CardNo - 1) * 72 + input.
CREATE TABLE INPUTCARDS (
    InputCardsId INTEGER PRIMARY KEY,
    Byte1 INTEGER DEFAULT 0,
    Byte2 INTEGER DEFAULT 0,
    Byte3 INTEGER DEFAULT 0,
    ExtByte1 INTEGER DEFAULT 0,
    ExtByte2 INTEGER DEFAULT 0,
    ExtByte3 INTEGER DEFAULT 0
);

-- One row per general I/O card number 1 to 5: its slot (0 = unused) and
-- monitor relay (255 = none).
CREATE TABLE INPUTCARDINFO (
    CardNo INTEGER PRIMARY KEY,
    CardSlot INTEGER DEFAULT 0,
    Relay INTEGER DEFAULT 255
);

-- Single row: boards of the primary and secondary link cards (255 = none)
-- and the number of analog paths.
CREATE TABLE LINKINFO (
    Board1Links INTEGER DEFAULT 255,
    Board2Links INTEGER DEFAULT 255,
    Board3Links INTEGER DEFAULT 255,
    Board4Links INTEGER DEFAULT 255,
    NoAnalogPaths INTEGER DEFAULT 0
);
INSERT INTO LINKINFO (Board1Links, Board2Links, Board3Links, Board4Links, NoAnalogPaths) VALUES (255, 255, 255, 255, 0);

-- Link crosspoints: the route of each board 0 to 14 (255 = straight to the CPU).
CREATE TABLE LINKXPT (
    BoardNo INTEGER PRIMARY KEY,
    FirstLevel INTEGER DEFAULT 255,
    SecondLevel INTEGER DEFAULT 255
);

-- Module-card settings, module positions 1 to 4 (slots 21 to 24); row 4
-- also holds the clock correction on systems without module slots. The rows
-- start with the values a module reset writes (port 0, baud index 2, clock
-- port as output, BCD type 3, clock types 1), so that a new configuration
-- opened again is the same configuration.
CREATE TABLE DEFAUX (
    CardNo INTEGER PRIMARY KEY,
    PortType INTEGER DEFAULT 0,
    Baud INTEGER DEFAULT 2,
    BCDDir INTEGER DEFAULT 0,
    BCDType INTEGER DEFAULT 0,
    AClockType INTEGER DEFAULT 0,
    BClockType INTEGER DEFAULT 0
);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4)
INSERT INTO DEFAUX (CardNo, PortType, Baud, BCDDir, BCDType, AClockType, BClockType) SELECT i, 0, 2, 1, 3, 1, 1 FROM n;
