-- Shipped command strings for preparing the modem at the controller's end,
-- one row per modem model. Each string sets: auto-answer on the first ring,
-- the connect rate fixed at the table's speed, a fixed serial-port rate, no
-- error control, no compression, DTR ignored, no result codes, power-up
-- profile 0. The set-up window saves them in the modem afterwards.
INSERT INTO MODEM9600 (ModemID, Modem, Command) VALUES
    (1, 'Generic Hayes compatible (V.250 commands)', 'S0=1 +MS=V32,0,9600,9600 &Q6 +ES=0,0,1 +DS=0,0 &D0 Q1 &Y0'),
    (2, 'Rockwell chip set', 'S0=1 F8 &Q6 \N0 %C0 &D0 Q1 &Y0'),
    (3, 'US Robotics Sportster', 'S0=1 &N6 &B1 &M0 &K0 &D0 Q1 &Y0');

INSERT INTO MODEM2400 (ModemID, Modem, Command) VALUES
    (1, 'Generic Hayes compatible (V.250 commands)', 'S0=1 +MS=V22B,0,2400,2400 &Q6 +ES=0,0,1 +DS=0,0 &D0 Q1 &Y0'),
    (2, 'Rockwell chip set', 'S0=1 F5 &Q6 \N0 %C0 &D0 Q1 &Y0'),
    (3, 'US Robotics Sportster', 'S0=1 &N3 &B1 &M0 &K0 &D0 Q1 &Y0');
