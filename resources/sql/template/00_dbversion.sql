-- Version of the configuration template.
CREATE TABLE DBVERSION (DBVersion INTEGER);
INSERT INTO DBVERSION (DBVersion) VALUES (13);
